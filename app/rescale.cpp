#include "app/rescale.h"

#include <cmath>

#include "app/input.h"
#include "app/loop.h"
#include "app/settings.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/player.h"
#include "gfx/fade.h"
#include "gfx/present.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "res/assets.h"

namespace {
int requested = 0;     // the scale asked for, 0 when none
int window_scale = 0;  // the window's scale while full screen shows another
int window_zoom = 0;   // its zoom, when the window was never open yet (started in full screen)

int rescaled(int v, int from, int to) { return static_cast<int>(std::lround(static_cast<double>(v) * to / from)); }
float rescaled(float v, int from, int to) { return static_cast<float>(static_cast<double>(v) * to / from); }

void rescale_place(sprite &s, int from, int to) {
    s.x = rescaled(s.x, from, to);
    s.y = rescaled(s.y, from, to);
}

// Every position of the game in pixels, from scale `from` to scale `to`.
// The figures step whole multiples of the scale, so theirs convert exactly.
void convert_positions(int from, int to) {
    player.offset_x = rescaled(player.offset_x, from, to);
    player.offset_y = rescaled(player.offset_y, from, to);
    for (Opponent &o : opponents) {
        o.offset_x = rescaled(o.offset_x, from, to);
        o.offset_y = rescaled(o.offset_y, from, to);
    }
    for (ScorePopup *p = score_popups; p; p = p->next) {
        p->x = rescaled(p->x, from, to);
        p->y = rescaled(p->y, from, to);
    }
    // The particles keep the scale their emitter started at (gfx/particles.h).
    input.press_x = rescaled(input.press_x, from, to);
    input.press_y = rescaled(input.press_y, from, to);
    input.click_x = rescaled(input.click_x, from, to);
    input.click_y = rescaled(input.click_y, from, to);
    // The places the drawing left in the catalogue's pictures and fonts.
    sprite *const pictures[] = {&title_picture,  &end_picture,     &panel_picture, &fruits_picture,
                                &player_picture, &arrival_picture, &spark_picture, &puff_picture,
                                &smoke_picture,  &exit_picture,    &status_picture, &credits_picture,
                                &background,     &wall,            &wall_shadow,   &bar_font,
                                &popup_font,     &big_font,        &small_font,    &countdown_font};
    for (sprite *s : pictures) rescale_place(*s, from, to);
    for (sprite &s : opponent_pictures) rescale_place(s, from, to);
    for (sprite &s : stats_pictures) rescale_place(s, from, to);
}

// Whether the frame ahead draws its whole picture from the game state: not
// while a screen change blends two pictures kept in the back buffers, not
// in the frame that starts one from the picture shown, not in play's one
// frame that draws nothing, not while play stands still in the background.
bool picture_drawn_afresh() { return !fade_running() && !play_frozen() && state_draws_afresh(); }
}  // namespace

int fullscreen_scale() {
    if (desktop_width() <= 0 || desktop_height() <= 0 || config_scale < 1) return 0;
    unsigned scales = 0;
    for (int n = 1; n <= 4; n++)
        if (has_scale(n)) scales |= 1u << n;
    return best_fit(config_width / config_scale, config_height / config_scale, desktop_width(), desktop_height(),
                    scales)
        .scale;
}

void request_scale(int n) { requested = n == scale ? 0 : n; }

void take_requested_scale() {
    if (requested == 0 || !picture_drawn_afresh()) return;
    const int n = requested;
    requested = 0;
    if (change_scale(n) && redraw_still_page()) flip();
}

bool change_scale(int n) {
    const int from = scale;
    if (n == from || !screen || !has_scale(n)) return false;
    convert_positions(from, n);
    use_scale(n);
    if (!reload_pictures()) {
        report("Staying at scale %d\n", from);
        convert_positions(n, from);
        use_scale(from);
        reload_pictures();
        return false;
    }
    if (!resize_picture(screen_width, screen_height)) {
        convert_positions(n, from);
        use_scale(from);
        reload_pictures();
        return false;
    }
    if (!background.file.empty()) reload_scenery();
    return true;
}

void set_window_scale(int n, int zoom) {
    window_scale = n;
    window_zoom = zoom;
}

bool switch_fullscreen() {
    const bool to_full = !screen_is_fullscreen();
    const int shown = requested ? requested : scale;
    if (!to_full && window_scale >= 1 && window_zoom >= 1 && config_scale >= 1) {
        set_window_size(config_width * window_scale / config_scale * window_zoom,
                        config_height * window_scale / config_scale * window_zoom);
        window_zoom = 0;
    }
    if (!toggle_fullscreen()) return false;
    if (screen_is_fullscreen() != to_full) return true;  // the mode could not be changed
    if (to_full) {
        const int n = fullscreen_scale();
        if (n >= 1 && n != shown) {
            window_scale = shown;
            request_scale(n);
        }
    } else if (window_scale >= 1) {
        request_scale(window_scale);
        window_scale = 0;
    }
    return true;
}
