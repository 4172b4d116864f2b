#include "screens/controls.h"

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "screens/rules.h"
#include "screens/text_page.h"

// A line starting with '*' is a heading.
const char *const controls_lines[] = {
    "*Keyboard",
    "Arrows, W A S D: walk, menus",
    "Return, Space: choose",
    "Escape: back; quit during play",
    "P, Pause: pause    M: sound",
    "+ and -: volume    H: scores",
    "F11, Alt+Return: full screen",
    "*Mouse",
    "Tap items; tap a maze edge",
    "to walk; X quits the level",
    "*Gamepad",
    "Stick or hat: walk, menus",
    "Button 1: choose; 2: quit",
};
const int controls_line_count = static_cast<int>(sizeof controls_lines / sizeof controls_lines[0]);

void draw_controls() {
    draw_text_page_heading(panel_picture, "Controls", 14);
    int y = 44;
    for (int i = 0; i < controls_line_count; ++i) {
        const char *line = controls_lines[i];
        const bool heading = line[0] == '*';
        if (heading && i > 0) y += 4;
        small_font.style = heading ? 0 : 1;
        small_font.x = static_cast<float>((heading ? 12 : 18) * scale);
        small_font.y = static_cast<float>(y * scale);
        small_font.Print(heading ? line + 1 : line, 0, 0, 0);
        y += 14;
    }
    small_font.style = 1;
    print_continue_prompt();
    small_font.style = 0;
}

void enter_controls() {
    open_text_page(draw_controls, State::controls);
}

void controls_frame() {
    if (text_page_fading()) return;
    draw_controls();
    if (input.last_key_down > 0 || input.stylus_down) {
        set_state(State::init_intro);
    }
}
