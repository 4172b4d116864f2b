// The application icon: the player's figure with two fruits on a sandy path,
// framed by a hedge like the maze's walls. Drawn in a 64 x 64 design box and
// scaled, so every size shows the same picture.
#include <cmath>

#include "tools/gfxgen/art.h"

namespace gfx {

cairo_surface_t *draw_icon(int size) {
    cairo_surface_t *surf = new_surface(size, size);
    cairo_t *cr = cairo_create(surf);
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

    auto fruit = [&](int kind, double x, double y, double box) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, box / 16, box / 16);
        draw_fruit(cr, kind);
        cairo_restore(cr);
    };
    fruit(0, 36, 13, 17);
    fruit(2, 12, 39, 13);
    cairo_save(cr);
    cairo_translate(cr, 15, 18);
    cairo_scale(cr, 34 / 16.0, 34 / 16.0);
    draw_creature(cr, Creature::Player, 0, 1);
    cairo_restore(cr);

    cairo_destroy(cr);
    return surf;
}

}  // namespace gfx
