#pragma once
// Translates a desktop key symbol (an SDLKey value) into the handheld's
// device key code that map_key understands; unknown keys give 255. Beyond
// the handheld's keys: letters 65-90, 0 is 48, Space 32, Escape 27,
// Backspace 8, Pause 19, the + keys 187 and the - keys 189.
int device_key_code(int sdl_key);
// What a key types into a name: a letter (a capital with Shift or Caps
// Lock), a digit, a space, or 8, 13, 27 for Backspace, Return and Escape;
// 0 for any other key.
int typed_character_of(int sdl_key, int mod);
// True for the keys that switch between window and full screen: F11, and
// Return or keypad Enter with either Alt key held (`mod` is SDL's modifier state).
bool is_fullscreen_key(int sdl_key, int mod);
// True for the Alt keys, which only make up the switch and never reach the game.
bool is_window_modifier(int sdl_key);
