// The frame benchmark: runs the real game headless (SDL dummy drivers) in
// fast mode through a fixed scenario and prints, per kind of frame, how much
// CPU time its frames take, next to the cost of whole-screen copies measured
// in the same run at the same screen size. Also the start-up times, the peak
// resident memory and the cost of mixing one second of audio.
//
// Without arguments it runs itself once per case (each run in a process of
// its own, so that the peak memory of one is not the other's) on a private
// copy of the game's media folder: a window at scale 1 and at scale 2, and
// full screen on a 1920 x 1080 desktop at scale 3. Each case also prints what
// showing the picture on the display costs, and how soon a key is seen
// behind a stream of pointer motion; full screen what its change of scale
// to the window's and back costs. With --check it runs the
// scenario twice, with the game's own blend loops and with SDL's blitters
// alone, and compares every picture shown.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/rescale.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/maze_layer.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"
#include "game/statistics.h"
#include "gfx/blit.h"
#include "gfx/fade.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "res/audio.h"
#include "tools/common/keyboard.h"
#include "tools/common/walk.h"

extern char **environ;
namespace fs = std::filesystem;

namespace {

double wall_now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double cpu_now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Every presented frame, recorded by the wrapped SDL_UpdateRects (the game's
// flip() ends with it): when it happened, in wall and thread CPU time.
struct FlipMark {
    double wall, cpu;
};
std::vector<FlipMark> flips;
// With --pictures: a checksum of the display's pixels at every flip.
bool record_pictures = false;
std::vector<unsigned long long> pictures;

unsigned long long picture_checksum(const SDL_Surface *s) {
    unsigned long long h = 1469598103934665603ull;
    const unsigned char *row = static_cast<const unsigned char *>(s->pixels);
    const size_t bytes = static_cast<size_t>(s->w) * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; y++, row += s->pitch)
        for (size_t i = 0; i < bytes; i++) h = (h ^ row[i]) * 1099511628211ull;
    return h;
}
// Files opened so far (the wrapped fopen and open): a frame that opens one loads a
// picture, a module or a save, and is counted apart from the drawing frames.
long files_opened = 0;

}  // namespace

extern "C" int __real_open(const char *path, int flags, ...);
extern "C" int __wrap_open(const char *path, int flags, ...) {
    files_opened++;
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    va_end(args);
    return __real_open(path, flags, mode);
}

extern "C" FILE *__real_fopen(const char *path, const char *mode);
extern "C" FILE *__wrap_fopen(const char *path, const char *mode) {
    files_opened++;
    return __real_fopen(path, mode);
}

extern "C" void __real_SDL_UpdateRects(SDL_Surface *surface, int count, SDL_Rect *rects);
extern "C" void __wrap_SDL_UpdateRects(SDL_Surface *surface, int count, SDL_Rect *rects) {
    if (record_pictures && surface) pictures.push_back(picture_checksum(surface));
    __real_SDL_UpdateRects(surface, count, rects);
    flips.push_back({wall_now(), cpu_now()});
}

namespace {

// Frame times of one kind, in seconds of CPU.
struct Kind {
    std::vector<double> times;
    void add(double t) { times.push_back(t); }
    double mean() const {
        double s = 0;
        for (double t : times) s += t;
        return times.empty() ? 0 : s / times.size();
    }
    double worst() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
};

// Kinds in the order they are printed.
const char *const kind_order[] = {
    "sound prompt",        "title fade",          "main menu",          "level fade-in",
    "opponents appear",    "player arrival",      "play, 14 opponents", "play, 13 opponents",
    "exit open, countdown", "statistics fades",   "statistics wait",    "final screen",
    "credits blinds (9)",  "credits page wait",   "colour fill Start (3)", "colour fade (3)",
    "slide (2)",
};
std::map<std::string, Kind> kinds;


// The first step of a shortest walk to the nearest fruit; -1 when none.
int step_to_fruit() {
    const bool none[18][18] = {};
    return first_step([](int x, int y) { return play_map.tile[x][y] >= 100 && play_map.tile[x][y] <= 115; }, none, false);
}

// The fruits left are taken off the board, so that the exit opens in the
// next frame as if the last one had been eaten.
void clear_fruits() {
    for (int x = 1; x <= 15; x++)
        for (int y = 1; y <= 15; y++)
            if (play_map.tile[x][y] >= 100 && play_map.tile[x][y] <= 115) play_map.tile[x][y] = 0;
    fruits_left = 0;
}

int opponents_in_play() {
    int n = 0;
    for (int i = 0; i < 14; i++) n += opponent_kind(i) > 0;
    return n;
}

// The kind of the frame about to run, from the screen state before it.
std::string frame_kind() {
    const State s = current_state();
    const std::string &p = substate;
    if (s == State::init_intro) return "title fade";
    if (s == State::intro) return p == "intro" ? "main menu" : "title fade";
    if (s == State::credits) return p.rfind("licz", 0) == 0 ? "credits page wait" : "credits blinds (9)";
    if (s == State::the_end) return "final screen";
    if (s == State::play) {
        if (p == "przejscie obrazek") return "level fade-in";
        if (p == "pokaz_enemy" || p == "fade_in_enemy") return "opponents appear";
        if (p == "fade_in_ja") return "player arrival";
        if (is_statistics_phase())
            return p == "przejscie level stat5" && screen_fade.done ? "statistics wait" : "statistics fades";
        if (exit_countdown > 0) return "exit open, countdown";
        return "play, " + std::to_string(opponents_in_play()) + " opponents";
    }
    return "other: " + StateName;
}

void draw_title() {
    title_picture.x = 0;
    title_picture.y = 0;
    title_picture.Blit();
}

// One timed frame: the input poll and the given work, without the frame wait.
template <typename Work>
void timed_frame(const std::string &kind, Work work) {
    long opened = files_opened;
    double t0 = cpu_now();
    input_poll();
    work();
    double t = cpu_now() - t0;
    kinds[files_opened != opened ? kind + ", loading" : kind].add(t);
    // For finding the costly frames of a kind: one line per frame on standard error.
    if (std::getenv("BENCH_FRAMES_TRACE"))
        std::fprintf(stderr, "frame %s (%s / %s): %.3f ms\n", kind.c_str(), StateName.c_str(), substate.c_str(), t * 1e3);
    wait_frame();
    fps = rate();
}

// The scenario through the screens of the game, driven by key presses.
bool play_scenario() {
    Keyboard keys;
    int stage = 0;  // 0 first menu, 1 levels 59 and 60, 2 second menu, 3 credits, 4 last menu
    int in_state = 0, play_frames = 0;
    std::string last_state;
    long frames = 0;
    while (running && frames < 20000) {
        keys.frame();
        if (StateName != last_state) {
            in_state = 0;
            last_state = StateName;
        }
        in_state++;
        if (current_state() == State::intro && substate == "intro" && !keys.busy()) {
            if (stage == 0 && in_state > 40) {
                keys.tap(SDLK_DOWN);  // "Continue"
                keys.tap(SDLK_RETURN);
                stage = 1;
            } else if (stage == 2 && in_state > 40) {
                for (int i = 0; i < 3; i++) keys.tap(SDLK_DOWN);  // "Credits"
                keys.tap(SDLK_RETURN);
                stage = 3;
            } else if (stage == 4 && in_state > 40) {
                return true;
            }
        } else if (current_state() == State::play) {
            if (lives < 3) lives = 3;  // the walker is careless; the game goes on
            if (frame_kind() == "statistics wait" && !keys.busy() && in_state % 20 == 0) keys.tap(SDLK_RETURN);
            if (substate == "") {
                play_frames++;
                int limit = level_index == 59 ? 400 : 150;
                if (exit_countdown == 0 && play_frames > limit) clear_fruits();
                if (player.move_dir == "none" && fruits_left > 0) {
                    int d = step_to_fruit();
                    keys.hold(d >= 0 ? ways[d].key : SDLK_UNKNOWN);
                }
            } else {
                keys.release();
                play_frames = 0;
            }
        } else if (current_state() == State::the_end && substate == "" && !keys.busy() && in_state > 40) {
            keys.tap(SDLK_RETURN);
            stage = 2;
        } else if ((current_state() == State::name_entry || current_state() == State::high_scores) && substate == "" &&
                   !keys.busy() && in_state > 10) {
            keys.tap(SDLK_RETURN);  // the name offered, then past the table
        } else if (current_state() == State::credits && substate.rfind("licz", 0) == 0 && !keys.busy() &&
                   in_state % 30 == 0) {
            keys.tap(SDLK_RETURN);
            if (substate == "licz_3") stage = 4;
        }
        std::string kind = frame_kind();
        timed_frame(kind, dispatch_states);
        frames++;
        if (input.quit == 1) return false;
    }
    std::fprintf(stderr, "bench_frames: the scenario did not end (state %s, substate %s)\n", StateName.c_str(),
                 substate.c_str());
    return false;
}

// The screen changes no screen of the game uses: the colour fades (kinds
// 14-24) and the slides (kinds 2-13), each from the title picture onto itself.
void run_unused_fades() {
    for (int kind = 14; kind <= 24; kind++) {
        change_screen(draw_title, kind, fps, "bench fade");
        // Start again, timed alone: it fills buffer 1 with the colour once more.
        double t0 = cpu_now();
        screen_fade.Start(kind, fps);
        kinds["colour fill Start (3)"].add(cpu_now() - t0);
        while (substate == "bench fade") timed_frame("colour fade (3)", [] { advance_fade("bench done"); });
    }
    for (int kind = 2; kind <= 13; kind++) {
        change_screen(draw_title, kind, fps, "bench fade");
        while (substate == "bench fade") timed_frame("slide (2)", [] { advance_fade("bench done"); });
    }
    substate = "intro";
}

struct Reference {
    double memcpy_s = 0, blit_s = 0, alpha_blit_s = 0;
};

// One memcpy of the whole screen, one plain full-screen blit and one with
// surface alpha, each the mean of many rounds taken in turns.
Reference measure_reference() {
    Reference r;
    SDL_Surface *src = SDL_DisplayFormat(screen);
    size_t bytes = static_cast<size_t>(screen->pitch) * screen->h;
    std::vector<unsigned char> a(bytes), b(bytes, 1);
    const int rounds = 300;
    double t_copy = 0, t_blit = 0, t_alpha = 0;
    for (int i = 0; i < rounds; i++) {
        double t0 = cpu_now();
        std::memcpy(a.data(), b.data(), bytes);
        double t1 = cpu_now();
        SDL_SetAlpha(src, 0, 255);
        SDL_Rect dst = {0, 0, 0, 0};
        double t2 = cpu_now();
        SDL_UpperBlit(src, nullptr, screen, &dst);
        double t3 = cpu_now();
        SDL_SetAlpha(src, SDL_SRCALPHA, 100);  // not 128, which SDL blends by a shortcut
        dst = {0, 0, 0, 0};
        double t4 = cpu_now();
        SDL_UpperBlit(src, nullptr, screen, &dst);
        double t5 = cpu_now();
        t_copy += t1 - t0;
        t_blit += t3 - t2;
        t_alpha += t5 - t4;
        b[i % bytes] ^= a[(i * 7) % bytes];  // keep the copies from being optimised away
    }
    SDL_FreeSurface(src);
    r.memcpy_s = t_copy / rounds;
    r.blit_s = t_blit / rounds;
    r.alpha_blit_s = t_alpha / rounds;
    return r;
}

// Showing the picture on the display (the zoomed copy flip() makes) next to
// one plain blit of a surface of the display's whole size onto it.
struct Presentation {
    int display_w = 0, display_h = 0, zoom = 1;
    double present_s = 0, display_blit_s = 0;
};
Presentation measure_presentation() {
    Presentation p;
    SDL_Surface *display = SDL_GetVideoSurface();
    if (!display || !screen) return p;
    p.display_w = display->w;
    p.display_h = display->h;
    const Placement at = picture_placement();
    p.zoom = at.zoom;
    SDL_Surface *whole = SDL_DisplayFormat(display);
    const int rounds = 200;
    double t_present = 0, t_blit = 0;
    for (int i = 0; i < rounds; i++) {
        double t0 = cpu_now();
        present_picture(screen, display, at, false);
        double t1 = cpu_now();
        SDL_Rect dst = {0, 0, 0, 0};
        SDL_UpperBlit(whole, nullptr, display, &dst);
        double t2 = cpu_now();
        t_present += t1 - t0;
        t_blit += t2 - t1;
    }
    SDL_FreeSurface(whole);
    p.present_s = t_present / rounds;
    p.display_blit_s = t_blit / rounds;
    return p;
}

// The same on a 3840 x 2160 display, where the picture is shown twice as
// large: the zoomed copy against a plain blit of that display's size.
Presentation measure_zoomed_presentation() {
    Presentation p;
    SDL_Surface *display = SDL_GetVideoSurface();
    if (!display || !screen) return p;
    const SDL_PixelFormat *f = display->format;
    SDL_Surface *big = SDL_CreateRGBSurface(SDL_SWSURFACE, 3840, 2160, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    SDL_Surface *whole = SDL_CreateRGBSurface(SDL_SWSURFACE, 3840, 2160, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
    if (!big || !whole) return p;
    const Placement at = place_picture(screen->w, screen->h, big->w, big->h);
    p.display_w = big->w;
    p.display_h = big->h;
    p.zoom = at.zoom;
    const int rounds = 50;
    double t_present = 0, t_blit = 0;
    for (int i = 0; i < rounds; i++) {
        double t0 = cpu_now();
        present_picture(screen, big, at, false);
        double t1 = cpu_now();
        SDL_Rect dst = {0, 0, 0, 0};
        SDL_UpperBlit(whole, nullptr, big, &dst);
        double t2 = cpu_now();
        t_present += t1 - t0;
        t_blit += t2 - t1;
    }
    SDL_FreeSurface(big);
    SDL_FreeSurface(whole);
    p.present_s = t_present / rounds;
    p.display_blit_s = t_blit / rounds;
    return p;
}

// The change of scale the full-screen switch makes (from scale 3 to the
// window's scale 2 and back): every picture and font of the new scale
// loaded, the game converted, the picture resized. Wall-clock means.
struct ScaleChange {
    double down_s = 0, up_s = 0;
    long peak_before_kb = 0;  // the peak resident memory before the changes
    bool ok = true;
};
ScaleChange measure_scale_change() {
    ScaleChange c;
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    c.peak_before_kb = u.ru_maxrss;
    const int rounds = 5, from = scale;
    for (int i = 0; i < rounds; i++) {
        const double t0 = wall_now();
        c.ok = change_scale(2) && c.ok;
        const double t1 = wall_now();
        c.ok = change_scale(from) && c.ok;
        c.down_s += t1 - t0;
        c.up_s += wall_now() - t1;
    }
    c.down_s /= rounds;
    c.up_s /= rounds;
    return c;
}

// A key pressed and released while the pointer moves at 125 Hz (five motion
// events a frame at 25 frames a second): how many polls after it was queued
// each is seen. -1 when never.
struct Latency {
    int press = -1, release = -1;
};
Latency measure_key_latency() {
    Latency l;
    input_reset();
    event_pump_reset();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    int pressed_at = -1, released_at = -1;
    for (int frame = 0; frame < 120; frame++) {
        for (int i = 0; i < 5; i++) {
            SDL_Event m = {};
            m.type = SDL_MOUSEMOTION;
            m.motion.x = static_cast<Uint16>((frame * 5 + i) % 200);
            m.motion.y = 100;
            SDL_PushEvent(&m);
        }
        if (frame == 50 || frame == 90) {
            SDL_Event k = {};
            k.type = frame == 50 ? SDL_KEYDOWN : SDL_KEYUP;
            k.key.keysym.sym = SDLK_RIGHT;
            SDL_PushEvent(&k);
            (frame == 50 ? pressed_at : released_at) = frame;
        }
        input_poll();
        if (pressed_at >= 0 && l.press < 0 && input.keys[key_right]) l.press = frame - pressed_at;
        if (released_at >= 0 && l.release < 0 && !input.keys[key_right]) l.release = frame - released_at;
    }
    while (SDL_PollEvent(&e)) {
    }
    return l;
}

// Mixing one second of a level module and three effects (one looping) with
// the volumes of the answer "Yes", on a speaker of its own without a device.
double measure_mixing() {
    Music module;
    module.Load(media_dir.c_str(), "fruit.mod");
    hssSpeaker mixer;
    mixer.volumeMusics(96);
    mixer.volumeSounds(128);
    module.loop(true);
    sounds[snd_statistic].loop(true);
    mixer.playMusic(&module, 0);
    mixer.playSound(&sounds[snd_statistic], 1);
    const size_t rate = 22050, block = 512, seconds = 20;
    std::vector<short> out(block * 2);
    double t0 = cpu_now();
    for (size_t done = 0; done < rate * seconds; done += block) {
        if (done % (rate / 8) < block) {
            mixer.playSound(&sounds[snd_eat], 1);
            mixer.playSound(&sounds[snd_countdown], 2);
        }
        mixer.mix(out.data(), block);
    }
    double t = (cpu_now() - t0) / seconds;
    sounds[snd_statistic].loop(false);
    return t;
}

int run_one(const std::string &game_dir, double spawned_at, const std::string &pictures_file, int run_scale,
            bool full) {
    const double t_main = wall_now();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string script = game_dir + "/start.txt";
    {
        // A tap on the start picture at once; the sound question answered
        // "Yes" after a few pictures of it.
        FILE *f = std::fopen(script.c_str(), "wb");
        if (!f) return 1;
        std::fputs("stylus down 10 10\nwait 2\nstylus up 10 10\nwait 24\nkey down 13\nwait 2\nkey up 13\n", f);
        std::fclose(f);
    }
    if (!script_load(script)) return 1;
    options.fast = true;
    fast_frames = true;
    options.has_seed = true;
    options.seed = 2024;
    options.scale = run_scale;
    video_fullscreen = full;
    if (full) set_desktop_size(1920, 1080);

    const bool started = startup(game_dir + "/bench_frames");
    input_reset();
    event_pump_reset();
    if (!started || !run_start_screens() || input.quit == 1 || flips.size() < 3) {
        std::fprintf(stderr, "bench_frames: the start-up did not reach the sound question\n");
        return 1;
    }
    const FlipMark first_picture = flips[0], prompt_start = flips[2];
    for (size_t i = 3; i < flips.size(); i++) kinds["sound prompt"].add(flips[i].cpu - flips[i - 1].cpu);

    // A continue save at level 59, written by the game's own code, for the
    // main menu's "Continue".
    unlocked_levels = 0;
    level_index = 58;
    set_up_level();
    score = 12345;
    lives = 3;
    save_game();
    StopMusic();
    set_state(State::init_intro, Drops::nothing);
    substate = "";

    bool ok = play_scenario();
    if (ok) run_unused_fades();
    Reference ref = measure_reference();
    const Presentation shown = measure_presentation();
    const Presentation zoomed = full ? measure_zoomed_presentation() : Presentation();
    const Latency latency = measure_key_latency();
    const ScaleChange change = full && pictures_file.empty() ? measure_scale_change() : ScaleChange();
    const int bpp = screen->format->BitsPerPixel;
    shutdown();
    if (!pictures_file.empty()) {
        FILE *f = std::fopen(pictures_file.c_str(), "wb");
        if (!f) return 1;
        for (unsigned long long c : pictures) std::fprintf(f, "%016llx\n", c);
        std::fclose(f);
        return ok ? 0 : 1;
    }
    double mix = measure_mixing();
    rusage u;
    getrusage(RUSAGE_SELF, &u);

    std::printf("\nScale %d: %dx%d, %d bits per pixel, %s %dx%d\n", scale, screen_width, screen_height, bpp,
                full ? "full screen on a desktop of" : "in a window of", shown.display_w, shown.display_h);
    std::printf("  reference, same run: memcpy of the screen %.3f ms (%.2f blits), plain full-screen blit %.3f ms,\n"
                "  full-screen blit with surface alpha %.3f ms (%.2f blits)\n",
                ref.memcpy_s * 1e3, ref.memcpy_s / ref.blit_s, ref.blit_s * 1e3, ref.alpha_blit_s * 1e3,
                ref.alpha_blit_s / ref.blit_s);
    std::printf("  %-24s %7s %9s %9s %10s %11s\n", "kind of frame", "frames", "mean ms", "worst ms", "mean/blit",
                "worst/blit");
    std::vector<std::string> names;
    for (const char *k : kind_order) {
        names.push_back(k);
        names.push_back(std::string(k) + ", loading");
    }
    for (auto &k : kinds)
        if (std::find(names.begin(), names.end(), k.first) == names.end()) names.push_back(k.first);
    double worst_mean_ratio = 0, worst_ratio = 0, worst_loading = 0;
    std::string worst_mean_kind, worst_kind, worst_loading_kind;
    for (const std::string &name : names) {
        auto it = kinds.find(name);
        if (it == kinds.end() || it->second.times.empty()) continue;
        const Kind &k = it->second;
        double mr = k.mean() / ref.blit_s, wr = k.worst() / ref.blit_s;
        std::printf("  %-24s %7zu %9.3f %9.3f %10.2f %11.2f\n", name.c_str(), k.times.size(), k.mean() * 1e3,
                    k.worst() * 1e3, mr, wr);
        if (name == "colour fill Start (3)") continue;
        if (name.size() > 9 && name.compare(name.size() - 9, 9, ", loading") == 0) {
            if (wr > worst_loading) worst_loading = wr, worst_loading_kind = name;
            continue;
        }
        if (mr > worst_mean_ratio) worst_mean_ratio = mr, worst_mean_kind = name;
        if (wr > worst_ratio) worst_ratio = wr, worst_kind = name;
    }
    const double first_ms = (first_picture.wall - t_main) * 1e3;
    const double loaded_ms = (prompt_start.wall - t_main) * 1e3;
    std::printf("  start to first picture: %.1f ms from main (%.1f ms from exec)\n", first_ms,
                (first_picture.wall - spawned_at) * 1e3);
    std::printf("  all assets loaded (start to the sound question, tap taken at once): %.1f ms from main "
                "(%.1f ms from exec)\n",
                loaded_ms, (prompt_start.wall - spawned_at) * 1e3);
    std::printf("  peak resident memory: %.1f MB\n", u.ru_maxrss / 1024.0);
    std::printf("  mixing one second of audio (module + 3 effects, 22050 Hz stereo): %.3f ms, %.3f%% of a second\n",
                mix * 1e3, mix * 100);

    const double shown_blits = shown.display_blit_s > 0 ? shown.present_s / shown.display_blit_s : 0;
    std::printf("  showing the picture on the display (zoom %d): %.3f ms = %.2f plain full-display blits "
                "(one of %.3f ms)\n",
                shown.zoom, shown.present_s * 1e3, shown_blits, shown.display_blit_s * 1e3);
    double zoomed_blits = 0;
    if (zoomed.display_blit_s > 0) {
        zoomed_blits = zoomed.present_s / zoomed.display_blit_s;
        std::printf("  the same on a %dx%d display (zoom %d): %.3f ms = %.2f plain full-display blits (one of %.3f ms)\n",
                    zoomed.display_w, zoomed.display_h, zoomed.zoom, zoomed.present_s * 1e3, zoomed_blits,
                    zoomed.display_blit_s * 1e3);
    }
    std::printf("  a key behind a 125 Hz pointer (5 motion events a frame): press seen %d frames after it was "
                "queued, release %d\n",
                latency.press, latency.release);
    if (full)
        std::printf("  the full-screen switch's change of scale, everything loaded again: to scale 2 %.1f ms, back to "
                    "scale %d %.1f ms%s; peak memory before it %.1f MB\n",
                    change.down_s * 1e3, scale, change.up_s * 1e3, change.ok ? "" : " (A CHANGE FAILED)",
                    change.peak_before_kb / 1024.0);
    const Kind &fill = kinds["colour fill Start (3)"];
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("  targets, frames that draw: mean <= 8 blits: %s (largest %.2f, %s); worst <= 20 blits: %s (largest "
                "%.2f, %s);\n",
                verdict(worst_mean_ratio <= 8), worst_mean_ratio, worst_mean_kind.c_str(), verdict(worst_ratio <= 20),
                worst_ratio, worst_kind.c_str());
    std::printf("           frames that also load a file: worst %.2f blits (%s)\n", worst_loading,
                worst_loading_kind.c_str());
    std::printf("           colour fill <= 4 blits: %s (%.2f); first picture < 150 ms: %s; loaded < 500 ms: %s;\n",
                verdict(fill.mean() / ref.blit_s <= 4), fill.mean() / ref.blit_s, verdict(first_ms < 150),
                verdict(loaded_ms < 500));
    std::printf("           peak memory < 64 MB: %s; mixing < 1%%: %s\n", verdict(u.ru_maxrss < 64 * 1024),
                verdict(mix < 0.01));
    std::printf("           showing the picture <= 2 full-display blits: %s; key and release within 2 frames: %s\n",
                verdict(shown_blits <= 2 && zoomed_blits <= 2), verdict(latency.press >= 0 && latency.press <= 2 && latency.release >= 0 &&
                                                   latency.release <= 2));
    std::fflush(stdout);
    return ok && change.ok ? 0 : 1;
}

// Copies the media folder into a fresh temporary game folder.
std::string make_game_copy(const std::string &media) {
    char tmpl[] = "/tmp/bench_frames.XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    std::error_code ec;
    fs::copy(media, std::string(tmpl) + "/media", fs::copy_options::recursive, ec);
    fs::remove(std::string(tmpl) + "/media/cont.tll", ec);
    return tmpl;
}

// Runs the scenario in a process of its own on a copy of `media`; with a
// pictures file, records the checksums there instead of printing figures.
int spawn_run(const std::string &media, const std::string &pictures_file = "", bool sdl_blits = false,
              int run_scale = 0, bool full = false) {
    if (!fs::exists(media + "gfx.pak") || !fs::exists(media + "msx.pak") || !fs::exists(media + "data.lvl")) {
        std::fprintf(stderr, "bench_frames: no media in %s (build the target bench_media)\n", media.c_str());
        return 1;
    }
    std::string dir = make_game_copy(media);
    if (dir.empty()) {
        std::fprintf(stderr, "bench_frames: cannot make a temporary game folder: %s\n", std::strerror(errno));
        return 1;
    }
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.9f", wall_now());
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--game", dir, "--spawned-at", stamp};
    if (!pictures_file.empty()) args.insert(args.end(), {"--pictures", pictures_file});
    if (sdl_blits) args.push_back("--sdl-blits");
    if (run_scale > 0) args.insert(args.end(), {"--scale", std::to_string(run_scale)});
    if (full) args.push_back("--full");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

std::vector<std::string> read_lines(const std::string &path) {
    std::vector<std::string> lines;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return lines;
    char line[64];
    while (std::fgets(line, sizeof line, f)) lines.push_back(line);
    std::fclose(f);
    return lines;
}

// The whole scenario once with the game's own blend loops and once with
// SDL's blitters alone: every picture shown must be the same.
int check_pictures(const std::string &media) {
    char tmpl[] = "/tmp/bench_frames_check.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string own = std::string(tmpl) + "/own.txt", sdl = std::string(tmpl) + "/sdl.txt";
    int r = spawn_run(media, own, false);
    if (r == 0) r = spawn_run(media, sdl, true);
    std::vector<std::string> a = read_lines(own), b = read_lines(sdl);
    std::error_code ec;
    fs::remove_all(tmpl, ec);
    if (r != 0) {
        std::fprintf(stderr, "bench_frames: a run of the scenario failed\n");
        return 1;
    }
    if (a.empty() || a.size() != b.size()) {
        std::fprintf(stderr, "bench_frames: %zu pictures with the own loops, %zu with SDL's\n", a.size(), b.size());
        return 1;
    }
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i] != b[i]) {
            std::fprintf(stderr, "bench_frames: picture %zu of %zu differs from SDL's\n", i + 1, a.size());
            return 1;
        }
    }
    std::printf("%s: all %zu pictures of the scenario are the same with SDL's blitters\n", media.c_str(), a.size());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--game") == 0 && std::strcmp(argv[3], "--spawned-at") == 0) {
        std::string pictures_file;
        int run_scale = 0;
        bool full = false;
        for (int i = 5; i < argc; i++) {
            if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
                pictures_file = argv[++i];
                record_pictures = true;
            } else if (std::strcmp(argv[i], "--sdl-blits") == 0) {
                blit_own_loops = false;
                maze_layer_enabled = false;
            } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
                run_scale = std::atoi(argv[++i]);
            } else if (std::strcmp(argv[i], "--full") == 0) {
                full = true;
            }
        }
        return run_one(argv[2], std::atof(argv[4]), pictures_file, run_scale, full);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--check") == 0) {
        int r = 0;
        for (int i = 2; i < argc; i++) {
            std::string media = argv[i];
            if (media.back() != '/') media += '/';
            if (check_pictures(media) != 0) r = 1;
        }
        return r;
    }
    if (argc > 1) {
        std::fprintf(stderr,
                     "usage: bench_frames                  every kind of frame at scale 1 and 2 in a window and at\n"
                     "                                     scale 3 full screen on 1920 x 1080, with its cost\n"
                     "       bench_frames --check MEDIA... the scenario's pictures with the own blend loops and\n"
                     "                                     with SDL's blitters alone must be the same\n");
        return 2;
    }
    std::printf("Frame benchmark: CPU time per frame without the frame wait, headless, fast mode, seed 2024\n");
    std::fflush(stdout);
    int r = 0;
    for (int run_scale : {1, 2}) r |= spawn_run(BENCH_MEDIA, "", false, run_scale);
    r |= spawn_run(BENCH_MEDIA, "", false, 3, true);
    return r;
}
