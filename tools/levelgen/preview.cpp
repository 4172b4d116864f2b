/*
 * Draws levels as PNG pictures with cairo. One routine paints a level at full size at the origin,
 * and both public functions use it: the single preview calls it once, while the sheet calls it per
 * level under a shifted and halved coordinate system. The finished surface then goes to a shared
 * save step, which writes it and also frees it. Painting runs from back to front, so floor, walls
 * and fruit must come before the markers that lie on top of them.
 */
#include "tools/levelgen/preview.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/levelcheck/level_rules.h"

namespace {

const int tile_px = 32;

struct Rgb {
    double r, g, b;
};

// The sixteen colours repeat: code 100 takes the first, 115 the last and 116 the first again. The
// mask keeps the index inside the table for any code.
Rgb fruit_colour(int code) {
    static const Rgb colours[16] = {
        {0.85, 0.10, 0.10}, {0.95, 0.55, 0.10}, {0.95, 0.85, 0.15}, {0.45, 0.80, 0.20},
        {0.55, 0.20, 0.70}, {0.95, 0.45, 0.60}, {0.60, 0.35, 0.15}, {0.10, 0.65, 0.55},
        {0.20, 0.45, 0.90}, {0.75, 0.90, 0.40}, {0.90, 0.30, 0.85}, {1.00, 0.70, 0.45},
        {0.30, 0.30, 0.30}, {0.70, 0.10, 0.30}, {0.55, 0.75, 0.95}, {0.95, 0.95, 0.70}};
    return colours[(code - 100) & 15];
}

// Centres s on (x, y) by its inked box rather than its advance width. The bearings lead from the
// text origin to the box's corner, so they are taken off along with half the size. It paints in
// the current source colour, which the caller sets first.
void text(cairo_t *cr, double x, double y, double size, const std::string &s) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, s.c_str());
}

}  // namespace

namespace {

// The grid takes 480 x 480 pixels and the caption strip 28 more below it, which makes 480 x 508.
const int picture_w = 15 * tile_px, picture_h = 15 * tile_px + 28;

// Draws one level with its caption at the origin, picture_w x picture_h.
void draw_level(cairo_t *cr, const LevelSet &set, int number) {
    // Level numbers start at 1 but the set is indexed from 0.
    Level level = level_from_set(set, number - 1);
    LevelMeasures m = measure_level(level);
    int w = picture_w;
    cairo_set_source_rgb(cr, 0.93, 0.90, 0.80);  // floor
    cairo_rectangle(cr, 0, 0, picture_w, picture_h);
    cairo_fill(cr);
    for (int x = 1; x <= 15; ++x) {
        for (int y = 1; y <= 15; ++y) {
            // Grid cells count from 1, so cell 1 starts at pixel 0 and cell 15 at pixel 448.
            int c = level.grid[x][y];
            double px = (x - 1) * tile_px, py = (y - 1) * tile_px;
            if (is_wall_code(c)) {
                // A block inset from the sides that have no wall beside them.
                int mask = c == 16 ? 0 : c;
                double in = tile_px * 0.16;
                // A set bit lets the block run to that edge of the tile: 1 up, 2 right, 4 down, 8
                // left. With mask 10 (8 + 2) it is the full 32 pixels wide but inset 5.12 at top
                // and bottom, so it joins blocks to its left and right.
                double l = mask & 8 ? 0 : in, r = mask & 2 ? 0 : in;
                double u = mask & 1 ? 0 : in, d = mask & 4 ? 0 : in;
                cairo_set_source_rgb(cr, 0.20, 0.42, 0.25);
                cairo_rectangle(cr, px + l, py + u, tile_px - l - r, tile_px - u - d);
                cairo_fill(cr);
            } else if (is_fruit_code(c)) {
                Rgb col = fruit_colour(c);
                cairo_set_source_rgb(cr, col.r, col.g, col.b);
                cairo_arc(cr, px + tile_px / 2.0, py + tile_px / 2.0, tile_px * 0.2, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
    }
    // Exit, start and opponents.
    int ex = level.points[1][0], ey = level.points[1][1];
    cairo_set_source_rgb(cr, 0.1, 0.5, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, (ex - 1) * tile_px + 4, (ey - 1) * tile_px + 4, tile_px - 8, tile_px - 8);
    cairo_stroke(cr);
    text(cr, (ex - 0.5) * tile_px, (ey - 0.5) * tile_px, 14, "E");
    int sx = level.points[0][0], sy = level.points[0][1];
    cairo_set_source_rgb(cr, 1.0, 0.80, 0.0);
    cairo_arc(cr, (sx - 0.5) * tile_px, (sy - 0.5) * tile_px, tile_px * 0.4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, (sx - 0.5) * tile_px, (sy - 0.5) * tile_px, 14, "P");
    for (int s = 0; s < 14; ++s) {
        int kind = level.points[2 + s][2];
        // Kind 0 marks an unused slot.
        if (kind == 0) continue;
        double cx = (level.points[2 + s][0] - 0.5) * tile_px, cy = (level.points[2 + s][1] - 0.5) * tile_px;
        // Shifts the diamond from purple to red as the threat grows: 0 gives (0.5, 0.2, 0.6) and
        // 50 gives (1.0, 0.2, 0.1).
        double heat = kind_threat(kind) / 50.0;
        cairo_set_source_rgb(cr, 0.5 + 0.5 * heat, 0.2, 0.6 - 0.5 * heat);
        cairo_move_to(cr, cx, cy - tile_px * 0.45);
        cairo_line_to(cr, cx + tile_px * 0.45, cy);
        cairo_line_to(cr, cx, cy + tile_px * 0.45);
        cairo_line_to(cr, cx - tile_px * 0.45, cy);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, cx, cy, 13, std::to_string(kind));
    }
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_rectangle(cr, 0, 15 * tile_px, w, 28);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    char caption[160];
    std::snprintf(caption, sizeof caption, "level %d  fruit %d  opponents %d  loops %d  dead ends %d  nearest %d",
                  number, m.fruit, m.opponents, m.loops, m.dead_ends, m.nearest_opponent);
    text(cr, w / 2.0, 15 * tile_px + 14, 13, caption);
}

// Takes over the surface and destroys it on success and failure alike, so a caller must not use it
// afterwards. A surface that could not be created also shows up here, as cairo hands back its
// error status on writing.
bool save(cairo_surface_t *surface, const char *path, std::string *error) {
    cairo_status_t st = cairo_surface_write_to_png(surface, path);
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) {
        *error = std::string(path) + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

}  // namespace

bool write_preview(const LevelSet &set, int number, const char *path, std::string *error) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture_w, picture_h);
    cairo_t *cr = cairo_create(surface);
    draw_level(cr, set, number);
    cairo_destroy(cr);
    return save(surface, path, error);
}

bool write_sheet(const LevelSet &set, int first, int last, const char *path, std::string *error) {
    const int columns = 5;
    const double shrink = 0.5;
    int count = last - first + 1;
    // Rounds up so that a part-filled last row gets its space: 7 levels give (7 + 4) / 5 = 2 rows.
    int rows = (count + columns - 1) / columns;
    // Half of 480 x 508 plus 6 pixels of gap makes a cell of 246 x 260.
    int cw = static_cast<int>(picture_w * shrink) + 6, ch = static_cast<int>(picture_h * shrink) + 6;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cw, rows * ch);
    cairo_t *cr = cairo_create(surface);
    // The white shows in the gaps and in the unused cells of the last row.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i < count; ++i) {
        // Without the save and restore, each shift and scale would build on the one before.
        cairo_save(cr);
        // The 3 pixels put half of the gap on each side. The seventh level (i = 6) lands in column
        // 1, row 1, at (249, 263).
        cairo_translate(cr, (i % columns) * cw + 3, (i / columns) * ch + 3);
        cairo_scale(cr, shrink, shrink);
        draw_level(cr, set, first + i);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return save(surface, path, error);
}
