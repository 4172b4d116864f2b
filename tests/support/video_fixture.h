// The headless screen every test draws on, opened the game's way through
// video_open on the dummy driver, plus pixel helpers.
#pragma once
#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

// Opens the game's picture through video_open, in a window of the same
// size: display_w x display_h in `bits` per pixel (0: as the game asks, which
// on the dummy driver is 16), with three back buffers, everything black.
// The mode is opened again only when no picture of that size and depth in a
// window is open. screen_width / screen_height become the logical size (the
// picture's when not given).
void open_test_video(int display_w = 240, int display_h = 320, int logical_w = 0, int logical_h = 0,
                     int bits = 32);
// Frees the back buffers (the picture stays for the next test).
void close_test_video();

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb &o) const { return !(*this == o); }
};
std::ostream &operator<<(std::ostream &out, const Rgb &c);

Rgb pixel_rgb(SDL_Surface *surface, int x, int y);
// Every byte of a surface's pixel rows, padding included; and back.
std::vector<Uint8> surface_bytes(SDL_Surface *surface);
void set_surface_bytes(SDL_Surface *surface, const std::vector<Uint8> &bytes);
void fill_rgb(SDL_Surface *surface, int r, int g, int b);
void fill_rect_rgb(SDL_Surface *surface, int x, int y, int w, int h, int r, int g, int b);

// A gtest fixture that opens the default 240 x 320 test display.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override { open_test_video(); }
    void TearDown() override { close_test_video(); }
};
