// A headless video mode for tests: the dummy driver's display surface, the
// three back buffers and the logical screen size, plus pixel helpers.
#pragma once
#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

// Opens (or re-opens) a 32-bit display of display_w x display_h on the dummy
// driver, assigns `screen`, makes `screen2[0..2]` from it and sets
// screen_width / screen_height to the logical size (the display size when
// the logical size is not given). Everything is cleared to black.
void open_test_video(int display_w = 240, int display_h = 320, int logical_w = 0, int logical_h = 0);
// Frees the back buffers (the display surface stays with SDL).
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
