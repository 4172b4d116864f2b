// What the web page asks of the game besides keys and taps: the level kept
// when the page is hidden or left, the page's focus and visibility as the
// window's, the gamepad, whether the game takes typed text (and the name
// typed), whether a level is in play, whether its sound plays, and the scale
// of the pictures.
#include <SDL.h>
#include <emscripten.h>

#include "app/rescale.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/save.h"
#include "res/audio.h"
#include "screens/high_scores.h"

extern "C" {
// The level in play saved as the quit dialog's "Yes" saves it; when the page
// goes for good (leaving != 0), a high score being named is kept too, as a
// closed window keeps it. Play goes on if the page comes back.
EMSCRIPTEN_KEEPALIVE void page_leave(int leaving) {
    save_on_quit();
    if (leaving) keep_high_score_on_quit();
}

// The page's focus and visibility, as the window's: without either, play
// stands still.
EMSCRIPTEN_KEEPALIVE void page_focus(int focused, int shown) {
    SDL_Event e = {};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = static_cast<Uint8>(focused ? 1 : 0);
    e.active.state = SDL_APPINPUTFOCUS;
    SDL_PushEvent(&e);
    e.active.gain = static_cast<Uint8>(shown ? 1 : 0);
    e.active.state = SDL_APPACTIVE;
    SDL_PushEvent(&e);
}

// The browser's gamepad as the desktop's joystick 0: kind 0 an axis (-32767
// to 32767), 1 the hat (SDL_HAT_* bits), 2 a button (value 1 pressed).
EMSCRIPTEN_KEEPALIVE void page_pad(int kind, int index, int value) {
    SDL_Event e = {};
    if (kind == 0) {
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = static_cast<Uint8>(index);
        e.jaxis.value = static_cast<Sint16>(value);
    } else if (kind == 1) {
        e.type = SDL_JOYHATMOTION;
        e.jhat.value = static_cast<Uint8>(value);
    } else {
        e.type = value ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.button = static_cast<Uint8>(index);
        e.jbutton.state = value ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

// The game stops for good: another tab plays now.
EMSCRIPTEN_KEEPALIVE void page_stop() { emscripten_pause_main_loop(); }

// 1 while a name is typed: letters are text there, not commands.
EMSCRIPTEN_KEEPALIVE int page_takes_text() { return StateName == "high_score_name" ? 1 : 0; }

// The name as it stands while it is typed, and after: the page offers it
// the next time.
EMSCRIPTEN_KEEPALIVE const char *page_typed_name() { return typed_name.c_str(); }

// 1 while a level is on show with its "X" in the corner.
EMSCRIPTEN_KEEPALIVE int page_in_play() { return StateName == "gra" ? 1 : 0; }

// 1 while the game's music or sounds are on.
EMSCRIPTEN_KEEPALIVE int page_sound_on() { return music_volume > 0 || sound_volume > 0 ? 1 : 0; }

// The scale of the pictures now, and a larger one asked for once its
// pictures are in place (a large screen): taken at a frame that draws its
// picture afresh, as the desktop takes a new scale.
EMSCRIPTEN_KEEPALIVE int page_scale_now() { return scale; }
EMSCRIPTEN_KEEPALIVE void page_scale(int n) { request_scale(n); }
}
