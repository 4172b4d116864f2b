#include "app/event_pump.h"

#include <SDL.h>

#include <cstdint>

#include "app/automation.h"
#include "app/desktop_input.h"
#include "app/gamepad.h"
#include "app/input.h"
#include "app/replay.h"
#include "app/rescale.h"
#include "gfx/video.h"

namespace {
bool lost = false;

// Presses of keys and mouse buttons reach only a shown window that has the
// input, whatever the desktop said before: without a window manager the
// focus is never handed back after the window was hidden.
void took_input() { input_focus = window_active = true; }

// Feeds one event of input into the record.
void input_event_from(const SDL_Event &event);

// The joystick's axes as the queue last gave them: a moving stick sends a
// stream of axis events, of which only the newest value of each axis counts.
void take_axes(const SDL_Event &first) {
    int value[4] = {0, 0, 0, 0};
    bool moved[4] = {false, false, false, false};
    auto note = [&](const SDL_JoyAxisEvent &e) {
        if (e.which == 0 && e.axis < 4) {
            value[e.axis] = e.value;
            moved[e.axis] = true;
        }
    };
    note(first.jaxis);
    SDL_Event more[32];
    int n;
    while ((n = SDL_PeepEvents(more, 32, SDL_GETEVENT, SDL_JOYAXISMOTIONMASK)) > 0)
        for (int i = 0; i < n; i++) note(more[i].jaxis);
    for (int axis = 0; axis < 4; axis++)
        if (moved[axis]) pad_axis(axis, value[axis]);
}

// Events about the window rather than input: handled as they come, so that
// they never hold back the frame's one event. A burst of resizes while the
// window is dragged sets the display once, at the last size.
struct WindowEvents {
    bool resized = false;
    int w = 0, h = 0;
    bool exposed = false;
};
bool window_event(const SDL_Event &event, WindowEvents *pending) {
    switch (event.type) {
    case SDL_ACTIVEEVENT:
        if (event.active.state & SDL_APPINPUTFOCUS) input_focus = event.active.gain != 0;
        if (event.active.state & SDL_APPACTIVE) window_active = event.active.gain != 0;
        return true;
    case SDL_VIDEORESIZE:
        pending->resized = true;
        pending->w = event.resize.w;
        pending->h = event.resize.h;
        return true;
    case SDL_VIDEOEXPOSE:
        pending->exposed = true;
        return true;
    case SDL_MOUSEMOTION:     // the stylus is read from the buttons alone
    case SDL_JOYBALLMOTION:
    case SDL_SYSWMEVENT:
        return true;
    default:
        return false;
    }
}
}  // namespace

void event_pump_reset() {
    // What the game never reads is not queued at all: mouse motion would
    // fill SDL's queue of 127 events within a second of pointer movement and
    // push out key presses and releases.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYBALLMOTION, SDL_IGNORE);
    pad_reset();
    desktop_input_reset();
}

bool display_lost() { return lost; }

void lose_display() { lost = true; }

void input_poll() {
    script_before_poll();
    input_tick();
    desktop_input_tick();
    pad_watch(SDL_GetTicks());

    // At most one event of input a frame, as the game reads its input;
    // window events on the way are handled and do not count.
    SDL_Event event;
    WindowEvents pending;
    bool got = false;
    while (!got && SDL_PollEvent(&event)) got = !window_event(event, &pending);
    if (pending.resized && !video_resized(pending.w, pending.h)) lost = true;
    if (pending.resized) window_resized(pending.w, pending.h);  // a picture that no longer fits takes a smaller scale
    if (pending.exposed && !pending.resized) video_exposed();
    // A replay playing takes its own input; the player's only steers it.
    if (got && replay_active()) replay_control(event);
    else if (got) input_event_from(event);
    feed_replay_pass();
}

namespace {
void input_event_from(const SDL_Event &event) {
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
    case SDL_KEYDOWN:
        // The keys go through the desktop's bindings; the window switch and the
        // Alt keys belong to the desktop, never to the game.
        took_input();
        if (!desktop_key(true, event.key.keysym.sym, event.key.keysym.mod)) lost = true;
        break;
    case SDL_KEYUP:
        desktop_key(false, event.key.keysym.sym, event.key.keysym.mod);
        break;
    case SDL_JOYAXISMOTION:
        take_axes(event);
        break;
    case SDL_JOYHATMOTION:
        if (event.jhat.which == 0 && event.jhat.hat == 0) pad_hat(event.jhat.value);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (event.jbutton.which == 0) pad_button(event.jbutton.button, event.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_USEREVENT: {
        // Scripted keys carry the handheld's device code itself, scripted taps
        // the picture position. A script's named keys come as key events.
        const int a = static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1));
        const int b = static_cast<int>(reinterpret_cast<intptr_t>(event.user.data2));
        switch (event.user.code) {
        case scripted_key_down: input_event(InputEvent::key_down, a, 0); break;
        case scripted_key_up: input_event(InputEvent::key_up, a, 0); break;
        case scripted_stylus_down:
            took_input();
            input_event(InputEvent::stylus_down, a, b);
            break;
        case scripted_stylus_up: input_event(InputEvent::stylus_up, a, b); break;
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
}  // namespace
