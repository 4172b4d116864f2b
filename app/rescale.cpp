#include "app/rescale.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/input.h"
#include "app/loop.h"
#include "app/settings.h"
#include "game/level_setup.h"
#include "game/maze_layer.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/save.h"
#include "gfx/fade.h"
#include "gfx/present.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "res/assets.h"

namespace {
int requested = 0;     // the scale asked for, 0 when none
int window_scale = 0;  // the window's scale while full screen shows another
int window_zoom = 0;   // its zoom, when the window was never open yet (started in full screen)
int window_own_scale = 0;  // the largest scale a resized window takes: the one it opened with

// Every position the game keeps in pixels of the scale: the values the game
// state's lists mark as pixels (the figures' places within their tiles), the
// stylus in the input record, the score pop-ups, and the places the drawing
// left in the catalogue's pictures and fonts and the level's scenery. The
// particles keep the scale their emitter started at (gfx/particles.h).
std::vector<StateValue> pixel_positions() {
    std::vector<StateValue> v;
    for (const StateValue &s : level_values())
        if (s.pixels) v.push_back(s);
    for (int32_t *p : {&input.press_x, &input.press_y, &input.click_x, &input.click_y})
        v.push_back({"input", ValueKind::integer, p, true});
    for (ScorePopup *p = score_popups; p; p = p->next) {
        v.push_back({"score pop-up", ValueKind::fraction, &p->x, true});
        v.push_back({"score pop-up", ValueKind::fraction, &p->y, true});
    }
    std::vector<sprite *> pictures = catalogue_sprites();
    for (sprite *s : {&background, &wall, &wall_shadow}) pictures.push_back(s);
    for (sprite *s : pictures) {
        v.push_back({"picture", ValueKind::fraction, &s->x, true});
        v.push_back({"picture", ValueKind::fraction, &s->y, true});
    }
    return v;
}

// Every position in pixels, from scale `from` to scale `to`. The figures
// step whole multiples of the scale, so theirs convert exactly.
void convert_positions(int from, int to) {
    for (const StateValue &v : pixel_positions()) {
        if (v.kind == ValueKind::integer) {
            int &p = *static_cast<int *>(v.at);
            p = static_cast<int>(std::lround(static_cast<double>(p) * to / from));
        } else if (v.kind == ValueKind::fraction) {
            float &p = *static_cast<float *>(v.at);
            p = static_cast<float>(static_cast<double>(p) * to / from);
        }
    }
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

bool take_requested_scale() {
    if (requested == 0 || !picture_drawn_afresh()) return false;
    const int n = requested;
    requested = 0;
    if (!change_scale(n)) return false;
    if (redraw_still_page()) flip();
    return true;
}

bool change_scale(int n) {
    const int from = scale;
    if (n == from || !screen) return false;
    if (!has_scale(n)) {
        report("No pictures for scale %d: %s. Staying at scale %d\n", n, scale_fault(n).c_str(), from);
        return false;
    }
    forget_maze_layer();  // it is drawn again at the new scale, not kept beside its pictures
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

void window_resized(int w, int h) {
    if (screen_is_fullscreen() || w < 1 || h < 1 || config_scale < 1) return;
    if (window_own_scale < 1) window_own_scale = requested ? requested : scale;
    // The largest scale up to the window's own whose picture fits; the
    // smallest there is when none does (it is then shown shrunk).
    int fit = 0, smallest = 0;
    for (int n = 1; n <= window_own_scale; n++) {
        if (!has_scale(n)) continue;
        if (!smallest) smallest = n;
        if (config_width * n / config_scale <= w && config_height * n / config_scale <= h) fit = n;
    }
    const int n = fit ? fit : smallest;
    if (n >= 1) request_scale(n);
}

void set_window_own_scale(int n) { window_own_scale = n; }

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
