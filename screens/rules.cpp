/*
 * Shows the rules over the title picture: entering the page hands draw_rules to the shared fade,
 * and once that fade is over every frame redraws the page and looks for a key or tap.
 */
#include "screens/rules.h"

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "screens/controls.h"
#include "screens/rules_text.h"
#include "screens/text_page.h"

const char *const rules_text = rules_wording;

void print_continue_prompt() {
    small_font.y = static_cast<float>(240 * scale);
    small_font.Print("Press any key or", 1, 0, 0);
    small_font.y += static_cast<float>(14 * scale);
    small_font.Print("click on the screen", 1, 0, 0);
    small_font.y += static_cast<float>(14 * scale);
    small_font.Print("to continue", 1, 0, 0);
}

void draw_rules() {
    title_picture.x = 0;
    title_picture.y = 0;
    title_picture.Blit();
    small_font.style = 1;
    small_font.x = static_cast<float>(4 * scale);
    small_font.y = static_cast<float>(65 * scale);
    small_font.PrintWrapped(rules_text, 14 * scale, 0, 0, 0);
    print_continue_prompt();
    // print_continue_prompt sets no style and prints in the one chosen above, so this reset has to
    // come after it.
    small_font.style = 0;
}

void enter_howtoplay() {
    open_text_page(draw_rules, State::howtoplay);
}

void howtoplay_frame() {
    if (text_page_fading()) return;
    draw_rules();
    // Back returns to the menu; any other key or a tap shows the controls.
    if (input.last_key_down == key_back) {
        set_state(State::init_intro, Drops::keys);
    } else if (input.last_key_down > 0 || input.stylus_down) {
        // The Back test has to come first, because this one accepts any positive key code.
        enter_controls();
    }
}
