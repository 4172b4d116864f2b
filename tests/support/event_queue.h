// SDL's event queue for tests that drive the event pump with events they
// make themselves, and the events as SDL delivers them.
#pragma once
#include <SDL.h>

#include <gtest/gtest.h>

#include "app/event_pump.h"

// Empties the queue.
inline void drain_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

// Puts one event on the queue; a refused event is a test failure.
inline void push_event(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0) << SDL_GetError(); }

// One poll of the event pump that takes exactly this event.
inline void poll_with(const SDL_Event &e) {
    drain_events();
    push_event(e);
    input_poll();
}

// A key pressed or released, with these modifiers held.
inline SDL_Event key(bool down, SDLKey sym, int mod = KMOD_NONE) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    return e;
}

// The first pad's axis `number` at `value`.
inline SDL_Event axis(int number, int value) {
    SDL_Event e = {};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = static_cast<Uint8>(number);
    e.jaxis.value = static_cast<Sint16>(value);
    return e;
}

// The first pad's hat at `value` (SDL_HAT_*).
inline SDL_Event hat(int value) {
    SDL_Event e = {};
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = static_cast<Uint8>(value);
    return e;
}

// The first pad's button `number` pressed or released.
inline SDL_Event button(int number, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = static_cast<Uint8>(number);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// The left mouse button pressed or released at a point of the display.
inline SDL_Event mouse(bool down, int x, int y) {
    SDL_Event e = {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

// The window gaining (1) or losing (0) the focus or the view named by `state`
// (SDL_APPINPUTFOCUS, SDL_APPACTIVE, ...).
inline SDL_Event active(int gain, int state) {
    SDL_Event e = {};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = static_cast<Uint8>(gain);
    e.active.state = static_cast<Uint8>(state);
    return e;
}

// The window resized to w x h.
inline SDL_Event resize(int w, int h) {
    SDL_Event e = {};
    e.type = SDL_VIDEORESIZE;
    e.resize.w = w;
    e.resize.h = h;
    return e;
}

// The window, or a part of it, to be drawn again (shown after being covered).
inline SDL_Event expose() {
    SDL_Event e = {};
    e.type = SDL_VIDEOEXPOSE;
    return e;
}
