#include "app/input.h"

#include <SDL.h>

#include <cstring>

#include "app/automation.h"
#include "app/frame_timer.h"
#include "app/gamepad.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/video.h"
#include "platform/keys.h"

InputState input;
bool input_focus = true;
bool window_active = true;

namespace {
int swallowed_key = 0;  // the Return key that switched the window; its release is dropped too

// Presses of keys and mouse buttons reach only a shown window that has the
// input, whatever the desktop said before: without a window manager the
// focus is never handed back after the window was hidden.
void took_input() { input_focus = window_active = true; }
}

void input_reset() {
    std::memset(&input, 0, sizeof input);
    input.hold_off_frames = static_cast<int32_t>(static_cast<unsigned>(rate()) >> 1);
    pad_reset();
    swallowed_key = 0;
}

bool play_frozen() { return (!input_focus || !window_active) && StateName == "gra"; }

int key_pressed(int code) {
    if (input.hold_off > 0 || code < 0 || code >= 1000) return 0;
    return input.keys[code];
}

bool confirm_pressed() {
    // One frame with several confirm keys held counts as one confirmation.
    return key_pressed(key_action) || key_pressed(key_soft1) || key_pressed(key_soft2) ||
           key_pressed(key_app1) || key_pressed(key_app2) || key_pressed(key_app3) ||
           key_pressed(key_app4);
}

void hold_input() { input.hold_off = input.hold_off_frames; }

void clear_keys() {
    std::memset(input.keys, 0, sizeof input.keys);
    input.last_key_down = 0;
}

void clear_stylus() {
    input.press_x = input.press_y = 0;
    input.click_x = input.click_y = 0;
    input.stylus_down = 0;
}

int map_key(int code) {
    enum { standard, portrait_device, landscape_device } map = standard;
    if (landscape && screen_height < screen_width && rotate_keys == 1)
        map = landscape_device;
    else if (!landscape && screen_height < screen_width)
        map = portrait_device;

    if (map != standard) {
        // Rotated layouts translate only the four direction keys.
        static const int portrait[4] = {key_up, key_right, key_down, key_left};
        static const int landscape_map[4] = {key_down, key_left, key_up, key_right};
        if (code >= 37 && code <= 40)
            return map == portrait_device ? portrait[code - 37] : landscape_map[code - 37];
        return code;
    }
    switch (code) {
    case 37: case 52: return key_left;
    case 38: case 50: return key_up;
    case 39: case 54: return key_right;
    case 40: case 56: return key_down;
    case 13: case 53: return key_action;
    case 49: case 193: return key_app1;
    case 55: case 194: return key_app2;
    case 51: case 195: return key_app3;
    case 57: case 196: return key_app4;
    case 112: return key_soft1;
    case 113: return key_soft2;
    default: return code;
    }
}

void input_event(InputEvent type, int a, int b) {
    switch (type) {
    case InputEvent::stylus_down:
        if (input.hold_off != 0) return;
        input.press_x = input.click_x = a;
        input.press_y = input.click_y = b;
        input.stylus_down = 1;
        break;
    case InputEvent::stylus_up:
        clear_stylus();
        input.hold_off = 0;
        break;
    case InputEvent::key_down: {
        if (input.hold_off != 0) return;
        int code = map_key(a);
        input.last_key_down = code;
        if (code >= 0 && code < 1000) input.keys[code] = 1;
        break;
    }
    case InputEvent::key_up: {
        int code = map_key(a);
        input.last_key_up = code;
        if (code >= 0 && code < 1000) input.keys[code] = 0;
        input.hold_off = 0;
        break;
    }
    }
}

void input_poll() {
    script_before_poll();

    if (input.hold_off > 0) input.hold_off--;
    if (input.hold_off == 0 && input.stylus_down == 1) {
        // A held stylus clicks again each time a hold-off ends.
        input.click_x = input.press_x;
        input.click_y = input.press_y;
        hold_input();
    }

    SDL_Event event;
    if (!SDL_PollEvent(&event)) return;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        took_input();
        input_event(InputEvent::stylus_down, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        input_event(InputEvent::stylus_up, event.button.x, event.button.y);
        break;
    case SDL_KEYDOWN: {
        // The window switch and the Alt keys belong to the desktop, never to the game.
        const int sym = event.key.keysym.sym;
        took_input();
        if (is_fullscreen_key(sym, event.key.keysym.mod)) {
            if (sym != SDLK_F11) swallowed_key = sym;
            toggle_fullscreen();
        } else if (!is_window_modifier(sym)) {
            input_event(InputEvent::key_down, device_key_code(sym), 0);
        }
        break;
    }
    case SDL_KEYUP: {
        const int sym = event.key.keysym.sym;
        if (swallowed_key != 0 && sym == swallowed_key) {
            swallowed_key = 0;
        } else if (sym != SDLK_F11 && !is_window_modifier(sym)) {
            input_event(InputEvent::key_up, device_key_code(sym), 0);
        }
        break;
    }
    case SDL_JOYAXISMOTION:
        if (event.jaxis.which == 0) pad_axis(event.jaxis.axis, event.jaxis.value);
        break;
    case SDL_JOYHATMOTION:
        if (event.jhat.which == 0 && event.jhat.hat == 0) pad_hat(event.jhat.value);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (event.jbutton.which == 0) pad_button(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_ACTIVEEVENT:
        if (event.active.state & SDL_APPINPUTFOCUS) input_focus = event.active.gain != 0;
        if (event.active.state & SDL_APPACTIVE) window_active = event.active.gain != 0;
        break;
    case SDL_USEREVENT:
        // Scripted keys carry the device code itself.
        input_event(event.user.code == 1 ? InputEvent::key_down : InputEvent::key_up,
                    static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1)), 0);
        break;
    case SDL_QUIT:
        input.quit = 1;
        break;
    default:
        break;
    }
}
