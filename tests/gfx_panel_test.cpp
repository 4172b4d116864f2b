// The dialog panel: every channel of every pixel inside is quartered (no bit of
// one channel spills into the next), the frame is drawn just inside the
// rectangle, nothing outside changes, and a rectangle past the edges is clipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/panel.h"

namespace {

struct Format {
    int bits;
    Uint32 r, g, b, a;
};
const Format formats[] = {
    {16, 0xf800, 0x07e0, 0x001f, 0},
    {24, 0xff0000, 0x00ff00, 0x0000ff, 0},
    {32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0},
    {32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000},
};

Uint32 raw(SDL_Surface *s, int x, int y) {
    Uint32 v = 0;
    const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    if (s->format->BytesPerPixel == 3)
        for (int k = 0; k < 3; k++) v |= Uint32(p[k]) << (8 * k);
    else
        std::memcpy(&v, p, s->format->BytesPerPixel);
    return v;
}

// The channel values of a pixel in the surface's own bits.
struct Channels {
    Uint32 r, g, b, a;
};
Channels channels(SDL_Surface *s, Uint32 v) {
    const SDL_PixelFormat *f = s->format;
    return {(v & f->Rmask) >> f->Rshift, (v & f->Gmask) >> f->Gshift, (v & f->Bmask) >> f->Bshift,
            f->Amask ? (v & f->Amask) >> f->Ashift : 0};
}

TEST(DialogPanel, QuartersEveryChannelInsideAndFramesTheRectangle) {
    for (const Format &fmt : formats) {
        SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 30, fmt.bits, fmt.r, fmt.g, fmt.b, fmt.a);
        ASSERT_NE(s, nullptr) << fmt.bits;
        // Columns of different colours; full channels show a spilled bit at once.
        const Uint8 colours[][3] = {{255, 255, 255}, {255, 0, 255}, {0, 255, 0}, {200, 100, 50}};
        for (int x = 0; x < 40; x++) {
            const Uint8 *c = colours[x % 4];
            SDL_Rect column = {static_cast<Sint16>(x), 0, 1, 30};
            SDL_FillRect(s, &column, SDL_MapRGBA(s->format, c[0], c[1], c[2], 255));
        }
        SDL_Surface *before = SDL_ConvertSurface(s, s->format, SDL_SWSURFACE);
        ASSERT_NE(before, nullptr);
        draw_panel(s, 5, 4, 20, 12, 2);
        const Uint32 frame = SDL_MapRGB(s->format, 0xf0, 0xc8, 0x60);
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 40; x++) {
                const bool inside = x >= 5 && x < 25 && y >= 4 && y < 16;
                const bool on_frame = inside && (x < 7 || x >= 23 || y < 6 || y >= 14);
                const Uint32 now = raw(s, x, y), was = raw(before, x, y);
                if (!inside) {
                    EXPECT_EQ(now, was) << fmt.bits << " bits, outside at " << x << "," << y;
                } else if (on_frame) {
                    EXPECT_EQ(now, frame) << fmt.bits << " bits, frame at " << x << "," << y;
                } else {
                    Channels a = channels(s, now), b = channels(s, was);
                    EXPECT_EQ(a.r, b.r >> 2) << fmt.bits << " bits at " << x << "," << y;
                    EXPECT_EQ(a.g, b.g >> 2) << fmt.bits << " bits at " << x << "," << y;
                    EXPECT_EQ(a.b, b.b >> 2) << fmt.bits << " bits at " << x << "," << y;
                    EXPECT_EQ(a.a, b.a) << fmt.bits << " bits: alpha kept at " << x << "," << y;
                }
            }
        SDL_FreeSurface(before);
        SDL_FreeSurface(s);
    }
}

TEST(DialogPanel, ARectanglePastTheEdgesIsClipped) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0xff0000, 0xff00, 0xff, 0);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 200, 200));
    draw_panel(s, -10, -10, 20, 100, 1);
    Uint8 r, g, b;
    SDL_GetRGB(raw(s, 3, 12), s->format, &r, &g, &b);
    EXPECT_EQ(r, 50);
    SDL_GetRGB(raw(s, 9, 3), s->format, &r, &g, &b);  // the frame's right edge, at x 9
    EXPECT_EQ(r, 0xf0);
    SDL_GetRGB(raw(s, 12, 3), s->format, &r, &g, &b);
    EXPECT_EQ(r, 200);
    draw_panel(s, 100, 100, 10, 10, 1);  // wholly outside: nothing to do
    draw_panel(nullptr, 0, 0, 10, 10, 1);
    SDL_FreeSurface(s);
}

// A palettised surface has no channels to darken: it gets the frame only.
TEST(DialogPanel, AnEightBitSurfaceGetsTheFrameOnly) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 8, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 7);
    draw_panel(s, 2, 2, 10, 10, 1);
    EXPECT_EQ(raw(s, 6, 6) & 0xff, 7u);
    EXPECT_EQ(raw(s, 1, 1) & 0xff, 7u);
    EXPECT_EQ(raw(s, 2, 6) & 0xff, SDL_MapRGB(s->format, 0xf0, 0xc8, 0x60));
    SDL_FreeSurface(s);
}

}  // namespace
