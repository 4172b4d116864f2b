// The options page: the music's and the effects' volume, sound on or off,
// full screen and the window's scale, early turns, and the keys and the pad's
// buttons, each kept in the preferences as it changes. Opened from the main
// menu and from the pause; worked by keys, pad, mouse and touch.
#pragma once
#include <string>

#include "app/states.h"

// Opens the page; Back returns to `back_to`: State::init_intro (the main
// menu) or State::play (the pause, which still holds).
void enter_options(State back_to);
void options_frame();
// True while the page is open over the pause of a level in play.
bool options_over_play();

// The sound levels as they are now, into the preferences and written.
void keep_sound_levels();

// The part of the page shown: the main list, the keys, the pad.
enum class OptionsPart { main, keys, pad };
extern OptionsPart options_part;
extern int options_line;            // the highlighted line of that part
extern std::string options_notice;  // shown for a while in place of the heading

// What the page asks of the desktop, done by the program's top before the
// next frame: switching between window and full screen, and the window's
// scale (0 fitted to the desktop, 1-4; -1 nothing asked).
struct DesktopRequest {
    bool switch_screen = false;
    int window_scale = -1;
};
extern DesktopRequest desktop_request;

// The height of one line of the page, in design pixels: every line is a tap
// target this high across the whole width.
constexpr int options_line_height = 20;
// The first line's top, in design pixels.
constexpr int options_top = 40;
