#include "screens/text_page.h"

#include "app/input.h"
#include "app/states.h"
#include "gfx/fade.h"

void open_text_page(void (*draw)(), const char *state) {
    change_screen(draw, 1, fps, "przejscie_1");
    StateName = state;
    clear_keys();
    clear_stylus();
}

bool text_page_fading() {
    if (substate != "przejscie_1") return false;
    advance_fade("");
    return true;
}
