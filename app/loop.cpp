#include "app/loop.h"

#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/rescale.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/round.h"
#include "game/save.h"
#include "gfx/video.h"
#include "screens/controls.h"
#include "screens/credits.h"
#include "screens/game_end.h"
#include "screens/high_scores.h"
#include "screens/intro.h"
#include "screens/new_game.h"
#include "screens/rules.h"
#include "screens/sound_keys.h"

namespace {
// The fixed order of the comparisons. A handler that moves to a state later
// in this order has that state's handler run in the same pass.
const StateEntry states[] = {
    {"init_intro", init_intro_frame},
    {"intro", intro_frame},
    {"poziom_trudnosci", skill_frame},
    {"wybierz_level", start_level_frame},
    {"init_game", init_game_frame},
    {"howtoplay", howtoplay_frame},
    {"credits", credits_frame},
    {"gameover", gameover_frame},
    {"the_end", the_end_frame},
    {"controls", controls_frame},
    {"high_score_name", name_entry_frame},
    {"high_scores", high_scores_frame},
    {"gra", play_frame},
};
}  // namespace

void dispatch(const StateEntry *table, int count) {
    for (int i = 0; i < count; i++) {
        if (StateName == table[i].name && table[i].handler) table[i].handler();
    }
}

std::string window_title() {
    if (StateName == "gra") return "Orchardia \xe2\x80\x94 level " + std::to_string(level_index + 1);
    return "Orchardia";
}

void dispatch_states() { dispatch(states, static_cast<int>(sizeof states / sizeof states[0])); }

void main_pass() {
    input_poll();
    if (display_lost()) {
        running = false;
        return;
    }
    if (input.quit == 1 && running) {
        save_on_quit();  // closing the window keeps a level in play
        keep_high_score_on_quit();
        running = false;
    }
    // While the window is in the background the level stands still where it
    // is: no handler runs, so nothing moves and no frame of play is counted.
    // The picture stays on the display.
    // A change of scale asked for (full screen) is taken at the frame's start.
    take_requested_scale();
    if (!play_frozen()) dispatch_states();
    sound_keys_frame();
    draw_sound_notice();
    set_window_title(window_title());
    wait_frame();
    fps = rate();
}

void main_loop() {
    while (running) main_pass();
}
