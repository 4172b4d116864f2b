#include "app/comforts.h"

#include "app/input.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/round.h"
#include "game/save.h"
#include "screens/high_scores.h"

void keep_on_close() {
    if (input.quit != 1 || !running) return;
    save_on_quit();
    keep_high_score_on_quit();
    running = false;
}

void comfort_keys() {
    // Pause works in live play only, never under the quit dialog; the same key goes on.
    if (current_state() == State::play && play_is_live() && !quit_dialog_open && take_key(key_pause))
        set_play_paused(!play_paused);
    // The high scores from the main menu once it is live and nothing is chosen.
    if (current_state() == State::intro && substate == "intro" && menu_cursor < 10 && take_key(key_scores)) {
        high_score_new = -1;
        enter_high_scores();
    }
}
