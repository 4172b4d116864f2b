/*
 * Runs the timed change from one screen picture to another and holds the small pixel helpers that
 * go with it. change_screen puts the old and new pictures into back buffers 0 and 1 and starts the
 * global screen_fade. Each advance_fade call then has maluj compose one frame, flips it, and sets
 * substate once the effect is done. Direct pixel writes report the area they touch, so that the
 * kept-picture code knows what to restore.
 */
#include "gfx/fade.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/settings.h"
#include "app/states.h"
#include "gfx/kept_picture.h"
#include "gfx/video.h"
#include "platform/error_output.h"

fade screen_fade;

fade::fade() { reset(); }

void fade::reset() {
    steps = 1;
    done = 0;
    // Kind 1 relies on this default: Start has no branch that sets type 1, the plain cross-fade.
    type = 1;
    dir = 1;
    param1 = 1;
    param2 = 1;
}

// What put_pixel(x, y, color, surface) for every x below w and y below h
// leaves behind: the first row written pixel by pixel, then copied to the
// others (the bytes past w in each row are left alone, as put_pixel does).
void fill_pixels(SDL_Surface *surface, int w, int h, uint32_t color) {
    if (!surface) return;
    const int bpp = surface->format->BytesPerPixel;
    if (w > surface->w) w = surface->w;
    if (h > surface->h) h = surface->h;
    if (w <= 0 || h <= 0 || bpp < 1 || bpp > 4) return;
    // The kept picture may be restored only in cells noted as drawn, so an unreported write could
    // stay on the screen after the next partial copy.
    note_drawn(surface, 0, 0, w, h);
    Uint8 *first = static_cast<Uint8 *>(surface->pixels);
    switch (bpp) {
    case 1:
        std::memset(first, static_cast<Uint8>(color), static_cast<size_t>(w));
        break;
    case 2:
        std::fill(reinterpret_cast<Uint16 *>(first), reinterpret_cast<Uint16 *>(first) + w, static_cast<Uint16>(color));
        break;
    case 3:
        for (int x = 0; x < w; x++) {
            first[3 * x] = static_cast<Uint8>(color & 0xff);
            first[3 * x + 1] = static_cast<Uint8>((color >> 8) & 0xff);
            first[3 * x + 2] = static_cast<Uint8>((color >> 16) & 0xff);
        }
        break;
    case 4:
        std::fill(reinterpret_cast<Uint32 *>(first), reinterpret_cast<Uint32 *>(first) + w, static_cast<Uint32>(color));
        break;
    }
    const size_t row_bytes = static_cast<size_t>(w) * bpp;
    // Rows are pitch bytes apart, which can be more than row_bytes because SDL may pad them.
    for (int y = 1; y < h; y++) std::memcpy(first + static_cast<size_t>(y) * surface->pitch, first, row_bytes);
}

void fade::Start(int kind, int n) {
    reset();
    started = true;
    steps = n;
    const int W = screen_width, H = screen_height;
    const int w2 = W / 2, h2 = H / 2;

    if (kind >= 2 && kind <= 13) {
        // Slides: directions 5, 6, 7, 8 diagonal, then 1-4 straight, then the
        // diagonals again with the first distance H/2.
        static const int dirs[12] = {5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8};
        type = 2;
        dir = dirs[kind - 2];
        param1 = kind >= 10 ? h2 : w2;
        param2 = (kind >= 6 && kind <= 9) ? 0 : w2;
    } else if (kind >= 14 && kind <= 24) {
        static const int colors[11][3] = {
            {0, 0, 0},     {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
            {255, 255, 0}, {255, 0, 255},   {255, 255, 255}, {0, 255, 255},
            {64, 64, 64},  {128, 128, 128}, {192, 192, 192},
        };
        type = 3;
        color[0] = colors[kind - 14][0];
        color[1] = colors[kind - 14][1];
        color[2] = colors[kind - 14][2];
    } else if (kind >= 25 && kind <= 32) {
        type = 9;
        // Kinds 25-28 and 29-32 both run through directions 1 to 4; kind 30 gives (30 - 25) % 4 +
        // 1 = 2, with param1 40.
        dir = (kind - 25) % 4 + 1;
        param1 = kind <= 28 ? 20 : 40;
    } else if (kind != 1) {
        return;  // unknown kind: the object stays reset
    }

    done = 0;
    step = 1;
    alpha_step = 255.0f / static_cast<float>(steps);
    if (type == 2) {
        param1_step = static_cast<float>(param1) / static_cast<float>(steps);
        param2_step = static_cast<float>(param2) / static_cast<float>(steps);
    } else if (type == 3) {
        // The solid colour replaces the new picture in buffer 1, so maluj can blend towards it
        // with the same code as type 1.
        lock_surface(screen2[1]);
        fill_pixels(screen2[1], W, H, map_rgb(color[0], color[1], color[2]));
        unlock_surface(screen2[1]);
    } else if (type == 9) {
        int band = (dir >= 3 ? W : H) / param1;
        band_step = static_cast<float>(band) / static_cast<float>(steps);
    }
}

int fade::maluj() {
    if (done == 0) {
        if (type == 1 || type == 3) {
            // With 10 steps alpha_step is 25.5, so step 1 gives 25 and step 10 gives 255. The
            // closing call runs at step 11, where 280 is capped to 255.
            int a = static_cast<int>(static_cast<float>(step) * alpha_step);
            if (a > 255) a = 255;
            // The old picture is laid down afresh each frame; otherwise each blend would add to
            // the one before.
            screen2_screen(0, 0, 0);
            if (!screen2[1] || SDL_SetAlpha(screen2[1], SDL_SRCALPHA, static_cast<Uint8>(a)) < 0)
                report_repeating("Alpha error: fade::maluj() type1");
            screen2_screen(1, 0, 0);
        } else if (type == 2) {
            draw_slide();
        } else if (type == 9) {
            draw_blinds();
        }
    }
    // step passes steps only after the call that drew the last step, so a fade takes steps + 1
    // calls. Later calls draw nothing and return steps.
    if (step > steps) {
        done = 1;
        return steps;
    }
    step += 1;
    return step;
}

// The order matters: buffer 1 must be saved before Start, which overwrites it for the colour
// kinds, and the old picture returns to the screen so the effect begins from it.
void change_screen(void (*draw)(), int kind, int steps, const char *phase) {
    screen_screen2(0);
    draw();
    screen_screen2(1);
    screen2_screen(0);
    screen_fade.Start(kind, steps);
    substate = phase;
}

// done is also 0 in an object that never ran, so started is needed to tell the two apart.
bool fade_running() { return screen_fade.started && screen_fade.done == 0; }

void advance_fade(const char *next_phase) {
    screen_fade.maluj();
    flip();
    // Tested after the flip, so the final frame is shown before the next phase takes over.
    if (screen_fade.done) substate = next_phase;
}

uint32_t map_rgb(int r, int g, int b) {
    // The mask wraps instead of clamping: 256 becomes 0. The value is packed for the format of
    // screen.
    return SDL_MapRGB(screen->format, static_cast<Uint8>(r & 255), static_cast<Uint8>(g & 255),
                      static_cast<Uint8>(b & 255));
}

// Points outside the surface are dropped, but its clip rectangle is not consulted. Locking is left
// to the caller, as in fill_pixels.
void put_pixel(int px, int py, uint32_t color, SDL_Surface *surface) {
    if (!surface || px < 0 || py < 0 || px >= surface->w || py >= surface->h) return;
    note_drawn(surface, px, py, 1, 1);
    int bpp = surface->format->BytesPerPixel;
    Uint8 *p = static_cast<Uint8 *>(surface->pixels) + py * surface->pitch + px * bpp;
    switch (bpp) {
    case 1:
        *p = static_cast<Uint8>(color);
        break;
    case 2:
        *reinterpret_cast<Uint16 *>(p) = static_cast<Uint16>(color);
        break;
    case 3:
        p[0] = static_cast<Uint8>(color & 0xff);
        p[1] = static_cast<Uint8>((color >> 8) & 0xff);
        p[2] = static_cast<Uint8>((color >> 16) & 0xff);
        break;
    case 4:
        *reinterpret_cast<Uint32 *>(p) = static_cast<Uint32>(color);
        break;
    default:
        break;
    }
}

void lock_surface(SDL_Surface *surface) {
    if (surface && SDL_MUSTLOCK(surface)) {
        if (SDL_LockSurface(surface) < 0)
            report_repeating("Can't lock screen: %s\n", SDL_GetError());
    }
}

void unlock_surface(SDL_Surface *surface) {
    // Uses the same test as lock_surface, so surfaces that need no lock pass through both
    // untouched.
    if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}
