#include "app/gamepad.h"

#include <SDL.h>

#include <bitset>

#include "app/input.h"

namespace {
// The game keys the pad presses: left, right, up, down; action; the soft keys.
// Like the keyboard's, they are the same in every layout (desktop_key).
constexpr int dir_codes[4] = {key_left, key_right, key_up, key_down};
constexpr int action_code = key_action, soft1_code = key_soft1, soft2_code = key_soft2;
enum : unsigned { dir_left = 1, dir_right = 2, dir_up = 4, dir_down = 8 };

int axis_state[2];        // -1, 0 or 1 for the x and y axes
unsigned axis_dirs = 0;   // directions the axes hold
unsigned hat_dirs = 0;    // directions the hat holds
unsigned held_dirs = 0;   // their union, as the game was told
std::bitset<256> buttons; // buttons held
int other_buttons = 0;    // held buttons from the third on, which share one key

void press(int code) {
    // A window in the background takes no presses; releases always pass.
    if (!input_focus || !window_active) return;
    input_event(InputEvent::key_down, code, 0);
}

void release(int code) { input_event(InputEvent::key_up, code, 0); }

void update_dirs() {
    const unsigned now = axis_dirs | hat_dirs;
    const unsigned gone = held_dirs & ~now, added = now & ~held_dirs;
    held_dirs = now;
    // Releases first: a release ends a running hold-off, so a press that
    // comes with it is taken.
    for (int i = 0; i < 4; i++)
        if (gone & (1u << i)) release(dir_codes[i]);
    for (int i = 0; i < 4; i++)
        if (added & (1u << i)) press(dir_codes[i]);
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
    if (button < 2) {
        const int code = button == 0 ? action_code : soft1_code;
        if (down)
            press(code);
        else
            release(code);
        return;
    }
    other_buttons += down ? 1 : -1;
    if (down && other_buttons == 1) press(soft2_code);
    if (!down && other_buttons == 0) release(soft2_code);
}

void pad_reset() {
    axis_state[0] = axis_state[1] = 0;
    axis_dirs = hat_dirs = held_dirs = 0;
    buttons.reset();
    other_buttons = 0;
}
