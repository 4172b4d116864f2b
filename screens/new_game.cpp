/*
 * Takes the player from the skill menu through the start-level menu into a new game. menu_cursor
 * carries the choice: below the offset (10 or 100) it is a highlight, from the offset on it is a
 * chosen item. The start-level choice stays in menu_cursor until init_game_frame() reads it, so
 * nothing may reset it in between.
 */
#include "screens/new_game.h"

#include <algorithm>

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/round.h"
#include "game/statistics.h"
#include "res/assets.h"
#include "screens/intro.h"
#include "screens/menu_list.h"

namespace {
// Back returns to the main menu.
bool went_back() {
    if (!back_pressed()) return false;
    set_state(State::init_intro);
    return true;
}

const char *const skill_items[3] = {"easy", "medium", "hard"};
const char *const start_items[6] = {"1", "10", "20", "30", "40", "50"};

void draw_heading(const char *text, int y) {
    title_picture.x = 0;
    title_picture.y = 0;
    title_picture.Blit();
    small_font.y = static_cast<float>(y);
    small_font.style = 1;
    small_font.Print(text, 1, 0, 0);
}
}  // namespace

void skill_frame() {
    draw_heading("choose your skill level", 90 * scale);
    draw_menu_items(skill_items, 3, 115 * scale, 10);
    menu_keys(2, 10);
    if (menu_cursor < 10 && went_back()) return;
    if (menu_cursor >= 10 && menu_cursor <= 12) {
        const SkillSet &chosen = skill_sets[menu_cursor - 10];
        set_state(State::start_level);
        substate = "";
        // The next menu counts its highlight from 0, so the skill choice must not stay in the
        // cursor.
        menu_cursor = 0;
        std::copy(chosen.chase, chosen.chase + 10, kind_chase);
        std::copy(chosen.speed, chosen.speed + 10, kind_speed);
    }
}

void start_level_frame() {
    bool short_screen = screen_height == 240 * scale;
    draw_heading("choose start level", short_screen ? 0 : 80 * scale);
    // Clamping to 0..5 keeps last + 1 within the six start_items and leaves "1" on offer.
    int last = std::min(std::max(unlocked_levels, 0), 5);
    draw_menu_items(start_items, last + 1, short_screen ? 45 * scale : 105 * scale, 100);
    menu_keys(last, 100);
    if (menu_cursor < 100 && went_back()) return;
    if (menu_cursor >= 100 && menu_cursor <= 105) {
        set_state(State::init_game);
        substate = "";
    }
}

// Choice 103, the item "30", gives (103 - 100) * 10 - 1 = 29; choice 100 needs its own case, as
// the formula would give -1.
void init_game_frame() {
    // The items are the 1-based level numbers 1, 10, 20, ... 50.
    level_index = menu_cursor >= 101 && menu_cursor <= 105 ? (menu_cursor - 100) * 10 - 1 : 0;
    lives = 9;
    rounds_since_bonus = 0;
    score = 0;
    set_up_level();
    enter_game();
}
