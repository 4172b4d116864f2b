// The colour fill of the fades to a colour, row by row, against put_pixel
// called for every pixel (the fill it replaces): same bytes for every pixel
// width, for sizes inside and beyond the surface, and for each colour kind.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/settings.h"
#include "gfx/fade.h"
#include "gfx/video.h"
#include "tests/support/video_fixture.h"

namespace {

void put_every_pixel(SDL_Surface *s, int w, int h, Uint32 color) {
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) put_pixel(x, y, color, s);
}

TEST(ColourFill, MatchesPutPixelForEveryWidthAndSize) {
    struct Case {
        int bits, w, h;
    } cases[] = {{8, 31, 17}, {16, 31, 17}, {24, 31, 17}, {32, 31, 17},   // inside
                 {16, 50, 40}, {24, 50, 40}, {32, 40, 50},                 // beyond the surface
                 {16, 0, 10}, {32, 10, -3}};                               // nothing to fill
    for (const Case &c : cases) {
        SDL_Surface *a = SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 23, c.bits, 0, 0, 0, 0);
        SDL_Surface *b = SDL_CreateRGBSurface(SDL_SWSURFACE, 37, 23, c.bits, 0, 0, 0, 0);
        ASSERT_TRUE(a && b);
        std::memset(a->pixels, 0x33, a->pitch * a->h);
        std::memset(b->pixels, 0x33, b->pitch * b->h);
        const Uint32 color = 0xa1b2c3d4;
        put_every_pixel(a, c.w, c.h, color);
        fill_pixels(b, c.w, c.h, color);
        EXPECT_EQ(surface_bytes(a), surface_bytes(b)) << c.bits << " bits, " << c.w << "x" << c.h;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

// Start of each colour kind leaves back buffer 1 exactly as the fill by
// put_pixel does, on a 16-bit display as the headless game has it.
TEST(ColourFill, StartOfEachColourKindOn16Bits) {
    open_test_video(96, 128, 0, 0, 16);
    ASSERT_TRUE(screen);
    static const int colours[11][3] = {{0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
                                       {255, 255, 0},   {255, 0, 255},   {255, 255, 255}, {0, 255, 255},
                                       {64, 64, 64},    {128, 128, 128}, {192, 192, 192}};
    for (int kind = 14; kind <= 24; kind++) {
        std::memset(screen2[1]->pixels, 0x5a, screen2[1]->pitch * screen2[1]->h);
        SDL_Surface *ref = SDL_DisplayFormat(screen);
        const int *c = colours[kind - 14];
        put_every_pixel(ref, 96, 128, map_rgb(c[0], c[1], c[2]));
        fade f;
        f.Start(kind, 25);
        EXPECT_EQ(surface_bytes(screen2[1]), surface_bytes(ref)) << "kind " << kind;
        SDL_FreeSurface(ref);
    }
    close_test_video();
}

}  // namespace
