// The gamepad as keys: the joystick's hat or first two axes give the four
// direction keys, its first button the action key, its second button the
// first soft key and every other button the second soft key. Each change
// becomes a key press or release of those game keys, the same in every layout
// as the keyboard's, and goes through the same hold-off as the keys do.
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
