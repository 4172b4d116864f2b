#include "gfx/video.h"

#include <SDL.h>
#include <SDL_image.h>
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings.h"
#include "gfx/blit.h"
#include "gfx/kept_picture.h"
#include "gfx/sprite.h"
#include "gfx/x11_window.h"
#include "platform/error_output.h"
#include "platform/files.h"
#include "res/audio.h"

// Set by the build: the identifier the desktop entry is named after, which
// the window's class must match for docks to pair the two.
#ifndef ORCHARDIA_APP_ID
#define ORCHARDIA_APP_ID "org.orchardia.Orchardia"
#endif

SDL_Surface *screen = nullptr;
BackBuffers screen2;
bool video_fullscreen = false;

namespace {
bool video_started = false;
bool video_was_up = false;  // SDL's video started in video_init
int desktop_w = 0, desktop_h = 0;  // before any mode was set; 0 when unknown
int mode_bpp = 16;                 // the depth every mode is asked for
int untold_bpp = 0;                // set_untold_depth's; 0: 16
int window_w = 0, window_h = 0;    // the window's size, kept while full screen
std::string title;
WindowPlace kept_place;  // the window's place before full screen
// A maximised window's own place and size, before full screen.
WindowPlace normal_place;
int normal_w = 0, normal_h = 0;

bool maximised(const WindowPlace &p) { return p.maximised_horz || p.maximised_vert; }

// Where the picture goes on the display, and for which sizes it was worked out.
Placement placement;
int placed_display_w = -1, placed_display_h = -1, placed_pic_w = -1, placed_pic_h = -1;
bool clear_display = true;  // the black around the picture must be painted
// At most this many rectangles handed to the window system a picture.
constexpr int max_changed_rects = 16;

bool same_format(const SDL_PixelFormat *a, const SDL_PixelFormat *b) {
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask;
}

#ifndef __EMSCRIPTEN__
// The video drivers that show a window, in the order they are tried when the
// player names none (SDL_VIDEODRIVER). SDL by itself would go on to drivers
// that draw the game as text in a terminal or on the console.
const char *const window_drivers[] = {"x11", "wayland", "cocoa", "quartz", "windows", "windib", "directx"};

// SDL's words for a driver that this SDL does not have (or cannot start).
bool unknown_driver(const std::string &error) {
    return error.find("No available video device") != std::string::npos ||
           error.find("not available") != std::string::npos;
}
#endif

// Starts SDL's video on the driver the player chose, else on the first
// driver that shows a window. False with the reason.
bool start_video(std::string *why) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_Init(0);
#ifndef __EMSCRIPTEN__
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !chosen[0]) {
        std::string errors;
        for (const char *driver : window_drivers) {
            setenv("SDL_VIDEODRIVER", driver, 1);
            const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            const std::string error = up ? std::string() : SDL_GetError();
            unsetenv("SDL_VIDEODRIVER");
            if (up) return true;
            // SDL 1.2 says the same for a driver it lacks and for one that cannot
            // start: the X display the first one needs is named too.
            std::string said = error;
            if (std::string(driver) == "x11") {
                const char *display = std::getenv("DISPLAY");
                said += display && display[0] ? std::string(" with DISPLAY=") + display : " (DISPLAY is not set)";
            } else if (unknown_driver(error)) {
                continue;
            }
            errors += (errors.empty() ? "" : "; ") + std::string(driver) + ": " + said;
        }
        *why = "no video driver that shows a window started (" +
               (errors.empty() ? std::string("none is available") : errors) +
               "); SDL_VIDEODRIVER chooses another";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    *why = SDL_GetError();
    return false;
}

void mode_failed(int w, int h) {
    report("Couldn't set %dx%dx%d video mode: %s\n", w, h, mode_bpp, SDL_GetError());
}

Uint32 mode_flags(bool full) { return SDL_SWSURFACE | (full ? SDL_FULLSCREEN : SDL_RESIZABLE); }

// The size full screen takes: the desktop's own, so that no mode changes;
// the window's when the driver does not tell.
void full_size(int *w, int *h) {
    *w = desktop_w > 0 ? desktop_w : window_w;
    *h = desktop_h > 0 ? desktop_h : window_h;
}

// Converts a surface to the display's format in place; kept when that fails.
void to_display_format(SDL_Surface *&s) {
    if (!s) return;
    SDL_Surface *converted = SDL_DisplayFormat(s);
    if (!converted) return;
    SDL_FreeSurface(s);
    s = converted;
}

// Sets a display mode while the picture lives on.
SDL_Surface *set_mode(int w, int h, bool full) {
    SDL_PixelFormat old_format;
    const bool had_format = screen != nullptr;
    if (had_format) old_format = *screen->format;
    SDL_Surface *display = SDL_SetVideoMode(w, h, mode_bpp, mode_flags(full));
    if (!display) return nullptr;
    x11_window_reapply(full);
    if (had_format && !same_format(&old_format, display->format)) {
        // Keep the picture and the back buffers in the display's format so
        // that every copy stays a plain blit.
        to_display_format(screen);
        for (int n = 0; n < 3; n++)
            if (screen2.made(n)) to_display_format(screen2[n]);
    }
    clear_display = true;
    placed_display_w = -1;
    return display;
}

void place() {
    SDL_Surface *display = SDL_GetVideoSurface();
    if (!display || !screen) return;
    if (display->w == placed_display_w && display->h == placed_display_h && screen->w == placed_pic_w &&
        screen->h == placed_pic_h)
        return;
    placement = place_picture(screen->w, screen->h, display->w, display->h);
    placed_display_w = display->w;
    placed_display_h = display->h;
    placed_pic_w = screen->w;
    placed_pic_h = screen->h;
    clear_display = true;
}

// True when the UTF-8 text converts to the locale's character set whole.
bool fits_locale(const std::string &text) {
    iconv_t cd = iconv_open(nl_langinfo(CODESET), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    std::string out(text.size() * 4 + 4, '\0');
    char *from = in.data(), *to = out.data();
    size_t left = in.size(), room = out.size();
    const bool ok = iconv(cd, &from, &left, &to, &room) != static_cast<size_t>(-1) && left == 0;
    iconv_close(cd);
    return ok;
}

void set_icon() {
    // A game folder without the icon still runs, with the desktop's default one.
    const std::string path = media_dir + "icon.png";
    if (media_dir.empty() || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Read like every other file of the game (never a FIFO or a device), and
    // decoded as the PNG it is.
    std::string bytes, why;
    if (!read_file(path, 1024 * 1024, &bytes, &why)) {
        if (errno != ENOENT) report("Couldn't load the window icon %s: %s\n", path.c_str(), why.c_str());
        return;
    }
    SDL_RWops *rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface *icon = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        report("Couldn't load the window icon %s: %s\n", path.c_str(), IMG_GetError());
        return;
    }
    SDL_WM_SetIcon(icon, nullptr);  // the mask comes from the picture's own transparency
    x11_keep_icon(icon);             // and its pixels, for desktops that read the icon as such
    SDL_FreeSurface(icon);
}
}  // namespace

void apply_display_size(int current_w, int current_h) {
    if (current_w == 0) return;
    if (current_w == current_h && (current_w == 240 || current_w == 480))
        screen_height = screen_width;  // a square display gets a square mode
    else if (current_w > current_h)
        landscape = true;
}

void video_init() {
    // Once, and again after SDL's video was started and shut down since.
    if (video_started && !(video_was_up && !SDL_WasInit(SDL_INIT_VIDEO))) return;
    video_started = true;
    // The window's class names the desktop entry (SDL takes it from here).
    setenv("SDL_VIDEO_X11_WMCLASS", ORCHARDIA_APP_ID, 0);
    std::string why;
    if (!start_video(&why)) {
        // A display slow to answer may answer the second time.
        SDL_Delay(500);
        if (!start_video(&why)) report("Couldn't initialize SDL_VIDEO (tried twice): %s\n", why.c_str());
    }
    video_was_up = SDL_WasInit(SDL_INIT_VIDEO) != 0;

    speaker.open(22050, 16, true, 1, 16);

    // The gamepad is looked for by the input's poll (app/gamepad.cpp), at
    // its first one and again while none is open.
    // Before the first mode the current size is the desktop's.
    const SDL_VideoInfo *info = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetVideoInfo() : nullptr;
    if (info && info->current_w > 0 && info->current_h > 0) {
        desktop_w = info->current_w;
        desktop_h = info->current_h;
    }
}

int desktop_width() { return desktop_w; }
void set_untold_depth(int bpp) { untold_bpp = bpp; }

void set_desktop_size(int w, int h) {
    desktop_w = w;
    desktop_h = h;
}
int desktop_height() { return desktop_h; }

bool video_open(const char *caption, int width, int height, int zoom) {
    video_init();
    screen_width = width;
    screen_height = height;
    landscape = false;

    const SDL_VideoInfo *info = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetVideoInfo() : nullptr;
    int bpp = info ? info->vfmt->BitsPerPixel : 0;
    if (bpp <= 8 && untold_bpp > 8) {
        bpp = untold_bpp;
    } else if (bpp <= 8) {
        report("forced 16 bpp mode\n");
        bpp = 16;
    }
    mode_bpp = bpp;
    apply_display_size(desktop_w, desktop_h);

    if (zoom < 1) zoom = 1;
    window_w = screen_width * zoom;
    window_h = screen_height * zoom;
    int w = window_w, h = window_h;
    if (video_fullscreen) full_size(&w, &h);
    set_icon();  // SDL takes the icon only before the first mode
    // The picture and back buffers of an earlier opening go with the old mode.
    note_drawn_unknown(screen);
    if (screen) SDL_FreeSurface(screen);
    screen = nullptr;
    free_screens();
    // Without its video subsystem SDL would start one by itself, on any
    // driver and without the desktop's size: the game does not go on.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        report("Couldn't set %dx%dx%d video mode: the video did not start\n", w, h, mode_bpp);
        return false;
    }
    SDL_Surface *display = SDL_SetVideoMode(w, h, bpp, mode_flags(video_fullscreen));
    if (!display) {
        mode_failed(w, h);
        return false;
    }
    // The window is never made smaller than the picture at scale 1.
    if (config_scale >= 1) x11_set_min_size(config_width / config_scale, config_height / config_scale);
    x11_window_reapply(video_fullscreen);
    // The picture: the game's size in the display's format, whatever the
    // display's size.
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, screen_width, screen_height, display->format->BitsPerPixel,
                                  display->format->Rmask, display->format->Gmask, display->format->Bmask, 0);
    if (!screen) {
        report("Couldn't make the %dx%d picture: %s\n", screen_width, screen_height, SDL_GetError());
        return false;
    }
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    clear_display = true;
    placed_display_w = -1;
    for (int n = 0; n < 2; n++) screen2[n] = SDL_DisplayFormat(screen);
    screen2.owe_last();
    title.clear();
    set_window_title(caption);
    return true;
}

bool resize_picture(int width, int height) {
    if (!screen || width < 1 || height < 1) return false;
    SDL_Surface *picture = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, screen->format->BitsPerPixel,
                                                screen->format->Rmask, screen->format->Gmask,
                                                screen->format->Bmask, 0);
    SDL_Surface *buffers[2] = {nullptr, nullptr};
    bool made = picture != nullptr;
    if (made) {
        SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0, 0, 0));
        for (SDL_Surface *&buffer : buffers) made = made && (buffer = SDL_DisplayFormat(picture)) != nullptr;
    }
    if (!made) {
        report("Couldn't make the %dx%d picture: %s\n", width, height, SDL_GetError());
        if (picture) SDL_FreeSurface(picture);
        for (SDL_Surface *buffer : buffers)
            if (buffer) SDL_FreeSurface(buffer);
        return false;
    }
    note_drawn_unknown(screen);
    SDL_FreeSurface(screen);
    screen = picture;
    free_screens();
    for (int i = 0; i < 2; i++) screen2[i] = buffers[i];
    screen2.owe_last();
    screen_width = width;
    screen_height = height;
    placed_display_w = -1;
    clear_display = true;
    return true;
}

int window_width() { return window_w; }
int window_height() { return window_h; }
void set_window_size(int w, int h) {
    if (w < 1 || h < 1) return;
    window_w = w;
    window_h = h;
}

bool screen_is_fullscreen() {
    SDL_Surface *display = SDL_GetVideoSurface();
    return display && (display->flags & SDL_FULLSCREEN);
}

bool toggle_fullscreen() {
    if (!screen || !SDL_GetVideoSurface()) return false;
    const bool want = !screen_is_fullscreen();
    int w = window_w, h = window_h;
    if (want) {
        // Where the window stood and whether it was maximised, for the way back.
        kept_place = x11_window_place();
        normal_place = WindowPlace{};
        normal_w = normal_h = 0;
        // A maximised window is first put back at its own size and place,
        // which the way back takes before maximising it again.
        if (maximised(kept_place) && x11_unmaximise(&normal_place, &normal_w, &normal_h)) {
            window_w = normal_w;
            window_h = normal_h;
        }
        full_size(&w, &h);
    } else if (maximised(kept_place) && normal_w > 0) {
        // Back at the size it had before it was maximised, then maximised
        // again, so that the window manager restores that size later.
        window_w = w = normal_w;
        window_h = h = normal_h;
    }
    bool now = want;
    SDL_Surface *display = set_mode(w, h, want);
    if (!display) {
        mode_failed(w, h);
        now = !want;
        w = window_w;
        h = window_h;
        if (now) full_size(&w, &h);
        display = set_mode(w, h, now);
        if (!display) {
            mode_failed(w, h);
            return false;
        }
    }
    video_fullscreen = now;
    if (!now) {
        WindowPlace back = kept_place;
        if (maximised(kept_place) && normal_place.known) {
            back.x = normal_place.x;
            back.y = normal_place.y;
        }
        x11_restore_place(back);
    }
    flip();
    return true;
}

bool video_resized(int w, int h) {
    SDL_Surface *display = SDL_GetVideoSurface();
    if (!screen || !display || screen_is_fullscreen() || w < 1 || h < 1) return true;
    if (display->w == w && display->h == h) return true;
    if (set_mode(w, h, false)) {
        window_w = w;
        window_h = h;
    } else {
        // The old size again; without any mode there is nothing to show on.
        mode_failed(w, h);
        if (!set_mode(window_w, window_h, false)) {
            mode_failed(window_w, window_h);
            return false;
        }
    }
    flip();
    return true;
}

void video_exposed() {
    clear_display = true;
    flip();
}

Placement picture_placement() {
    place();
    return placement;
}

bool display_point(int x, int y, int *px, int *py) {
    SDL_Surface *display = SDL_GetVideoSurface();
    if (!screen || !display) {
        *px = x;
        *py = y;
        return true;
    }
    place();
    return display_to_picture(placement, screen->w, screen->h, x, y, px, py);
}

void set_window_title(const std::string &text) {
    if (text == title) return;
    title = text;
    // SDL's X11 driver passes the title on in the locale's character set and
    // sets none at all when that cannot hold it: then the dashes become
    // plain hyphens.
    std::string shown = text;
    if (!fits_locale(text))
        for (size_t at; (at = shown.find("\xe2\x80\x94")) != std::string::npos;) shown.replace(at, 3, "-");
    SDL_WM_SetCaption(shown.c_str(), nullptr);
    // SDL's WM_NAME holds the locale's bytes under the type for Latin-1:
    // both names are set again, each in its own encoding.
    x11_set_title(text);
}

void flip() {
    let_go_idle_pictures();
    SDL_Surface *display = SDL_GetVideoSurface();
    if (!screen || !display) return;
    place();
    const bool whole = clear_display;
    // Unzoomed, only what can differ from the last picture shown is copied
    // and handed on (what was drawn, where that is known; else the rows
    // found to differ): a frame changes a few figures' worth of a picture
    // that the window system copies again for every rectangle it is given.
    if (!whole && present_changes_only) {
        SDL_Rect changed[max_changed_rects];
        // Where the picture can differ from the one shown last, when that is
        // known (what was drawn over the kept still picture): only there.
        static std::vector<int> spans;
        spans.resize(static_cast<size_t>(screen->h) * 2);
        const bool known = picture_changes_known(screen, spans.data());
        const int n = present_changes(screen, display, placement, changed, max_changed_rects,
                                      known ? spans.data() : nullptr);
        if (n >= 0) {
            SDL_UpdateRects(display, n, changed);
            picture_shown(true);
            return;
        }
    }
    if (!present_picture(screen, display, placement, whole)) {
        picture_shown(false);
        report_repeating("No flip");
        return;
    }
    picture_shown(true);
    clear_display = false;
    // Only the picture's part of the display changed, unless the black
    // around it was painted too.
    SDL_Rect r = {0, 0, static_cast<Uint16>(display->w), static_cast<Uint16>(display->h)};
    if (!whole) {
        const int x0 = placement.x < 0 ? 0 : placement.x, y0 = placement.y < 0 ? 0 : placement.y;
        const int x1 = placement.x + placement.w > display->w ? display->w : placement.x + placement.w;
        const int y1 = placement.y + placement.h > display->h ? display->h : placement.y + placement.h;
        r = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
             static_cast<Uint16>(y1 - y0)};
    }
    SDL_UpdateRects(display, 1, &r);
}

void flip_with_overlay(int top, int height, const std::function<void()> &draw) {
    if (!screen) return;
    SDL_Rect strip = {0, static_cast<Sint16>(top), static_cast<Uint16>(screen->w), static_cast<Uint16>(height)};
    SDL_Surface *kept = SDL_CreateRGBSurface(SDL_SWSURFACE, strip.w, strip.h, screen->format->BitsPerPixel,
                                             screen->format->Rmask, screen->format->Gmask, screen->format->Bmask,
                                             screen->format->Amask);
    if (kept) SDL_BlitSurface(screen, &strip, kept, nullptr);
    draw();
    flip();
    if (kept) {
        SDL_Rect back = strip;
        SDL_BlitSurface(kept, nullptr, screen, &back);
        note_drawn_unknown(screen);
        SDL_FreeSurface(kept);
    }
}

void screen_screen2(int n) {
    SDL_Rect dst = {0, 0, 0, 0};
    if (SDL_UpperBlit(screen, nullptr, screen2[n], &dst) < 0)
        report_repeating("Blit error: screen_screen2(int n)\n");
}

void screen2_screen(int n) {
    SDL_Rect dst = {0, 0, 0, 0};
    if (blit_surface(screen2[n], nullptr, screen, &dst) < 0)
        report_repeating("Blit error: screen2_screen(int n)");
}

void screen2_screen(int n, int pos_x, int pos_y) {
    SDL_Rect dst = {static_cast<Sint16>(pos_x), static_cast<Sint16>(pos_y), 0, 0};
    if (blit_surface(screen2[n], nullptr, screen, &dst) < 0)
        report_repeating("Blit error: screen2_screen(int n, int pos_x, int pos_y)");
}

void screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1) {
    SDL_Rect src = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(x1),
                    static_cast<Uint16>(y1)};
    SDL_Rect dst = {static_cast<Sint16>(pos_x), static_cast<Sint16>(pos_y), 0, 0};
    if (blit_surface(screen2[n], &src, screen, &dst) < 0)
        report_repeating("Blit error: screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1)");
}

SDL_Surface *&BackBuffers::operator[](int n) {
    if (n == 2 && last_owed) {
        last_owed = false;
        // As the others were made: the picture's size in the display's
        // format, black.
        if (!buffers[2] && ::screen) {
            buffers[2] = SDL_DisplayFormat(::screen);
            if (buffers[2]) SDL_FillRect(buffers[2], nullptr, SDL_MapRGB(buffers[2]->format, 0, 0, 0));
        }
    }
    return buffers[n];
}

void free_screens() {
    screen2.forget_owed();
    for (int n = 0; n < 3; n++) {
        SDL_Surface *&buffer = screen2[n];
        if (buffer) SDL_FreeSurface(buffer);
        buffer = nullptr;
    }
}
