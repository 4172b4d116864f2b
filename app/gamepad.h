// The gamepad: the joystick's hat or first two axes are its four directions,
// and each direction and button does what the desktop's bindings say
// (platform/keys.h: the first button chooses, the second is the first soft
// key, every other button the second soft key). Each change becomes a press
// or release of that action, the same in every layout as the keyboard's, and
// goes through the same hold-off as the keys do.
#pragma once

// Axis values beyond pad_press from the centre press a direction; it is
// released when the axis comes back within pad_release (the dead zone).
constexpr int pad_press = 16000;
constexpr int pad_release = 8000;

void pad_axis(int axis, int value);
void pad_hat(int value);  // SDL_HAT_* bits
void pad_button(int button, bool down);
// Forgets which directions and buttons are held, without any key events.
void pad_reset();

// The pad's device. SDL 1.2 tells of no pad plugged in or pulled out, so the
// poll looks again: while none is open, for a new one at most every
// pad_look_ms; while one is open, whether it is still there as often. One
// that goes away lets go of what it held, and the keyboard plays on with a
// notice.
constexpr unsigned pad_look_ms = 2000;
bool pad_is_open();
// Called by every poll with the time in milliseconds.
void pad_watch(unsigned now_ms);
// Closes the pad, for the end of the run.
void pad_close();
// How pads are found; SDL's joystick functions unless a test puts its own.
struct PadDevices {
    int (*count)();      // pads there now, looking afresh
    bool (*open)();      // opens the first; false when it cannot be opened
    bool (*present)();   // whether the open pad is still there
    void (*close)();
};
// An empty set puts SDL's back.
void set_pad_devices(const PadDevices &devices);
