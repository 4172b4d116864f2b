#include "app/startup.h"

#include <SDL.h>
#include <signal.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/leftovers.h"
#include "app/preferences.h"
#include "app/random.h"
#include "app/rescale.h"
#include "app/settings.h"
#include "app/sound_keys.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/maze_layer.h"
#include "game/reset.h"
#include "game/save.h"
#include "gfx/present.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "platform/keys.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/sound_prompt.h"

namespace {
// SDL turns SIGINT and SIGTERM into a quit event, which keeps a level in play
// as closing the window does. The terminal closing (SIGHUP) is handled the
// same way, unless the game was started to ignore it.
void quit_on_hangup() {
    struct sigaction term, hup;
    if (sigaction(SIGTERM, nullptr, &term) != 0 || term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN) return;
    if (sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler == SIG_DFL) sigaction(SIGHUP, &term, nullptr);
}
}  // namespace

void take_preferences() {
    // The levels only: the sound question that follows sets the volumes from them.
    music_level = preferences.volume;
    effects_level = preferences.effects_volume >= 0 ? preferences.effects_volume : preferences.volume;
    sound_level = music_level > effects_level ? music_level : effects_level;
    if (preferences.fullscreen) video_fullscreen = true;
    reset_bindings();
    pad_walk = PadWalk::hat_and_stick;
    std::vector<std::string> taken;
    for (const std::string &line : preferences.bindings) {
        if (apply_binding_line(line))
            taken.push_back(line);
        else
            report("Ignoring the preferences' line \"%s\": no such binding, or it leaves no key to choose or go back\n",
                   line.substr(0, 60).c_str());
    }
    // What is kept is the table as it stands.
    preferences.bindings = binding_lines();
}

ScaleChoice choose_scale(int asked, int desktop_w, int desktop_h, bool fullscreen) {
    if (asked >= 1) {
        if (has_scale(asked)) return {asked, 1};
        report("No pictures for scale %d: %s; ", asked, scale_fault(asked).c_str());
        if (desktop_w <= 0 || desktop_h <= 0) {
            report("using scale %d\n", config_scale);
            return {config_scale, 1};
        }
        report("using the largest that fits\n");
    }
    if (desktop_w > 0 && desktop_h > 0 && config_scale >= 1) {
        unsigned scales = 0;
        for (int n = 1; n <= 4; n++)
            if (has_scale(n)) scales |= 1u << n;
        const int area_h = fullscreen ? desktop_h : desktop_h - window_room;
        const Fit fit = best_fit(config_width / config_scale, config_height / config_scale, desktop_w, area_h, scales);
        if (fit.scale >= 1) {
            if (!fullscreen) return {fit.scale, fit.zoom};
            // The window that full screen switches back to fits too.
            const int w = config_width * fit.scale / config_scale, h = config_height * fit.scale / config_scale;
            return {fit.scale, place_picture(w, h, desktop_w, desktop_h - window_room).zoom};
        }
        // Not even the smallest fits: the smallest there is.
        for (int n = 1; n <= 4; n++)
            if (scales & (1u << n)) return {n, 1};
    }
    return {config_scale, 1};
}

bool startup(const std::string &executable_path) {
    // The desktop's character set, for the window's title; numbers are read
    // and written as before (only LC_CTYPE follows the user's locale).
    setlocale(LC_CTYPE, "");
    derive_paths(executable_path);
    read_settings();
    remove_leftovers();
    if (options.tiny_picture) config_width = config_height = 1;
    read_preferences();
    take_preferences();
    video_init();
    // A scale asked for whose pictures cannot be read is named and passed
    // over: the remembered scale or the desktop chooses, and what is
    // remembered stays as it was.
    int asked = options.scale;
    if (asked >= 1 && !has_scale(asked)) {
        report("No pictures for scale %d: %s; the scale is chosen as without --scale\n", asked,
               scale_fault(asked).c_str());
        asked = 0;
    }
    ScaleChoice choice = choose_scale(asked, desktop_width(), desktop_height(), video_fullscreen);
    // A scale chosen with --scale is remembered and taken again when none is
    // asked for, as long as it is smaller than the one that fits.
    const int kept = remembered_scale();
    bool fitted = asked < 1;  // the scale is the one that fits the desktop
    if (asked >= 1) {
        remember_scale(choice.scale);
    } else if (kept >= 1 && kept < choice.scale) {
        if (has_scale(kept)) {
            choice = {kept, 1};
            fitted = false;
        } else {
            report("No pictures for the remembered scale %d: %s; using scale %d\n", kept, scale_fault(kept).c_str(),
                   choice.scale);
        }
    }
    use_scale(choice.scale);
    if (!video_open("Orchardia", screen_width, screen_height, choice.zoom)) return false;
    // Started in full screen at the scale that fits it: the window, when it
    // is first shown, takes the scale that fits the window.
    set_window_own_scale(choice.scale);
    if (video_fullscreen && fitted) {
        const ScaleChoice window = choose_scale(0, desktop_width(), desktop_height(), false);
        if (window.scale != choice.scale && has_scale(window.scale)) {
            set_window_scale(window.scale, window.zoom);
            set_window_own_scale(window.scale);
        }
    }
    quit_on_hangup();
    seed_random(options.has_seed ? options.seed : SDL_GetTicks());
    set_period(1000 / fps);
    start();
    running = true;
    return true;
}

namespace {
// What one pass of a step leads to.
enum class Pass { wait, next, to_menu, fail };

std::string start_path;               // the executable's path, for the startup step
StartStep current = StartStep::done;  // the step the next pass runs
StartStep last = StartStep::done;     // the sequence ends before this step

Pass startup_step() {
    if (!startup(start_path)) return Pass::fail;
    input_reset();
    event_pump_reset();
    return Pass::next;
}

Pass start_picture_step() {
    if (!open_packs()) return Pass::fail;
    load_notice_font();
    show_title("donate.jpg");
    return Pass::next;
}

// One look at the input a frame.
Pass wait_for_user_step() {
    input_poll();
    if (display_lost()) return Pass::fail;
    if (input.quit == 1) return Pass::to_menu;
    // The sound keys work here too; they are no "any key".
    sound_keys_frame();
    draw_sound_notice();
    if (input.last_key_down < 1 && input.stylus_down != 1) return Pass::wait;
    clear_stylus();
    // The key that ended the picture does not also answer the sound question.
    need_fresh_presses();
    return Pass::next;
}

bool (*media_ready)() = nullptr;  // set_media_ready's
bool media_awaited = false;        // the loading step waits for the media, its picture shown

Pass loading_step() {
    if (!media_awaited) show_title("loading.jpg");
    if (media_ready) {
        media_awaited = !media_ready();
        if (media_awaited) return Pass::wait;
        // The indexes the first pictures came from may have been replaced.
        if (!open_packs()) return Pass::fail;
    }
    if (!load_assets()) return Pass::fail;
    sound_prompt_begin();
    return Pass::next;
}

// One frame of the sound question: true once answered or on the quit request.
bool sound_prompt_pass() {
    input_poll();
    if (input.quit == 1 || display_lost()) return true;
    const bool answered = sound_prompt_frame();
    if (!answered) {
        // M points at the answer it stands for: "No" when it turned the sound off.
        const bool was_muted = sound_muted;
        sound_keys_frame();
        if (sound_muted != was_muted && menu_cursor < 10) menu_cursor = sound_muted ? 1 : 0;
    }
    draw_sound_notice();
    return answered;
}

Pass sound_prompt_step() {
    if (!sound_prompt_pass()) return Pass::wait;
    return display_lost() ? Pass::fail : Pass::next;
}

Pass menu_step() {
    enter_menu();
    return Pass::next;
}

// One step for each StartStep before done, in their order.
Pass (*const steps[])() = {startup_step, start_picture_step, wait_for_user_step,
                           loading_step, sound_prompt_step, menu_step};
static_assert(sizeof steps / sizeof steps[0] == static_cast<size_t>(StartStep::done), "a step for each StartStep");

// The sequence to its end, waiting a frame wherever a step waits.
bool run_to_end() {
    for (;;) {
        const StartResult r = start_pass();
        if (r != StartResult::wait) return r == StartResult::done;
        wait_frame();
    }
}
}  // namespace

int take_options(int argc, char **argv) {
    const int code = parse_options(argc, argv);
    if (code >= 0) return code;
    if (!options.script.empty() && !script_load(options.script)) return 2;
    fast_frames = options.fast;
    video_fullscreen = options.fullscreen;
    return -1;
}

void set_media_ready(bool (*ready)()) { media_ready = ready; }

void begin_start(const std::string &executable_path) {
    start_path = executable_path;
    current = StartStep::startup;
    last = StartStep::done;
}

StartResult start_pass(void (*entered)(StartStep)) {
    while (current != last) {
        switch (steps[static_cast<int>(current)]()) {
        case Pass::wait: return StartResult::wait;
        case Pass::next: current = static_cast<StartStep>(static_cast<int>(current) + 1); break;
        case Pass::to_menu: current = last < StartStep::menu ? last : StartStep::menu; break;
        case Pass::fail:
            current = last = StartStep::done;
            return StartResult::failed;
        }
        if (entered) entered(current == last ? StartStep::done : current);
    }
    current = last = StartStep::done;
    return StartResult::done;
}

bool start_game(const std::string &executable_path) {
    begin_start(executable_path);
    return run_to_end();
}

void sound_prompt() {
    sound_prompt_begin();
    while (!sound_prompt_pass()) wait_frame();
}

bool run_start_screens() {
    current = StartStep::start_picture;
    last = StartStep::menu;
    return run_to_end();
}

void enter_menu() {
    read_high_scores();
    if (input.quit != 1 && preferences.mute && !sound_muted) {
        // Sound turned on at the prompt after M had turned it off: the
        // prompt offers "Yes" first again next time.
        preferences.mute = false;
        write_preferences();
    }
    reset_game();
    if (input.quit == 1) {
        running = false;  // the window was closed during the start screens
    } else if (save_exists()) {
        load_game();
    }
    // The key that answered the sound question stays the last one pressed.
    set_state(State::init_intro, Drops::nothing);
}

void shutdown() {
    forget_maze_layer();
    SDL_FreeSurface(screen);
    screen = nullptr;
    free_screens();
    SDL_Quit();
}
