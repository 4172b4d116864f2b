/*
 * Draws a menu and turns keys and taps into a choice, all through the shared menu_cursor. A value
 * below the offset is the highlighted item; once choice_offset is added it is a choice for the
 * caller to act on: item 2 with offset 10 becomes 12.
 */
#include "screens/menu_list.h"

#include "app/input.h"
#include "app/settings.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "app/states.h"

void draw_menu_items(const char *const *items, int count, int y, int choice_offset) {
    big_font.style = 0;
    for (int i = 0; i < count; ++i) {
        big_font.y = static_cast<float>(y);
        big_font.Print(items[i], 1, 0, 0);
        if (menu_cursor == i) {
            player_picture.x = static_cast<float>(20 * scale);
            player_picture.y = static_cast<float>(y + 2 * scale);
            player_picture.ChooseBlit(0);
        }
        // Contains tests the text printed last, so this must run before the next item is printed.
        if (big_font.Contains(input.click_x, input.click_y)) menu_cursor = i + choice_offset;
        y += 33 * scale;
    }
    flip();
}

void menu_keys(int last, int choice_offset) {
    if (key_pressed(key_down) && menu_cursor < last) {
        hold_input();
        ++menu_cursor;
    }
    if (key_pressed(key_up) && menu_cursor > 0) {
        hold_input();
        --menu_cursor;
    }
    if (confirm_pressed()) {
        hold_input();
        menu_cursor += choice_offset;
    }
}
