#include "app/states.h"

#include <cstring>

#include "game/round.h"
#include "screens/credits.h"
#include "screens/game_end.h"
#include "screens/intro.h"
#include "screens/new_game.h"
#include "screens/rules.h"

std::string StateName;
std::string substate;
bool running = false;
int fps = 25;
int unlocked_levels = 0;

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
    {"gra", play_frame},
};
}  // namespace

void dispatch(const StateEntry *table, int count) {
    for (int i = 0; i < count; i++) {
        if (StateName == table[i].name && table[i].handler) table[i].handler();
    }
}

void dispatch_states() { dispatch(states, static_cast<int>(sizeof states / sizeof states[0])); }
