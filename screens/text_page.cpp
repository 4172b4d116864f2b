/*
 * Brings in the text pages: one call starts their fade, and a check made each frame advances it
 * until substate changes.
 */
#include "screens/text_page.h"

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/fade.h"
#include "res/assets.h"

void open_text_page(void (*draw)(), State state) {
    change_screen(draw, 1, fps, "przejscie_1");
    set_state(state);
}

bool text_page_fading() {
    // The name must match the one open_text_page gives to change_screen.
    if (substate != "przejscie_1") return false;
    advance_fade("");
    return true;
}

void draw_text_page_heading(sprite &background, const char *heading, int y) {
    background.x = 0;
    background.y = 0;
    background.Blit();
    big_font.style = 0;
    big_font.y = static_cast<float>(y * scale);
    big_font.Print(heading, 1, 0, 0);
}
