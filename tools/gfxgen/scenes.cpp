// Full-screen pictures, level backgrounds, the status bar and the layers of
// the level statistics. Sizes are in design pixels (240 x 320 screen).
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/gfxgen/art.h"

namespace gfx {

namespace {

// Packs an opaque colour into cairo's 32-bit pixel, alpha in the top byte. The clamp keeps a
// channel outside 0 to 1 from spilling into its neighbour; 0.5 becomes 127.5 and is rounded to
// 128.
uint32_t to_pixel(Rgb c) {
    auto q = [](double t) { return static_cast<uint32_t>(std::lround(std::clamp(t, 0.0, 1.0) * 255)); };
    return 0xff000000u | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

// Fills a surface pixel by pixel from a function of design coordinates.
void per_pixel(cairo_surface_t *surf, int s, const std::function<Rgb(double, double)> &f) {
    // Direct access to the pixels needs the flush before and the mark_dirty after, or cairo could
    // work with stale contents.
    cairo_surface_flush(surf);
    unsigned char *d = cairo_image_surface_get_data(surf);
    int stride = cairo_image_surface_get_stride(surf);
    int w = cairo_image_surface_get_width(surf), h = cairo_image_surface_get_height(surf);
    for (int y = 0; y < h; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(d + y * stride);
        // The function is sampled at the middle of each pixel, in design units: at scale 2 the
        // first pixel is 0.25. A larger scale therefore samples the same pattern more finely.
        for (int x = 0; x < w; x++) row[x] = to_pixel(f((x + 0.5) / s, (y + 0.5) / s));
    }
    cairo_surface_mark_dirty(surf);
}

// Light from the top left: slightly brighter there, slightly darker bottom right.
Rgb lit(Rgb c, double u, double v, double w, double h, double amount = 0.12) {
    // At the top left the colour is lightened by the full amount, at the bottom right darkened by
    // it; on the diagonal between the other two corners it stays as it is. A quarter of the way, t
    // = 0.25 gives half the amount.
    double t = (u / w + v / h) / 2;  // 0 top left .. 1 bottom right
    return t < 0.5 ? lighter(c, amount * (0.5 - t) * 2) : darker(c, amount * (t - 0.5) * 2);
}

// Splits the plane into irregular cells: every grid square holds one shifted point, and a place
// belongs to its nearest point. Returns the distances to the nearest and second nearest point, d1
// and d2, the nearest point itself and a number for it. d2 - d1 is near 0 on the border between
// two cells and grows inwards, which is how ground draws joints and seams.
void cells(double u, double v, double cell, uint32_t seed, double &d1, double &d2, double &cx, double &cy,
           uint32_t &id) {
    double gx = std::floor(u / cell), gy = std::floor(v / cell);
    d1 = d2 = 1e9;
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++) {
            double ix = gx + i, iy = gy + j;
            // The shift depends on the square's indices and the seed alone, so neighbouring pixels
            // find the same points. With noise from 0 to 1 a point stays between 0.15 and 0.85 of
            // its square's side, which keeps two points from falling together.
            double px = (ix + 0.15 + 0.7 * noise2(ix * 7.3, iy * 3.1, seed)) * cell;
            double py = (iy + 0.15 + 0.7 * noise2(ix * 2.9, iy * 8.7, seed + 3)) * cell;
            double d = std::hypot(u - px, v - py);
            if (d < d1) {
                d2 = d1;
                d1 = d;
                cx = px;
                cy = py;
                // The 1000 keeps the sum positive for the squares left of and above the picture,
                // whose index is -1: a negative double must not be converted to an unsigned type.
                id = static_cast<uint32_t>((ix + 1000) * 131 + (iy + 1000) * 71);
            } else if (d < d2) {
                d2 = d;
            }
        }
}

// A surface with a context scaled so that drawing is in design pixels while the surface has w * s
// by h * s real ones. surf has to be declared before cr, since members are initialised in that
// order and cr is made from surf. done releases the context alone.
struct Canvas {
    cairo_surface_t *surf;
    cairo_t *cr;
    Canvas(int w, int h, int s) : surf(new_surface(w * s, h * s)), cr(cairo_create(surf)) { cairo_scale(cr, s, s); }
    void done() { cairo_destroy(cr); }
};

// Ends the drawing and hands the surface over to out, so the canvas must not be drawn on
// afterwards. The frame size is the whole picture in device pixels.
void add(std::vector<Picture> &out, const std::string &name, Format f, Canvas &c, int s, int w, int h) {
    c.done();
    out.push_back({name, f, c.surf, w * s, h * s, false});
}

// An opaque leaf is shaded and outlined; with an alpha below 1 it is one flat tint, as the leaves
// behind the statistics are.
void small_leaf(cairo_t *cr, double x, double y, double len, double angle, Rgb c, double alpha = 1) {
    leaf_path(cr, x, y, len, angle);
    if (alpha >= 1) {
        shade_fill(cr, c, x + len / 2, y, len / 2, true);
        outline(cr, darker(c, 0.45), 0.6);
    } else {
        set_rgb(cr, c, alpha);
        cairo_fill(cr);
    }
}

void flower(cairo_t *cr, double x, double y, double r, Rgb petal) {
    for (int k = 0; k < 5; k++) {
        double a = k * 2 * M_PI / 5;
        ellipse(cr, x + std::cos(a) * r, y + std::sin(a) * r, r * 0.75, r * 0.75);
        set_rgb(cr, petal);
        cairo_fill(cr);
    }
    ellipse(cr, x, y, r * 0.6, r * 0.6);
    set_rgb(cr, pal::yellow);
    cairo_fill(cr);
}

// ---- level backgrounds (240 x 240) ----

// The ground of background `theme` (1-7), one colour per design point.
std::function<Rgb(double, double)> ground(int theme, uint32_t seed) {
    // The lambdas capture by value because they are called after this function has returned.
    const double W = 240, H = 240;
    switch (theme) {
    case 1:  // meadow
        return [=](double u, double v) {
            double n = fbm(u / 22, v / 22, seed, 3);
            Rgb g = mix(hex(0x5e9e3e), hex(0x7dba52), n);
            // The noise runs about three times faster across than down, which stretches its spots
            // into upright blades. The further the value is from 0.5, the stronger the tint: 0.8
            // mixes in 0.3 * 0.6 = 0.18 of the light green.
            double blades = noise2(u * 0.9, v * 0.28, seed + 5);
            g = mix(g, blades > 0.6 ? hex(0x8fcb5e) : hex(0x4f8a36), std::fabs(blades - 0.5) * 0.6);
            return lit(g, u, v, W, H);
        };
    case 2:  // orchard soil
        return [=](double u, double v) {
            double n = fbm(u / 18, v / 18, seed, 4);
            Rgb g = mix(hex(0x7a5236), hex(0x9a6e48), n);
            if (noise2(u * 0.7, v * 0.7, seed + 9) > 0.82) g = mix(g, hex(0xb89a78), 0.5);
            return lit(g, u, v, W, H);
        };
    case 3:  // sand
        return [=](double u, double v) {
            // Ripples about 14 pixels apart, running aslant; the noise added to the phase bends
            // them. The mix below stays between 0.15 and 0.85, so neither colour is reached in
            // full.
            double rip = std::sin(u * 0.12 + v * 0.42 + fbm(u / 30, v / 30, seed, 3) * 9);
            Rgb g = mix(hex(0xe6cc94), hex(0xd2b27a), 0.5 + 0.35 * rip);
            g = mix(g, hex(0xf2deb0), noise2(u * 0.8, v * 0.8, seed + 2) * 0.25);
            return lit(g, u, v, W, H);
        };
    case 4:  // night garden
        return [=](double u, double v) {
            double n = fbm(u / 20, v / 20, seed, 3);
            Rgb g = mix(hex(0x1f3a4a), hex(0x2f5a4e), n);
            double blades = noise2(u * 0.9, v * 0.3, seed + 5);
            g = mix(g, blades > 0.5 ? hex(0x3e6e5a) : hex(0x182c3a), std::fabs(blades - 0.5) * 0.7);
            return lit(g, u, v, W, H, 0.2);
        };
    case 5:  // cobbled yard
        return [=](double u, double v) {
            double d1, d2, cx, cy;
            uint32_t id;
            cells(u, v, 14, seed, d1, d2, cx, cy, id);
            // Close to the border of two cells lies the joint, which needs no stone colour. The
            // stones' rim, from 1.2 to 2.2, is darkened further down.
            if (d2 - d1 < 1.2) return lit(hex(0x7a7262), u, v, W, H);
            Rgb g = mix(hex(0xaea290), hex(0xc0b49e), noise2(id * 0.37, 1.3, seed));
            // Positive when the pixel lies up and to the left of the stone's point: 3 pixels left
            // and 4 above gives 7 / 14 = 0.5, lighter by 0.08. On the other side the sign flips
            // and the stone darkens.
            double side = ((cx - u) + (cy - v)) / 14;  // lit towards the top left of each stone
            g = side > 0 ? lighter(g, side * 0.16) : darker(g, -side * 0.18);
            if (d2 - d1 < 2.2) g = darker(g, 0.14);
            return lit(g, u, v, W, H);
        };
    case 6:  // snow
        return [=](double u, double v) {
            double n = fbm(u / 26, v / 26, seed, 4);
            Rgb g = mix(hex(0xdbe8f4), hex(0xf6fbff), n);
            double drift = fbm(u / 60 + 3, v / 45, seed + 1, 2);
            g = mix(g, hex(0xb8cce2), std::clamp((drift - 0.55) * 2.5, 0.0, 0.6));
            return lit(g, u, v, W, H);
        };
    default:  // volcanic rock with glowing seams
        return [=](double u, double v) {
            double d1, d2, cx, cy;
            uint32_t id;
            cells(u, v, 26, seed, d1, d2, cx, cy, id);
            Rgb g = mix(hex(0x3a2e34), hex(0x4e3e40), noise2(id * 0.51, 0.7, seed));
            g = mix(g, hex(0x2a2026), fbm(u / 6, v / 6, seed + 4, 2) * 0.5);
            double edge = d2 - d1;
            // The core of a seam returns without lit, so it glows equally over the whole picture.
            // Up to 2.2 its red fades into the rock, half and half at 1.45.
            if (edge < 0.7) return hex(0xe88a2a);
            if (edge < 2.2) g = mix(hex(0xb83a1e), g, (edge - 0.7) / 1.5);
            return lit(g, u, v, W, H, 0.1);
        };
    }
}

// What lies on the ground of background `theme`: flowers, leaves, pebbles,
// fireflies, snow or the seams' glow.
void scatter_details(cairo_t *cr, int theme, uint32_t seed) {
    // Each draw moves the generator on, so an added or removed draw changes the place and size of
    // everything after it in the same theme.
    Rng rng(seed);
    switch (theme) {
    case 1:
        for (int i = 0; i < 26; i++) {
            double x = rng.range(4, 236), y = rng.range(4, 236);
            Rgb col = i % 3 == 0 ? pal::white : i % 3 == 1 ? hex(0xf6e27a) : hex(0xf4b8d0);
            flower(cr, x, y, rng.range(0.9, 1.4), col);
        }
        break;
    case 2:
        for (int i = 0; i < 42; i++) {
            Rgb col = i % 3 == 0 ? pal::orange : i % 3 == 1 ? hex(0xc8482a) : hex(0xe8c040);
            small_leaf(cr, rng.range(2, 236), rng.range(2, 236), rng.range(4, 6.5), rng.range(0, 2 * M_PI), col);
        }
        break;
    case 3:
        for (int i = 0; i < 16; i++) {
            double x = rng.range(6, 234), y = rng.range(6, 234), r = rng.range(1.2, 2.4);
            ellipse(cr, x, y, r * 1.3, r);
            shade_fill(cr, i % 2 ? hex(0xf4e6d8) : hex(0xb8a080), x, y, r * 1.3, true);
            outline(cr, hex(0x8a7050), 0.4);
        }
        break;
    case 4:
        for (int i = 0; i < 30; i++) {
            double x = rng.range(4, 236), y = rng.range(4, 236);
            glow(cr, x, y, rng.range(2.5, 4.5), hex(0xfff08a), 0.55);
            ellipse(cr, x, y, 0.6, 0.6);
            set_rgb(cr, hex(0xfffbd0));
            cairo_fill(cr);
        }
        break;
    case 6:
        for (int i = 0; i < 60; i++) {
            double x = rng.range(2, 238), y = rng.range(2, 238);
            set_rgb(cr, pal::white, 0.9);
            cairo_rectangle(cr, x, y, 0.6, 0.6);
            cairo_fill(cr);
        }
        for (int i = 0; i < 14; i++) {
            double x = rng.range(6, 234), y = rng.range(6, 234), r = rng.range(4, 8);
            // Each mound is a bluish ellipse shifted down and right under a white one, so a sliver
            // of shadow shows on the side away from the light.
            ellipse(cr, x + r * 0.3, y + r * 0.3, r, r * 0.6);
            set_rgb(cr, hex(0x9ab4d4), 0.35);
            cairo_fill(cr);
            ellipse(cr, x, y, r, r * 0.6);
            set_rgb(cr, pal::white, 0.6);
            cairo_fill(cr);
        }
        break;
    case 7:
        for (int i = 0; i < 14; i++)
            glow(cr, rng.range(0, 240), rng.range(0, 240), rng.range(6, 14), hex(0xff7a2a), 0.15);
        break;
    default:
        break;
    }
}

void make_backgrounds(int s, std::vector<Picture> &out) {
    for (int theme = 1; theme <= 7; theme++) {
        Canvas c(240, 240, s);
        const uint32_t seed = 300 + theme * 17;
        // per_pixel overwrites the whole surface, so the ground has to come before the details. It
        // divides by s itself, as it does not go through the canvas's scaled context.
        per_pixel(c.surf, s, ground(theme, seed));
        scatter_details(c.cr, theme, seed);
        add(out, "back" + std::to_string(theme) + ".jpg", Format::Jpeg, c, s, 240, 240);
    }
}

// ---- shared scenery of the full-screen pictures ----

struct Sky {
    Rgb top, bottom, hill_far, hill_near, sun;
    bool stars;
};

// (x, y) is the middle of the crown, and all measures are parts of size. Trunk, crown and fruits
// are painted in that order, each over the last. A tree of size 40 at y 262 stands on y 306.
void fruit_tree(cairo_t *cr, double x, double y, double size, uint32_t seed) {
    Rng rng(seed);
    cairo_new_path(cr);
    cairo_move_to(cr, x - size * 0.09, y + size * 1.1);
    cairo_line_to(cr, x - size * 0.06, y + size * 0.2);
    cairo_line_to(cr, x + size * 0.06, y + size * 0.2);
    cairo_line_to(cr, x + size * 0.1, y + size * 1.1);
    cairo_close_path(cr);
    vgrad_fill(cr, pal::bark, pal::bark_dark, y, y + size, true);
    outline(cr, pal::ink, 0.8);
    const double blobs[][3] = {{0, -0.05, 0.55}, {-0.42, 0.12, 0.38}, {0.42, 0.1, 0.4}, {-0.2, -0.38, 0.38}, {0.24, -0.36, 0.36}};
    for (auto &b : blobs) {
        ellipse(cr, x + b[0] * size, y + b[1] * size, b[2] * size, b[2] * size * 0.9);
        shade_fill(cr, pal::leaf, x + b[0] * size, y + b[1] * size, b[2] * size, true);
        outline(cr, pal::leaf_dark, 0.8);
    }
    for (int i = 0; i < 9; i++) {
        double a = rng.range(0, 2 * M_PI), r = rng.range(0.1, 0.62) * size;
        double fx = x + std::cos(a) * r, fy = y - 0.08 * size + std::sin(a) * r * 0.75;
        double fr = size * 0.075;
        ellipse(cr, fx, fy, fr, fr);
        shade_fill(cr, i % 3 ? pal::red : pal::orange, fx, fy, fr, true);
        outline(cr, pal::ink, 0.5);
    }
}

// Four soft glows in a row, the middle two raised by a tenth of the width. They overlap: at width
// 70 the centres are 15.4 apart and each has a radius of 19.6.
void cloud(cairo_t *cr, double x, double y, double w, double alpha) {
    for (int i = 0; i < 4; i++) {
        double cx = x + (i - 1.5) * w * 0.22, cy = y - (i == 1 || i == 2 ? w * 0.1 : 0);
        glow(cr, cx, cy, w * 0.28, pal::cloud, alpha);
    }
}

// The sky, hills, meadow and trees behind the full-screen pictures. With
// `calm` the band between the logo and the meadow (y 58 to 236), where the
// screens print their texts, holds only the sky under a soft veil: the
// clouds keep above it, the hills and the small trees below it.
void backdrop(cairo_t *cr, const Sky &sky, uint32_t seed, bool trees, bool calm = false) {
    cairo_rectangle(cr, 0, 0, 240, 320);
    vgrad_fill(cr, sky.top, sky.bottom, 0, 236);
    glow(cr, 26, 24, 70, sky.sun, 0.45);
    glow(cr, 26, 24, 16, lighter(sky.sun, 0.6), 0.9);
    Rng rng(seed);
    if (sky.stars) {
        for (int i = 0; i < 70; i++) {
            double x = rng.range(0, 240), y = rng.range(0, 200);
            set_rgb(cr, pal::white, rng.range(0.3, 0.9));
            cairo_arc(cr, x, y, rng.range(0.3, 0.8), 0, 2 * M_PI);
            cairo_fill(cr);
        }
    } else if (calm) {
        cloud(cr, 200, 18, 56, 0.3);
    } else {
        cloud(cr, 70, 74, 70, 0.35);
        cloud(cr, 190, 120, 60, 0.3);
        cloud(cr, 40, 176, 50, 0.22);
    }
    const double low = calm ? 14 : 0;  // how much lower the hills and the meadow begin
    // far hills
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 240 + low);
    for (int x = 0; x <= 240; x += 4)
        cairo_line_to(cr, x, 226 + low - 10 * std::sin(x * 0.021 + 0.6) - 4 * std::sin(x * 0.07));
    cairo_line_to(cr, 240, 320);
    cairo_line_to(cr, 0, 320);
    cairo_close_path(cr);
    // The ridge is at most 14 above 226 + low, so the gradient begins right at its highest
    // possible point, 212 + low.
    vgrad_fill(cr, sky.hill_far, darker(sky.hill_far, 0.2), 212 + low, 260 + low);
    // near meadow
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 250 + low / 2);
    cairo_curve_to(cr, 80, 232 + low / 2, 160, 244 + low / 2, 240, 236 + low / 2);
    cairo_line_to(cr, 240, 320);
    cairo_line_to(cr, 0, 320);
    cairo_close_path(cr);
    vgrad_fill(cr, lighter(sky.hill_near, 0.12), darker(sky.hill_near, 0.25), 236, 320, true);
    outline(cr, darker(sky.hill_near, 0.4), 0.8);
    for (int i = 0; i < 40; i++) {
        // The roots start at 254 + low / 2 and the blades are at most 4 high, so no tip rises
        // above 250 + low / 2, the lowest point of the meadow's edge.
        double x = rng.range(0, 240), y = rng.range(254 + low / 2, 318);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.range(-1.5, 1.5), y - rng.range(2, 4));
        outline(cr, darker(sky.hill_near, 0.3), 0.6);
    }
    if (calm) {
        // the veil: darker sky behind the texts, fading out at its top and bottom
        cairo_rectangle(cr, 0, 50, 240, 196);
        cairo_pattern_t *p = cairo_pattern_create_linear(0, 50, 0, 246);
        const Rgb v = darker(sky.top, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 0, v.r, v.g, v.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.08, v.r, v.g, v.b, 0.34);
        cairo_pattern_add_color_stop_rgba(p, 0.9, v.r, v.g, v.b, 0.3);
        cairo_pattern_add_color_stop_rgba(p, 1, v.r, v.g, v.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // The trees come after the veil, which would darken them otherwise.
    if (trees) {
        fruit_tree(cr, 16, 262 + low, 40, seed + 1);
        fruit_tree(cr, 226, 258 + low, 44, seed + 2);
        // A crown reaches about 0.72 of its size above its middle. In the calm picture the small
        // trees thus top out at y 240 and 236, below the band for the texts; the places used
        // otherwise would put them inside it.
        if (calm) {
            fruit_tree(cr, 48, 250, 14, seed + 4);
            fruit_tree(cr, 196, 248, 16, seed + 3);
        } else {
            fruit_tree(cr, 190, 226, 18, seed + 3);
            fruit_tree(cr, 52, 230, 16, seed + 4);
        }
    }
}

// Edge and shadow are parts of the size, so the logo keeps its look when it is made larger or
// smaller; fitted repeats these two factors and has to be changed along with them.
TextStyle logo_style(double size) {
    TextStyle st;
    st.font = "DejaVuSerif-BoldItalic.ttf";
    st.size = size;
    st.top = hex(0xfff2a0);
    st.bottom = hex(0xf07a1e);
    st.edge = hex(0x3a1a2a);
    st.edge_w = size * 0.06;
    st.shadow = size * 0.07;
    return st;
}

TextStyle body_style(double size, Rgb fill = pal::white) {
    TextStyle st;
    st.font = "DejaVuSansCondensed-Bold.ttf";
    st.size = size;
    st.top = fill;
    st.bottom = mix(fill, pal::cream, 0.5);
    st.edge = pal::ink;
    st.edge_w = size * 0.09;
    return st;
}

// Centred text, made smaller until it fits max_w.
void fitted(cairo_t *cr, TextStyle st, double x, double y, const std::string &text, double max_w) {
    // st is a copy, so the caller's style is left alone. Besides the letters, the edge on both
    // sides and the shadow have to fit. The size goes down by halves and stops at 6, even if the
    // text is still too wide then.
    while (st.size > 6 && text_width(cr, st, text) + st.edge_w * 2 + st.shadow > max_w) {
        st.size -= 0.5;
        st.edge_w = st.size * 0.06;
        st.shadow = st.size * 0.07;
    }
    draw_text(cr, st, x, y, text, 1);
}

// The name is held to 184 pixels, x 28 to 212, between two fruits of 16 * 1.2 = 19.2 pixels that
// end at x 22 and begin at x 218.
void logo(cairo_t *cr, double y) {
    fitted(cr, logo_style(38), 120, y, "Orchardia", 184);
    cairo_save(cr);
    cairo_translate(cr, 3, y - 26);
    cairo_scale(cr, 1.2, 1.2);
    draw_fruit(cr, 0);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 218, y - 26);
    cairo_scale(cr, 1.2, 1.2);
    draw_fruit(cr, 2);
    cairo_restore(cr);
}

// Draws a creature in its 16 x 16 box, with (x, y) as the box's top left corner and k as the
// enlargement: 2.0 gives 32 pixels.
void figure(cairo_t *cr, Creature c, double x, double y, double k, int dir = 2, int step = 0) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    draw_creature(cr, c, dir, step);
    cairo_restore(cr);
}

void fruit_at(cairo_t *cr, int kind, double x, double y, double k) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    draw_fruit(cr, kind);
    cairo_restore(cr);
}

// (x, y) is the middle of the rim. The five fruits begin 0.28 w above it and are 0.26 w high, so
// they rest just above the rim, and each is a little wider than its fifth of the rim, so they
// overlap.
void basket(cairo_t *cr, double x, double y, double w) {
    for (int i = 0; i < 5; i++) fruit_at(cr, (i * 5) % 16, x - w / 2 + i * w / 5, y - w * 0.28, w / 5 / 16 * 1.3);
    cairo_new_path(cr);
    cairo_move_to(cr, x - w / 2, y);
    cairo_line_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w * 0.4, y + w * 0.32);
    cairo_line_to(cr, x - w * 0.4, y + w * 0.32);
    cairo_close_path(cr);
    vgrad_fill(cr, hex(0xd8a052), hex(0x8a5a2a), y, y + w * 0.32, true);
    outline(cr, pal::ink, 0.8);
    for (int i = 1; i < 3; i++) {
        double yy = y + i * w * 0.1;
        cairo_move_to(cr, x - w * 0.48 + i * 0.02 * w, yy);
        cairo_line_to(cr, x + w * 0.48 - i * 0.02 * w, yy);
        outline(cr, hex(0x6a4020), 0.6);
    }
}

// A rounded rectangle whose top-right corner has a step cut out of it,
// notch_w wide and notch_h deep (none when either is 0).
void notched_rect(cairo_t *cr, double x, double y, double w, double h, double r, double notch_w, double notch_h) {
    if (notch_w <= 0 || notch_h <= 0) {
        rounded_rect(cr, x, y, w, h, r);
        return;
    }
    // (nx, ny) is the inner corner of the step. The small radius is at most a third of the notch's
    // height, which leaves room for both arcs on the step's upright edge: a notch 17 deep gives
    // 5.7.
    const double nx = x + w - notch_w, ny = y + notch_h, rn = std::min(r, notch_h / 3);
    cairo_new_sub_path(cr);
    cairo_arc(cr, nx - rn, y + rn, rn, -M_PI / 2, 0);
    // The inner corner is hollow, so this arc runs the other way round; cairo joins the arcs with
    // straight lines.
    cairo_arc_negative(cr, nx + rn, ny - rn, rn, M_PI, M_PI / 2);
    cairo_arc(cr, x + w - rn, ny + rn, rn, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void panel(cairo_t *cr, double x, double y, double w, double h, double alpha, double notch_w = 0,
           double notch_h = 0) {
    notched_rect(cr, x + 2, y + 2, w, h, 8, notch_w, notch_h);
    set_rgb(cr, pal::ink, 0.35 * alpha);
    cairo_fill(cr);
    notched_rect(cr, x, y, w, h, 8, notch_w, notch_h);
    cairo_pattern_t *p = cairo_pattern_create_linear(x, y, x + w * 0.3, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.16, 0.3, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.08, 0.18, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, pal::gold, 1.6);
    notched_rect(cr, x + 3, y + 3, w - 6, h - 6, 6, notch_w, notch_h);
    outline(cr, hex(0xf8e0a0), 0.5);
}

// Draws the board into the 80 rows from y0, so the separate strip (y0 = 0) and the foot of the
// statistics pictures (y0 = 240) look alike; the fixed seeds of the grain see to that too.
void status_board(cairo_t *cr, double y0) {
    // wooden planks with a grass fringe along the top
    cairo_save(cr);
    // The clip is needed because three planks of 26 starting 4 lower reach to 82.
    cairo_rectangle(cr, 0, y0, 240, 80);
    cairo_clip(cr);
    for (int i = 0; i < 3; i++) {
        double py = y0 + 4 + i * 26;
        cairo_rectangle(cr, 0, py, 240, 26);
        vgrad_fill(cr, hex(i == 1 ? 0xb07a48 : 0xa87242), hex(i == 1 ? 0x8a5a32 : 0x7e5230), py, py + 26);
        Rng rng(40 + i);
        for (int k = 0; k < 7; k++) {
            double gy = py + rng.range(3, 23);
            cairo_move_to(cr, 0, gy);
            for (int x = 0; x <= 240; x += 12) cairo_line_to(cr, x, gy + std::sin(x * 0.05 + k) * 1.2);
            outline(cr, hex(0x6e4428), 0.45);
        }
        cairo_move_to(cr, 0, py + 0.5);
        cairo_line_to(cr, 240, py + 0.5);
        outline(cr, hex(0xd8a870), 0.8);
        cairo_move_to(cr, 0, py + 25.6);
        cairo_line_to(cr, 240, py + 25.6);
        outline(cr, hex(0x4a2c18), 1.0);
        for (double nx : {8.0, 232.0}) {
            ellipse(cr, nx, py + 13, 1.4, 1.4);
            shade_fill(cr, pal::grey, nx, py + 13, 1.4, true);
            outline(cr, pal::ink, 0.4);
        }
    }
    cairo_rectangle(cr, 0, y0, 240, 5);
    vgrad_fill(cr, pal::leaf_dark, pal::leaf, y0, y0 + 5);
    for (int x = 0; x < 240; x += 3) {
        cairo_move_to(cr, x, y0 + 4);
        cairo_line_to(cr, x + 1.5, y0 + 7.5 + (x % 7 == 0 ? 1.5 : 0));
        cairo_line_to(cr, x + 3, y0 + 4);
        set_rgb(cr, x % 2 ? pal::leaf : pal::leaf_dark);
        cairo_fill(cr);
    }
    // recessed plates behind "score" and "lives"
    for (auto [x, w] : {std::pair{4.0, 120.0}, std::pair{172.0, 64.0}}) {
        rounded_rect(cr, x, y0 + 58, w, 20, 4);
        set_rgb(cr, hex(0x3a2416), 0.85);
        cairo_fill(cr);
        rounded_rect(cr, x, y0 + 58, w, 20, 4);
        outline(cr, hex(0xd8a870), 0.7);
        cairo_move_to(cr, x + 3, y0 + 58.8);
        cairo_line_to(cr, x + w - 3, y0 + 58.8);
        outline(cr, hex(0x1a0e08), 1.0);
    }
    // small fruit emblems at the corners of the upper plank
    fruit_at(cr, 0, 6, y0 + 10, 1.0);
    fruit_at(cr, 4, 218, y0 + 10, 1.0);
    cairo_restore(cr);
}

void stats_backdrop(cairo_t *cr, bool lit_up) {
    cairo_rectangle(cr, 0, 0, 240, 240);
    vgrad_fill(cr, hex(lit_up ? 0x2a6a7a : 0x1e4a5e), hex(lit_up ? 0x1a3a4a : 0x12283a), 0, 240);
    Rng rng(lit_up ? 77 : 76);
    for (int i = 0; i < 40; i++)
        small_leaf(cr, rng.range(0, 240), rng.range(0, 240), rng.range(6, 12), rng.range(0, 2 * M_PI),
                   hex(lit_up ? 0x5aa06a : 0x3a7a6a), 0.35);
    if (lit_up) {
        for (int k = 0; k < 7; k++) {
            // Seven wedges of 0.09 rad fan out from just beyond the top left corner. The last ends
            // at 1.53, just short of a quarter turn, and a length of 420 is enough for the far
            // corner at (240, 240), 354 away.
            double a0 = 0.12 + k * 0.22, a1 = a0 + 0.09;
            cairo_move_to(cr, -10, -10);
            cairo_line_to(cr, -10 + std::cos(a0) * 420, -10 + std::sin(a0) * 420);
            cairo_line_to(cr, -10 + std::cos(a1) * 420, -10 + std::sin(a1) * 420);
            cairo_close_path(cr);
            set_rgb(cr, hex(0xfff0b0), 0.1);
            cairo_fill(cr);
        }
        glow(cr, 0, 0, 120, hex(0xfff0b0), 0.35);
        for (int i = 0; i < 26; i++) {
            // The sparks keep to the two side margins, 2 to 16 and 224 to 238, taking turns, and
            // leave the middle to the texts.
            double x = i % 2 ? rng.range(2, 16) : rng.range(224, 238), y = rng.range(4, 236);
            glow(cr, x, y, 3, pal::yellow, 0.8);
        }
    }
    // Painted last to cover the leaves, rays and glows that hang over y 240.
    status_board(cr, 240);
}

// The start picture, the loading page, the title page behind the menus and
// the final screen.
void make_start_pages(int s, const Sky &day, const Sky &dusk, std::vector<Picture> &out) {
    {
        Canvas c(240, 320, s);
        backdrop(c.cr, day, 11, true);
        logo(c.cr, 52);
        TextStyle big = body_style(17, pal::white);
        draw_text(c.cr, big, 120, 100, "Welcome to the orchard!", 1);
        TextStyle t = body_style(12, pal::cream);
        draw_paragraph(c.cr, t, 120, 126, 200, 16, "Eat every fruit, keep away from the critters and run to the exit.");
        const Creature row[] = {Creature::Turtle, Creature::Spider, Creature::Tiger, Creature::Beetle, Creature::Blob};
        for (int i = 0; i < 5; i++) figure(c.cr, row[i], 38 + i * 34, 164, 1.6, i % 2, 1);
        for (int i = 0; i < 7; i++) fruit_at(c.cr, i * 2, 28 + i * 27, 200, 1.2);
        panel(c.cr, 38, 270, 164, 36, 0.8);
        draw_text(c.cr, body_style(14, hex(0xffe680)), 120, 286, "Press a key", 1);
        draw_text(c.cr, body_style(11, pal::cream), 120, 300, "or tap the screen", 1);
        add(out, "donate.jpg", Format::Jpeg, c, s, 240, 320);
    }
    {
        Canvas c(240, 320, s);
        backdrop(c.cr, dusk, 12, true);
        logo(c.cr, 52);
        basket(c.cr, 120, 150, 70);
        draw_text(c.cr, body_style(18, pal::white), 120, 210, "Loading...", 1);
        // A still picture: three of the five dots are gold from the start, whatever has been
        // loaded.
        for (int i = 0; i < 5; i++) {
            ellipse(c.cr, 96 + i * 12, 224, 3, 3);
            shade_fill(c.cr, i < 3 ? pal::gold : pal::grey, 96 + i * 12, 224, 3, true);
            outline(c.cr, pal::ink, 0.6);
        }
        add(out, "loading.jpg", Format::Jpeg, c, s, 240, 320);
    }
    {
        Canvas c(240, 320, s);
        // The texts of the menus, the rules and the prompts go in the calm
        // band; the middle of the bottom edge stays free for the last start level.
        backdrop(c.cr, day, 13, true, true);
        logo(c.cr, 52);
        // The figure takes x 58 to 90 and the basket 159 to 193; the gap between them is the free
        // middle.
        figure(c.cr, Creature::Player, 58, 288, 2.0, 0, 1);
        basket(c.cr, 176, 300, 34);
        add(out, "tytulowa.jpg", Format::Jpeg, c, s, 240, 320);
    }
    {
        Canvas c(240, 320, s);
        // "Game Over", the score and the prompt go in the calm band.
        backdrop(c.cr, dusk, 14, true, true);
        fitted(c.cr, logo_style(30), 120, 38, "Congratulations!", 226);
        draw_text(c.cr, body_style(11, pal::cream), 120, 54, "Every orchard is harvested", 1);
        basket(c.cr, 66, 296, 40);
        basket(c.cr, 174, 296, 40);
        figure(c.cr, Creature::Player, 104, 288, 2.0, 2, 0);
        add(out, "thexnd.jpg", Format::Jpeg, c, s, 240, 320);
    }
}

// The three credits pages: a heading and paragraphs on a panel over a sky.
void make_credits_pages(int s, const Sky &day, const Sky &dusk, const Sky &night, std::vector<Picture> &out) {
    struct Page {
        const char *name, *heading;
        std::vector<std::string> lines;
        Sky sky;
    };
    const Page pages[] = {
        {"code.jpg", "Programming",
         {"Written by the developers of the Orchardia project.",
          "", "C++17 with SDL 1.2 and SDL_image.", "", "Thank you for playing!"},
         day},
        {"gfx.jpg", "Graphics",
         {"Every picture, figure and bitmap font is drawn by gfxgen, the Orchardia project's own picture "
          "generator, with cairo and FreeType.",
          "", "Fonts: DejaVu Sans Bold, DejaVu Sans Condensed Bold, DejaVu Serif Condensed Bold and DejaVu "
          "Serif Bold Italic (free DejaVu fonts licence, derived from Bitstream Vera)."},
         dusk},
        {"msx.jpg", "Music and sounds",
         {"All music modules and sound effects are made by the Orchardia project's own sound and music "
          "generators.",
          "", "Fonts: the DejaVu family (free DejaVu fonts licence)."},
         night},
    };
    for (const Page &pg : pages) {
        Canvas c(240, 320, s);
        // The first letter of the file name varies the scenery: c is 99, so code.jpg has seed 119.
        // Renaming a file therefore changes its trees and grass, and may change the row of figures
        // below.
        backdrop(c.cr, pg.sky, 20 + pg.name[0], true);
        panel(c.cr, 10, 12, 220, 236, 0.82);
        draw_text(c.cr, body_style(11, pal::cream), 120, 32, "Orchardia credits", 1);
        fitted(c.cr, logo_style(24), 120, 64, pg.heading, 196);
        // y runs down the panel: draw_paragraph returns where the next paragraph goes, and an
        // empty line adds a gap of 8.
        double y = 90;
        for (const std::string &l : pg.lines) {
            if (l.empty()) {
                y += 8;
                continue;
            }
            bool fonts = l.rfind("Fonts", 0) == 0;
            y = draw_paragraph(c.cr, body_style(fonts ? 10.5 : 12, fonts ? hex(0xffe680) : pal::white), 120, y, 200,
                               fonts ? 14 : 16, l);
        }
        const Creature show[] = {Creature::Caterpillar, Creature::Worm, Creature::Fuzz, Creature::Urchin,
                                 Creature::Bat};
        // The row starts at the remainder of the first letter: 99 % 5 = 4 begins code.jpg with the
        // bat and then wraps round.
        for (int i = 0; i < 5; i++) figure(c.cr, show[(i + pg.name[0]) % 5], 36 + i * 36, 272, 1.5, 2, i % 4);
        add(out, pg.name, Format::Jpeg, c, s, 240, 320);
    }
}

// A fruit garland, drawn at y 210 across the screen, below the heading's tab.
void make_stats_garland(int s, std::vector<Picture> &out) {
    Canvas c(240, 30, s);
    cairo_t *cr = c.cr;
    auto vine = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 12);
        for (int x = 0; x <= 240; x += 4)
            cairo_line_to(cr, x, 12 + 7 * std::sin(x * M_PI / 60) * std::sin(x * M_PI / 60));
    };
    vine();
    outline(cr, pal::ink, 3.0);
    vine();
    outline(cr, hex(0x5a8a2a), 1.6);
    for (int i = 0; i < 12; i++) {
        // The same formula as in vine, which keeps the leaves on the stem; at x 30 it gives 19.
        double x = 10 + i * 20, y = 12 + 7 * std::sin(x * M_PI / 60) * std::sin(x * M_PI / 60);
        small_leaf(cr, x, y, 7, i % 2 ? 0.6 : 2.5, pal::leaf);
        if (i % 2 == 0) fruit_at(cr, (i * 3) % 16, x - 6, y - 1, 0.8);
    }
    add(out, "level_stats2.png", Format::Png, c, s, 240, 30);
}

// The panel behind the statistics texts, drawn at x 18 and reaching the right edge.
void make_stats_panel(int s, std::vector<Picture> &out) {
    Canvas c(222, 240, s);
    // The texts from "Level" (y 6) to "Bonus:" (y 166), from x 40 to 232;
    // the top-right corner is cut away around the status bar's "X".
    panel(c.cr, 2, 1, 216, 184, 0.72, 14, 17);
    cairo_move_to(c.cr, 18, 58);
    cairo_line_to(c.cr, 200, 58);
    outline(c.cr, hex(0xf8e0a0), 0.6);
    // The tab of the right-aligned "Statistics" (y 190 to 212) runs off the
    // right edge, the way the heading is printed flush with it.
    const double tab_x = 74, tab_y = 187, tab_h = 28;
    // The tab goes to x 234 on a canvas 222 wide, so its right-hand corners and frame are cut off.
    rounded_rect(c.cr, tab_x + 2, tab_y + 2, 160, tab_h, 7);
    set_rgb(c.cr, pal::ink, 0.3);
    cairo_fill(c.cr);
    rounded_rect(c.cr, tab_x, tab_y, 160, tab_h, 7);
    cairo_pattern_t *p = cairo_pattern_create_linear(0, tab_y, 0, tab_y + tab_h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.24, 0.19, 0.34, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.12, 0.09, 0.2, 0.85);
    cairo_set_source(c.cr, p);
    cairo_fill_preserve(c.cr);
    cairo_pattern_destroy(p);
    outline(c.cr, pal::gold, 1.4);
    add(out, "level_stats3.png", Format::Png, c, s, 222, 240);
}

void make_screens(int s, std::vector<Picture> &out) {
    const Sky day{hex(0x5aaee8), hex(0xcdebf6), hex(0x8cc49a), pal::grass, hex(0xfff4c0), false};
    const Sky dusk{hex(0x3a3a7a), hex(0xf0a878), hex(0x7a6a8a), hex(0x5a9a4a), hex(0xffd090), false};
    const Sky night{hex(0x141c3a), hex(0x3a4a7a), hex(0x2a4a5a), hex(0x2f6a4a), hex(0xd8e4ff), true};
    make_start_pages(s, day, dusk, out);
    make_credits_pages(s, day, dusk, night, out);
    {  // the desktop's text pages (controls, name entry, high scores): a dark panel over the orchard
        Canvas c(240, 320, s);
        backdrop(c.cr, day, 15, true);
        // Its sides and bottom lie off the screen: the pages' headings start 4
        // pixels from the left edge, the high scores' prompt at y 298 is
        // printed near the bottom.
        panel(c.cr, -8, 6, 256, 330, 0.84);
        add(out, "panel.jpg", Format::Jpeg, c, s, 240, 320);
    }
    {
        Canvas c(240, 320, s);
        stats_backdrop(c.cr, false);
        add(out, "level_stats.jpg", Format::Jpeg, c, s, 240, 320);
    }
    {
        Canvas c(240, 320, s);
        stats_backdrop(c.cr, true);
        add(out, "level_stats4.jpg", Format::Jpeg, c, s, 240, 320);
    }
    make_stats_garland(s, out);
    make_stats_panel(s, out);
    {
        Canvas c(240, 80, s);
        status_board(c.cr, 0);
        add(out, "back_x1.jpg", Format::Jpeg, c, s, 240, 80);
    }
}

}  // namespace

// Appends to out and leaves what is there; the surfaces added belong to the caller from then on,
// and main releases them.
void make_scenes(int s, std::vector<Picture> &out) {
    make_backgrounds(s, out);
    make_screens(s, out);
}

}  // namespace gfx
