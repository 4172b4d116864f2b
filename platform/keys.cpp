#include "platform/keys.h"

#include <SDL.h>

int device_key_code(int sdl_key) {
    switch (sdl_key) {
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_SPACE: return 13;
    case SDLK_F1: case SDLK_ESCAPE: return 112;
    case SDLK_F2: return 113;
    case SDLK_F3: return 193;
    case SDLK_F4: return 194;
    case SDLK_F5: return 195;
    case SDLK_F6: return 196;
    default: break;
    }
    if (sdl_key >= SDLK_1 && sdl_key <= SDLK_9) return 49 + (sdl_key - SDLK_1);
    if (sdl_key >= SDLK_KP1 && sdl_key <= SDLK_KP9) return 49 + (sdl_key - SDLK_KP1);
    return 255;  // still a key for "press any key", never a game key
}

bool is_fullscreen_key(int sdl_key, int mod) {
    if (sdl_key == SDLK_F11) return true;
    return (sdl_key == SDLK_RETURN || sdl_key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

bool is_window_modifier(int sdl_key) { return sdl_key == SDLK_LALT || sdl_key == SDLK_RALT; }
