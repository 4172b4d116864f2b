#include "app/comforts.h"

#include "app/event_pump.h"
#include "app/input.h"
#include "app/preferences.h"
#include "app/rescale.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/round.h"
#include "game/save.h"
#include "gfx/video.h"
#include "screens/high_scores.h"
#include "screens/options.h"

void keep_on_close() {
    if (input.quit != 1 || !running) return;
    // The options page over the pause stands for the level under it.
    if (current_state() == State::options && options_over_play()) set_state(State::play);
    save_on_quit();
    keep_high_score_on_quit();
    running = false;
}

void comfort_keys() {
    // Pause works in live play only, never under the quit dialog; the same key goes on.
    if (current_state() == State::play && play_is_live() && !quit_dialog_open && take_key(key_pause))
        set_play_paused(!play_paused);
    // The high scores from the main menu once it is live and nothing is chosen.
    if (current_state() == State::intro && substate == "intro" && menu_cursor < 10 && take_key(key_scores)) {
        high_score_new = -1;
        enter_high_scores();
    }
    // The options page from the main menu, and from the pause (its key or a tap on its line).
    const bool in_menu = current_state() == State::intro && substate == "intro" && menu_cursor < 10;
    const bool in_pause = current_state() == State::play && play_is_live() && play_paused && !quit_dialog_open;
    if ((in_menu || in_pause) && (take_key(key_options) || (in_pause && pause_options_tapped()))) {
        clear_stylus();
        enter_options(in_menu ? State::init_intro : State::play);
    }
    if (desktop_request.switch_screen) {
        desktop_request.switch_screen = false;
        if (!switch_fullscreen()) lose_display();
        preferences.fullscreen = screen_is_fullscreen();
        write_preferences();
    }
    if (desktop_request.window_scale >= 0) {
        set_window_scale_option(desktop_request.window_scale);
        desktop_request.window_scale = -1;
    }
}

void set_window_scale_option(int n) {
    if (n < 0 || n > 4 || (n > 0 && !has_scale(n))) return;
    preferences.scale = n;
    write_preferences();
    ScaleChoice choice = n == 0 ? choose_scale(0, desktop_width(), desktop_height(), false) : ScaleChoice{n, 1};
    if (choice.scale < 1 || !has_scale(choice.scale)) return;
    if (screen_is_fullscreen()) {
        set_window_scale(choice.scale, choice.zoom);
        return;
    }
    // The window takes the picture's size at once; the picture its scale at the next frame.
    request_scale(choice.scale);
    if (config_scale < 1) return;
    const int w = config_width * choice.scale / config_scale * choice.zoom;
    const int h = config_height * choice.scale / config_scale * choice.zoom;
    set_window_size(w, h);
    if (!video_resized(w, h)) lose_display();
}
