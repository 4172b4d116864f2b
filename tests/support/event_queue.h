// SDL's event queue for tests that drive the event pump with events they
// make themselves.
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
