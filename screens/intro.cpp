#include "screens/intro.h"

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/round.h"
#include "game/save.h"
#include "gfx/fade.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/credits.h"
#include "screens/menu_list.h"
#include "screens/rules.h"

namespace {
const char *const menu_items[5] = {"New game", "Continue", "How to play", "Credits", "Exit"};

void draw_title() {
    title_picture.x = 0;
    title_picture.y = 0;
    title_picture.Blit();
}
}  // namespace

void init_intro_frame() {
    StopMusic();
    music.Load(media_dir.c_str(), "fruits3.mod");
    music.Play();
    StateName = "intro";
    change_screen(draw_title, 1, fps, "przejscie obrazek");
    menu_cursor = 0;
    quit_dialog_open = false;
}

void intro_frame() {
    if (substate == "przejscie obrazek") advance_fade("intro");
    if (substate != "intro") return;
    draw_title();
    int y = screen_height == 240 * scale ? 70 * scale : 90 * scale;
    draw_menu_items(menu_items, 5, y, 10);
    menu_keys(4, 10);
    switch (menu_cursor) {
    case 10:
        StateName = "poziom_trudnosci";
        menu_cursor = 1;  // the skill menu opens on "medium"
        substate = "";
        clear_stylus();
        clear_keys();
        break;
    case 11:
        // Without a save that loads, the choice is ignored.
        if (save_exists() && load_game()) {
            enter_game();
            clear_stylus();
            clear_keys();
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
    StateName = "gra";
    change_screen(draw_level_screen, 1, fps, "przejscie obrazek");
}
