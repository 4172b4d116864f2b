#include "screens/intro.h"

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/round.h"
#include "game/save.h"
#include "gfx/fade.h"
#include "platform/keys.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/credits.h"
#include "screens/high_scores.h"
#include "screens/menu_list.h"
#include "screens/options.h"
#include "screens/rules.h"

namespace {
const char *const menu_items[5] = {"New game", "Continue", "How to play", "Credits", "Exit"};

void draw_title() {
    title_picture.x = 0;
    title_picture.y = 0;
    title_picture.Blit();
}

// The way to the high scores, small in the bottom left corner so that the
// five items keep their places; true when it was tapped.
bool scores_caption_tapped() {
    small_font.style = 1;
    small_font.x = static_cast<float>(4 * scale);
    small_font.y = static_cast<float>(screen_height - 22 * scale);
    small_font.Print(key_hint(Action::scores, "scores").c_str(), 0, 0, 0);
    small_font.style = 0;
    return small_font.Contains(input.click_x, input.click_y);
}

// The way to the options page, in the bottom right corner; true when the
// strip it stands in (a third of the width, 24 high) was tapped.
bool options_caption_tapped() {
    small_font.style = 1;
    small_font.y = static_cast<float>(screen_height - 22 * scale);
    small_font.Print(key_hint(Action::options, "options").c_str(), 2, 0, screen_width - 4 * scale);
    small_font.style = 0;
    return input.click_x > screen_width * 2 / 3 && input.click_y >= screen_height - 26 * scale &&
           input.click_y < screen_height;
}
}  // namespace

void init_intro_frame() {
    StopMusic();
    music.Load(media_dir.c_str(), "fruits3.mod");
    music.Play();
    set_state(State::intro);
    change_screen(draw_title, 1, fps, "przejscie obrazek");
    menu_cursor = 0;
    quit_dialog_open = false;
    set_play_paused(false);
}

void intro_frame() {
    if (substate == "przejscie obrazek") advance_fade("intro");
    if (substate != "intro") return;
    draw_title();
    // H is the desktop's way to the same page (app/comforts.cpp).
    const bool scores_tapped = scores_caption_tapped();
    const bool options_tapped = options_caption_tapped();
    int y = screen_height == 240 * scale ? 70 * scale : 90 * scale;
    draw_menu_items(menu_items, 5, y, 10);
    menu_keys(4, 10);
    if (menu_cursor < 10 && back_pressed()) {
        // Back never leaves by itself: it points at "Exit".
        hold_input();
        menu_cursor = 4;
    }
    if (menu_cursor < 10 && scores_tapped) {
        high_score_new = -1;
        enter_high_scores();
        return;
    }
    if (menu_cursor < 10 && options_tapped) {
        enter_options(State::init_intro);
        return;
    }
    switch (menu_cursor) {
    case 10:
        set_state(State::skill);
        menu_cursor = 1;  // the skill menu opens on "medium"
        substate = "";
        break;
    case 11:
        // Without a save that loads, the choice is ignored.
        if (save_exists() && load_game()) {
            enter_game();
        } else {
            menu_cursor = 1;
        }
        break;
    case 12:
        enter_howtoplay();
        break;
    case 13:
        enter_credits();
        break;
    case 14:
        running = false;
        break;
    default:
        break;
    }
}

void enter_game() {
    set_play_paused(false);
    set_state(State::play);
    change_screen(draw_level_screen, 1, fps, "przejscie obrazek");
}
