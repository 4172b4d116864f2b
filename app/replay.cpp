#include "app/replay.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/preferences.h"
#include "app/random.h"
#include "app/replay_file.h"
#include "app/replay_record.h"
#include "app/rescale.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/reset.h"
#include "game/round.h"
#include "game/save.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/high_scores.h"
#include "screens/options.h"

namespace {
// The game as it stood before the pass's poll: a game that begins in this
// pass is recorded from here.
struct Before {
    InputState input;
    RandomPosition random;
    State state = State::none;
    int cursor = 0;
    int unlocked = 0;
    std::string skill;
    int scale = 1;
};
Before before;

// Recording.
bool recording = false;
Replay recorded;
bool was_frozen = false;
int recorded_scale = 0;

// Playback.
struct Playback {
    bool on = false;
    ReplayUse use = ReplayUse::window;
    Replay replay;
    size_t next = 0;        // the next event to feed
    uint64_t frame = 0;     // the pass being played
    bool frozen = false;    // the recorded window in the background
    bool paused = false;
    bool fast = false;
    bool ending = false;    // the end screen is shown a moment before leaving
    int end_frames = 0;
    uint64_t stylus_since = 0;  // a long tap plays fast
    bool stylus_held = false;
};
Playback pb;
ReplayResult result;

// The game's values, kept over a watch or a demo and put back after it.
struct Kept {
    std::vector<StateValue> where;
    std::vector<int> integers;
    std::vector<float> fractions;
    std::vector<std::string> words;
    std::vector<bool> flags;
    RandomPosition random;
    int cursor = 0;
    int unlocked = 0;
    int new_entry = -1;
    bool early_turns = false;
};
Kept kept;

// The title screen's idle frames, and the scale the game ran at before a
// watch or a demo of another scale.
int idle_frames = 0;
bool demo_refused = false;
int scale_before = 0;
int cursor_after_demo = -1;

void keep_game() {
    kept = Kept();
    for (const std::vector<StateValue> &list : {saved_values(), game_globals(), level_values()})
        for (const StateValue &v : list) kept.where.push_back(v);
    for (const StateValue &v : kept.where) {
        switch (v.kind) {
        case ValueKind::integer: kept.integers.push_back(*static_cast<int *>(v.at)); break;
        case ValueKind::fraction: kept.fractions.push_back(*static_cast<float *>(v.at)); break;
        case ValueKind::word: kept.words.push_back(*static_cast<std::string *>(v.at)); break;
        case ValueKind::flag: kept.flags.push_back(*static_cast<bool *>(v.at)); break;
        }
    }
    kept.random = random_position();
    kept.cursor = menu_cursor;
    kept.unlocked = unlocked_levels;
    kept.new_entry = high_score_new;
    kept.early_turns = preferences.early_turns;
}

void put_back_game() {
    size_t i = 0, f = 0, w = 0, b = 0;
    for (const StateValue &v : kept.where) {
        switch (v.kind) {
        case ValueKind::integer: *static_cast<int *>(v.at) = kept.integers[i++]; break;
        case ValueKind::fraction: *static_cast<float *>(v.at) = kept.fractions[f++]; break;
        case ValueKind::word: *static_cast<std::string *>(v.at) = kept.words[w++]; break;
        case ValueKind::flag: *static_cast<bool *>(v.at) = kept.flags[b++]; break;
        }
    }
    restore_random(kept.random);
    menu_cursor = kept.cursor;
    unlocked_levels = kept.unlocked;
    high_score_new = kept.new_entry;
    preferences.early_turns = kept.early_turns;
}

// The game is left: an end screen, or the menu after the quit dialog. The
// options page opened from the pause stands for the level under it.
bool left_play() {
    const State s = current_state();
    return s != State::play && !(s == State::options && options_over_play());
}

int level_reached() { return level_index + 1 < 1 ? 1 : level_index + 1 > 60 ? 60 : level_index + 1; }

const char *end_of_state(State s) {
    switch (s) {
    case State::gameover: return "gameover";
    case State::the_end: return "the_end";
    case State::play: return "closed";
    default: return "quit";
    }
}

// The continue save on the one line the replay gives it: its values are read
// apart by any white space, so a line break in it (one at its end, as an
// editor leaves it) is a space there, and none is left at its end.
std::string save_on_one_line(const std::string &text) {
    std::string line = text;
    for (char &c : line)
        if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void begin_recording() {
    recorded = Replay();
    recorded.game_version = game_version();
    recorded.levels_hash = levels_hash();
    recorded.seed = before.random.seed;
    recorded.draws = before.random.draws;
    recorded.scale = before.scale;
    recorded.continued = before.state == State::intro;
    recorded.cursor = before.cursor;
    recorded.skill = before.skill;
    recorded.unlocked = before.unlocked;
    recorded.early_turns = preferences.early_turns;
    const InputState &in = before.input;
    recorded.hold_off = in.hold_off;
    recorded.stylus_down = in.stylus_down;
    recorded.press_x = in.press_x;
    recorded.press_y = in.press_y;
    recorded.click_x = in.click_x;
    recorded.click_y = in.click_y;
    recorded.last_key_down = in.last_key_down;
    recorded.last_key_up = in.last_key_up;
    for (int k = 0; k < 1000; k++)
        if (in.keys[k]) recorded.keys_held.push_back(k);
    if (recorded.continued) recorded.save = save_on_one_line(loaded_save_text());
    begin_replay_log();
    recording = true;
    was_frozen = false;
    recorded_scale = scale;
}

void end_recording(const char *how) {
    recording = false;
    recorded.frames = replay_log_frame();
    recorded.events = end_replay_log();
    recorded.end = how;
    recorded.score = score;
    recorded.level = level_reached();
    char date[16] = "1970-01-01";
    std::time_t now = std::time(nullptr);
    std::tm local;
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    recorded.date = date;
    std::string why;
    if (!write_replay(last_replay_path(), recorded, &why))
        report("Couldn't keep the replay %s: %s\n", last_replay_path().c_str(), why.c_str());
}

// Puts the game where it stood before the pass the recorded game began in.
void set_up_playback(const Replay &r) {
    reset_game();
    unlocked_levels = r.unlocked;
    preferences.early_turns = r.early_turns;
    if (const int s = skill_of_word(r.skill); s >= 0) {
        std::copy(skill_sets[s].speed, skill_sets[s].speed + 10, kind_speed);
        std::copy(skill_sets[s].chase, skill_sets[s].chase + 10, kind_chase);
    }
    clear_keys();
    clear_stylus();
    input.hold_off = r.hold_off;
    input.stylus_down = static_cast<uint8_t>(r.stylus_down);
    input.press_x = r.press_x;
    input.press_y = r.press_y;
    input.click_x = r.click_x;
    input.click_y = r.click_y;
    for (int k : r.keys_held) input.keys[k] = 1;
    input.last_key_down = r.last_key_down;
    input.last_key_up = r.last_key_up;
    input_focus = window_active = true;
    quit_dialog_open = false;
    set_play_paused(false);
    if (r.continued) {
        replay_save_text(&pb.replay.save);
        set_state(State::intro, Drops::nothing);
        substate = "intro";
    } else {
        set_state(State::start_level, Drops::nothing);
        substate = "";
    }
    menu_cursor = r.cursor;
    restore_random({r.seed, r.draws});
}

void finish_playback(bool left) {
    result.score = score;
    result.level = level_reached();
    result.left = left;
    pb.on = false;
    replay_save_text(nullptr);
    mute_replay_notes(false);
    fast_frames = options.fast;
    switch (pb.use) {
    case ReplayUse::window:
    case ReplayUse::verify:
        running = false;
        break;
    case ReplayUse::watch:
    case ReplayUse::demo:
    case ReplayUse::opened:
        StopMusic();
        for (Sound &sound : sounds) sound.Stop();
        put_back_game();
        replay_playing = false;
        if (scale_before > 0 && scale_before != scale) change_scale(scale_before);
        scale_before = 0;
        if (pb.use == ReplayUse::watch) {
            music.Load(media_dir.c_str(), "fruits3.mod");
            music.Play();
            enter_high_scores();
        } else {
            // The menu comes back with the item it pointed at.
            cursor_after_demo = kept.cursor;
            set_state(State::init_intro);
        }
        break;
    }
    // --replay and --verify-replay end with the playback: replay_playing stays
    // set, so that closing the window keeps nothing of the game played back.
    clear_keys();
    clear_stylus();
}

// "Replay" and the player's name in the status bar's middle strip, which
// holds nothing while play runs; kept only for the frame shown.
void draw_caption() {
    if (!screen || current_state() != State::play || pb.use == ReplayUse::verify) return;
    const std::string who = pb.replay.name.empty() ? "" : ": " + pb.replay.name;
    const std::string text = std::string(pb.paused ? "Replay paused" : pb.fast ? "Replay x4" : "Replay") + who;
    flip_with_overlay(270 * scale, 18 * scale, [&] {
        const int style = small_font.style;
        small_font.style = 1;
        small_font.y = static_cast<float>(271 * scale);
        small_font.Print(text.c_str(), 1, 0, 0);
        small_font.style = style;
    });
}

// The demo: the best game of the table when its replay is there, else the
// one the build recorded.
std::string demo_path() {
    if (!high_scores.empty()) {
        const std::string best = replay_of_entry(0, high_scores[0].score, high_scores[0].name);
        if (!best.empty()) return best;
    }
    return media_dir + "demo.replay";
}

// Counts the main menu's frames without input; after 30 seconds the demo.
void idle_in_menu() {
    if (cursor_after_demo >= 0 && current_state() == State::intro) {
        menu_cursor = cursor_after_demo;
        cursor_after_demo = -1;
    }
    const bool menu_shown = current_state() == State::intro && substate == "intro";
    bool held = input.stylus_down != 0;
    for (int k = 0; k < 1000 && !held; k++) held = input.keys[k] != 0;
    if (!menu_shown || held || replay_pass_had_input() || !preferences.demo_enabled || demo_refused) {
        idle_frames = 0;
        return;
    }
    if (++idle_frames < 30 * fps) return;
    idle_frames = 0;
    std::string error;
    const std::string path = demo_path();
    if (!start_replay(path, ReplayUse::demo, &error)) {
        report("The demo %s cannot be played: %s\n", path.c_str(), error.c_str());
        demo_refused = true;  // once is enough
    }
}

bool state_is_end(const std::string &end) {
    const State s = current_state();
    if (end == "gameover") return s == State::gameover;
    if (end == "the_end") return s == State::the_end;
    if (end == "quit") return s == State::intro || s == State::init_intro;
    return !left_play();  // closed: the game was still in play
}
}  // namespace

void replay_pass_begin() {
    note_replay_pass();
    if (recording || pb.on) return;
    before.input = input;
    before.random = random_position();
    before.state = current_state();
    before.cursor = menu_cursor;
    before.unlocked = unlocked_levels;
    before.skill = current_skill_name();
    before.scale = scale;
}

void replay_pass_end(bool frozen) {
    if (pb.on) {
        if (pb.ending) {
            if (--pb.end_frames <= 0) finish_playback(false);
            return;
        }
        // The pass just played was frame pb.frame - 1.
        const uint64_t played = pb.frame - 1;
        if (played >= pb.replay.frames || (left_play() && played > 0)) {
            result.as_recorded = played == pb.replay.frames && state_is_end(pb.replay.end);
            const bool shows_end = current_state() == State::gameover || current_state() == State::the_end;
            if (pb.use != ReplayUse::verify && shows_end) {
                pb.ending = true;
                pb.fast = false;
                pb.end_frames = fps * 3;
            } else {
                finish_playback(false);
            }
        }
        draw_caption();
        return;
    }
    if (!recording) {
        std::string path, error;
        bool demo = false;
        if (take_replay_request(&path, &demo) && !start_replay(path, demo ? ReplayUse::demo : ReplayUse::watch, &error))
            report("The replay %s cannot be played: %s\n", path.c_str(), error.c_str());
        if (pb.on) return;
        idle_in_menu();
        if (pb.on) return;
        const bool began = current_state() == State::play &&
                           (before.state == State::start_level || before.state == State::intro);
        if (began) begin_recording();
        return;
    }
    if (frozen != was_frozen) note_replay_event(frozen ? ReplayOp::frozen : ReplayOp::thawed, 0, 0);
    was_frozen = frozen;
    if (scale != recorded_scale) note_replay_event(ReplayOp::scale, scale, 0);
    recorded_scale = scale;
    if (input.quit == 1) {
        end_recording("closed");
    } else if (left_play()) {
        end_recording(end_of_state(current_state()));
    }
}

bool replay_active() { return pb.on; }

void feed_replay_pass() {
    if (!pb.on) return;
    if (!pb.ending) {
        const std::vector<ReplayEvent> &events = pb.replay.events;
        while (pb.next < events.size() && events[pb.next].frame == pb.frame) {
            const ReplayEvent &e = events[pb.next++];
            switch (e.op) {
            case ReplayOp::key_down: input_event(InputEvent::game_key_down, e.a, 0); break;
            case ReplayOp::key_up: input_event(InputEvent::game_key_up, e.a, 0); break;
            case ReplayOp::stylus_down: input_event(InputEvent::stylus_down, e.a, e.b); break;
            case ReplayOp::stylus_up: input_event(InputEvent::stylus_up, e.a, e.b); break;
            case ReplayOp::frozen: pb.frozen = true; break;
            case ReplayOp::thawed: pb.frozen = false; break;
            case ReplayOp::scale: request_scale(e.a); break;
            }
        }
        pb.frame++;
    }
    // The recorded window's focus, whatever the playing window's.
    input_focus = !pb.frozen;
    window_active = true;
    // Four passes a frame while fast: three of them without the frame's sleep.
    fast_frames = options.fast || pb.use == ReplayUse::verify || (pb.fast && pb.frame % 4 != 0);
}

void replay_control(const SDL_Event &event) {
    if (!pb.on) return;
    // A script's keys and taps steer it as the player's do (27 Escape, 80 P,
    // 70 F), taps at picture positions.
    if (event.type == SDL_USEREVENT && (event.user.code == 1 || event.user.code == 3)) {
        const int a = static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1));
        const int b = static_cast<int>(reinterpret_cast<intptr_t>(event.user.data2));
        if (pb.use == ReplayUse::demo) {
            finish_playback(true);
        } else if (event.user.code == 1) {
            // The desktop's Escape, P (or Pause) and F by their key codes.
            const int code = map_key(a);
            if (a == 27 || code == key_back) finish_playback(true);
            if (a == 'P' || a == 19 || code == key_pause) pb.paused = !pb.paused;
            if (a == 'F') pb.fast = !pb.fast;
        } else if (a >= screen_width - 24 * scale && b < 24 * scale) {
            finish_playback(true);
        }
        return;
    }
    const bool any = event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_JOYBUTTONDOWN;
    if (event.type == SDL_QUIT) {
        input.quit = 1;
        finish_playback(true);
        running = false;
        return;
    }
    // Any input ends the demo at once.
    if (pb.use == ReplayUse::demo && (any || event.type == SDL_JOYHATMOTION || event.type == SDL_JOYAXISMOTION)) {
        finish_playback(true);
        return;
    }
    if (event.type == SDL_KEYDOWN) {
        const SDLKey sym = event.key.keysym.sym;
        if (sym == SDLK_ESCAPE) finish_playback(true);
        if (sym == SDLK_p || sym == SDLK_PAUSE) pb.paused = !pb.paused;
        if (sym == SDLK_f) pb.fast = !pb.fast;
    } else if (event.type == SDL_MOUSEBUTTONDOWN) {
        int x = 0, y = 0;
        if (!display_point(event.button.x, event.button.y, &x, &y)) return;
        // "X" at the top right leaves, as it quits a game.
        if (x >= screen_width - 24 * scale && y < 24 * scale) {
            finish_playback(true);
            return;
        }
        pb.stylus_held = true;
        pb.stylus_since = SDL_GetTicks();
    } else if (event.type == SDL_MOUSEBUTTONUP) {
        // A tap held half a second or longer turns fast play on or off.
        if (pb.stylus_held && SDL_GetTicks() - pb.stylus_since >= 500) pb.fast = !pb.fast;
        pb.stylus_held = false;
    }
}

bool replay_paused_frame() {
    if (!pb.on || !pb.paused) return false;
    script_before_poll();  // a script's frames go on, and its key may end the pause
    SDL_Event event;
    while (SDL_PollEvent(&event)) replay_control(event);
    fast_frames = false;
    wait_frame();
    return true;
}

bool start_replay(const std::string &path, ReplayUse use, std::string *error) {
    Replay r;
    if (!read_replay(path, &r, error) || !replay_fits(r, error)) return false;
    if (use != ReplayUse::verify && r.scale != scale) {
        // Taps are pixels of the scale it was played at: a watch or a demo
        // changes to that scale for its time.
        const int back = scale;
        if (use == ReplayUse::window || !has_scale(r.scale) || !change_scale(r.scale)) {
            *error = "recorded at scale " + std::to_string(r.scale) + ", the game runs at scale " +
                     std::to_string(scale);
            return false;
        }
        scale_before = back;
    }
    if (use == ReplayUse::watch || use == ReplayUse::demo || use == ReplayUse::opened) keep_game();
    pb = Playback();
    pb.on = true;
    pb.use = use;
    pb.replay = std::move(r);
    result = ReplayResult();
    replay_playing = true;
    mute_replay_notes(true);
    StopMusic();
    set_up_playback(pb.replay);
    return true;
}

ReplayResult last_replay_result() { return result; }

int run_replay_command(const std::string &executable, const std::string &path, bool verify) {
    // The file is checked before any window opens: a bad one changes nothing.
    derive_paths(executable);
    Replay r;
    std::string error;
    if (!read_replay(path, &r, &error) || !replay_fits(r, &error)) {
        report("orchardia: the replay %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    replay_playing = true;  // nothing the run does is kept
    options.scale = r.scale;
    if (verify) {
        // Taps hit what the picture shows where; keys alone need no picture.
        bool taps = r.stylus_down != 0;
        for (const ReplayEvent &e : r.events) taps = taps || e.op == ReplayOp::stylus_down;
        options.tiny_picture = !taps;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        options.fullscreen = false;
    }
    video_fullscreen = options.fullscreen;
    fast_frames = options.fast || verify;
    if (!startup(executable)) {
        shutdown();
        return 1;
    }
    input_reset();
    event_pump_reset();
    // The pictures and sounds without the start picture and the sound question.
    if (!open_packs() || !load_assets()) {
        shutdown();
        return 1;
    }
    if (verify || preferences.mute) {
        SetSoundOptions(0, 0);
    } else {
        SetSoundOptions(96, 128);
    }
    reset_game();
    if (!start_replay(path, verify ? ReplayUse::verify : ReplayUse::window, &error)) {
        report("orchardia: the replay %s: %s\n", path.c_str(), error.c_str());
        shutdown();
        return 1;
    }
    main_loop();
    shutdown();
    const ReplayResult got = last_replay_result();
    if (!verify) return display_lost() ? 1 : 0;
    std::printf("score %d\nlevel %d\n%s\n", got.score, got.level,
                got.as_recorded ? "ended as recorded" : "did not end as recorded");
    if (got.as_recorded && got.score == r.score && got.level == r.level) return 0;
    std::printf("the replay claims score %d, level %d, end %s\n", r.score, r.level, r.end.c_str());
    return 1;
}
