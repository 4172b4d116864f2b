// Entry point of the web page. The browser owns the event loop, so the game
// runs one pass of its loop per animation frame instead of sleeping: the
// frame timer's sleep only notes when the next pass is due, and a callback
// that comes earlier does nothing. The start sequence (app/startup.h), the
// desktop's own, runs a pass at a time. After each pass the picture goes to
// the page's canvas; the page feeds keys and taps in as SDL events.
#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/startup.h"
#include "app/states.h"
#include "gfx/video.h"
#include "res/audio.h"

namespace {
enum class Phase { starting, play, ended };
Phase phase = Phase::starting;
bool asked = false;  // the sound question was asked
uint32_t wake_at = 0;  // the tick count the next pass is due at

// Time spent in passes, for the page's benchmark.
double pass_ms = 0.0, worst_pass_ms = 0.0;
int passes = 0;

void note_wake(uint32_t ms) { wake_at = SDL_GetTicks() + ms; }

// The page fetches the whole picture pack, the sounds and the levels after
// the first picture (orchardia-more.data); loading waits for them.
// A pass that only waited for them counts as none, and ends a fast frame's
// passes.
bool media_arrived = false, media_awaited = false;
bool media_ready() {
    media_awaited = !media_arrived;
    if (media_awaited) EM_ASM({ Module.mediaWanted(); });
    return media_arrived;
}

void finish(int code) {
    phase = Phase::ended;
    shutdown();
    emscripten_cancel_main_loop();
    EM_ASM({ Module.gameEnded($0); }, code);
}

// Tells the page when the sound question is asked and, once the menu is
// entered after it, whether the game plays sound: the browser starts audio
// only on a gesture.
void tell_page(StartStep entered) {
    if (entered == StartStep::sound_prompt) {
        asked = true;
        EM_ASM({ Module.gamePhase('prompt'); });
    } else if (entered == StartStep::done && asked) {
        EM_ASM({ Module.gamePhase('play', $0); }, music_volume > 0 || sound_volume > 0);
    }
}

// Runs the game up to its next wait for a frame, as the desktop's loops do.
void step() {
    for (;;) {
        switch (phase) {
        case Phase::starting: {
            const StartResult r = start_pass(tell_page);
            if (r == StartResult::failed) return finish(1);
            if (r == StartResult::wait) {
                wait_frame();
                return;
            }
            phase = Phase::play;
            continue;
        }
        case Phase::play:
            if (!running) return finish(display_lost() ? 1 : 0);
            main_pass();
            return;
        case Phase::ended:
            return;
        }
    }
}

// The display surface to the canvas. The display holds red, green and blue
// in bytes 0, 1 and 2 as the canvas does (scripts/web-libs.sh); its fourth byte is
// the canvas's alpha, which must be opaque and which the game's loops leave
// 0, or set, as it comes. So `shown` holds what the canvas shows, the
// display's pixels with the fourth byte set: only the rectangle that holds
// every pixel changed since the last picture shown (rows compared with it,
// eight bytes at a time) is copied there and put on the canvas.
std::vector<Uint32> shown;
constexpr Uint32 opaque = 0xff000000u;

bool canvas_order(const SDL_PixelFormat *f) {
    return f->BytesPerPixel == 4 && f->Rmask == 0x000000ff && f->Gmask == 0x0000ff00 && f->Bmask == 0x00ff0000;
}

// The first pixel from `x` on at which `row`, made opaque, and `kept`
// differ; w when none does.
int first_change(const Uint32 *row, const Uint32 *kept, int x, int w) {
    constexpr uint64_t opaque2 = static_cast<uint64_t>(opaque) << 32 | opaque;
    for (; x + 2 <= w; x += 2) {
        uint64_t a, b;
        std::memcpy(&a, row + x, sizeof a);
        std::memcpy(&b, kept + x, sizeof b);
        if ((a | opaque2) != b) break;
    }
    while (x < w && (row[x] | opaque) == kept[x]) x++;
    return x;
}

void show() {
    SDL_Surface *display = SDL_GetVideoSurface();
    // The game took a larger scale (page_scale): the display, and so the
    // canvas, take the new picture's size, as a window resized to it.
    if (display && screen && (display->w != screen->w || display->h != screen->h)) {
        if (!video_resized(screen->w, screen->h)) return finish(1);
        display = SDL_GetVideoSurface();
    }
    if (!display || !canvas_order(display->format)) return;
    const int w = display->w, h = display->h;
    const size_t n = static_cast<size_t>(w) * h;
    const bool fresh = shown.size() != n;
    if (fresh) shown.assign(n, 0);
    if (SDL_MUSTLOCK(display) && SDL_LockSurface(display) < 0) return;
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; y++) {
        const Uint8 *bytes = static_cast<const Uint8 *>(display->pixels) + y * display->pitch;
        const Uint32 *row = reinterpret_cast<const Uint32 *>(bytes);
        Uint32 *kept = shown.data() + static_cast<size_t>(y) * w;
        int x0 = 0, x1 = w - 1;
        if (!fresh) {
            x0 = first_change(row, kept, 0, w);
            if (x0 == w) continue;
            while ((row[x1] | opaque) == kept[x1]) x1--;
        }
        for (int x = x0; x <= x1; x++) kept[x] = row[x] | opaque;
        if (x0 < left) left = x0;
        if (x1 > right) right = x1;
        if (y < top) top = y;
        bottom = y;
    }
    if (SDL_MUSTLOCK(display)) SDL_UnlockSurface(display);
    char *caption = nullptr;
    SDL_WM_GetCaption(&caption, nullptr);
    const int changed_w = right >= left ? right - left + 1 : 0, changed_h = bottom >= top ? bottom - top + 1 : 0;
    EM_ASM({ Module.showFrame($0, $1, $2, $3 ? UTF8ToString($3) : "", $4, $5, $6, $7); }, shown.data(), w, h,
           caption, left, top, changed_w, changed_h);
}

// At the game's pace the callback comes by a timer when the next pass is
// due, not at every animation frame: the browser then draws 25 frames a
// second, not its display's rate, while the game draws nothing new.
// Emscripten counts the timeout from the callback's start (t0), not from
// now, and the tick count is in whole milliseconds: the time since t0 and a
// millisecond more are added, so that the callback never comes just before
// the pass is due only to be set again.
void call_when_due(double t0) {
    const int32_t since = static_cast<int32_t>(std::ceil(emscripten_get_now() - t0));
    const int32_t due = static_cast<int32_t>(wake_at - SDL_GetTicks()) + since + 1;
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, due > 1 ? due : 1);
}

void frame() {
    if (phase == Phase::ended) return;
    const double t0 = emscripten_get_now();
    if (fast_frames) {
        // As fast as the browser allows: passes for a slice of each frame.
        do {
            const double t = emscripten_get_now();
            media_awaited = false;
            step();
            if (media_awaited) break;
            const double spent = emscripten_get_now() - t;
            pass_ms += spent;
            if (spent > worst_pass_ms) worst_pass_ms = spent;
            passes++;
        } while (phase != Phase::ended && emscripten_get_now() - t0 < 12.0);
    } else {
        if (static_cast<int32_t>(SDL_GetTicks() - wake_at) < 0) return call_when_due(t0);
        media_awaited = false;
        step();
        if (media_awaited) {
            show();
            return call_when_due(t0);
        }
        const double spent = emscripten_get_now() - t0;
        pass_ms += spent;
        if (spent > worst_pass_ms) worst_pass_ms = spent;
        passes++;
    }
    if (phase != Phase::ended) show();
    if (!fast_frames && phase != Phase::ended) call_when_due(t0);
}
}  // namespace

extern "C" {
// Keys and stylus from the page, as SDL events.
EMSCRIPTEN_KEEPALIVE void page_key(int down, int sym, int mod, int unicode) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    e.key.keysym.unicode = static_cast<Uint16>(unicode);
    SDL_PushEvent(&e);
}

EMSCRIPTEN_KEEPALIVE void page_button(int down, int x, int y) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x < 0 ? 0 : x);
    e.button.y = static_cast<Uint16>(y < 0 ? 0 : y);
    SDL_PushEvent(&e);
}

// orchardia-more.data's files are in place.
EMSCRIPTEN_KEEPALIVE void page_media_arrived() { media_arrived = true; }

// The state dump, as a script's dump command writes it.
EMSCRIPTEN_KEEPALIVE void page_dump(const char *path) { write_dump(path); }

// Passes run so far, their total and their longest time in milliseconds.
EMSCRIPTEN_KEEPALIVE int page_passes() { return passes; }
EMSCRIPTEN_KEEPALIVE double page_pass_ms() { return pass_ms; }
EMSCRIPTEN_KEEPALIVE double page_worst_pass_ms() { return worst_pass_ms; }
}

namespace {
// Starts the game and its frame callback: -1 then, otherwise the exit
// status of options that end the game at once (as the desktop's). A start
// that fails ends the page through finish, as the desktop's exits with 1.
int open_page(int argc, char **argv) {
    const int code = take_options(argc, argv);
    if (code >= 0) return code;
    video_fullscreen = false;  // the page goes full screen itself
    set_timer_hooks(nullptr, note_wake);
    set_media_ready(media_ready);
    begin_start(argc > 0 ? argv[0] : "");
    emscripten_set_main_loop(frame, 0, 0);
    frame();  // start-up and the start picture at once, not an animation frame later
    return -1;
}
}  // namespace

int main(int argc, char **argv) {
    const int code = open_page(argc, argv);
    if (code >= 0) EM_ASM({ Module.gameEnded($0); }, code);
    return 0;
}
