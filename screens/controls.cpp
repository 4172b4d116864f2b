/*
 * Draws the page of controls and leaves it on a key or tap. Entering hands the drawing function to
 * the shared text page code; after that each frame waits out the fade, redraws the page and checks
 * the input. The lines are rebuilt at every draw, so the page follows the key bindings in use.
 */
#include "screens/controls.h"

#include <string>
#include <vector>

#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/video.h"
#include "platform/keys.h"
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
    "O: options, to change keys",
    "*Mouse",
    "Tap items; tap a maze edge",
    "to walk; X quits the level",
    "*Gamepad",
    "Stick or hat: walk, menus",
    "1: choose, 2: quit, 3: options",
};
const int controls_line_count = static_cast<int>(sizeof controls_lines / sizeof controls_lines[0]);

namespace {
// The page's lines: the game's own while the keys are, else the keyboard's
// part names the first key of each action as bound now, two to a line.
std::vector<std::string> page_lines() {
    std::vector<std::string> lines(controls_lines, controls_lines + controls_line_count);
    bool own_keys = true;
    // One line starting with "keys." is enough to count the bindings as changed.
    for (const std::string &l : binding_lines()) own_keys = own_keys && l.compare(0, 5, "keys.") != 0;
    if (own_keys) return lines;
    // Neighbours share a line, so the order sets the layout: 12 actions give 6 lines. The count
    // must stay even, as the inner loop reads actions[i + 1] unchecked.
    const Action actions[] = {Action::up,    Action::down,      Action::left,        Action::right,
                              Action::choose, Action::back,     Action::pause,       Action::sound,
                              Action::volume_up, Action::volume_down, Action::scores, Action::options};
    std::vector<std::string> keys = {"*Keyboard, as bound"};
    for (size_t i = 0; i < sizeof actions / sizeof actions[0]; i += 2) {
        std::string line;
        for (size_t j = i; j < i + 2; ++j) {
            const std::vector<int> k = keys_of(actions[j]);
            // Short names for the volume keys, so that two actions fit a line.
            const char *name = actions[j] == Action::volume_up     ? "Louder"
                               : actions[j] == Action::volume_down ? "Softer"
                                                                   : action_label(actions[j]);
            // Only the first key bound is named; an action without keys shows "-".
            line += std::string(j > i ? "   " : "") + name + ": " +
                    (k.empty() ? "-" : key_label(k[0]));
        }
        keys.push_back(line);
    }
    // The rest of the page (mouse, pad) as it is.
    size_t mouse = 0;
    while (mouse < lines.size() && lines[mouse] != "*Mouse") ++mouse;
    // The search needs the heading's exact text; were it reworded, mouse would reach the end and
    // nothing would be appended.
    keys.insert(keys.end(), lines.begin() + static_cast<long>(mouse), lines.end());
    return keys;
}
}  // namespace

void draw_controls() {
    draw_text_page_heading(panel_picture, "Controls", 14);
    int y = 44;
    const std::vector<std::string> lines = page_lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const char *line = lines[i].c_str();
        const bool heading = line[0] == '*';
        // The first heading stays at y 44. In the default list "*Mouse", at index 8, lands at 44 +
        // 8 * 13 + 4 = 152, before scaling.
        if (heading && i > 0) y += 4;
        small_font.style = heading ? 0 : 1;
        small_font.x = static_cast<float>((heading ? 12 : 18) * scale);
        small_font.y = static_cast<float>(y * scale);
        small_font.Print(heading ? line + 1 : line, 0, 0, 0);
        y += 13;
    }
    small_font.style = 1;
    print_continue_prompt();
    // small_font is shared, so its style is put back to 0 after the prompt.
    small_font.style = 0;
}

void enter_controls() {
    open_text_page(draw_controls, State::controls);
}

void controls_frame() {
    // Input during the fade is not acted on here.
    if (text_page_fading()) return;
    draw_controls();
    if (input.last_key_down > 0 || input.stylus_down) {
        set_state(State::init_intro);
    }
}
