#include "game/maze_layer.h"

#include <cstddef>
#include <cstring>

#include "app/settings.h"
#include "game/level_setup.h"
#include "game/round.h"
#include "game/statistics.h"
#include "gfx/bitmap_font.h"
#include "gfx/kept_picture.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/assets.h"

bool maze_layer_enabled = true;

namespace {

// Everything the layer's pixels depend on: how each of its pictures looked
// when it was drawn, the scale, the display and the board; then the status
// bar's labels and figures, when it holds them: the font and the values.
struct LayerKey {
    PictureLook pictures[5];
    int scale;
    DisplayLook display;
    int tile[18][18];
    int variant[18][18];
    int bar_figures;
    int score, lives;
    PictureLook bar_font_look;
    int bar_style, bar_line_h;
};

bool layer_used = false;
LayerKey drawn;  // what the layer shows; meaningful while the kept picture exists
// The parts of the layer drawn again this frame, which the copy onto the
// picture must take in; -1: all of it.
Area changed_areas[9];
int changed_count = 0;

sprite *const layer_pictures[5] = {&background, &wall_shadow, &wall, &fruits_picture, &status_picture};

LayerKey current_key(bool bar_figures) {
    LayerKey k;
    std::memset(&k, 0, sizeof k);  // padding too: keys are compared bytewise
    for (int i = 0; i < 5; i++) look_of(*layer_pictures[i], &k.pictures[i]);
    k.scale = scale;
    look_of_display(&k.display);
    std::memcpy(k.tile, play_map.tile, sizeof k.tile);
    std::memcpy(k.variant, play_map.variant, sizeof k.variant);
    if (bar_figures) {
        k.bar_figures = 1;
        k.score = score;
        k.lives = lives;
        look_of(bar_font, &k.bar_font_look);
        k.bar_style = bar_font.style;
        k.bar_line_h = bar_font.line_h;
    }
    return k;
}

bool frames_fit(const sprite &p) { return p.frame_w > 0.0f && static_cast<float>(p.width) >= p.frame_w; }

// The layer replaces every pixel of the picture only when the background and
// the bar's picture are opaque and cover it, and every picture is there to be
// drawn (a missing one is reported by each frame's drawing, as it always was).
bool layer_can_stand_in(bool bar_figures) {
    for (const sprite *p : layer_pictures)
        if (!p->image) return false;
    if (bar_figures && !bar_font.image) return false;
    if (!frames_fit(wall) || !frames_fit(wall_shadow) || !frames_fit(fruits_picture)) return false;
    if (!opaque(background) || !opaque(status_picture)) return false;
    DisplayLook display;
    look_of_display(&display);
    const int field = 240 * scale, w = display.w, h = display.h;
    if (background.width < w) return false;
    if (background.height >= h) return true;
    return background.height >= field && status_picture.width >= w && field + status_picture.height >= h;
}

void draw_directly() {
    const int s = scale;
    background.x = 0;
    background.y = 0;
    background.Blit();
    // A tile's pictures wholly outside the clip rectangle (a fruit eaten
    // draws one tile again) would draw nothing: they are not drawn. One
    // without frames is, and reports its error as always.
    DisplayLook display = {};
    if (screen) look_of_display(&display);
    auto outside = [&](float fx, float fy, const sprite &p) {
        if (!screen || !(p.frame_w > 0.0f) || !(p.frame_h > 0.0f)) return false;
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        return x0 >= display.clip_x + display.clip_w || y0 >= display.clip_y + display.clip_h ||
               x0 + static_cast<int>(p.frame_w) <= display.clip_x || y0 + static_cast<int>(p.frame_h) <= display.clip_y;
    };
    for (int x = 1; x <= 15; x++) {
        for (int y = 1; y <= 15; y++) {
            const int c = play_map.tile[x][y];
            const int v = play_map.variant[x][y];
            const float X = static_cast<float>((x - 1) * 16 * s);
            const float Y = static_cast<float>((y - 1) * 16 * s);
            if ((c >= 1 && c <= 15) || c == 16) {
                // Code 16 is a wall drawn with frame 0 of its row.
                const int frame = c == 16 ? 0 : c;
                wall_shadow.x = X + 2 * s;
                wall_shadow.y = Y + 2 * s;
                if (!outside(wall_shadow.x, wall_shadow.y, wall_shadow)) {
                    wall_shadow.Alpha(192);
                    wall_shadow.ChooseBlit(frame);
                }
                wall.x = X;
                wall.y = Y;
                if (!outside(X, Y, wall)) wall.ChooseBlit(frame + v);
            } else if (c >= 100 && c <= 115) {
                fruits_picture.x = X;
                fruits_picture.y = Y;
                if (!outside(X, Y, fruits_picture)) fruits_picture.ChooseBlit(c - 100);
            }
        }
    }
    status_picture.x = 0;
    status_picture.y = static_cast<float>(240 * s);
    status_picture.Blit();
}

// Whether the layer's drawing takes in the bar's labels and figures.
bool with_bar_figures = false;

void draw_layer_contents() {
    draw_directly();
    if (with_bar_figures) draw_bar_figures();
}

// Draws the still picture into the layer within `area` (clipped further by
// the display's clip rectangle).
void draw_into_layer(const Area &area) { draw_kept_picture(area, draw_layer_contents); }

// The status bar's part of the picture: everything the bar's labels and
// figures can touch (they are drawn below the field, which ends at 240).
Area bar_area() {
    DisplayLook display;
    look_of_display(&display);
    const int top = 240 * scale;
    return {0, top, display.w, display.h > top ? display.h - top : 0};
}

// The pixels a tile's pictures can touch: its wall or fruit, and the wall's
// shadow moved 2 x scale right and down.
Area tile_area(int x, int y) {
    const int s = scale;
    float w = wall.frame_w > fruits_picture.frame_w ? wall.frame_w : fruits_picture.frame_w;
    float h = wall.frame_h > fruits_picture.frame_h ? wall.frame_h : fruits_picture.frame_h;
    if (wall_shadow.frame_w + 2 * s > w) w = wall_shadow.frame_w + 2 * s;
    if (wall_shadow.frame_h + 2 * s > h) h = wall_shadow.frame_h + 2 * s;
    return {(x - 1) * 16 * s, (y - 1) * 16 * s, static_cast<int>(w), static_cast<int>(h)};
}

// True when the layer and `now` differ only in a few tiles of the board
// (a fruit eaten) and in the bar's labels and figures, which are then drawn
// again alone; tiles outside 1-15 are never drawn.
bool redraw_changed_parts(const LayerKey &now) {
    if (std::memcmp(&now, &drawn, offsetof(LayerKey, tile)) != 0) return false;
    Area areas[9];
    int n = 0;
    for (int x = 1; x <= 15; x++)
        for (int y = 1; y <= 15; y++)
            if (now.tile[x][y] != drawn.tile[x][y] || now.variant[x][y] != drawn.variant[x][y]) {
                if (n == 8) return false;
                areas[n++] = tile_area(x, y);
            }
    const size_t bar = offsetof(LayerKey, bar_figures);
    if (std::memcmp(reinterpret_cast<const char *>(&now) + bar, reinterpret_cast<const char *>(&drawn) + bar,
                    sizeof now - bar) != 0)
        areas[n++] = bar_area();
    for (int i = 0; i < n; i++) {
        draw_into_layer(areas[i]);
        changed_areas[i] = areas[i];
    }
    changed_count = n;
    drawn = now;
    return true;
}

// Draws the whole still picture into the layer, made anew in the display's
// format when its size or format changed.
bool redraw_layer() {
    if (!kept_picture_ready()) return false;
    DisplayLook display;
    look_of_display(&display);
    draw_into_layer({0, 0, display.w, display.h});
    changed_count = -1;
    drawn = current_key(with_bar_figures);
    return true;
}

}  // namespace

bool draw_maze_layer(bool bar_figures) {
    layer_used = false;
    if (!maze_layer_enabled || !screen || !layer_can_stand_in(bar_figures)) {
        draw_directly();
        return false;
    }
    const LayerKey now = current_key(bar_figures);
    const bool kept = kept_picture_exists();
    changed_count = 0;
    if (!kept || std::memcmp(&now, &drawn, sizeof now) != 0) {
        with_bar_figures = bar_figures;
        if (!(kept && redraw_changed_parts(now)) && !redraw_layer()) {
            draw_directly();
            return false;
        }
    }
    layer_used = show_kept_picture(changed_areas, changed_count);
    return layer_used && bar_figures;
}

bool maze_layer_used() { return layer_used; }

void forget_maze_layer() { forget_kept_picture(); }
