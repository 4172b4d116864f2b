#include "app/event_pump.h"

#include <SDL.h>

#include <cstdint>

#include "app/automation.h"
#include "app/gamepad.h"
#include "app/input.h"
#include "gfx/video.h"
#include "platform/keys.h"

namespace {
int swallowed_key = 0;  // the Return key that switched the window; its release is dropped too
bool lost = false;

// Presses of keys and mouse buttons reach only a shown window that has the
// input, whatever the desktop said before: without a window manager the
// focus is never handed back after the window was hidden.
void took_input() { input_focus = window_active = true; }
}  // namespace

void event_pump_reset() {
    pad_reset();
    swallowed_key = 0;
}

bool display_lost() { return lost; }

void input_poll() {
    script_before_poll();
    input_tick();

    SDL_Event event;
    if (!SDL_PollEvent(&event)) return;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
        // The mouse is on the display; the stylus touches the picture. A
        // press on the black around the picture touches nothing.
        took_input();
        int x, y;
        if (display_point(event.button.x, event.button.y, &x, &y)) input_event(InputEvent::stylus_down, x, y);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        int x = 0, y = 0;
        display_point(event.button.x, event.button.y, &x, &y);
        input_event(InputEvent::stylus_up, x, y);  // a release always lifts the stylus
        break;
    }
    case SDL_VIDEORESIZE:
        if (!video_resized(event.resize.w, event.resize.h)) lost = true;
        break;
    case SDL_VIDEOEXPOSE:
        video_exposed();
        break;
    case SDL_KEYDOWN: {
        // The window switch and the Alt keys belong to the desktop, never to the game.
        const int sym = event.key.keysym.sym;
        took_input();
        if (is_fullscreen_key(sym, event.key.keysym.mod)) {
            if (sym != SDLK_F11) swallowed_key = sym;
            if (!toggle_fullscreen()) lost = true;
        } else if (!is_window_modifier(sym)) {
            input_event(InputEvent::key_down, desktop_key(device_key_code(sym)), 0);
        }
        break;
    }
    case SDL_KEYUP: {
        const int sym = event.key.keysym.sym;
        if (swallowed_key != 0 && sym == swallowed_key) {
            swallowed_key = 0;
        } else if (sym != SDLK_F11 && !is_window_modifier(sym)) {
            input_event(InputEvent::key_up, desktop_key(device_key_code(sym)), 0);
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
    case SDL_USEREVENT: {
        // Scripted keys carry the device code itself, scripted taps the
        // picture position.
        const int a = static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1));
        const int b = static_cast<int>(reinterpret_cast<intptr_t>(event.user.data2));
        switch (event.user.code) {
        case 1: input_event(InputEvent::key_down, a, 0); break;
        case 2: input_event(InputEvent::key_up, a, 0); break;
        case 3:
            took_input();
            input_event(InputEvent::stylus_down, a, b);
            break;
        case 4: input_event(InputEvent::stylus_up, a, b); break;
        default: break;
        }
        break;
    }
    case SDL_QUIT:
        input.quit = 1;
        break;
    default:
        break;
    }
}
