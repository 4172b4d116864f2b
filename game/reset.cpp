/*
 * Clears the listed game state through typed pointers, then sets what must not stay zero and
 * empties what the lists leave out.
 */
#include "game/reset.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/states.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"

void reset_game() {
    // Both lists are needed: quit_dialog_open stands only in the second, unlocked_levels only in
    // the first.
    for (const std::vector<StateValue> *list : {&saved_values(), &game_globals()}) {
        for (const StateValue &v : *list) {
            switch (v.kind) {
                case ValueKind::integer: *static_cast<int *>(v.at) = 0; break;
                case ValueKind::fraction: *static_cast<float *>(v.at) = 0; break;
                case ValueKind::word: *static_cast<std::string *>(v.at) = "none"; break;
                case ValueKind::flag: *static_cast<bool *>(v.at) = false; break;
            }
        }
    }
    // Has to follow the sweep, which zeroed it; parse_save refuses a divider below 1.
    player.anim_div = 4;
    std::copy(skill_sets[2].speed, skill_sets[2].speed + 10, kind_speed);
    std::copy(skill_sets[2].chase, skill_sets[2].chase + 10, kind_chase);
    free_score_popups();
    // start_puff takes a slot at 0 as free.
    for (PuffSlot &s : puffs) s.frames_left = 0;
    forget_background_pause();
    set_state(State::none, Drops::nothing);
    substate.clear();
}
