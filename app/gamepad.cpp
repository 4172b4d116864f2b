#include "app/gamepad.h"

#include <SDL.h>

#include <dirent.h>

#include <bitset>
#include <cstring>
#include <map>

#include "app/desktop_input.h"
#include "app/input.h"
#include "app/sound_keys.h"
#include "app/states.h"
#include "platform/error_output.h"

namespace {
// The directions as bits, in the order of PadDirection.
enum : unsigned { dir_left = 1, dir_right = 2, dir_up = 4, dir_down = 8 };

int axis_state[2];        // -1, 0 or 1 for the x and y axes
unsigned axis_dirs = 0;   // directions the axes hold
unsigned hat_dirs = 0;    // directions the hat holds
unsigned held_dirs = 0;   // their union, as the game was told
std::bitset<256> buttons; // buttons held
std::bitset<256> captured;  // held buttons the options page took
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
    // Axes 0 and 1 are the first stick, 2 and 3 the second; the bindings say
    // which of them walks (the hat and the first stick unless told otherwise).
    const bool second = pad_walk == PadWalk::stick2;
    if (pad_walk == PadWalk::hat) return;
    if (second) axis -= 2;
    if (axis < 0 || axis > 1) return;  // further axes are triggers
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
    if (pad_walk == PadWalk::stick1 || pad_walk == PadWalk::stick2) return;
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
    if (down && capture.waiting && capture.pad) {
        // The options page takes this button for a binding; its release then does nothing.
        capture.got = button;
        capture.waiting = false;
        captured.set(button);
        return;
    }
    if (!down && captured[button]) {
        captured.reset(button);
        return;
    }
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
    captured.reset();
    button_holds.clear();
}

namespace {
SDL_Joystick *joystick = nullptr;

int sdl_count() {
    // SDL 1.2 counts its pads once, when the joystick subsystem starts:
    // starting it again looks afresh.
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    return SDL_NumJoysticks();
}

// Linux lists each joystick device under /sys/class/input as jsN: how many
// there are now, or -1 where there is no such folder.
int js_devices() {
    DIR *dir = opendir("/sys/class/input");
    if (!dir) return -1;
    int n = 0;
    while (dirent *e = readdir(dir))
        if (std::strncmp(e->d_name, "js", 2) == 0) ++n;
    closedir(dir);
    return n;
}
int js_at_open = 0;  // those listed when the pad was opened

bool sdl_open() {
    joystick = SDL_JoystickOpen(0);
    if (!joystick) {
        report("Couldn't open joystick 0: %s\n", SDL_GetError());
        return false;
    }
    SDL_JoystickEventState(SDL_ENABLE);
    js_at_open = js_devices();
    return true;
}

// A pad counts as pulled out when fewer joystick devices are listed than at
// its opening. Where none were listed (no such folder, or SDL found the pad
// another way) it cannot be told, and the pad counts as there.
bool sdl_present() { return js_at_open <= 0 || js_devices() >= js_at_open; }

void sdl_close() {
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
}

PadDevices devices = {sdl_count, sdl_open, sdl_present, sdl_close};
bool open_now = false;
bool looked = false;
unsigned last_look = 0;

// Lets go of every direction and button the pad held, as releases.
void release_all() {
    pad_hat(0);
    for (int axis = 0; axis < 4; axis++) pad_axis(axis, 0);
    for (int b = 0; b < static_cast<int>(buttons.size()); b++)
        if (buttons[b]) pad_button(b, false);
    pad_reset();
}
}  // namespace

bool pad_is_open() { return open_now; }

void pad_watch(unsigned now_ms) {
#ifdef __EMSCRIPTEN__
    // The web page hands the browser's gamepad to the game as events of its own.
    (void)now_ms;
    return;
#endif
    if (looked && now_ms - last_look < pad_look_ms) return;
    const bool first = !looked;
    looked = true;
    last_look = now_ms;
    if (!open_now) {
        if (devices.count() > 0 && devices.open()) {
            open_now = true;
            if (!first && current_state() != State::none) {
                sound_notice = "Pad found";
                sound_notice_frames = fps * 2;
            }
        }
        return;
    }
    if (!devices.present()) {
        release_all();
        devices.close();
        open_now = false;
        sound_notice = "Pad gone: the keyboard plays";
        sound_notice_frames = fps * 2;
    }
}

void pad_close() {
    if (open_now) devices.close();
    open_now = false;
    looked = false;
}

void set_pad_devices(const PadDevices &d) {
    pad_close();
    devices = d.count ? d : PadDevices{sdl_count, sdl_open, sdl_present, sdl_close};
}
