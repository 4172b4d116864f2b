#include "screens/credits.h"

#include <string>

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/round.h"
#include "gfx/fade.h"
#include "res/assets.h"

namespace {
void draw_credits_page() {
    credits_picture.x = 0;
    credits_picture.y = 0;
    credits_picture.Blit();
}

void load_page(const char *name) { credits_picture.Load(picture_dir().c_str(), name, false, false); }

bool skip_requested() { return input.last_key_down > 0 || input.stylus_down; }
}  // namespace

bool redraw_credits() {
    // While a page is shown the next one is already loaded.
    const struct {
        const char *phase, *shown;
    } pages[] = {{"licz_1", "code.jpg"}, {"licz_2", "gfx.jpg"}, {"licz_3", "msx.jpg"}};
    for (const auto &page : pages) {
        if (substate != page.phase) continue;
        const std::string held = credits_picture.file;
        load_page(page.shown);
        draw_credits_page();
        if (held != page.shown) load_page(held.c_str());
        return true;
    }
    return false;
}

void enter_credits() {
    change_screen(draw_credits_page, 29, fps, "przejscie_1");
    set_state(State::credits);
    phase_count = 0;
}

void show_credits_page(int kind, const char *phase) {
    change_screen(draw_credits_page, kind, fps, phase);
    phase_count = 0;
    clear_keys();
    clear_stylus();
}

// Each page waits while the next picture is already loaded, so the page
// change itself does no loading. A change made by one test is seen by the
// next in the same frame.
void credits_frame() {
    // Back leaves at once, from any page or fade.
    if (input.last_key_down == key_back) {
        load_page("code.jpg");
        set_state(State::init_intro, Drops::keys);
        return;
    }
    if (substate == "przejscie_1") {
        advance_fade("przejscie_1");
        if (screen_fade.done) {
            load_page("gfx.jpg");
            substate = "licz_1";
        }
    }
    if (substate == "licz_1") {
        ++phase_count;
        if (skip_requested() || phase_count > 4 * fps) show_credits_page(31, "przejscie_2");
    }
    if (substate == "przejscie_2") {
        advance_fade("przejscie_2");
        if (screen_fade.done) {
            load_page("msx.jpg");
            substate = "licz_2";
        }
    }
    if (substate == "licz_2") {
        ++phase_count;
        if (skip_requested() || phase_count > 6 * fps) show_credits_page(30, "przejscie_3");
    }
    if (substate == "przejscie_3") {
        advance_fade("przejscie_3");
        if (screen_fade.done) substate = "licz_3";
    }
    if (substate == "licz_3") {
        ++phase_count;
        if (skip_requested() || phase_count > 6 * fps) {
            load_page("code.jpg");
            // The menu takes the input as it stands: the key or tap that skipped
            // the last page is not dropped.
            set_state(State::init_intro, Drops::nothing);
        }
    }
}
