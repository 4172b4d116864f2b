#include "screens/quit_dialog.h"

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/round.h"
#include "game/save.h"
#include "gfx/panel.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "screens/intro.h"

namespace {
// Prints an answer and, when it is highlighted, its underline; the tap box is
// that of the text printed last, at the answer's line.
void print_answer(const char *word, const char *underline, int x, bool highlighted) {
    small_font.x = static_cast<float>(x * scale);
    small_font.y = static_cast<float>(130 * scale);
    small_font.Print(word, 0, 0, 0);
    if (highlighted) {
        small_font.y = static_cast<float>(137 * scale);
        small_font.Print(underline, 0, 0, 0);
        small_font.y = static_cast<float>(130 * scale);
    }
}
}  // namespace

void quit_dialog_frame() {
    // A darkened panel under the texts, so that they read over any maze.
    draw_panel(screen, 40 * scale, 90 * scale, 160 * scale, 72 * scale, scale);
    small_font.style = 0;
    small_font.y = static_cast<float>(100 * scale);
    small_font.Print("Do you want quit?", 1, 0, 0);
    if (key_pressed(key_right) && menu_cursor < 1) {
        hold_input();
        ++menu_cursor;
    }
    if (key_pressed(key_left) && menu_cursor > 0) {
        hold_input();
        --menu_cursor;
    }
    if (confirm_pressed()) {
        hold_input();
        menu_cursor += 10;
    } else if (back_pressed() && menu_cursor < 10) {
        // Back answers "No".
        hold_input();
        menu_cursor = 11;
    }
    print_answer("Yes", "-----", 70, menu_cursor == 0);
    if (small_font.Contains(input.click_x, input.click_y) || menu_cursor == 10) {
        save_game();
        init_intro_frame();  // back to the menu; the rest of this frame still runs
    }
    print_answer("No", "---", 150, menu_cursor == 1);
    if (small_font.Contains(input.click_x, input.click_y) || menu_cursor == 11) quit_dialog_open = false;
    small_font.style = 0;
    flip();
}
