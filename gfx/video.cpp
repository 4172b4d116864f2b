#include "gfx/video.h"

#include <SDL.h>

#include <cstdio>

#include "app/settings.h"
#include "gfx/blit.h"
#include "res/audio.h"

SDL_Surface *screen = nullptr;
SDL_Surface *screen2[3] = {nullptr, nullptr, nullptr};
bool video_fullscreen = false;

namespace {
SDL_Joystick *joystick = nullptr;  // kept open for the whole run; input reads its events
int mode_bpp = 16;                 // the depth video_open asked for
Uint32 mode_extra = 0;             // the flags besides full screen that the mode took

bool same_format(const SDL_PixelFormat *a, const SDL_PixelFormat *b) {
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask;
}
}  // namespace

void apply_display_size(int current_w, int current_h) {
    if (current_w == 0) return;
    if (current_w == current_h && (current_w == 240 || current_w == 480))
        screen_height = screen_width;  // a square display gets a square mode
    else if (current_w > current_h)
        landscape = true;
}

bool video_open(const char *caption, int width, int height) {
    screen_width = width;
    screen_height = height;
    landscape = false;

    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        std::fprintf(stderr, "Couldn't initialize SDL_VIDEO: %s\n", SDL_GetError());

    speaker.open(22050, 16, true, 1, 16);

    // The joystick subsystem is started on its own so that a failure there
    // leaves the video untouched.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0 && SDL_NumJoysticks() > 0) {
        joystick = SDL_JoystickOpen(0);
        if (!joystick) std::fprintf(stderr, "Couldn't open joystick 0: %s\n", SDL_GetError());
        SDL_JoystickEventState(SDL_ENABLE);
    }

    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    int bpp = info ? info->vfmt->BitsPerPixel : 0;
    if (bpp <= 8) {
        std::fprintf(stderr, "forced 16 bpp mode\n");
        bpp = 16;
    }
    if (info) apply_display_size(info->current_w, info->current_h);

    // A desktop window by default; --fullscreen asks for the handheld's flags.
    Uint32 full = video_fullscreen ? SDL_FULLSCREEN : 0;
    Uint32 flags = full | SDL_ASYNCBLIT | SDL_HWSURFACE;
    // SDL cannot judge a mode without its video subsystem (it crashes when
    // asked); SDL_SetVideoMode below then tries to start the subsystem itself.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_VideoModeOK(screen_width, screen_height, bpp, flags) == 0) {
        std::fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", screen_width, screen_height,
                     bpp, SDL_GetError());
        flags = full;
    }
    mode_bpp = bpp;
    mode_extra = flags & ~SDL_FULLSCREEN;
    screen = SDL_SetVideoMode(screen_width, screen_height, bpp, flags);
    if (!screen) {
        std::fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", screen_width, screen_height,
                     bpp, SDL_GetError());
        return false;
    }
    for (SDL_Surface *&buffer : screen2) buffer = SDL_DisplayFormat(screen);
    SDL_WM_SetCaption(caption, nullptr);
    return true;
}

bool screen_is_fullscreen() { return screen && (screen->flags & SDL_FULLSCREEN); }

bool toggle_fullscreen() {
    if (!screen) return false;
    const bool want = !screen_is_fullscreen();
    // Where the platform switches in place, the surface and its pixels stay.
    if (SDL_WM_ToggleFullScreen(screen)) {
        video_fullscreen = want;
        flip();
        return true;
    }
    // Otherwise a new mode of the same size and depth, and the picture put back.
    const int w = screen->w, h = screen->h;
    SDL_PixelFormat old_format = *screen->format;
    SDL_Surface *picture = SDL_DisplayFormat(screen);
    SDL_Surface *s = SDL_SetVideoMode(w, h, mode_bpp, mode_extra | (want ? SDL_FULLSCREEN : 0));
    bool now = want;
    if (!s) {
        std::fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", w, h, mode_bpp, SDL_GetError());
        now = !want;
        s = SDL_SetVideoMode(w, h, mode_bpp, mode_extra | (now ? SDL_FULLSCREEN : 0));
        if (!s) {
            std::fprintf(stderr, "Couldn't set %dx%dx%d video mode: %s\n", w, h, mode_bpp, SDL_GetError());
            if (picture) SDL_FreeSurface(picture);
            screen = nullptr;
            return false;
        }
    }
    screen = s;
    video_fullscreen = now;
    if (!same_format(&old_format, screen->format)) {
        // Keep the back buffers in the display's format so copies stay plain blits.
        for (SDL_Surface *&buffer : screen2) {
            SDL_Surface *converted = buffer ? SDL_DisplayFormat(buffer) : nullptr;
            if (!converted) continue;
            SDL_FreeSurface(buffer);
            buffer = converted;
        }
    }
    if (picture) {
        SDL_Rect dst = {0, 0, 0, 0};
        SDL_UpperBlit(picture, nullptr, screen, &dst);
        SDL_FreeSurface(picture);
    }
    flip();
    return true;
}

void flip() {
    if (SDL_Flip(screen) == -1) std::fprintf(stderr, "No flip");
}

void screen_screen2(int n) {
    SDL_Rect dst = {0, 0, 0, 0};
    if (SDL_UpperBlit(screen, nullptr, screen2[n], &dst) < 0)
        std::fprintf(stderr, "Blit error: screen_screen2(int n)\n");
}

void screen2_screen(int n) {
    SDL_Rect dst = {0, 0, 0, 0};
    if (blit_surface(screen2[n], nullptr, screen, &dst) < 0)
        std::fprintf(stderr, "Blit error: screen2_screen(int n)");
}

void screen2_screen(int n, int pos_x, int pos_y) {
    SDL_Rect dst = {static_cast<Sint16>(pos_x), static_cast<Sint16>(pos_y), 0, 0};
    if (blit_surface(screen2[n], nullptr, screen, &dst) < 0)
        std::fprintf(stderr, "Blit error: screen2_screen(int n, int pos_x, int pos_y)");
}

void screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1) {
    SDL_Rect src = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(x1),
                    static_cast<Uint16>(y1)};
    SDL_Rect dst = {static_cast<Sint16>(pos_x), static_cast<Sint16>(pos_y), 0, 0};
    if (blit_surface(screen2[n], &src, screen, &dst) < 0)
        std::fprintf(stderr,
                     "Blit error: screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1)");
}

void free_screens() {
    for (SDL_Surface *&buffer : screen2) {
        if (buffer) SDL_FreeSurface(buffer);
        buffer = nullptr;
    }
}
