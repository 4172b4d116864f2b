// Sprite sheets: frames laid left to right in one row.
#include <algorithm>
#include <cmath>

#include "tools/gfxgen/art.h"

namespace gfx {

namespace {

Picture sheet(const std::string &name, int s, int frame, int frames, Format fmt = Format::Png) {
    return {name, fmt, new_surface(frame * s * frames, frame * s), frame * s, frame * s, false};
}

// Runs draw(cr, i) for frame i with user space = the frame's design box.
template <class F>
void each_frame(Picture &p, int s, int design, int frames, F draw) {
    cairo_t *cr = cairo_create(p.surface);
    for (int i = 0; i < frames; i++) {
        cairo_save(cr);
        cairo_rectangle(cr, i * design * s, 0, design * s, design * s);
        cairo_clip(cr);
        cairo_translate(cr, i * design * s, 0);
        cairo_scale(cr, s, s);
        draw(cr, i);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
}

void sparkle(cairo_t *cr, double x, double y, double r, Rgb c, double alpha) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - r, y);
    cairo_curve_to(cr, x - r * 0.2, y - r * 0.2, x - r * 0.2, y - r * 0.2, x, y - r);
    cairo_curve_to(cr, x + r * 0.2, y - r * 0.2, x + r * 0.2, y - r * 0.2, x + r, y);
    cairo_curve_to(cr, x + r * 0.2, y + r * 0.2, x + r * 0.2, y + r * 0.2, x, y + r);
    cairo_curve_to(cr, x - r * 0.2, y + r * 0.2, x - r * 0.2, y + r * 0.2, x - r, y);
    set_rgb(cr, c, alpha);
    cairo_fill(cr);
}

// An opponent as it walks the maze: the figure a little smaller, hopping on
// every other walking frame, inside a heavy dark outline with a red rim that
// glows brighter and dimmer as it walks, over a shadow on the ground. No
// fruit has any of these, and the dark outline shows on light grounds, the
// rim on dark ones, so the opponents stand out at any scale.
void opponent_frame(cairo_t *cr, Creature c, int dir, int step) {
    const double lift = step % 2 ? 0.9 : 0.0;
    // the shadow, smaller while the figure is up
    ellipse(cr, 8, 14.5, 5.2 - lift, 1.4 - lift * 0.3);
    set_rgb(cr, pal::ink, 0.5);
    cairo_fill(cr);
    cairo_push_group(cr);
    cairo_translate(cr, 8, 7.7 - lift);
    cairo_scale(cr, 0.78, 0.78);
    cairo_translate(cr, -8, -8);
    draw_creature(cr, c, dir, step);
    cairo_pattern_t *body = cairo_pop_group(cr);
    // the figure's shape stamped all around it: first the rim, then the outline
    auto ring = [&](double r, Rgb colour, double alpha) {
        for (int k = 0; k < 16; k++) {
            double a = k * M_PI / 8;
            cairo_save(cr);
            cairo_translate(cr, std::cos(a) * r, std::sin(a) * r);
            set_rgb(cr, colour, alpha);
            cairo_mask(cr, body);
            cairo_restore(cr);
        }
    };
    cairo_push_group(cr);
    ring(1.9, hex(0xff4a3a), 1.0);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, step % 2 ? 0.55 : 0.95);
    ring(1.0, hex(0x160810), 1.0);
    cairo_set_source(cr, body);
    cairo_paint(cr);
    cairo_pattern_destroy(body);
}

// The player materialising: a ring of sparks closes in while the figure fades in.
void draw_arrival_frame(cairo_t *cr, int f) {
    double t = f / 32.0;
    double body = std::clamp((t - 0.3) / 0.55, 0.0, 1.0);
    glow(cr, 12, 12, 4 + 8 * std::sin(t * M_PI), pal::cream, 0.85 * std::sin(t * M_PI));
    if (body > 0) {
        cairo_push_group(cr);
        cairo_translate(cr, 4, 4);
        draw_creature(cr, Creature::Player, 2, 0);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, body);
    }
    for (int k = 0; k < 8; k++) {
        double a = k * M_PI / 4 + t * 2.5 * M_PI;
        double r = 11 * (1 - t) + 1;
        double alpha = std::clamp(1.6 * (1 - t), 0.0, 1.0);
        sparkle(cr, 12 + std::cos(a) * r, 12 + std::sin(a) * r, 1.4 + (k % 2) * 0.8,
                k % 2 ? pal::yellow : pal::white, alpha);
    }
}

// The exit: a leafy ring opens (1-5), then its swirl turns in a seamless loop (6-49).
void draw_exit_frame(cairo_t *cr, int f) {
    double open = f == 0 ? 0.15 : std::min(1.0, f / 5.0);
    double phase = f >= 6 ? (f - 6) / 44.0 : 0;  // 0 at frames 5 and 6: no jump
    double pulse = 0.5 + 0.5 * std::cos(phase * 4 * M_PI);
    // The frame is drawn 4 pixels up and left of the exit's tile, so the
    // exit keeps to the middle 16 x 16 (its glow reaches 11.5 before
    // this scaling) and stays inside the field on every row and column.
    cairo_translate(cr, 12, 12);
    cairo_scale(cr, open * 7.9 / 11.5, open * 7.9 / 11.5);
    glow(cr, 0, 0, 11.5, hex(0xfff6a0), 0.35 + 0.25 * pulse);
    // swirl
    ellipse(cr, 0, 0, 8.2, 8.2);
    shade_fill(cr, hex(0x2fa88a), 0, 0, 8.2, false);
    cairo_save(cr);
    ellipse(cr, 0, 0, 8.0, 8.0);
    cairo_clip(cr);
    for (int arm = 0; arm < 4; arm++) {
        cairo_save(cr);
        cairo_rotate(cr, arm * M_PI / 2 + phase * 2 * M_PI);
        cairo_new_path(cr);
        for (int i = 0; i <= 16; i++) {
            double r = i * 0.5, a = i * 0.28;
            if (i == 0)
                cairo_move_to(cr, std::cos(a) * r, std::sin(a) * r);
            else
                cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
        }
        outline(cr, hex(0xb8f5d8), 1.4);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    glow(cr, 0, 0, 4.2, pal::white, 0.6 + 0.3 * pulse);
    // ring of leaves and a bevelled golden rim
    ellipse(cr, 0, 0, 9.2, 9.2);
    cairo_set_line_width(cr, 2.4);
    double x0 = -9, y0 = -9, x1 = 9, y1 = 9;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_pattern_t *g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.5, 0.93, 0.66, 0.2);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.55, 0.32, 0.1);
    cairo_set_source(cr, g);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    cairo_new_path(cr);
    ellipse(cr, 0, 0, 10.4, 10.4);
    outline(cr, pal::ink, 0.7);
    ellipse(cr, 0, 0, 8.0, 8.0);
    outline(cr, pal::ink, 0.6);
    for (int k = 0; k < 3; k++) {
        double a = phase * 2 * M_PI * (k % 2 ? -1 : 1) + k * 2.1;
        sparkle(cr, std::cos(a) * 6.0, std::sin(a) * 6.0, 1.6, pal::white, 0.9);
    }
}

// Opponent puffs, frame 3 fresh to frame 0 almost gone.
void draw_puff_frame(cairo_t *cr, int f) {
    double a = 0.35 + 0.65 * f / 3.0;
    glow(cr, 1, 1, 1.45, hex(0xf4e8ff), a);
    cairo_rectangle(cr, 0.5, 0.5, 1, 1);
    set_rgb(cr, pal::white, a * 0.9);
    cairo_fill(cr);
}

// Exit smoke: four soft puff shapes.
void draw_smoke_frame(cairo_t *cr, int f) {
    Rng rng(900 + f);
    // Puffs start with their corner within 8 pixels of the exit tile's
    // corner: drawn towards the frame's lower right, the smoke rises
    // from the exit itself rather than from above and left of it.
    for (int k = 0; k < 3; k++) {
        double x = rng.range(5.6, 6.6), y = rng.range(5.6, 6.6), r = rng.range(1.6, 2.3);
        glow(cr, x, y, r + 1, hex(0xe8e2f0), 0.7);
        ellipse(cr, x, y, r * 0.7, r * 0.7);
        shade_fill(cr, hex(0xd8d0e6), x, y, r, false);
    }
}

// The spark: drawn whole without colour key, so every pixel is part of it.
Picture make_spark(int s) {
    const int n = 3 * s;
    cairo_surface_t *surf = new_surface(n, n);
    cairo_t *cr = cairo_create(surf);
    set_rgb(cr, hex(0xb8581a));
    cairo_paint(cr);
    cairo_pattern_t *p = cairo_pattern_create_radial(n / 2.0, n / 2.0, 0, n / 2.0, n / 2.0, n * 0.75);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 0.92);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 1, 0.86, 0.3);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.42, 0.12);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    Indexed img = reduce_colours(surf, false);
    cairo_surface_destroy(surf);
    return {"part2.bmp", Format::Bmp8, indexed_to_surface(img, true), n, n, false};
}

}  // namespace

void make_sprites(int s, std::vector<Picture> &out) {
    {
        Picture p = sheet("fruits.png", s, 16, 16);
        each_frame(p, s, 16, 16, [](cairo_t *cr, int i) { draw_fruit(cr, i); });
        out.push_back(p);
    }
    const std::pair<const char *, Creature> figures[] = {
        {"ja.png", Creature::Player},          {"enemy_zolw.png", Creature::Turtle},
        {"enemy_gasienica.png", Creature::Caterpillar}, {"enemy_glizda.png", Creature::Worm},
        {"enemy_pajak.png", Creature::Spider}, {"enemy_tugrys.png", Creature::Tiger},
        {"enemy_zuk.png", Creature::Beetle},   {"enemy.png", Creature::Blob},
        {"enemy_cos.png", Creature::Fuzz},     {"enemy_cos2.png", Creature::Urchin},
        {"enemy_cos4.png", Creature::Bat},
    };
    for (auto [name, who] : figures) {
        Picture p = sheet(name, s, 16, 16);
        Creature c = who;
        each_frame(p, s, 16, 16, [c](cairo_t *cr, int i) {
            if (c == Creature::Player)
                draw_creature(cr, c, i / 4, i % 4);
            else
                opponent_frame(cr, c, i / 4, i % 4);
        });
        out.push_back(p);
    }
    // Animated sheets: name, frame size (design pixels), frames, drawing.
    const struct {
        const char *name;
        int design, frames;
        void (*draw)(cairo_t *, int);
    } animations[] = {
        {"ja_in.png", 24, 33, draw_arrival_frame},
        {"exit.png", 24, 50, draw_exit_frame},
        {"part.png", 2, 4, draw_puff_frame},
        {"smoke.png", 10, 4, draw_smoke_frame},
    };
    for (const auto &a : animations) {
        Picture p = sheet(a.name, s, a.design, a.frames);
        each_frame(p, s, a.design, a.frames, a.draw);
        out.push_back(p);
    }
    out.push_back(make_spark(s));
}

}  // namespace gfx
