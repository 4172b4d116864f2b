/*
 * Keeps one headless picture open across tests and puts it, the back buffers and the logical size
 * into a known state. open_test_video reuses the global screen while its size, depth and window
 * mode still fit, and makes the screen2 buffers anew from it; close_test_video lets go of the
 * buffers only. The pixel helpers read and write surface memory or fill through SDL, so a test can
 * draw and compare without a real window.
 */
#include "tests/support/video_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "app/settings.h"
#include "gfx/video.h"

void open_test_video(int display_w, int display_h, int logical_w, int logical_h, int bits) {
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    close_test_video();
    const int depth = bits > 0 ? bits : 16;  // what video_open makes of the dummy driver's 8 bits
    if (!screen || !SDL_WasInit(SDL_INIT_VIDEO) || screen->w != display_w || screen->h != display_h ||
        screen->format->BitsPerPixel != depth || screen_is_fullscreen()) {
        video_fullscreen = false;
        // The depth is set for this one video_open and put back to 0 even when opening fails, so
        // it cannot leak into a later open.
        set_untold_depth(bits);
        const bool opened = video_open("test", display_w, display_h);
        set_untold_depth(0);
        if (!opened || !screen) {
            ADD_FAILURE() << "video_open " << display_w << "x" << display_h << "x" << depth << ": " << SDL_GetError();
            return;
        }
        // The loop below overwrites the screen2 pointers without freeing them, so buffers left by
        // video_open must go first.
        close_test_video();
    }
    fill_rgb(screen, 0, 0, 0);
    for (SDL_Surface *&buffer : screen2) {
        buffer = SDL_DisplayFormat(screen);
        if (buffer) fill_rgb(buffer, 0, 0, 0);
    }
    screen_width = logical_w ? logical_w : display_w;
    screen_height = logical_h ? logical_h : display_h;
}

void close_test_video() { free_screens(); }

std::ostream &operator<<(std::ostream &out, const Rgb &c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb pixel_rgb(SDL_Surface *surface, int x, int y) {
    // No real channel is -1, so a point off the surface compares unequal to every colour.
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {-1, -1, -1};
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    int bpp = surface->format->BytesPerPixel;
    // Rows are pitch bytes apart, which can be more than width times bytes per pixel.
    const Uint8 *p = static_cast<const Uint8 *>(surface->pixels) + y * surface->pitch + x * bpp;
    Uint32 value = 0;
    switch (bpp) {
    case 1: value = *p; break;
    case 2: value = *reinterpret_cast<const Uint16 *>(p); break;
    case 3: value = p[0] | (p[1] << 8) | (p[2] << 16); break;
    default: value = *reinterpret_cast<const Uint32 *>(p); break;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return {r, g, b};
}

void fill_rgb(SDL_Surface *surface, int r, int g, int b) {
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)));
}

void fill_rect_rgb(SDL_Surface *surface, int x, int y, int w, int h, int r, int g, int b) {
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(surface, &rect,
                 SDL_MapRGB(surface->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)));
}

std::vector<Uint8> surface_bytes(SDL_Surface *surface) {
    const Uint8 *p = static_cast<const Uint8 *>(surface->pixels);
    return std::vector<Uint8>(p, p + static_cast<size_t>(surface->pitch) * surface->h);
}

// `bytes` must come from a surface with the same pitch and height, since its own size decides how
// much is copied.
void set_surface_bytes(SDL_Surface *surface, const std::vector<Uint8> &bytes) {
    std::memcpy(surface->pixels, bytes.data(), bytes.size());
}
