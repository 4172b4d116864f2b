// The figures: the player, ten opponents and sixteen fruits, each drawn in a
// 16 x 16 design box with a dark outline and light from the top left.
#include <algorithm>
#include <cmath>

#include "tools/gfxgen/art.h"

namespace gfx {

namespace {

// In design units, so it grows with the picture: at 4 pixels per unit the line is 3.6 pixels wide,
// half of it outside the shape.
const double line_width = 0.9;

// Appends to the current path, so none may be pending; the closing outline clears it. The shade
// uses the longer half-axis, so that the gradient covers the whole ellipse.
void blob(cairo_t *cr, double cx, double cy, double rx, double ry, Rgb c, Rgb edge = pal::ink) {
    ellipse(cr, cx, cy, rx, ry);
    shade_fill(cr, c, cx, cy, std::max(rx, ry), true);
    outline(cr, edge, line_width);
}

void dot(cairo_t *cr, double cx, double cy, double r, Rgb c) {
    ellipse(cr, cx, cy, r, r);
    set_rgb(cr, c);
    cairo_fill(cr);
}

// (lx, ly) is the look direction, each part from -1 to 1. The pupil moves 0.45 r and has radius
// 0.55 r, so at full deflection its edge just meets the side of the white. The glint sits up and
// left of the pupil's centre whichever way it looks.
void eye(cairo_t *cr, double cx, double cy, double r, double lx, double ly) {
    ellipse(cr, cx, cy, r, r * 1.15);
    set_rgb(cr, pal::white);
    cairo_fill_preserve(cr);
    outline(cr, pal::ink, 0.5);
    dot(cr, cx + lx * r * 0.45, cy + ly * r * 0.45, r * 0.55, pal::ink);
    dot(cr, cx + lx * r * 0.45 - r * 0.2, cy + ly * r * 0.45 - r * 0.25, r * 0.2, pal::white);
}

// Strokes at once and leaves no path behind, so calls can follow one another freely.
void line(cairo_t *cr, double x0, double y0, double x1, double y1, Rgb c, double w) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    outline(cr, c, w);
}

// Rotates the design box so that +x points in the walking direction.
void face(cairo_t *cr, int dir) {
    // Indexed by dir, which must be 0 to 3: right, left, down, up. With y growing downwards a
    // positive angle turns clockwise, so M_PI / 2 faces down.
    const double angle[4] = {0, M_PI, M_PI / 2, -M_PI / 2};
    // Turns about the box centre: for dir 2 the point (16, 8) goes to (8, 0), is rotated to (0, 8)
    // and lands at (8, 16). The change stays in the context until draw_creature restores it.
    cairo_translate(cr, 8, 8);
    cairo_rotate(cr, angle[dir]);
    cairo_translate(cr, -8, -8);
}

// Screen-space look direction for the eyes of upright figures.
void look(int dir, double &lx, double &ly) {
    // Unit vectors in the same order as the angles in face; down is +y. For upright figures the
    // box is not turned, and the direction shows in offsets and eyes instead.
    const double X[4] = {1, -1, 0, 0}, Y[4] = {0, 0, 1, -1};
    lx = X[dir];
    ly = Y[dir];
}

void turtle(cairo_t *cr, int dir, int step) {
    face(cr, dir);
    // The swing is 0, 1, 0, -1 over steps 0 to 3, so the walk passes through the middle twice and
    // loops without a jump.
    double sw = std::sin(step * M_PI / 2) * 1.0;
    Rgb skin = hex(0x8cc466);
    for (int i = 0; i < 4; i++) {
        // Legs move in diagonal pairs: 0 and 1 are the front ones, 2 and 3 the rear, and 0 goes
        // with 3. At step 1 their x values are 12, 10, 4 and 6.
        double lx = (i < 2 ? 11 : 5) + (i % 2 == (i < 2 ? 0 : 1) ? sw : -sw), ly = i % 2 ? 12.6 : 3.4;
        blob(cr, lx, ly, 1.7, 1.4, skin);
    }
    // Legs, tail and head come before the shell, which then covers their inner ends.
    blob(cr, 2.2, 8, 1.3, 0.9, skin);
    blob(cr, 13.4, 8, 2.5, 2.2, skin);
    dot(cr, 14.4, 6.8, 0.6, pal::ink);
    dot(cr, 14.4, 9.2, 0.6, pal::ink);
    ellipse(cr, 7.8, 8, 5.6, 5.0);
    shade_fill(cr, hex(0x8a6a2e), 7.8, 8, 5.6, true);
    outline(cr, pal::ink, line_width);
    // shell plates
    cairo_save(cr);
    // A little smaller than the shell, so that the plates stop short of its outline.
    ellipse(cr, 7.8, 8, 5.0, 4.4);
    // Clipping consumes the path, and the clip lasts until the restore after the plates.
    cairo_clip(cr);
    set_rgb(cr, hex(0xd8b860), 0.9);
    rounded_rect(cr, 6.0, 6.2, 3.6, 3.6, 1.0);
    cairo_fill(cr);
    // Six plates, 60 degrees apart. The 0.1 margin stops rounding in the added-up angle from
    // letting a seventh one through at a full turn.
    for (double a = 0; a < 2 * M_PI - 0.1; a += M_PI / 3) {
        double x = 7.8 + std::cos(a) * 3.7, y = 8 + std::sin(a) * 3.3;
        ellipse(cr, x, y, 1.3, 1.2);
        set_rgb(cr, hex(0xb8944a), 0.85);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A sine wave runs along the body: each segment lags its neighbour by 1.4 radians and each step
// advances the phase by a quarter turn, so four steps close the cycle.
void caterpillar(cairo_t *cr, int dir, int step) {
    face(cr, dir);
    double ph = step * M_PI / 2;
    const double xs[4] = {2.6, 5.6, 8.6, 11.8};
    // Three segments only; the fourth position is the head, drawn last so that it overlaps them.
    for (int i = 0; i < 3; i++) {
        double y = 8 + std::sin(ph + i * 1.4) * 1.2;
        // The feet lie under the segment: centred 2.6 from its middle with radius 0.7, they show
        // just beyond the body's 2.4.
        dot(cr, xs[i], y + 2.6, 0.7, pal::ink);
        dot(cr, xs[i], y - 2.6, 0.7, pal::ink);
        blob(cr, xs[i], y, 2.3, 2.4, i % 2 ? hex(0x9ad14a) : hex(0x7cc23e));
        dot(cr, xs[i] - 0.6, y - 0.8, 0.55, pal::yellow);
    }
    // The head rides the same wave as a fourth segment, with its swing cut from 1.2 to 0.8.
    double hy = 8 + std::sin(ph + 3 * 1.4) * 0.8;
    line(cr, 12.5, hy - 2, 15.2, hy - 4.2, pal::ink, 0.6);
    line(cr, 12.5, hy + 2, 15.2, hy + 4.2, pal::ink, 0.6);
    dot(cr, 15.2, hy - 4.2, 0.7, pal::red);
    dot(cr, 15.2, hy + 4.2, 0.7, pal::red);
    blob(cr, xs[3], hy, 2.9, 3.0, hex(0xe0662e));
    // The box is already turned to the walking direction, so looking ahead is +x whatever dir is.
    eye(cr, 13.2, hy - 1.2, 0.95, 1, 0);
    eye(cr, 13.2, hy + 1.2, 0.95, 1, 0);
}

// The body is a 21-point wavy line from x = 1.8 to 12.8. The swing grows towards the head, from
// about 0.28 to 1.97, and each step moves the wave a quarter turn forwards.
void worm(cairo_t *cr, int dir, int step) {
    face(cr, dir);
    double ph = step * M_PI / 2;
    // The path is rebuilt for each stroke because outline clears it.
    auto path = [&]() {
        cairo_new_path(cr);
        for (int i = 0; i <= 20; i++) {
            double x = 1.8 + i * 0.55;
            double y = 8 + std::sin(x * 0.75 - ph) * 2.0 * (x / 13.0);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
    };
    path();
    // Ink of width 4.6 under pink of width 3.0 leaves a rim of 0.8 on both sides.
    outline(cr, pal::ink, 4.6);
    path();
    outline(cr, hex(0xe87a8e), 3.0);
    // a highlight on the lit side, offset in screen space
    double dx = -0.7, dy = -0.7;
    // Turns a shift of 0.7 pixels up and left on screen into the rotated user space, so the
    // highlight stays on the lit side in all four directions.
    cairo_device_to_user_distance(cr, &dx, &dy);
    cairo_save(cr);
    cairo_translate(cr, dx * 1.0, dy * 1.0);
    path();
    outline(cr, hex(0xffc2cc), 0.9);
    cairo_restore(cr);
    for (double x = 4; x < 11; x += 2.2) {
        // Repeats the body's formula to place the rings on it; the two, and the head's below, must
        // be changed together.
        double y = 8 + std::sin(x * 0.75 - ph) * 2.0 * (x / 13.0);
        line(cr, x, y - 1.2, x, y + 1.2, hex(0xb54a66), 0.5);
    }
    // This x is that of the last body point, so the head sits exactly on the end of the line.
    double hx = 1.8 + 20 * 0.55, hy = 8 + std::sin(hx * 0.75 - ph) * 2.0 * (hx / 13.0);
    blob(cr, hx, hy, 2.3, 2.2, hex(0xf08ea0));
    eye(cr, hx + 0.6, hy - 1.1, 0.8, 1, 0);
    eye(cr, hx + 0.6, hy + 1.1, 0.8, 1, 0);
}

// Legs are drawn from the middle line outwards and then covered by the two body parts, so just the
// outer lengths show.
void spider(cairo_t *cr, int dir, int step) {
    face(cr, dir);
    double sw = std::sin(step * M_PI / 2) * 0.9;
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 4; i++) {
            // Neighbouring legs swing against each other, and the factor side reverses the pattern
            // across the body. At step 1 the first leg moves by +0.9 on side -1 and by -0.9 on
            // side +1.
            double bx = 7 + i * 1.4, s = (i % 2 ? sw : -sw) * side;
            double kx = 5.8 + i * 2.2 + s, ky = 8 + side * 4.3;
            // Feet swing 1.4 times as far as the knees, 1.26 against 0.9, so the leg seems to turn
            // at the body.
            double fx = 4.2 + i * 3.0 + s * 1.4, fy = 8 + side * 7.0;
            cairo_move_to(cr, bx, 8);
            cairo_line_to(cr, kx, ky);
            cairo_line_to(cr, fx, fy);
            outline(cr, pal::ink, 1.0);
        }
    blob(cr, 5.6, 8, 4.0, 3.6, hex(0x4a3266));
    set_rgb(cr, hex(0xe04a6a));
    cairo_move_to(cr, 4.6, 8);
    cairo_line_to(cr, 5.8, 6.8);
    cairo_line_to(cr, 7.0, 8);
    cairo_line_to(cr, 5.8, 9.2);
    cairo_close_path(cr);
    cairo_fill(cr);
    blob(cr, 11.2, 8, 2.5, 2.3, hex(0x5e4280));
    dot(cr, 12.6, 7.1, 0.65, hex(0xff4a3a));
    dot(cr, 12.6, 8.9, 0.65, hex(0xff4a3a));
    dot(cr, 13.2, 7.9, 0.4, hex(0xff4a3a));
}

void beetle(cairo_t *cr, int dir, int step) {
    face(cr, dir);
    double sw = std::sin(step * M_PI / 2) * 0.9;
    for (int side = -1; side <= 1; side += 2)
        for (int i = 0; i < 3; i++) {
            // The outer two legs of one side move together with the middle leg of the other, so
            // three legs go forwards while three go back.
            double bx = 5.5 + i * 2.6, s = (i % 2 ? sw : -sw) * side;
            cairo_move_to(cr, bx, 8);
            cairo_line_to(cr, bx + 0.6 + s, 8 + side * 4.6);
            cairo_line_to(cr, bx - 0.6 + s * 1.3, 8 + side * 6.6);
            outline(cr, pal::ink, 0.95);
        }
    line(cr, 13.6, 7.2, 15.4, 4.8, pal::ink, 0.6);
    line(cr, 13.6, 8.8, 15.4, 11.2, pal::ink, 0.6);
    blob(cr, 13.3, 8, 1.6, 1.7, hex(0x2a3248));
    blob(cr, 11.3, 8, 1.9, 2.8, hex(0x33415e));
    // The large wing case comes after the head parts and hides their rear edges; the line along
    // its middle has to follow its fill.
    ellipse(cr, 6.4, 8, 5.0, 4.6);
    shade_fill(cr, hex(0x2f9a8a), 6.4, 8, 5.0, true);
    outline(cr, pal::ink, line_width);
    line(cr, 11.2, 8, 1.8, 8, pal::ink, 0.6);
    dot(cr, 5.4, 5.6, 0.8, hex(0xbff5e8));
}

void tiger(cairo_t *cr, int dir, int step) {
    double lx, ly;
    look(dir, lx, ly);
    // Lifts the body and head parts on odd steps only. The feet leave it out, so they stay on the
    // ground.
    double bob = (step % 2) * 0.5;
    double sw = std::sin(step * M_PI / 2) * 1.1;
    Rgb fur = hex(0xf08a24);
    // tail
    double tx = dir == 0 ? 2.6 : dir == 1 ? 13.4 : 12.8;
    cairo_move_to(cr, 8 - lx * 2, 11.5);
    cairo_curve_to(cr, tx, 13, tx, 9, tx + (dir == 0 ? -0.8 : 0.8), 7.5);
    outline(cr, pal::ink, 2.2);
    // The same curve again, since the first stroke cleared it; fur of 1.1 over ink of 2.2 leaves a
    // rim of 0.55 each side.
    cairo_move_to(cr, 8 - lx * 2, 11.5);
    cairo_curve_to(cr, tx, 13, tx, 9, tx + (dir == 0 ? -0.8 : 0.8), 7.5);
    outline(cr, fur, 1.1);
    // legs
    blob(cr, 5.8 + sw * 0.5, 14.4, 1.5, 1.2, fur);
    blob(cr, 10.2 - sw * 0.5, 14.4, 1.5, 1.2, fur);
    // The body shifts against the look direction while the head below shifts with it, which
    // stretches the side views; facing down or up both stay centred.
    blob(cr, 8 - lx * 1.2, 11 + bob, 4.6, 3.6, fur);
    for (int i = -1; i <= 1; i++) line(cr, 8 - lx * 1.2 + i * 2.4, 8.6 + bob, 8 - lx * 1.2 + i * 2.0, 10.2 + bob, pal::ink, 0.7);
    double hx = 8 + lx * 1.6, hy = 6.2 + bob + ly * 0.4;
    // ears
    for (int side = -1; side <= 1; side += 2) {
        // Ears come before the head, which covers their lower parts.
        blob(cr, hx + side * 3.0, hy - 3.2, 1.4, 1.4, fur);
        dot(cr, hx + side * 3.0, hy - 3.1, 0.6, pal::pink);
    }
    blob(cr, hx, hy, 4.5, 3.9, fur);
    line(cr, hx, hy - 3.8, hx, hy - 2.2, pal::ink, 0.8);
    line(cr, hx - 1.8, hy - 3.4, hx - 1.3, hy - 2.1, pal::ink, 0.7);
    line(cr, hx + 1.8, hy - 3.4, hx + 1.3, hy - 2.1, pal::ink, 0.7);
    line(cr, hx - 4.3, hy - 0.2, hx - 3.0, hy + 0.2, pal::ink, 0.7);
    line(cr, hx + 4.3, hy - 0.2, hx + 3.0, hy + 0.2, pal::ink, 0.7);
    // Facing up shows the back of the head, so muzzle, nose and eyes are left out.
    if (dir != 3) {
        ellipse(cr, hx + lx * 1.0, hy + 1.5, 2.4, 1.6);
        set_rgb(cr, pal::cream);
        cairo_fill(cr);
        dot(cr, hx + lx * 1.3, hy + 0.9, 0.7, pal::ink);
        if (dir == 2) {
            eye(cr, hx - 1.7, hy - 0.9, 0.9, 0, 0.6);
            eye(cr, hx + 1.7, hy - 0.9, 0.9, 0, 0.6);
        } else {
            // In side views both eyes move towards the front; the rear one is slightly smaller to
            // suggest a turned head.
            eye(cr, hx + lx * 1.6, hy - 0.9, 0.9, lx, 0);
            eye(cr, hx - lx * 0.6, hy - 0.9, 0.85, lx, 0);
        }
    }
}

void player(cairo_t *cr, int dir, int step) {
    double lx, ly;
    look(dir, lx, ly);
    double bob = (step % 2) * 0.5;
    double sw = std::sin(step * M_PI / 2) * 1.2;
    Rgb shoe = hex(0x6a3a24);
    // Shoes swing fully in side views and at 0.4 of that when facing down or up, where the stride
    // would run along the line of sight.
    blob(cr, 5.8 + sw * (dir < 2 ? 1 : 0.4), 14.6, 1.7, 1.1, shoe);
    blob(cr, 10.2 - sw * (dir < 2 ? 1 : 0.4), 14.6, 1.7, 1.1, shoe);
    // overalls
    rounded_rect(cr, 4.4, 9.0 + bob, 7.2, 5.2, 2.0);
    shade_fill(cr, pal::blue, 8, 11.5 + bob, 4.5, true);
    outline(cr, pal::ink, line_width);
    // The hands rise and fall in opposite phase, in side views only. The one on the leading side
    // is also moved out by 0.4.
    blob(cr, 3.8 + (dir == 1 ? -0.4 : 0), 10.8 + bob - (dir < 2 ? sw * 0.3 : 0), 1.2, 1.5, hex(0xf7c49a));
    blob(cr, 12.2 + (dir == 0 ? 0.4 : 0), 10.8 + bob + (dir < 2 ? sw * 0.3 : 0), 1.2, 1.5, hex(0xf7c49a));
    if (dir != 3) {
        dot(cr, 6.3, 10.6 + bob, 0.55, pal::yellow);
        dot(cr, 9.7, 10.6 + bob, 0.55, pal::yellow);
    }
    // head
    double hx = 8 + lx * 0.6, hy = 6.6 + bob;
    // From behind, the head is painted in the hair colour.
    blob(cr, hx, hy, 3.9, 3.5, dir == 3 ? hex(0x8a4e2c) : hex(0xf7c49a));
    if (dir != 3) {
        if (dir == 2) {
            eye(cr, hx - 1.5, hy + 0.2, 0.85, 0, 0.5);
            eye(cr, hx + 1.5, hy + 0.2, 0.85, 0, 0.5);
        } else {
            eye(cr, hx + lx * 1.9, hy + 0.2, 0.85, lx, 0);
            eye(cr, hx + lx * 0.1, hy + 0.2, 0.8, lx, 0);
        }
        // The cheeks sit 1.6 either side of the shifted face, and 1.9 when seen from the front.
        dot(cr, hx + lx * 1.0 - 1.6 + (dir == 2 ? -0.3 : 0), hy + 1.8, 0.6, hex(0xf2908a));
        dot(cr, hx + lx * 1.0 + 1.6 + (dir == 2 ? 0.3 : 0), hy + 1.8, 0.6, hex(0xf2908a));
    }
    // straw hat with a red band
    ellipse(cr, hx, hy - 2.4, 5.6, 1.5);
    // The hat follows the head so that the brim overlaps it; then come the crown on the brim and
    // the band on the crown.
    shade_fill(cr, pal::yellow, hx, hy - 2.4, 5.6, true);
    outline(cr, pal::ink, line_width);
    cairo_new_path(cr);
    cairo_move_to(cr, hx - 3.0, hy - 2.6);
    // The curve peaks three quarters of the way to its control points, at hy - 5.3. With hy = 6.6
    // that is y = 1.3, so the outline still fits inside the box.
    cairo_curve_to(cr, hx - 3.0, hy - 6.2, hx + 3.0, hy - 6.2, hx + 3.0, hy - 2.6);
    cairo_close_path(cr);
    shade_fill(cr, hex(0xf9dc6a), hx, hy - 4, 3.2, true);
    outline(cr, pal::ink, line_width);
    line(cr, hx - 2.9, hy - 3.2, hx + 2.9, hy - 3.2, pal::red, 0.9);
}

void slime(cairo_t *cr, int dir, int step) {
    double lx, ly;
    look(dir, lx, ly);
    double squash = (step % 2) ? 0.8 : 0.0;
    // Odd steps make the figure wider and lower: the half width goes from 6 to 6.48, and the top
    // of the curve sinks from y = 5.2 to 5.8.
    double w = 6.0 + squash * 0.6, top = 3.2 + squash;
    cairo_new_path(cr);
    cairo_move_to(cr, 8 - w, 14.2);
    cairo_curve_to(cr, 8 - w, top - 1, 8 + w, top - 1, 8 + w, 14.2);
    for (int i = 0; i < 4; i++) {
        // The lower edge runs back from right to left in four waves of w / 2 each. For w = 6 they
        // end at x = 11, 8, 5 and 2, the last being the starting point.
        double x0 = 8 + w - i * w / 2, x1 = x0 - w / 2;
        // The control height alternates between 13.0 and 14.2 from wave to wave, and adding step
        // swaps them, so the hem ripples.
        cairo_curve_to(cr, x0, 15.6, x1, 13.0 + (i + step) % 2 * 1.2, x1, 14.2);
    }
    cairo_close_path(cr);
    shade_fill(cr, hex(0x9a5ad0), 8, 9.5, 6.5, true);
    outline(cr, pal::ink, line_width);
    if (dir != 3) {
        eye(cr, 8 + lx * 1.6, 8.5 + squash * 0.5 + ly * 0.4, 2.3, lx, ly);
        line(cr, 6.0 + lx * 1.6, 12.4, 10.0 + lx * 1.6, 12.4, pal::ink, 0.7);
    }
    dot(cr, 4.6, 8.0 + squash, 0.9, lighter(hex(0x9a5ad0), 0.7));
}

void fuzz(cairo_t *cr, int dir, int step) {
    double lx, ly;
    look(dir, lx, ly);
    double bob = (step % 2) * 0.6;
    double sw = std::sin(step * M_PI / 2) * 1.0;
    blob(cr, 5.6 + sw, 14.6, 1.4, 0.9, hex(0x8a5a24));
    blob(cr, 10.4 - sw, 14.6, 1.4, 0.9, hex(0x8a5a24));
    cairo_new_path(cr);
    for (int i = 0; i < 28; i++) {
        // 28 points make 14 spikes, 0.449 radians apart. Each step turns them by 0.11, so four
        // steps give 0.44, nearly one spacing, and going back from step 3 to step 0 hardly shows.
        double a = i * 2 * M_PI / 28 + step * 0.11;
        double r = (i % 2 ? 6.4 : 5.1);
        double x = 8 + std::cos(a) * r, y = 8.6 + bob + std::sin(a) * r * 0.92;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    shade_fill(cr, hex(0xf2c440), 8, 8.6 + bob, 6.2, true);
    outline(cr, pal::ink, 0.8);
    // eyes on short stalks
    for (int side = -1; side <= 1; side += 2) {
        // The eyes take half of the body's bob, so the stalks shorten and lengthen a little as it
        // walks.
        double ex = 8 + side * 2.3 + lx * 1.2, ey = 3.9 + bob * 0.5;
        // The stalk is drawn before the eye, which hides its upper end.
        line(cr, 8 + side * 1.4, 5.8 + bob, ex, ey + 1, pal::ink, 0.7);
        if (dir != 3)
            eye(cr, ex, ey, 1.4, lx, ly * 0.8);
        else
            dot(cr, ex, ey, 1.1, hex(0x8a5a24));
    }
    if (dir != 3) {
        cairo_new_path(cr);
        // With y pointing down, angles between 0 and M_PI form the lower half of the circle, so
        // this is a smile; 0.2 is trimmed from both ends.
        cairo_arc(cr, 8 + lx * 1.2, 9.6 + bob, 1.6, 0.2, M_PI - 0.2);
        outline(cr, pal::ink, 0.7);
    }
}

void urchin(cairo_t *cr, int dir, int step) {
    double lx, ly;
    look(dir, lx, ly);
    double bob = (step % 2) * 0.6;
    double sw = std::sin(step * M_PI / 2) * 1.0;
    blob(cr, 5.6 + sw, 14.7, 1.5, 0.9, hex(0x7a1a3a));
    blob(cr, 10.4 - sw, 14.7, 1.5, 0.9, hex(0x7a1a3a));
    cairo_new_path(cr);
    for (int i = 0; i < 20; i++) {
        // Ten spikes from 20 points, turned by 0.15 on odd steps so that they twitch to and fro
        // instead of rotating.
        double a = i * 2 * M_PI / 20 + (step % 2) * 0.15;
        double r = (i % 2 ? 7.6 : 4.4);
        double x = 8 + std::cos(a) * r, y = 8.4 + bob + std::sin(a) * r * 0.9;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    shade_fill(cr, hex(0xf0b030), 8, 8.4 + bob, 7, true);
    outline(cr, pal::ink, 0.7);
    // Covers the valleys between the spikes, which lie 4.4 out sideways and 3.96 vertically, so
    // the tips seem to grow out of a round body.
    blob(cr, 8, 8.4 + bob, 4.6, 4.3, hex(0xd8306a));
    if (dir != 3) {
        eye(cr, 6.4 + lx * 1.3, 7.8 + bob + ly * 0.4, 1.2, lx, ly);
        eye(cr, 9.6 + lx * 1.3, 7.8 + bob + ly * 0.4, 1.2, lx, ly);
        // The brows fall towards the middle, from y = 6.0 outside to 6.8 inside, for an angry
        // look.
        line(cr, 5.0 + lx * 1.3, 6.0 + bob, 7.4 + lx * 1.3, 6.8 + bob, pal::ink, 0.7);
        line(cr, 11.0 + lx * 1.3, 6.0 + bob, 8.6 + lx * 1.3, 6.8 + bob, pal::ink, 0.7);
        line(cr, 7.0 + lx * 1.3, 10.6 + bob, 9.0 + lx * 1.3, 10.6 + bob, pal::ink, 0.6);
    }
}

void bat(cairo_t *cr, int dir, int step) {
    double lx, ly;
    look(dir, lx, ly);
    // Wings are level on steps 0 and 2, raised on 1 and lowered on 3; negative is up. The body's
    // bob goes the same way.
    double flap = (step == 0 || step == 2) ? 0 : (step == 1 ? -2.2 : 1.6);
    double bob = step == 1 ? -0.6 : step == 3 ? 0.6 : 0;
    Rgb wing = hex(0x3a4a8a);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 8 + side * 2.5, 7.5 + bob);
        // The tip takes the whole flap, the lower corners 0.4 and 0.2 of it, and the points at the
        // body none, so the wing bends from its root.
        cairo_line_to(cr, 8 + side * 7.6, 4.2 + bob + flap);
        cairo_line_to(cr, 8 + side * 7.0, 9.8 + bob + flap * 0.4);
        cairo_line_to(cr, 8 + side * 5.4, 8.6 + bob);
        cairo_line_to(cr, 8 + side * 4.4, 11 + bob + flap * 0.2);
        cairo_line_to(cr, 8 + side * 2.5, 10 + bob);
        cairo_close_path(cr);
        shade_fill(cr, wing, 8 + side * 5, 7.5 + bob, 4, true);
        outline(cr, pal::ink, 0.8);
    }
    blob(cr, 5.6, 3.6 + bob, 1.0, 1.6, hex(0x5868b0));
    blob(cr, 10.4, 3.6 + bob, 1.0, 1.6, hex(0x5868b0));
    blob(cr, 8, 8.4 + bob, 3.6, 4.0, hex(0x5868b0));
    if (dir != 3) {
        eye(cr, 6.6 + lx * 0.9, 7.4 + bob + ly * 0.4, 1.15, lx, ly);
        eye(cr, 9.4 + lx * 0.9, 7.4 + bob + ly * 0.4, 1.15, lx, ly);
        set_rgb(cr, pal::white);
        cairo_move_to(cr, 7.0 + lx, 10.2 + bob);
        cairo_line_to(cr, 7.5 + lx, 11.6 + bob);
        cairo_line_to(cr, 8.0 + lx, 10.2 + bob);
        // A second sub-path, so that one fill paints both fangs; filling closes each of them by
        // itself.
        cairo_move_to(cr, 8.2 + lx, 10.2 + bob);
        cairo_line_to(cr, 8.7 + lx, 11.6 + bob);
        cairo_line_to(cr, 9.2 + lx, 10.2 + bob);
        cairo_fill(cr);
    } else {
        dot(cr, 8, 13.2 + bob, 0.9, hex(0x5868b0));
    }
}

}  // namespace

// dir must be 0 to 3, as it indexes small tables. Saving and restoring undoes the rotation as well
// as colours and line widths left by the figure. No path may be pending, since the first shape
// would be added to it.
void draw_creature(cairo_t *cr, Creature c, int dir, int step) {
    cairo_save(cr);
    switch (c) {
    case Creature::Player: player(cr, dir, step); break;
    case Creature::Turtle: turtle(cr, dir, step); break;
    case Creature::Caterpillar: caterpillar(cr, dir, step); break;
    case Creature::Worm: worm(cr, dir, step); break;
    case Creature::Spider: spider(cr, dir, step); break;
    case Creature::Tiger: tiger(cr, dir, step); break;
    case Creature::Beetle: beetle(cr, dir, step); break;
    case Creature::Blob: slime(cr, dir, step); break;
    case Creature::Fuzz: fuzz(cr, dir, step); break;
    case Creature::Urchin: urchin(cr, dir, step); break;
    case Creature::Bat: bat(cr, dir, step); break;
    }
    cairo_restore(cr);
}

namespace {

void leaf(cairo_t *cr, double x, double y, double len, double angle) {
    // Starts a new path and thereby drops a pending one.
    leaf_path(cr, x, y, len, angle);
    cairo_close_path(cr);
    // The shade is centred on the leaf's base, so the leaf darkens towards its tip.
    shade_fill(cr, pal::leaf, x, y, len, true);
    outline(cr, pal::ink, 0.7);
}

// Both control points are (cx, cy), which pulls the curve towards that point. Brown of 0.8 over
// ink of 1.8 leaves a rim of 0.5.
void stem(cairo_t *cr, double x0, double y0, double x1, double y1, double cx, double cy) {
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, cx, cy, cx, cy, x1, y1);
    outline(cr, pal::ink, 1.8);
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, cx, cy, cx, cy, x1, y1);
    outline(cr, hex(0x7a5a2a), 0.8);
}

// One drawing per fruit kind, in the kinds' order, on the 16 x 16 design square.
void draw_apple(cairo_t *cr) {
    // Stem and leaf come first, so the body covers their lower ends.
    stem(cr, 8, 5, 9, 2, 8.2, 3);
    leaf(cr, 8.8, 3.4, 4, -0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 5.2);
    cairo_curve_to(cr, 11, 3.2, 14.4, 5.5, 13.6, 9.6);
    cairo_curve_to(cr, 13, 13.4, 10, 15.2, 8, 14);
    cairo_curve_to(cr, 6, 15.2, 3, 13.4, 2.4, 9.6);
    // Ends on the starting point, so the outline is complete without closing the path; the dip
    // there is the hollow around the stem.
    cairo_curve_to(cr, 1.6, 5.5, 5, 3.2, 8, 5.2);
    shade_fill(cr, hex(0xe03a2e), 8, 9.4, 6, true);
    outline(cr, pal::ink, line_width);
}

void draw_pear(cairo_t *cr) {
    stem(cr, 8, 3.8, 8.6, 1.4, 8.2, 2.4);
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 3.4);
    cairo_curve_to(cr, 10.2, 3.4, 10.0, 6.4, 11.2, 8);
    cairo_curve_to(cr, 14, 11, 12.4, 15, 8, 15);
    cairo_curve_to(cr, 3.6, 15, 2, 11, 4.8, 8);
    cairo_curve_to(cr, 6.0, 6.4, 5.8, 3.4, 8, 3.4);
    shade_fill(cr, hex(0xb8d03a), 8, 10.5, 5.5, true);
    outline(cr, pal::ink, line_width);
}

void draw_cherries(cairo_t *cr) {
    // Both stalks are sub-paths of one path. They are built twice, for ink and for green, and the
    // berries then hide the lower ends.
    cairo_move_to(cr, 4.8, 10);
    cairo_curve_to(cr, 6, 6, 8, 3, 10, 2);
    cairo_move_to(cr, 11.2, 11);
    cairo_curve_to(cr, 11, 7, 10.6, 4, 10, 2);
    outline(cr, pal::ink, 1.6);
    cairo_move_to(cr, 4.8, 10);
    cairo_curve_to(cr, 6, 6, 8, 3, 10, 2);
    cairo_move_to(cr, 11.2, 11);
    cairo_curve_to(cr, 11, 7, 10.6, 4, 10, 2);
    outline(cr, pal::leaf, 0.7);
    leaf(cr, 10, 2.2, 4.2, 0.3);
    blob(cr, 4.8, 11.4, 3.2, 3.2, hex(0xc81e3a));
    blob(cr, 11.2, 12.2, 3.0, 3.0, hex(0xd42a40));
}

void draw_banana(cairo_t *cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 3, 3.4);
    cairo_curve_to(cr, 3.8, 11, 8, 14.4, 14, 12.2);
    cairo_curve_to(cr, 13.6, 11.2, 13.4, 10.8, 12.8, 10.6);
    cairo_curve_to(cr, 8.2, 11.2, 5.4, 8, 5.2, 3.2);
    cairo_close_path(cr);
    shade_fill(cr, hex(0xf7d43a), 7, 8, 7, true);
    outline(cr, pal::ink, line_width);
    // Runs along the straight edge that closed the path, between its last and first points, as the
    // cut end of the fruit.
    line(cr, 3, 3.4, 5.2, 3.2, hex(0x5a4020), 1.4);
}

void draw_grapes(cairo_t *cr) {
    stem(cr, 8, 4, 9, 1.4, 8.4, 2.4);
    leaf(cr, 8.6, 2.6, 4, -0.2);
    // Rows are listed from top to bottom, so lower grapes overlap those above.
    for (auto [x, y] : {std::pair{5.2, 5.8}, {8.0, 5.6}, {10.8, 5.8}, {6.6, 8.4}, {9.4, 8.4}, {5.2, 10.8},
                        {8.0, 11.0}, {10.8, 10.8}, {8.0, 13.4}})
        blob(cr, x, y, 1.8, 1.8, hex(0x8a4ab8));
}

void draw_orange(cairo_t *cr) {
    blob(cr, 8, 9, 5.8, 5.6, hex(0xf5891f));
    for (auto [x, y] : {std::pair{6.0, 8.0}, {9.6, 11.0}, {10.4, 7.4}, {6.4, 11.6}}) dot(cr, x, y, 0.35, hex(0xd86a10));
    leaf(cr, 8, 3.6, 4, -0.3);
}

void draw_lemon(cairo_t *cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 1.8, 9);
    // The two curves meet at an angle at x = 1.8 and 14.2, which gives the pointed ends.
    cairo_curve_to(cr, 3, 4, 13, 4, 14.2, 9);
    cairo_curve_to(cr, 13, 14, 3, 14, 1.8, 9);
    cairo_close_path(cr);
    shade_fill(cr, hex(0xf9e84a), 8, 9, 6.2, true);
    outline(cr, pal::ink, line_width);
    leaf(cr, 9, 5.6, 3.6, -0.8);
}

void draw_strawberry(cairo_t *cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 15);
    cairo_curve_to(cr, 3, 12, 1.8, 5, 5, 4.6);
    cairo_curve_to(cr, 6.6, 4.4, 7.4, 5, 8, 5);
    cairo_curve_to(cr, 8.6, 5, 9.4, 4.4, 11, 4.6);
    cairo_curve_to(cr, 14.2, 5, 13, 12, 8, 15);
    shade_fill(cr, hex(0xe8283e), 8, 9, 6, true);
    outline(cr, pal::ink, line_width);
    for (auto [x, y] : {std::pair{5.4, 7.4}, {8.0, 7.8}, {10.6, 7.4}, {6.6, 10.2}, {9.4, 10.2}, {8.0, 12.6}})
        dot(cr, x, y, 0.45, pal::yellow);
    // Five leaves fan out in steps of 0.6 radians either side of straight up, drawn last to cover
    // the top of the fruit.
    for (int i = -2; i <= 2; i++) leaf(cr, 8, 4.6, 3.0, -M_PI / 2 + i * 0.6);
}

void draw_watermelon_slice(cairo_t *cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 1.2, 5.2);
    cairo_line_to(cr, 14.8, 5.2);
    // From 0 to M_PI the arc is the lower half circle. It starts at x = 8 + 6.8 = 14.8, exactly
    // where the top line ends.
    cairo_arc(cr, 8, 5.2, 6.8, 0, M_PI);
    cairo_close_path(cr);
    set_rgb(cr, hex(0x2f8a3a));
    cairo_fill_preserve(cr);
    outline(cr, pal::ink, line_width);
    cairo_new_path(cr);
    cairo_move_to(cr, 2.6, 5.2);
    cairo_line_to(cr, 13.4, 5.2);
    // Same centre with radius 5.4 instead of 6.8, which leaves a rind 1.4 thick.
    cairo_arc(cr, 8, 5.2, 5.4, 0, M_PI);
    cairo_close_path(cr);
    shade_fill(cr, hex(0xf04a5a), 8, 7, 6, false);
    for (auto [x, y] : {std::pair{5.4, 7.0}, {8.0, 8.4}, {10.6, 7.0}, {8.0, 6.4}}) dot(cr, x, y, 0.55, pal::ink);
}

void draw_plum(cairo_t *cr) {
    blob(cr, 8, 9.4, 5.2, 5.6, hex(0x5a3a9a));
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 4.4);
    cairo_curve_to(cr, 6.6, 8, 6.6, 11, 8, 14.4);
    outline(cr, hex(0x3a2068), 0.6);
    stem(cr, 8, 4.4, 9, 2.2, 8.4, 3);
}

void draw_peach(cairo_t *cr) {
    blob(cr, 8, 9.4, 5.8, 5.4, hex(0xf7a478));
    ellipse(cr, 10, 11, 3.2, 2.6);
    // Partly transparent and without an outline, so the shading underneath shows through the
    // blush.
    set_rgb(cr, hex(0xe8605a), 0.55);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 4.2);
    cairo_curve_to(cr, 6.4, 7, 6.6, 11, 8.4, 14.6);
    outline(cr, hex(0xc8705a), 0.6);
    leaf(cr, 8, 4.2, 4.2, -0.4);
}

void draw_pineapple(cairo_t *cr) {
    // Leaf lengths are 3.8, 4.5, 5.2, 4.5 and 3.8, longest in the middle. The body follows and
    // covers their bases.
    for (int i = -2; i <= 2; i++) leaf(cr, 8, 6, 5.2 - std::abs(i) * 0.7, -M_PI / 2 + i * 0.35);
    ellipse(cr, 8, 10.4, 4.4, 5.0);
    shade_fill(cr, hex(0xe8b03a), 8, 10.4, 5, true);
    outline(cr, pal::ink, line_width);
    cairo_save(cr);
    // Keeps the crossing lines, which run far past the fruit, within its outline until the
    // restore.
    ellipse(cr, 8, 10.4, 4.2, 4.8);
    cairo_clip(cr);
    // Eight lines in each direction, mirrored about x = 8, form the diamond pattern.
    for (double d = -8; d < 10; d += 2.4) {
        line(cr, 3 + d, 6, 13 + d, 16, hex(0x9a6a1a), 0.5);
        line(cr, 13 - d, 6, 3 - d, 16, hex(0x9a6a1a), 0.5);
    }
    cairo_restore(cr);
}

void draw_kiwi_half(cairo_t *cr) {
    blob(cr, 8, 8.6, 6.2, 6.2, hex(0x8a6a3a));
    ellipse(cr, 8, 8.6, 4.9, 4.9);
    shade_fill(cr, hex(0x8ccc3a), 8, 8.6, 4.9, false);
    dot(cr, 8, 8.6, 1.6, hex(0xf0f4c0));
    for (int i = 0; i < 10; i++) {
        double a = i * 2 * M_PI / 10;
        // The ring of radius 2.6 puts the seeds outside the pale core of 1.6 and well inside the
        // flesh of 4.9.
        dot(cr, 8 + std::cos(a) * 2.6, 8.6 + std::sin(a) * 2.6, 0.4, pal::ink);
    }
}

void draw_blueberries(cairo_t *cr) {
    leaf(cr, 9, 3.6, 4, -0.6);
    for (auto [x, y] : {std::pair{5.4, 7.6}, {10.4, 7.8}, {8.0, 11.8}}) {
        // Later berries overlap earlier ones; the lower one is listed last so that it lies in
        // front.
        blob(cr, x, y, 3.0, 3.0, hex(0x3a5ab8));
        dot(cr, x + 0.3, y - 0.2, 0.7, hex(0x22306a));
    }
}

void draw_lime(cairo_t *cr) {
    blob(cr, 8, 9, 5.4, 5.0, hex(0x5ac83a));
    leaf(cr, 9.6, 4.6, 3.8, -0.9);
    for (auto [x, y] : {std::pair{6.0, 8.0}, {9.6, 11.0}, {10.4, 7.4}}) dot(cr, x, y, 0.35, hex(0x3a8a2a));
}

void draw_coconut_half(cairo_t *cr) {
    blob(cr, 8, 9, 6.2, 6.0, hex(0x7a4a28));
    // The flesh is centred 0.8 above the shell, which leaves more of the shell showing at the
    // bottom, where the fibres go.
    ellipse(cr, 8, 8.2, 4.6, 4.2);
    set_rgb(cr, hex(0xfff8ea));
    cairo_fill(cr);
    ellipse(cr, 8.4, 8.8, 2.6, 2.2);
    set_rgb(cr, hex(0xe8e0d0));
    cairo_fill(cr);
    for (int i = 0; i < 7; i++) {
        // Angles from 0.4 to 2.5 radians point downwards, so the fibres sit on the lower part of
        // the shell.
        double a = 0.4 + i * 0.35;
        line(cr, 8 + std::cos(a) * 5.2, 9 + std::sin(a) * 5.0, 8 + std::cos(a) * 6.1, 9 + std::sin(a) * 5.9,
             hex(0x4a2a18), 0.5);
    }
}

void (*const fruit_drawings[])(cairo_t *) = {
    draw_apple,
    draw_pear,
    draw_cherries,
    draw_banana,
    draw_grapes,
    draw_orange,
    draw_lemon,
    draw_strawberry,
    draw_watermelon_slice,
    draw_plum,
    draw_peach,
    draw_pineapple,
    draw_kiwi_half,
    draw_blueberries,
    draw_lime,
    draw_coconut_half,
};

}  // namespace

// Kinds outside the table draw the last one.
void draw_fruit(cairo_t *cr, int kind) {
    // Taken from the table's size, so it follows when entries are added; 16 entries give 15.
    const int last = static_cast<int>(sizeof fruit_drawings / sizeof fruit_drawings[0]) - 1;
    // The drawings leave colours, line settings and sometimes more behind; the restore keeps that
    // from the caller.
    cairo_save(cr);
    fruit_drawings[kind < 0 || kind > last ? last : kind](cr);
    cairo_restore(cr);
}

}  // namespace gfx
