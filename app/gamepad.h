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
