// Wall sets: 4 variant rows of 16 tile pieces each, where piece n reaches out
// to the neighbours in mask n (1 up, 2 right, 4 down, 8 left), plus the
// matching shadow shapes. Shapes are bevelled for light from the top left.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "tools/gfxgen/art.h"

namespace gfx {

namespace {

// Both values are in design pixels of a 16 x 16 tile. The inset is the gap left on a side with no
// neighbour, and the radius rounds a corner where neither adjoining side has an arm.
struct Shape {
    double inset, radius;
};

// Inside test of wall piece `mask` at design point (u, v); points beyond the
// tile continue the arms, so joined pieces show no seam.
bool inside(const Shape &sh, int mask, double u, double v) {
    const double a = sh.inset, b = 16 - sh.inset, r = sh.radius;
    const bool up = mask & 1, right = mask & 2, down = mask & 4, left = mask & 8;
    // The arms have no outer limit: with bit 1 set, v = -3 still counts as inside. make_walls
    // probes up to 2.9 beyond a pixel, so stopping at the tile edge would put an outline across
    // each join.
    if (up && u >= a && u < b && v < a) return true;
    if (down && u >= a && u < b && v >= b) return true;
    if (left && v >= a && v < b && u < a) return true;
    if (right && v >= a && v < b && u >= b) return true;
    if (u < a || u >= b || v < a || v >= b) return false;
    // Cuts the corner square where it lies outside the rounding circle. With inset 2 and radius 2
    // the centre is (4, 4), and point (2.5, 2.5) lies 2.12 away, so it is cut.
    auto cut = [&](bool round, double cx, double cy, bool in_corner) {
        return round && in_corner && std::hypot(u - cx, v - cy) > r;
    };
    if (cut(!up && !left, a + r, a + r, u < a + r && v < a + r)) return false;
    if (cut(!up && !right, b - r, a + r, u > b - r && v < a + r)) return false;
    if (cut(!down && !left, a + r, b - r, u < a + r && v > b - r)) return false;
    if (cut(!down && !right, b - r, b - r, u > b - r && v > b - r)) return false;
    return true;
}

// Stays in 0 to 1 for negative input too: frac(-0.25) is 0.75. The candy stripes need this, as u -
// v is often negative.
double frac(double x) { return x - std::floor(x); }

// Nearest and second-nearest distances to jittered cell points.
void voronoi(double u, double v, double cell, uint32_t seed, double &d1, double &d2, uint32_t &id) {
    double gx = std::floor(u / cell), gy = std::floor(v / cell);
    d1 = d2 = 1e9;
    id = 0;
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++) {
            int cx = static_cast<int>(gx) + i, cy = static_cast<int>(gy) + j;
            // Wrap every 16 design pixels so the texture repeats per tile.
            int n = static_cast<int>(16 / cell);
            // The % operator keeps the sign, hence the second one: with 4 cells, column -1 becomes
            // 3. Only the jitter uses the wrapped index; the point itself is placed from cx and
            // cy, so it stays beside (u, v).
            int wx = ((cx % n) + n) % n, wy = ((cy % n) + n) % n;
            double px = (cx + 0.2 + 0.6 * noise2(wx * 7.1, wy * 3.3, seed)) * cell;
            double py = (cy + 0.2 + 0.6 * noise2(wx * 5.7, wy * 9.1, seed + 7)) * cell;
            double d = std::hypot(u - px, v - py);
            if (d < d1) {
                // The old nearest point becomes the second nearest before it is overwritten, which
                // keeps d1 <= d2.
                d2 = d1;
                d1 = d;
                // Built from the wrapped indices, so a stone that crosses the tile edge has one
                // id, and thus one colour, on both sides.
                id = static_cast<uint32_t>(wx * 31 + wy * 17);
            } else if (d < d2) {
                d2 = d;
            }
        }
}

// Picks roughly one cell in three for small decorations.
bool lattice_pick(double u, double v, int var) {
    // The cell size and the shift per variant must match the frac() calls in the hedge case, or a
    // dot would be picked by one cell and drawn in another.
    int cx = static_cast<int>(std::floor(u / 5.3 + 0.3 * var)), cy = static_cast<int>(std::floor(v / 4.7 + 0.2 * var));
    uint32_t h = static_cast<uint32_t>(cx * 73856093) ^ static_cast<uint32_t>(cy * 19349663) ^ (var * 83492791u);
    return (h % 3) == 0;
}

// Returns the flat colour at a design point, before outline and bevel. Within a case the later
// steps paint over the earlier ones, so their order matters.
Rgb material(int set, int var, double u, double v) {
    const uint32_t seed = static_cast<uint32_t>(set * 97 + var * 13 + 5);
    switch (set) {
    case 0: {  // blue-grey cobbles
        double d1, d2;
        uint32_t id;
        voronoi(u, v, 4, seed, d1, d2, id);
        Rgb c = mix(hex(0x8f9bb3), hex(0xa9b4c8), noise2(id * 1.7, 0.5, seed));
        // The two distances are equal on the border between two cells, so a small difference marks
        // the joint between stones.
        if (d2 - d1 < 0.7) c = hex(0x4a5068);
        c = mix(c, darker(c, 0.3), fbm(u * 0.9, v * 0.9, seed, 2) * 0.5);
        if (var == 1 && fbm(u * 0.35, v * 0.35, seed + 3, 3) > 0.6) c = mix(c, pal::leaf, 0.55);
        // A crack along the slanted line u = 0.7v + 3, made to wobble by noise and kept to the
        // middle of the tile.
        if (var == 2 && std::fabs(u - v * 0.7 - 3 - 2 * noise2(v * 0.5, 0, seed)) < 0.45 && u > 5 && u < 11)
            c = hex(0x3a3e52);
        if (var == 3) c = mix(c, hex(0x9aa0b8), 0.3);
        return c;
    }
    case 1: {  // hedge
        double n = fbm(u * 0.8, v * 0.8, seed, 3);
        Rgb c = n > 0.62 ? pal::leaf_light : n > 0.45 ? pal::leaf : hex(0x3f8a32);
        double t = noise2(u * 1.9, v * 1.9, seed + 11);
        if (t < 0.18) c = pal::leaf_dark;
        double fu = frac(u / 5.3 + 0.3 * var), fv = frac(v / 4.7 + 0.2 * var);
        // The distance is in parts of a cell, so a dot reaches about 0.85 design pixels sideways
        // and 0.75 up and down.
        bool dot = std::hypot(fu - 0.5, fv - 0.5) < 0.16 && lattice_pick(u, v, var);
        if (var == 1 && dot) c = pal::white;
        if (var == 2 && dot) c = hex(0xd6304a);
        if (var == 3 && dot) c = pal::yellow;
        return c;
    }
    case 2: {  // wood
        double g = std::sin(v * 1.4 + 2.5 * fbm(u * 0.25, v * 0.5, seed, 3) * 3.0);
        Rgb c = mix(hex(0xa8703e), hex(0x7a4a28), 0.5 + 0.5 * g);
        // A seam is about 0.64 thick and comes three times per tile. The 0.5 shift lets one
        // straddle the tile edge, from about 15.5 to 0.14 in the tile below.
        if (frac((v + 0.5) / 5.33) < 0.12) c = hex(0x5a341c);  // plank seams
        if (var >= 2) {
            double kx = var == 2 ? 6 : 10, ky = var == 2 ? 9 : 6;
            // Scaling u by 0.8 makes the knot wider than tall: its outer ring reaches 3 sideways
            // but 2.4 up and down.
            double d = std::hypot((u - kx) * 0.8, v - ky);
            if (d < 1.6) c = hex(0x5a341c);
            else if (d < 2.4) c = hex(0x8a5a30);
        }
        if (var == 1) c = mix(c, hex(0xc08a50), 0.18);
        return c;
    }
    case 3: {  // ice
        double t = frac((u + v) / 7 + 0.3 * fbm(u * 0.3, v * 0.3, seed, 2));
        // The mix runs from 1 at t = 0 down to 0 at 0.5 and back up to 1, so the colour does not
        // jump where frac() wraps.
        Rgb c = mix(hex(0xbfe9f7), hex(0x7cc7e6), std::fabs(t - 0.5) * 2);
        if (t > 0.1 && t < 0.16) c = hex(0xf2fcff);
        if (var == 1 && frac((u - v) / 9) < 0.06) c = hex(0xf2fcff);
        if (var >= 2) {
            double sx = var == 2 ? 6 : 10, sy = var == 2 ? 6 : 10;
            // Two thin diamonds, one lying and one standing, cross to make a four-pointed glint.
            if (std::fabs(u - sx) + std::fabs(v - sy) * 3 < 1.6 || std::fabs(u - sx) * 3 + std::fabs(v - sy) < 1.6)
                c = pal::white;
        }
        return c;
    }
    case 4: {  // red bricks
        double row = std::floor(v / 4);
        // Odd rows shift by half a brick, as a brick is 8 wide and 4 high.
        double off = (static_cast<int>(row) & 1) ? 4 : 0;
        double col = std::floor((u + off) / 8);
        double bu = frac((u + off) / 8) * 8, bv = frac(v / 4) * 4;
        if (bv < 0.8 || bu < 0.8) return hex(0xd9cbb5);
        // The tint depends on the brick's column and row and not on the point, so a brick has one
        // base shade.
        double tint = noise2(col * 3.1 + var * 11, row * 5.3, seed);
        Rgb c = mix(hex(0xb8432f), hex(0xd66a43), tint);
        c = mix(c, darker(c, 0.25), fbm(u * 1.3, v * 1.3, seed, 2) * 0.6);
        if (var == 3 && tint > 0.7) c = mix(c, hex(0x7a3a34), 0.5);
        return c;
    }
    default: {  // candy stripes
        double t = frac((u - v) / 6 + var * 0.25);
        Rgb base = var == 1 ? hex(0x9ee6c4) : var == 3 ? hex(0xc7a6f0) : hex(0xf58fb9);
        Rgb c = t < 0.5 ? base : hex(0xfff5fa);
        if (var == 2) {
            double su = frac(u / 3.7), sv = frac(v / 3.1);
            if (std::hypot(su - 0.5, sv - 0.5) < 0.13) c = hex(0x5ab8f0);
        }
        return c;
    }
    }
}

}  // namespace

// Adds two pictures per set: the walls, 16 masks across by 4 variants down, and a single row of
// shadows. A design pixel becomes s x s output pixels.
void make_walls(int s, std::vector<Picture> &out) {
    // Indexed by set, like outline_c, so both must keep the order of the cases in material().
    const Shape shapes[6] = {{1.5, 3}, {1, 5}, {2, 2}, {2, 3.5}, {1.5, 1}, {2.5, 6}};
    const Rgb outline_c[6] = {hex(0x2c2f44), hex(0x1d4020), hex(0x3a2212), hex(0x2f5f86), hex(0x4a1c18),
                              hex(0x7a2f5a)};
    for (int set = 0; set < 6; set++) {
        const Shape &sh = shapes[set];
        const int T = 16 * s;
        cairo_surface_t *wall = new_surface(16 * T, 4 * T);
        cairo_surface_t *shadow = new_surface(16 * T, T);
        // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, or
        // it may work from stale contents.
        cairo_surface_flush(wall);
        cairo_surface_flush(shadow);
        unsigned char *wd = cairo_image_surface_get_data(wall), *sd = cairo_image_surface_get_data(shadow);
        const int ws = cairo_image_surface_get_stride(wall), ss = cairo_image_surface_get_stride(shadow);
        for (int var = 0; var < 4; var++)
            for (int mask = 0; mask < 16; mask++)
                for (int y = 0; y < T; y++)
                    for (int x = 0; x < T; x++) {
                        // Samples at the pixel's centre: with s = 2, pixel 0 gives 0.25.
                        double u = (x + 0.5) / s, v = (y + 0.5) / s;
                        // The stride is in bytes, so the row offset is added before the cast and
                        // the column offset after it.
                        uint32_t *wp = reinterpret_cast<uint32_t *>(wd + (var * T + y) * ws) + mask * T + x;
                        if (!inside(sh, mask, u, v)) {
                            *wp = 0;
                            continue;
                        }
                        // The shape depends on the mask but not on the variant, so the first
                        // variant's pass fills the whole shadow row.
                        if (var == 0) {
                            uint32_t *sp = reinterpret_cast<uint32_t *>(sd + y * ss) + mask * T + x;
                            *sp = 0xff1a1020;
                        }
                        const double e = 0.9;
                        Rgb c = material(set, var, u, v);
                        if (!inside(sh, mask, u - e, v) || !inside(sh, mask, u + e, v) ||
                            !inside(sh, mask, u, v - e) || !inside(sh, mask, u, v + e)) {
                            c = outline_c[set];
                        } else {
                            // The outer band is tried first and wins through the break. With inset
                            // 1.5 and no neighbours, a pixel at u = 3, v = 8 is lightened by 0.38,
                            // and one at u = 4 by 0.2. A pixel near both a lit and a dark edge
                            // gets neither at that distance.
                            for (double d : {1.9, 2.9}) {
                                bool lit = !inside(sh, mask, u - d, v) || !inside(sh, mask, u, v - d) ||
                                           !inside(sh, mask, u - d * 0.7, v - d * 0.7);
                                bool dark = !inside(sh, mask, u + d, v) || !inside(sh, mask, u, v + d) ||
                                            !inside(sh, mask, u + d * 0.7, v + d * 0.7);
                                if (lit && !dark) {
                                    c = lighter(c, d < 2 ? 0.38 : 0.2);
                                    break;
                                }
                                if (dark && !lit) {
                                    c = darker(c, d < 2 ? 0.32 : 0.16);
                                    break;
                                }
                            }
                        }
                        auto to8 = [](double t) { return static_cast<uint32_t>(std::lround(std::clamp(t, 0.0, 1.0) * 255)); };
                        *wp = 0xff000000u | (to8(c.r) << 16) | (to8(c.g) << 8) | to8(c.b);
                    }
        cairo_surface_mark_dirty(wall);
        cairo_surface_mark_dirty(shadow);
        // The surface is destroyed once its colours are reduced, so wall, shadow and their data
        // pointers must not be used after this loop. Set 2 yields mur2.bmp and mur2c.bmp.
        for (auto [surf, suffix, fh] : {std::tuple{wall, "", T}, std::tuple{shadow, "c", T}}) {
            Indexed img = reduce_colours(surf, true);
            cairo_surface_destroy(surf);
            out.push_back({"mur" + std::to_string(set) + suffix + ".bmp", Format::Bmp8, indexed_to_surface(img, false), T,
                           fh, true});
        }
    }
}

}  // namespace gfx
