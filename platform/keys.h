#pragma once
// Translates a desktop key symbol (an SDLKey value) into the handheld's
// device key code that map_key understands; unknown keys give 255.
int device_key_code(int sdl_key);
