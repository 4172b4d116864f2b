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
// scenario twice, as the game draws and as it drew before (SDL's blitters
// alone, every picture kept made), and compares every picture shown.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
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
#include <utility>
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
#include "gfx/present.h"
#include "gfx/sprite.h"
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
// CPU time spent in SDL_UpdateRects so far: in X, handing the picture to
// the server and waiting for it.
double update_cpu = 0;
// Files opened so far (the wrapped fopen and open): a frame that opens one loads a
// picture, a module or a save, and is counted apart from the drawing frames,
// as is one that makes a compact picture again from its kept file.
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
    const double t0 = cpu_now();
    __real_SDL_UpdateRects(surface, count, rects);
    update_cpu += cpu_now() - t0;
    flips.push_back({wall_now(), cpu_now()});
}

namespace {

// Frame times of one kind, in seconds of CPU.
struct Kind {
    std::vector<double> times, walls;  // CPU, and wall clock with the picture shown
    double updates = 0;                // CPU in SDL_UpdateRects, all frames together
    void add(double t, double wall = 0, double update = 0) {
        times.push_back(t);
        walls.push_back(wall);
        updates += update;
    }
    double mean_wall() const {
        double s = 0;
        for (double t : walls) s += t;
        return walls.empty() ? 0 : s / walls.size();
    }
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

// The resident memory now, from /proc/self/statm.
double resident_mb() {
    FILE *f = std::fopen("/proc/self/statm", "rb");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One timed frame: the input poll and the given work, without the frame wait.
template <typename Work>
void timed_frame(const std::string &kind, Work work) {
    const long opened = files_opened;
    const unsigned long made = pictures_made_again;
    const double w0 = wall_now(), t0 = cpu_now(), u0 = update_cpu;
    input_poll();
    work();
    const double t = cpu_now() - t0;
    const bool loads = files_opened != opened || pictures_made_again != made;
    kinds[loads ? kind + ", loading" : kind].add(t, wall_now() - w0, update_cpu - u0);
    // For finding the costly frames of a kind: one line per frame on standard error.
    if (std::getenv("BENCH_FRAMES_TRACE"))
        std::fprintf(stderr, "frame %s (%s / %s): %.3f ms, %.1f MB resident\n", kind.c_str(), StateName.c_str(),
                     substate.c_str(), t * 1e3, resident_mb());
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
    // The unit of every ratio: the median of plain full-screen blits timed
    // one at a time, each after a pause, so that neither the load of the
    // machine nor a stream of copies back to back sets it; and the same of
    // a memcpy of the screen. The pause keeps the processor busy: after a
    // sleep of the same length a copy of a scale-1 picture took 0.005 to
    // 0.017 ms from run to run, as the processor came back from idling.
    double unit_blit_s = 0, unit_memcpy_s = 0;
};

// Waits `seconds` of wall clock without letting go of the processor.
void busy_pause(double seconds) {
    const double until = wall_now() + seconds;
    while (wall_now() < until) {
    }
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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
    std::vector<double> blits, copies;
    SDL_SetAlpha(src, 0, 255);
    for (int i = 0; i < 101; i++) {
        busy_pause(0.0002);
        SDL_Rect dst = {0, 0, 0, 0};
        double t0 = cpu_now();
        SDL_UpperBlit(src, nullptr, screen, &dst);
        double t1 = cpu_now();
        busy_pause(0.0002);
        double t2 = cpu_now();
        std::memcpy(a.data(), b.data(), bytes);
        double t3 = cpu_now();
        blits.push_back(t1 - t0);
        copies.push_back(t3 - t2);
        b[i % bytes] ^= a[(i * 11) % bytes];
    }
    r.unit_blit_s = median_of(blits);
    r.unit_memcpy_s = median_of(copies);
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

// The change of scale the full-screen switch makes (from the run's scale to
// the one below and back): every picture and font of the new scale loaded,
// the game converted, the picture resized. Wall-clock means.
struct ScaleChange {
    double down_s = 0, up_s = 0;
    bool ok = true;
};
ScaleChange measure_scale_change() {
    ScaleChange c;
    const int rounds = 5, from = scale;
    for (int i = 0; i < rounds; i++) {
        const double t0 = wall_now();
        c.ok = change_scale(from - 1) && c.ok;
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

// How one run is set up, from its command line.
struct RunSetup {
    std::string game_dir, pictures_file, results_file;
    double spawned_at = 0;
    int scale = 0, depth = 16;
    bool full = false, x11 = false;
};

// The frames of play's scene: the level drawn with its figures.
bool is_play_kind(const std::string &name) {
    return name.rfind("play, ", 0) == 0 || name == "exit open, countdown" || name == "opponents appear" ||
           name == "player arrival";
}

int run_one(const RunSetup &run) {
    const double t_main = wall_now();
    setenv("SDL_VIDEODRIVER", run.x11 ? "x11" : "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string script = run.game_dir + "/start.txt";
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
    options.scale = run.scale;
    video_fullscreen = run.full;
    if (run.full && !run.x11) set_desktop_size(1920, 1080);
    if (!run.x11) set_untold_depth(run.depth);

    const bool trace = std::getenv("BENCH_FRAMES_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "before start-up: %.1f MB resident\n", resident_mb());
    const bool started = startup(run.game_dir + "/bench_frames");
    if (trace) std::fprintf(stderr, "display open: %.1f MB resident\n", resident_mb());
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
    // The game's own peak, before the measurements below make surfaces of
    // their own (up to two of 3840 x 2160) and load another scale.
    rusage game_use;
    getrusage(RUSAGE_SELF, &game_use);
    const bool switches = scale >= 3 && run.pictures_file.empty();
    const ScaleChange change = switches ? measure_scale_change() : ScaleChange();
    rusage switch_use;
    getrusage(RUSAGE_SELF, &switch_use);
    Reference ref = measure_reference();
    const Presentation shown = measure_presentation();
    const Presentation zoomed = run.full && !run.x11 ? measure_zoomed_presentation() : Presentation();
    const Latency latency = measure_key_latency();
    const int bpp = screen->format->BitsPerPixel;
    shutdown();
    if (!run.pictures_file.empty()) {
        FILE *f = std::fopen(run.pictures_file.c_str(), "wb");
        if (!f) return 1;
        for (unsigned long long c : pictures) std::fprintf(f, "%016llx\n", c);
        std::fclose(f);
        return ok ? 0 : 1;
    }
    double mix = measure_mixing();
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    const double unit = ref.unit_blit_s;

    std::printf("\nScale %d: %dx%d, %d bits per pixel, %s, %s %dx%d\n", scale, screen_width, screen_height, bpp,
                run.x11 ? "in X (Xvfb, depth 24)" : "headless",
                run.full ? "full screen on a desktop of" : "in a window of",
                shown.display_w, shown.display_h);
    std::printf("  unit, same run: median of 101 isolated plain full-screen blits %.3f ms, of a memcpy of the screen "
                "%.3f ms\n"
                "  back to back, mean of 300: memcpy %.3f ms, plain blit %.3f ms (%.2f units), blit with surface "
                "alpha %.3f ms (%.2f units)\n",
                unit * 1e3, ref.unit_memcpy_s * 1e3, ref.memcpy_s * 1e3, ref.blit_s * 1e3, ref.blit_s / unit,
                ref.alpha_blit_s * 1e3, ref.alpha_blit_s / unit);
    std::printf("  %-24s %7s %9s %9s %10s %11s\n", "kind of frame", "frames", "mean ms", "worst ms", "mean/unit",
                "worst/unit");
    std::vector<std::string> names;
    for (const char *k : kind_order) {
        names.push_back(k);
        names.push_back(std::string(k) + ", loading");
    }
    for (auto &k : kinds)
        if (std::find(names.begin(), names.end(), k.first) == names.end()) names.push_back(k.first);
    double worst_mean_ratio = 0, worst_ratio = 0, worst_loading = 0, play_mean = 0, play_worst = 0;
    double play_wall = 0, play_cpu = 0, play_update = 0;
    size_t play_frames = 0;
    std::string worst_mean_kind, worst_kind, worst_loading_kind, play_mean_kind, play_worst_kind;
    for (const std::string &name : names) {
        auto it = kinds.find(name);
        if (it == kinds.end() || it->second.times.empty()) continue;
        const Kind &k = it->second;
        double mr = k.mean() / unit, wr = k.worst() / unit;
        std::printf("  %-24s %7zu %9.3f %9.3f %10.2f %11.2f\n", name.c_str(), k.times.size(), k.mean() * 1e3,
                    k.worst() * 1e3, mr, wr);
        if (name == "colour fill Start (3)") continue;
        if (name.size() > 9 && name.compare(name.size() - 9, 9, ", loading") == 0) {
            if (wr > worst_loading) worst_loading = wr, worst_loading_kind = name;
            continue;
        }
        if (mr > worst_mean_ratio) worst_mean_ratio = mr, worst_mean_kind = name;
        if (wr > worst_ratio) worst_ratio = wr, worst_kind = name;
        if (is_play_kind(name)) {
            if (mr > play_mean) play_mean = mr, play_mean_kind = name;
            if (wr > play_worst) play_worst = wr, play_worst_kind = name;
            if (name.rfind("play, ", 0) == 0) {
                play_wall += k.mean_wall() * k.times.size();
                play_cpu += k.mean() * k.times.size();
                play_update += k.updates;
                play_frames += k.times.size();
            }
        }
    }
    if (play_frames) {
        play_wall /= play_frames;
        play_cpu /= play_frames;
        play_update /= play_frames;
    }
    const double first_ms = (first_picture.wall - t_main) * 1e3;
    const double loaded_ms = (prompt_start.wall - t_main) * 1e3;
    std::printf("  a whole play frame, picture shown: %.3f ms of wall clock (%.3f ms of CPU, %.3f ms of it in "
                "SDL_UpdateRects) over %zu frames\n",
                play_wall * 1e3, play_cpu * 1e3, play_update * 1e3, play_frames);
    std::printf("  start to first picture: %.1f ms from main (%.1f ms from exec)\n", first_ms,
                (first_picture.wall - run.spawned_at) * 1e3);
    std::printf("  all assets loaded (start to the sound question, tap taken at once): %.1f ms from main "
                "(%.1f ms from exec)\n",
                loaded_ms, (prompt_start.wall - run.spawned_at) * 1e3);
    const double peak_mb = game_use.ru_maxrss / 1024.0, peak_limit = scale >= 4 ? 96 : 64;
    std::printf("  peak resident memory: %.1f MB in the scenario", peak_mb);
    if (switches) std::printf(", %.1f MB after the scale changes", switch_use.ru_maxrss / 1024.0);
    std::printf("\n");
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
    const double switch_ms = std::max(change.down_s, change.up_s) * 1e3;
    if (switches)
        std::printf("  the full-screen switch's change of scale, everything loaded again: to scale %d %.1f ms, back to "
                    "scale %d %.1f ms%s\n",
                    scale - 1, change.down_s * 1e3, scale, change.up_s * 1e3, change.ok ? "" : " (A CHANGE FAILED)");
    const Kind &fill = kinds["colour fill Start (3)"];
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("  targets, play frames: mean <= 4 units: %s (largest %.2f, %s); worst <= 12 units: %s (largest %.2f, "
                "%s)\n",
                verdict(play_mean <= 4), play_mean, play_mean_kind.c_str(), verdict(play_worst <= 12), play_worst,
                play_worst_kind.c_str());
    std::printf("           every frame that draws: mean <= 8 units: %s (largest %.2f, %s); worst <= 20 units: %s "
                "(largest %.2f, %s)\n",
                verdict(worst_mean_ratio <= 8), worst_mean_ratio, worst_mean_kind.c_str(), verdict(worst_ratio <= 20),
                worst_ratio, worst_kind.c_str());
    std::printf("           frames that also load a file or make a kept picture again: worst %.2f units (%s)\n",
                worst_loading, worst_loading_kind.c_str());
    std::printf("           colour fill <= 4 units: %s (%.2f); first picture < 150 ms: %s; loaded < 500 ms: %s;\n",
                verdict(fill.mean() / unit <= 4), fill.mean() / unit, verdict(first_ms < 150),
                verdict(loaded_ms < 500));
    std::printf("           peak memory <= %.0f MB: %s; mixing < 1%%: %s%s%s\n", peak_limit,
                verdict(peak_mb <= peak_limit), verdict(mix < 0.01), switches ? "; scale switch <= 100 ms: " : "",
                switches ? verdict(switch_ms <= 100) : "");
    std::printf("           showing the picture <= 2 full-display blits: %s; key and release within 2 frames: %s\n",
                verdict(shown_blits <= 2 && zoomed_blits <= 2), verdict(latency.press >= 0 && latency.press <= 2 && latency.release >= 0 &&
                                                   latency.release <= 2));
    std::fflush(stdout);
    if (!run.results_file.empty()) {
        FILE *f = std::fopen(run.results_file.c_str(), "wb");
        if (f) {
            std::fprintf(f, "%d %d %d %d %d %d %.6f %.6f %.4f %.4f %.6f %.2f %.2f\n", run.x11 ? 1 : 0, bpp, scale,
                         run.full ? 1 : 0, shown.display_w, shown.display_h, unit * 1e3, ref.unit_memcpy_s * 1e3,
                         play_mean, play_worst, play_wall * 1e3, peak_mb, switches ? switch_ms : -1.0);
            std::fclose(f);
        }
    }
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

// One run of the scenario in a process of its own, on a copy of the media.
struct Child {
    pid_t pid = -1;
    std::string dir;
};

struct Case {
    int depth = 16, scale = 1;
    bool full = false, x11 = false;
};

// Starts the scenario on a copy of `media`; with a pictures file it records
// the checksums there instead of printing figures, with a results file it
// writes the figures the summary needs there too.
Child start_run(const std::string &media, const Case &c, const std::string &pictures_file, bool sdl_blits,
                const std::string &results_file) {
    Child child;
    std::fflush(stdout);  // the child's lines come after the parent's
    if (!fs::exists(media + "gfx.pak") || !fs::exists(media + "msx.pak") || !fs::exists(media + "data.lvl")) {
        std::fprintf(stderr, "bench_frames: no media in %s (build the target bench_media)\n", media.c_str());
        return child;
    }
    child.dir = make_game_copy(media);
    if (child.dir.empty()) {
        std::fprintf(stderr, "bench_frames: cannot make a temporary game folder: %s\n", std::strerror(errno));
        return child;
    }
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.9f", wall_now());
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--game", child.dir, "--spawned-at", stamp};
    if (!pictures_file.empty()) args.insert(args.end(), {"--pictures", pictures_file});
    if (!results_file.empty()) args.insert(args.end(), {"--results", results_file});
    if (sdl_blits) args.push_back("--sdl-blits");
    args.insert(args.end(), {"--scale", std::to_string(c.scale), "--depth", std::to_string(c.depth)});
    if (c.full) args.push_back("--full");
    if (c.x11) args.push_back("--x11");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&child.pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) child.pid = -1;
    return child;
}

int finish_run(Child &child) {
    int status = -1;
    if (child.pid > 0) waitpid(child.pid, &status, 0);
    std::error_code ec;
    if (!child.dir.empty()) fs::remove_all(child.dir, ec);
    return child.pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int spawn_run(const std::string &media, const Case &c, const std::string &results_file = "") {
    Child child = start_run(media, c, "", false, results_file);
    return finish_run(child);
}

std::vector<std::string> read_lines(const std::string &path) {
    std::vector<std::string> lines;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return lines;
    char line[512];
    while (std::fgets(line, sizeof line, f)) lines.push_back(line);
    std::fclose(f);
    return lines;
}

// The whole scenario once as the game draws (its own blit loops, the kept
// still picture, the compact pictures made when drawn), and once as it drew
// before (SDL's blitters alone drawing everything afresh, every picture kept
// made from its load on, the whole picture copied to the display each time),
// at 16 and 32 bits and at every scale (scale 3 full screen too): every
// picture shown must be the same.
// The runs go side by side.
int check_pictures(const std::string &media) {
    char tmpl[] = "/tmp/bench_frames_check.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    struct Pair {
        Case c;
        std::string own, sdl;
        Child a, b;
    };
    std::vector<Pair> pairs;
    for (int depth : {16, 32})
        for (int n = 1; n <= 4; n++) {
            Pair p;
            p.c.depth = depth;
            p.c.scale = n;
            const std::string stem = std::string(tmpl) + "/" + std::to_string(depth) + "_" + std::to_string(n);
            p.own = stem + "_own.txt";
            p.sdl = stem + "_sdl.txt";
            pairs.push_back(p);
            if (n == 3) {
                // Full screen on 1920 x 1080 too: the picture in the middle of the display.
                p.c.full = true;
                p.own = stem + "_full_own.txt";
                p.sdl = stem + "_full_sdl.txt";
                pairs.push_back(p);
            }
        }
    for (Pair &p : pairs) {
        p.a = start_run(media, p.c, p.own, false, "");
        p.b = start_run(media, p.c, p.sdl, true, "");
    }
    int r = 0;
    for (Pair &p : pairs) {
        const int ra = finish_run(p.a), rb = finish_run(p.b);
        const std::string what = std::to_string(p.c.depth) + " bits, scale " + std::to_string(p.c.scale) +
                                 (p.c.full ? " full screen" : "");
        std::vector<std::string> a = read_lines(p.own), b = read_lines(p.sdl);
        if (ra != 0 || rb != 0) {
            std::fprintf(stderr, "bench_frames: a run of the scenario failed (%s)\n", what.c_str());
            r = 1;
            continue;
        }
        if (a.empty() || a.size() != b.size()) {
            std::fprintf(stderr, "bench_frames: %s: %zu pictures with the own loops, %zu with SDL's\n", what.c_str(),
                         a.size(), b.size());
            r = 1;
            continue;
        }
        size_t differs = 0;
        while (differs < a.size() && a[differs] == b[differs]) differs++;
        if (differs < a.size()) {
            std::fprintf(stderr, "bench_frames: %s: picture %zu of %zu differs from SDL's\n", what.c_str(),
                         differs + 1, a.size());
            r = 1;
            continue;
        }
        std::printf("%s: %s: all %zu pictures of the scenario are the same with SDL's blitters\n", media.c_str(),
                    what.c_str(), a.size());
    }
    std::error_code ec;
    fs::remove_all(tmpl, ec);
    return r;
}

// A virtual X display at depth 24 for the runs in X; stopped when it goes.
struct VirtualX {
    pid_t pid = -1;
    std::string name;
    VirtualX(int w, int h) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string screen_size = std::to_string(w) + "x" + std::to_string(h) + "x24";
        const std::string fd = std::to_string(fds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {"Xvfb",   "-displayfd", fd,    "-screen",  "0",
                                         screen_size, "-nolisten", "tcp", "-noreset"};
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name = ":" + number;
    }
    ~VirtualX() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

// The peer's mean frame on the display given, in ms of wall clock and of
// CPU; 0 when it did not run.
struct PeerFrame {
    double wall_ms = 0, cpu_ms = 0;
};
PeerFrame run_peer(int w, int h, bool full) {
    std::fflush(stdout);
    char out[] = "/tmp/bench_frames_peer.XXXXXX";
    const int fd = mkstemp(out);
    if (fd < 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    std::vector<std::string> args = {FRAME_PEER, std::to_string(w), std::to_string(h), "300"};
    if (full) args.push_back("--full");
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, FRAME_PEER, &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    PeerFrame frame;
    for (const std::string &line : read_lines(out)) {
        std::printf("  %s", line.c_str());
        const size_t wall = line.find("wall mean "), cpu = line.find("cpu mean ");
        if (wall != std::string::npos) frame.wall_ms = std::atof(line.c_str() + wall + 10);
        if (cpu != std::string::npos) frame.cpu_ms = std::atof(line.c_str() + cpu + 9);
    }
    std::remove(out);
    return frame;
}

struct Result {
    int x11 = 0, bpp = 0, scale = 0, full = 0, display_w = 0, display_h = 0;
    double unit_ms = 0, memcpy_ms = 0, play_mean = 0, play_worst = 0, play_wall_ms = 0, peak_mb = 0, switch_ms = -1;
    double peer_ms = 0, peer_cpu_ms = 0;
    bool ok = false;
};

Result read_result(const std::string &path) {
    Result r;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return r;
    r.ok = std::fscanf(f, "%d %d %d %d %d %d %lf %lf %lf %lf %lf %lf %lf", &r.x11, &r.bpp, &r.scale, &r.full,
                       &r.display_w, &r.display_h, &r.unit_ms, &r.memcpy_ms, &r.play_mean, &r.play_worst,
                       &r.play_wall_ms, &r.peak_mb, &r.switch_ms) == 13;
    std::fclose(f);
    std::remove(path.c_str());
    return r;
}

void print_summary(const std::vector<Result> &results) {
    std::printf("\nSummary (unit: the median of isolated plain full-screen blits of the run's depth; play in units;\n"
                "peer cpu: the peer's whole frame in CPU, in units; frame/peer: wall clock of a play frame shown\n"
                "against the peer's)\n");
    std::printf("  %-9s %5s %5s %9s %10s %10s %11s %8s %10s %10s  %s\n", "where", "bits", "scale", "unit ms",
                "memcpy ms", "play mean", "play worst", "peak MB", "switch ms", "peer cpu", "frame/peer (ms/ms)");
    bool mean_ok = true, worst_ok = true, peer_ok = true, peak_ok = true, switch_ok = true, x_peak_ok = true;
    for (const Result &r : results) {
        if (!r.ok) continue;
        char sw[32] = "", peer[48] = "", peer_cpu[32] = "";
        if (r.switch_ms >= 0) std::snprintf(sw, sizeof sw, "%.1f", r.switch_ms);
        if (r.peer_cpu_ms > 0) std::snprintf(peer_cpu, sizeof peer_cpu, "%.2f", r.peer_cpu_ms / r.unit_ms);
        if (r.peer_ms > 0) std::snprintf(peer, sizeof peer, "%.2f (%.3f/%.3f)", r.play_wall_ms / r.peer_ms,
                                         r.play_wall_ms, r.peer_ms);
        std::printf("  %-9s %5d %5d %9.4f %10.4f %10.2f %11.2f %8.1f %10s %10s  %s\n",
                    r.x11 ? (r.full ? "X, full" : "X") : (r.full ? "hl, full" : "headless"), r.bpp,
                    r.scale, r.unit_ms, r.memcpy_ms, r.play_mean, r.play_worst, r.peak_mb, sw, peer_cpu, peer);
        mean_ok = mean_ok && r.play_mean <= 4;
        worst_ok = worst_ok && r.play_worst <= 12;
        if (r.x11 && r.peer_ms > 0) peer_ok = peer_ok && r.play_wall_ms <= 2 * r.peer_ms;
        const bool under = r.peak_mb <= (r.scale >= 4 ? 96 : 64);
        peak_ok = peak_ok && under;
        if (r.x11 && r.bpp == 32) x_peak_ok = x_peak_ok && under;
        if (r.switch_ms >= 0) switch_ok = switch_ok && r.switch_ms <= 100;
    }
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("  targets: play frame mean <= 4 units: %s; worst <= 12 units: %s; whole frame in X <= 2 x the peer: "
                "%s;\n           peak memory <= 64 MB at scales 1-3 and <= 96 MB at scale 4: %s (in a 32-bit X "
                "window: %s); scale switch <= 100 ms: %s\n",
                verdict(mean_ok), verdict(worst_ok), verdict(peer_ok), verdict(peak_ok), verdict(x_peak_ok),
                verdict(switch_ok));
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--game") == 0 && std::strcmp(argv[3], "--spawned-at") == 0) {
        RunSetup run;
        run.game_dir = argv[2];
        run.spawned_at = std::atof(argv[4]);
        for (int i = 5; i < argc; i++) {
            if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) {
                run.pictures_file = argv[++i];
                record_pictures = true;
            } else if (std::strcmp(argv[i], "--results") == 0 && i + 1 < argc) {
                run.results_file = argv[++i];
            } else if (std::strcmp(argv[i], "--sdl-blits") == 0) {
                blit_own_loops = false;
                maze_layer_enabled = false;
                keep_pictures_compact = false;
                present_changes_only = false;
            } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
                run.scale = std::atoi(argv[++i]);
            } else if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc) {
                run.depth = std::atoi(argv[++i]);
            } else if (std::strcmp(argv[i], "--full") == 0) {
                run.full = true;
            } else if (std::strcmp(argv[i], "--x11") == 0) {
                run.x11 = true;
            }
        }
        return run_one(run);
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
    const bool headless_only = argc == 2 && std::strcmp(argv[1], "--headless") == 0;
    if (argc > 1 && !headless_only) {
        std::fprintf(stderr,
                     "usage: bench_frames [--headless]     every kind of frame at 16 and 32 bits at scales 1-4\n"
                     "                                     (scale 3 full screen on 1920 x 1080), then in X\n"
                     "                                     (Xvfb, depth 24) beside the peer, with its cost\n"
                     "       bench_frames --check MEDIA... the scenario's pictures with the own blit loops and\n"
                     "                                     the kept still picture and with SDL's blitters alone\n"
                     "                                     must be the same, at 16 and 32 bits, scales 1-4\n");
        return 2;
    }
    std::printf("Frame benchmark: CPU time per frame without the frame wait, fast mode, seed 2024\n");
    std::fflush(stdout);
    int r = 0;
    std::vector<Result> results;
    char results_dir[] = "/tmp/bench_frames_results.XXXXXX";
    if (!mkdtemp(results_dir)) return 1;
    const std::string results_file = std::string(results_dir) + "/run.txt";
    for (int depth : {16, 32})
        for (int n = 1; n <= 4; n++) {
            Case c;
            c.depth = depth;
            c.scale = n;
            c.full = n == 3;
            r |= spawn_run(BENCH_MEDIA, c, results_file);
            results.push_back(read_result(results_file));
        }
    if (!headless_only) {
        VirtualX x(1920, 1080);
        if (x.name.empty()) {
            std::printf("\nNo runs in X: Xvfb did not start (Debian package xvfb)\n");
        } else {
            setenv("DISPLAY", x.name.c_str(), 1);
            // Scale 3 both in a window and full screen.
            const std::pair<int, bool> x_cases[] = {{1, false}, {2, false}, {3, false}, {3, true}, {4, false}};
            for (const auto &xc : x_cases) {
                Case c;
                c.depth = 32;
                c.scale = xc.first;
                c.full = xc.second;
                c.x11 = true;
                r |= spawn_run(BENCH_MEDIA, c, results_file);
                Result res = read_result(results_file);
                if (res.ok) {
                    std::printf("  the peer on the same display:\n");
                    const PeerFrame peer = run_peer(res.display_w, res.display_h, res.full != 0);
                    res.peer_ms = peer.wall_ms;
                    res.peer_cpu_ms = peer.cpu_ms;
                }
                results.push_back(res);
            }
        }
    }
    std::error_code ec;
    fs::remove_all(results_dir, ec);
    print_summary(results);
    return r;
}
