#include "app/gamepad.h"

#include <SDL.h>

#include <bitset>
#include <map>

#include "app/desktop_input.h"
#include "app/input.h"

namespace {
// The directions as bits, in the order of PadDirection.
enum : unsigned { dir_left = 1, dir_right = 2, dir_up = 4, dir_down = 8 };

int axis_state[2];        // -1, 0 or 1 for the x and y axes
unsigned axis_dirs = 0;   // directions the axes hold
unsigned hat_dirs = 0;    // directions the hat holds
unsigned held_dirs = 0;   // their union, as the game was told
std::bitset<256> buttons; // buttons held
std::map<Action, int> button_holds;  // held buttons per action: buttons that share one act as one

void press(Action action) {
    // A window in the background takes no presses; releases always pass.
    if (!input_focus || !window_active) return;
    desktop_action(action, true);
}

void release(Action action) { desktop_action(action, false); }

void update_dirs() {
    const unsigned now = axis_dirs | hat_dirs;
    const unsigned gone = held_dirs & ~now, added = now & ~held_dirs;
    held_dirs = now;
    // Releases first: a release ends a running hold-off, so a press that
    // comes with it is taken.
    for (int i = 0; i < 4; i++)
        if (gone & (1u << i)) release(action_of_pad_direction(i));
    for (int i = 0; i < 4; i++)
        if (added & (1u << i)) press(action_of_pad_direction(i));
}
}  // namespace

void pad_axis(int axis, int value) {
    if (axis < 0 || axis > 1) return;  // further axes are triggers or a second stick
    const int s = axis_state[axis];
    int next = 0;
    if (value >= pad_press)
        next = 1;
    else if (value <= -pad_press)
        next = -1;
    else if (s == 1 && value > pad_release)
        next = 1;
    else if (s == -1 && value < -pad_release)
        next = -1;
    if (next == s) return;
    axis_state[axis] = next;
    const unsigned negative = axis == 0 ? dir_left : dir_up;
    const unsigned positive = axis == 0 ? dir_right : dir_down;
    axis_dirs &= ~(negative | positive);
    if (next < 0) axis_dirs |= negative;
    if (next > 0) axis_dirs |= positive;
    update_dirs();
}

void pad_hat(int value) {
    hat_dirs = 0;
    if (value & SDL_HAT_LEFT) hat_dirs |= dir_left;
    if (value & SDL_HAT_RIGHT) hat_dirs |= dir_right;
    if (value & SDL_HAT_UP) hat_dirs |= dir_up;
    if (value & SDL_HAT_DOWN) hat_dirs |= dir_down;
    update_dirs();
}

void pad_button(int button, bool down) {
    if (button < 0 || button >= static_cast<int>(buttons.size()) || buttons[button] == down) return;
    buttons[button] = down;
    const Action action = action_of_pad_button(button);
    int &holds = button_holds[action];
    holds += down ? 1 : -1;
    if (down && holds == 1) press(action);
    if (!down && holds == 0) release(action);
}

void pad_reset() {
    axis_state[0] = axis_state[1] = 0;
    axis_dirs = hat_dirs = held_dirs = 0;
    buttons.reset();
    button_holds.clear();
}
