// A headless screen for the menu, statistics and save tests: the dummy video
// mode, fonts whose glyphs are single pixels that encode their character and
// style (so a test reads back what was printed where), and flat-coloured
// pictures whose pixels tell which layer was drawn.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/bitmap_font.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "tests/support/files.h"
#include "tests/support/video_fixture.h"

namespace screen_fixture {

constexpr int glyph_space = 3;  // advance of a space in the test fonts
constexpr int glyph_line = 10;  // line height (and style offset) of the test fonts

struct Text {
    int x, y;
    std::string text;
    int style;
    bool operator==(const Text &o) const { return x == o.x && y == o.y && text == o.text && style == o.style; }
};

inline std::ostream &operator<<(std::ostream &os, const Text &t) {
    return os << "(" << t.x << "," << t.y << " s" << t.style << " \"" << t.text << "\")";
}

inline Uint32 glyph_color(int code, int style) {
    // Unique in 16 and 32 bits per pixel; blue 248 marks a glyph pixel.
    int r = (code & 31) << 3;
    int g = (((code >> 5) & 3) | (style << 2) | 8) << 2;
    return SDL_MapRGB(screen->format, static_cast<Uint8>(r), static_cast<Uint8>(g), 248);
}

inline SDL_Surface *new_surface(int w, int h) {
    SDL_PixelFormat *f = screen->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

inline void fill(SDL_Surface *s, Uint8 r, Uint8 g, Uint8 b) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, r, g, b));
}

// Glyph i of character code i is one pixel at (2i, 0), its style-1 copy at
// (2i, glyph_line). The black column after each glyph is what a hyphen
// followed by another draws over the gap between them; texts read back
// ignore it.
inline void make_font(BitmapFont &font) {
    if (font.image) SDL_FreeSurface(font.image);
    font.image = new_surface(256, 2 * glyph_line);
    fill(font.image, 0, 0, 0);
    for (int code = 1; code < 128; ++code) {
        for (int style = 0; style < 2; ++style) {
            SDL_Rect r = {static_cast<Sint16>(2 * code), static_cast<Sint16>(style * glyph_line), 1, 1};
            SDL_FillRect(font.image, &r, glyph_color(code, style));
        }
        font.glyph_of[code] = static_cast<signed char>(code);
        font.glyph_rect[code][0] = 2 * code;
        font.glyph_rect[code][1] = 0;
        font.glyph_rect[code][2] = 1;
        font.glyph_rect[code][3] = 1;
    }
    font.glyph_count = 128;
    font.width = 256;
    font.height = 2 * glyph_line;
    font.frame_w = 256;
    font.frame_h = 1;
    font.space_w = glyph_space;
    font.line_h = glyph_line;
    font.style = 0;
}

inline void make_picture(sprite &s, int w, int h, Uint8 r, Uint8 g, Uint8 b, float frame = 0) {
    if (s.image) SDL_FreeSurface(s.image);
    s.image = new_surface(w, h);
    fill(s.image, r, g, b);
    s.width = w;
    s.height = h;
    s.frame_w = frame > 0 ? frame : static_cast<float>(w);
    s.frame_h = frame > 0 ? frame : static_cast<float>(h);
}

inline void rgb_at(int x, int y, Uint8 *r, Uint8 *g, Uint8 *b) {
    SDL_LockSurface(screen);
    Uint8 *p = static_cast<Uint8 *>(screen->pixels) + y * screen->pitch + x * screen->format->BytesPerPixel;
    Uint32 v = 0;
    switch (screen->format->BytesPerPixel) {
    case 2: v = *reinterpret_cast<Uint16 *>(p); break;
    case 4: v = *reinterpret_cast<Uint32 *>(p); break;
    default: v = p[0] | p[1] << 8 | p[2] << 16; break;
    }
    SDL_UnlockSurface(screen);
    SDL_GetRGB(v, screen->format, r, g, b);
}

// The colour at a point, as the three 8-bit channels packed in one number.
inline int color_at(int x, int y) {
    Uint8 r, g, b;
    rgb_at(x, y, &r, &g, &b);
    return r << 16 | g << 8 | b;
}

inline int packed(Uint8 r, Uint8 g, Uint8 b) {
    Uint32 v = SDL_MapRGB(screen->format, r, g, b);
    Uint8 rr, gg, bb;
    SDL_GetRGB(v, screen->format, &rr, &gg, &bb);
    return rr << 16 | gg << 8 | bb;
}

inline void clear_screen() { SDL_FillRect(screen, nullptr, 0); }

// Reads every glyph pixel on the screen back into texts: glyphs 2 pixels apart
// belong to one word, 2 + glyph_space apart are separated by a space.
inline std::vector<Text> read_texts() {
    std::map<Uint32, std::pair<int, int>> decode;
    for (int code = 1; code < 128; ++code)
        for (int style = 0; style < 2; ++style) {
            Uint8 r, g, b;
            SDL_GetRGB(glyph_color(code, style), screen->format, &r, &g, &b);
            decode[static_cast<Uint32>(r << 16 | g << 8 | b)] = {code, style};
        }
    std::vector<Text> out;
    for (int y = 0; y < screen->h; ++y) {
        Text *cur = nullptr;
        int last_x = -100;
        for (int x = 0; x < screen->w; ++x) {
            auto it = decode.find(static_cast<Uint32>(color_at(x, y)));
            if (it == decode.end()) continue;
            char c = static_cast<char>(it->second.first);
            int style = it->second.second;
            if (cur && cur->style == style && x - last_x == 2) {
                cur->text += c;
            } else if (cur && cur->style == style && x - last_x == 2 + glyph_space) {
                cur->text += ' ';
                cur->text += c;
            } else {
                out.push_back({x, y, std::string(1, c), style});
                cur = &out.back();
            }
            last_x = x;
        }
    }
    return out;
}

// The first text that reads s; x is -1 when there is none.
inline Text find_text(const std::vector<Text> &texts, const std::string &s) {
    for (const Text &t : texts)
        if (t.text == s) return t;
    return {-1, -1, "", 0};
}

inline int text_width(const std::string &s) {
    int w = 0;
    for (char c : s) w += c == ' ' ? glyph_space : 2;
    return w;
}

// The media folder of the test that runs: a fresh scratch folder each time.
inline std::unique_ptr<ScratchDir> &media_folder() {
    static std::unique_ptr<ScratchDir> folder;
    return folder;
}

// Gives every test the same start, whatever ran before it in the program: the
// test screen of 240 x 320 times s in the game's own depth (open_test_video), a
// black screen, three new black back buffers with no surface alpha left from an
// earlier fade, every picture and font in the test shapes,
// and an empty media folder.
inline void open_screen(int s = 1) {
    scale = s;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    open_test_video(240 * s, 320 * s, 0, 0, 0);
    for (BitmapFont *f : {&big_font, &small_font, &bar_font, &popup_font, &countdown_font}) make_font(*f);
    make_picture(title_picture, 240 * s, 320 * s, 0, 0, 128);
    make_picture(end_picture, 240 * s, 320 * s, 0, 128, 0);
    make_picture(panel_picture, 240 * s, 320 * s, 128, 0, 128);
    make_picture(player_picture, 64 * s, 64 * s, 255, 0, 0, static_cast<float>(16 * s));
    make_picture(status_picture, 240 * s, 80 * s, 128, 128, 0);
    make_picture(stats_pictures[0], 20, 20, 0, 0, 255);
    make_picture(stats_pictures[1], 10, 10, 0, 255, 0);
    make_picture(stats_pictures[2], 10, 10, 255, 0, 255);
    make_picture(stats_pictures[3], 10, 10, 0, 255, 255);
    stats_pictures[1].y = static_cast<float>(210 * s);
    stats_pictures[2].x = static_cast<float>(18 * s);
    media_folder() = std::make_unique<ScratchDir>();
    media_dir = media_folder()->path();
}

inline void remove_media_dir() { media_folder().reset(); }

// One frame of input as the main loop sees it.
inline void press(int device_code) { input_event(InputEvent::key_down, device_code, 0); }
inline void release(int device_code) { input_event(InputEvent::key_up, device_code, 0); }
inline void tap(int x, int y) { input_event(InputEvent::stylus_down, x, y); }

inline void reset_input() {
    set_period(40);
    input_reset();
    event_pump_reset();
    clear_keys();
    clear_stylus();
}

}  // namespace screen_fixture
