#include "app/loop.h"

#include "app/comforts.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/replay.h"
#include "app/rescale.h"
#include "app/sound_keys.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/round.h"
#include "game/statistics.h"
#include "gfx/video.h"
#include "screens/controls.h"
#include "screens/credits.h"
#include "screens/game_end.h"
#include "screens/high_scores.h"
#include "screens/intro.h"
#include "screens/new_game.h"
#include "screens/options.h"
#include "screens/rules.h"

namespace {
bool never() { return false; }

// The fixed order of the dispatch. A frame that moves to a state later in
// this order has that state's frame run in the same pass. The two states
// that start a screen change from the picture shown never draw afresh.
// Entering a state drops the keys and taps that chose it; start-up, the
// credits' last page and Back on the rules and credits enter the menu with
// less dropped (their callers say so).
const Mode modes[] = {
    {State::init_intro, "init_intro", Drops::keys_and_taps, init_intro_frame, never, nullptr},
    {State::intro, "intro", Drops::nothing, intro_frame, nullptr, nullptr},
    {State::skill, "poziom_trudnosci", Drops::keys_and_taps, skill_frame, nullptr, nullptr},
    {State::start_level, "wybierz_level", Drops::keys_and_taps, start_level_frame, nullptr, nullptr},
    {State::init_game, "init_game", Drops::keys_and_taps, init_game_frame, never, nullptr},
    {State::howtoplay, "howtoplay", Drops::keys_and_taps, howtoplay_frame, nullptr, nullptr},
    {State::credits, "credits", Drops::keys_and_taps, credits_frame, nullptr, redraw_credits},
    {State::gameover, "gameover", Drops::keys_and_taps, gameover_frame, nullptr, nullptr},
    {State::the_end, "the_end", Drops::keys_and_taps, the_end_frame, nullptr, nullptr},
    {State::controls, "controls", Drops::keys_and_taps, controls_frame, nullptr, nullptr},
    {State::name_entry, "high_score_name", Drops::keys_and_taps, name_entry_frame, nullptr, nullptr},
    {State::high_scores, "high_scores", Drops::keys_and_taps, high_scores_frame, nullptr, nullptr},
    {State::play, "gra", Drops::keys_and_taps, play_frame, play_draws_afresh, redraw_statistics},
    {State::options, "options", Drops::keys_and_taps, options_frame, nullptr, nullptr},
};

State state_now = State::none;
std::string state_name;

const Mode *mode_of(State s) {
    for (const Mode &m : modes)
        if (m.state == s) return &m;
    return nullptr;
}
}  // namespace

const std::string &StateName = state_name;

State current_state() { return state_now; }

void set_state(State s) {
    const Mode *m = mode_of(s);
    set_state(s, m ? m->enter : Drops::nothing);
}

void set_state(State s, Drops drops) {
    const Mode *m = mode_of(s);
    state_now = s;
    state_name = m ? m->name : "";
    if (drops != Drops::nothing) clear_keys();
    if (drops == Drops::keys_and_taps) clear_stylus();
}

void dispatch(const Mode *table, int count) {
    for (int i = 0; i < count; i++) {
        if (state_now == table[i].state && table[i].frame) table[i].frame();
    }
}

std::string window_title() {
    if (state_now != State::play) return "Orchardia";
    // The statistics show the level just finished; the next one is already counted.
    const int shown = is_statistics_phase() ? level_index : level_index + 1;
    return "Orchardia \xe2\x80\x94 level " + std::to_string(shown);
}

void dispatch_states() { dispatch(modes, static_cast<int>(sizeof modes / sizeof modes[0])); }

bool state_draws_afresh() {
    const Mode *m = mode_of(state_now);
    return !m || !m->draws_afresh || m->draws_afresh();
}

bool redraw_still_page() {
    const Mode *m = mode_of(state_now);
    return m && m->redraw_still && m->redraw_still();
}

void main_pass() {
    replay_pass_begin();
    input_poll();
    if (display_lost()) {
        running = false;
        return;
    }
    keep_on_close();
    // While the window is in the background the level stands still where it
    // is: no handler runs, so nothing moves and no frame of play is counted.
    // The picture stays on the display, "Paused" over it, and the music is held.
    show_background_pause(play_frozen());
    // A change of scale asked for (full screen) is taken at the frame's start.
    const bool rescaled = take_requested_scale();
    const bool frozen = play_frozen();
    if (!frozen) {
        comfort_keys();
        dispatch_states();
    }
    // The new scale's picture at once, also from a page that draws without
    // showing (the rules, the controls, the game over and the final screen).
    if (rescaled) flip();
    replay_pass_end(frozen);
    sound_keys_frame();
    draw_sound_notice();
    set_window_title(window_title());
    wait_frame();
    fps = rate();
}

void main_loop() {
    while (running)
        if (!replay_paused_frame()) main_pass();
}
