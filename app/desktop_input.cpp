#include "app/desktop_input.h"

#include <SDL.h>

#include "app/input.h"
#include "app/rescale.h"

namespace {
// What each key's press gave the game: the game key it holds, dropped for a
// key that never reaches the game, or unknown when its press was not seen.
constexpr int unknown = 0, dropped = -1;
int held[SDLK_LAST];
bool through_switch[SDLK_LAST];  // held at the last switch
bool waiting[SDLK_LAST];         // let go within the grace polls after it
int grace = 0;                   // polls left in which a release of such a key waits

int game_key_of(Action action) {
    switch (action) {
    case Action::left: return key_left;
    case Action::right: return key_right;
    case Action::up: return key_up;
    case Action::down: return key_down;
    case Action::choose: return key_action;
    case Action::back: return key_back;
    case Action::pause: return key_pause;
    case Action::sound: return key_mute;
    case Action::volume_up: return key_louder;
    case Action::volume_down: return key_softer;
    case Action::scores: return key_scores;
    case Action::options: return key_options;
    case Action::soft1: return key_soft1;
    case Action::soft2: return key_soft2;
    case Action::app1: return key_app1;
    case Action::app2: return key_app2;
    case Action::app3: return key_app3;
    case Action::app4: return key_app4;
    case Action::none: case Action::full_screen: case Action::ignore: break;
    }
    return 0;
}

bool switch_window() {
    for (int k = 0; k < SDLK_LAST; k++) through_switch[k] = held[k] > 0;
    grace = switch_grace_polls;
    return switch_fullscreen();
}

void release(int sdl_key) {
    const int code = held[sdl_key];
    held[sdl_key] = unknown;
    waiting[sdl_key] = through_switch[sdl_key] = false;
    if (code > 0) input_event(InputEvent::game_key_up, code, 0);
}
}  // namespace

bool desktop_key(bool down, int sdl_key, int mod) {
    if (sdl_key <= 0 || sdl_key >= SDLK_LAST) return true;
    if (!down) {
        if (held[sdl_key] == unknown) {
            // A key pressed before the game saw it: let go of what it stands for.
            const Action action = action_of_key(sdl_key, 0);
            if (action == Action::full_screen || action == Action::ignore) return true;
            const int code = action == Action::none ? plain_key_code(sdl_key) : game_key_of(action);
            input_event(InputEvent::game_key_up, code, 0);
        } else if (grace > 0 && through_switch[sdl_key]) {
            waiting[sdl_key] = true;
        } else {
            release(sdl_key);
        }
        return true;
    }
    waiting[sdl_key] = through_switch[sdl_key] = false;
    if (capture.waiting && !capture.pad) {
        // The options page takes this key for a binding; it does nothing else.
        capture.got = sdl_key;
        capture.waiting = false;
        held[sdl_key] = dropped;
        return true;
    }
    const Action action = action_of_key(sdl_key, mod);
    if (action == Action::full_screen || action == Action::ignore) {
        held[sdl_key] = dropped;
        return action == Action::ignore || switch_window();
    }
    const int code = action == Action::none ? plain_key_code(sdl_key) : game_key_of(action);
    held[sdl_key] = code;
    input_event(InputEvent::game_key_down, code, typed_character_of(sdl_key, mod));
    return true;
}

bool desktop_action(Action action, bool down) {
    if (action == Action::full_screen) return !down || switch_window();
    const int code = game_key_of(action);
    if (code > 0) input_event(down ? InputEvent::game_key_down : InputEvent::game_key_up, code, 0);
    return true;
}

void desktop_input_tick() {
    if (grace == 0 || --grace > 0) return;
    // The keyboard's own state is back by now: a key still down stays held.
    const Uint8 *keyboard = SDL_GetKeyState(nullptr);
    for (int k = 0; k < SDLK_LAST; k++) {
        if (waiting[k] && !keyboard[k]) release(k);
        waiting[k] = through_switch[k] = false;
    }
}

void desktop_input_reset() {
    for (int k = 0; k < SDLK_LAST; k++) {
        held[k] = unknown;
        waiting[k] = through_switch[k] = false;
    }
    grace = 0;
}
