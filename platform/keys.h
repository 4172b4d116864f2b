#pragma once
// Translates a desktop key symbol (an SDLKey value) into the handheld's
// device key code that map_key understands; unknown keys give 255.
int device_key_code(int sdl_key);
// True for the keys that switch between window and full screen: F11, and
// Return or keypad Enter with either Alt key held (`mod` is SDL's modifier state).
bool is_fullscreen_key(int sdl_key, int mod);
// True for the Alt keys, which only make up the switch and never reach the game.
bool is_window_modifier(int sdl_key);
