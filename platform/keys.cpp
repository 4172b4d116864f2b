/*
 * Turns SDL key symbols and modifier bits into what the game works with: a device key code, a
 * typed character, or a yes or no for the keys that belong to the window. The functions keep no
 * state and do not call each other, so one key press can be put to them in any order.
 */
#include "platform/keys.h"

#include <SDL.h>

int device_key_code(int sdl_key) {
    switch (sdl_key) {
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_SPACE: return 32;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_PAUSE: return 19;
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: return 187;
    case SDLK_MINUS: case SDLK_KP_MINUS: return 189;
    case SDLK_F1: return 112;
    case SDLK_F2: return 113;
    case SDLK_F3: return 193;
    case SDLK_F4: return 194;
    case SDLK_F5: return 195;
    case SDLK_F6: return 196;
    default: break;
    }
    // The top row and the keypad give the same codes: SDLK_5 and SDLK_KP5 both give 49 + 4 = 53.
    if (sdl_key >= SDLK_1 && sdl_key <= SDLK_9) return 49 + (sdl_key - SDLK_1);
    if (sdl_key >= SDLK_KP1 && sdl_key <= SDLK_KP9) return 49 + (sdl_key - SDLK_KP1);
    if (sdl_key == SDLK_0 || sdl_key == SDLK_KP0) return 48;
    // Letters as the capitals' codes, as the handheld's keyboards send them.
    if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) return 65 + (sdl_key - SDLK_a);
    return 255;  // still a key for "press any key", never a game key
}

int typed_character_of(int sdl_key, int mod) {
    if (sdl_key >= SDLK_a && sdl_key <= SDLK_z) {
        // Shift and Caps Lock cancel each other out: either one alone gives 'A', both together
        // give 'a'.
        const bool capital = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        return (capital ? 'A' : 'a') + (sdl_key - SDLK_a);
    }
    // mod is not looked at for digits, so Shift with 1 still types 1.
    if (sdl_key >= SDLK_0 && sdl_key <= SDLK_9) return '0' + (sdl_key - SDLK_0);
    if (sdl_key >= SDLK_KP0 && sdl_key <= SDLK_KP9) return '0' + (sdl_key - SDLK_KP0);
    switch (sdl_key) {
    case SDLK_SPACE: return ' ';
    case SDLK_BACKSPACE: return 8;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: return 0;
    }
}

bool is_fullscreen_key(int sdl_key, int mod) {
    if (sdl_key == SDLK_F11) return true;
    return (sdl_key == SDLK_RETURN || sdl_key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

bool is_window_modifier(int sdl_key) { return sdl_key == SDLK_LALT || sdl_key == SDLK_RALT; }
