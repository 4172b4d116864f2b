// The application icon: the player's figure with two fruits on a sandy path,
// framed by a hedge like the maze's walls. From 64 pixels up it is drawn in a
// 64 x 64 design box and scaled. The small sizes the desktop's menus and
// panels use (16 to 48 pixels) have a design of their own, laid out in whole
// pixels: a one-pixel outline, a hedge two to six pixels wide, the figure as
// large as the path allows and one apple (the cherries from 48 pixels); the
// path's shadow and thin lines would be a blur at that size.
#include <cmath>

#include "tools/gfxgen/art.h"

namespace gfx {

namespace {

void draw_creature_in(cairo_t *cr, double x, double y, double box) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, box / 16, box / 16);
    draw_creature(cr, Creature::Player, 0, 1);
    cairo_restore(cr);
}

void draw_fruit_in(cairo_t *cr, int kind, double x, double y, double box) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, box / 16, box / 16);
    draw_fruit(cr, kind);
    cairo_restore(cr);
}

void draw_large_icon(cairo_t *cr, int size) {
    cairo_scale(cr, size / 64.0, size / 64.0);
    const double px = size / 64.0;  // device pixels per design unit, for the gradients

    // The hedge: a rounded tile of leaves with light from the top left.
    rounded_rect(cr, 2, 2, 60, 60, 13);
    vgrad_fill(cr, pal::leaf_light, pal::leaf_dark, 2 * px, 62 * px, true);
    outline(cr, pal::ink, 1.6);
    // The path inside it, in the shadow of the hedge on the top and left.
    rounded_rect(cr, 10.5, 10.5, 44, 44, 7);
    set_rgb(cr, darker(pal::leaf_dark, 0.45));
    cairo_fill(cr);
    rounded_rect(cr, 11, 11, 44, 44, 7);
    vgrad_fill(cr, lighter(pal::cream, 0.2), mix(pal::cream, pal::soil, 0.35), 11 * px, 55 * px, true);
    outline(cr, darker(pal::leaf_dark, 0.3), 0.8);

    draw_fruit_in(cr, 0, 36, 13, 17);
    draw_fruit_in(cr, 2, 12, 39, 13);
    draw_creature_in(cr, 15, 18, 34);
}

// In device pixels: every edge of the tile and the path on a pixel boundary
// (the outline on a pixel's middle), so they stay sharp.
void draw_small_icon(cairo_t *cr, int size) {
    const double hedge = std::round(size / 8.0);  // 2 to 6 pixels inside the outline
    rounded_rect(cr, 0.5, 0.5, size - 1, size - 1, size / 5.0);
    vgrad_fill(cr, pal::leaf_light, pal::leaf_dark, 0, size, true);
    outline(cr, pal::ink, 1);
    const double inset = 1 + hedge, path = size - 2 * inset;
    rounded_rect(cr, inset, inset, path, path, size / 10.0);
    vgrad_fill(cr, lighter(pal::cream, 0.2), mix(pal::cream, pal::soil, 0.25), inset, inset + path);
    // The figure stands on the path's bottom edge, as large as the path
    // allows; the apple sits in the top right corner over the hedge.
    const bool cherries = size >= 48;  // room for them in the bottom left corner, the figure moved aside
    const double figure = std::round(path * (cherries ? 0.95 : 1.1));
    const double figure_x = cherries ? inset + path - figure * 0.92 : inset + path / 2 - figure * 0.6;
    draw_creature_in(cr, std::round(figure_x), inset + path - figure * 0.97, figure);
    const double apple = std::round(size * (cherries ? 0.34 : 0.4));
    draw_fruit_in(cr, 0, size - apple, 0, apple);
    if (cherries) {
        const double box = std::round(size * 0.3);
        draw_fruit_in(cr, 2, inset - 1, inset + path - box + 1, box);
    }
}

}  // namespace

cairo_surface_t *draw_icon(int size) {
    cairo_surface_t *surf = new_surface(size, size);
    cairo_t *cr = cairo_create(surf);
    if (size <= 48)
        draw_small_icon(cr, size);
    else
        draw_large_icon(cr, size);
    cairo_destroy(cr);
    return surf;
}

}  // namespace gfx
