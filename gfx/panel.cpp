/*
 * Darkens and frames a rectangle directly in a surface's pixels, and saves a rectangle of pixels
 * to be copied back later. Both report what they draw to the noting of the kept picture: the panel
 * gives its clipped rectangle, the restoring only says that something was drawn. The saved copy
 * belongs to its object and is freed by putting it back, by keeping another or by destruction.
 */
#include "gfx/panel.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gfx/kept_picture.h"

namespace {
// The mask of a colour channel without its two lowest bits, so that
// shifting a pixel right by two cannot carry one channel's bits into the next.
uint32_t upper_bits(uint32_t mask) {
    // Each round clears the lowest set bit: 0xF800 becomes 0xF000, then 0xE000. A zero mask stays
    // zero.
    for (int k = 0; k < 2; k++) mask &= mask - 1;
    return mask;
}
}  // namespace

void draw_panel(SDL_Surface *surface, int x, int y, int w, int h, int frame) {
    if (!surface) return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, surface->w), y1 = std::min(y + h, surface->h);
    if (x0 >= x1 || y0 >= y1) return;
    note_drawn(surface, x0, y0, x1 - x0, y1 - y0);
    const SDL_PixelFormat *f = surface->format;
    const int bpp = f->BytesPerPixel;
    // A one-byte pixel is a palette index, which shifting would turn into an unrelated colour.
    if (bpp >= 2) {
        const uint32_t keep = upper_bits(f->Rmask) | upper_bits(f->Gmask) | upper_bits(f->Bmask);
        const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
        for (int row = y0; row < y1; row++) {
            uint8_t *p = static_cast<uint8_t *>(surface->pixels) + row * surface->pitch + x0 * bpp;
            for (int col = x0; col < x1; col++, p += bpp) {
                if (bpp == 2) {
                    Uint16 v;
                    std::memcpy(&v, p, 2);
                    // With 5-6-5 masks keep is 0xE79C, so white, 0xFFFF, becomes 0x39E7: 7, 15 and
                    // 7 out of 31, 63 and 31. Alpha bits stay as they were.
                    v = static_cast<Uint16>(((v & keep) >> 2) | (v & f->Amask));
                    std::memcpy(p, &v, 2);
                } else if (bpp == 4) {
                    Uint32 v;
                    std::memcpy(&v, p, 4);
                    v = ((v & keep) >> 2) | (v & f->Amask);
                    std::memcpy(p, &v, 4);
                } else {  // three bytes, one channel each
                    for (int k = 0; k < 3; k++) p[k] = static_cast<uint8_t>(p[k] >> 2);
                }
            }
        }
        if (locked) SDL_UnlockSurface(surface);
    }
    const Uint32 light = SDL_MapRGB(surface->format, 0xf0, 0xc8, 0x60);
    auto rect = [](int rx, int ry, int rw, int rh) {
        return SDL_Rect{static_cast<Sint16>(rx), static_cast<Sint16>(ry), static_cast<Uint16>(rw),
                        static_cast<Uint16>(rh)};
    };
    SDL_Rect edges[4] = {rect(x, y, w, frame), rect(x, y + h - frame, w, frame), rect(x, y, frame, h),
                         rect(x + w - frame, y, frame, h)};
    for (SDL_Rect &r : edges) SDL_FillRect(surface, &r, light);
}

void KeptPixels::keep(SDL_Surface *from, int x, int y, int w, int h) {
    // Dropping first means that a keep that fails leaves nothing kept, not the earlier pixels.
    drop();
    if (!from || w < 1 || h < 1) return;
    SDL_Rect box = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    const SDL_PixelFormat *f = from->format;
    pixels_ = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (!pixels_) return;
    SDL_BlitSurface(from, &box, pixels_, nullptr);
    x_ = x;
    y_ = y;
}

void KeptPixels::put_back(SDL_Surface *to) {
    if (pixels_ && to) {
        SDL_Rect at = {static_cast<Sint16>(x_), static_cast<Sint16>(y_), 0, 0};
        SDL_BlitSurface(pixels_, nullptr, to, &at);
        note_drawn_unknown(to);
    }
    // Done even when `to` is null, so a second call draws nothing.
    drop();
}

void KeptPixels::drop() {
    if (pixels_) SDL_FreeSurface(pixels_);
    pixels_ = nullptr;
}
