/*
 * Draws shapes, shades and text through cairo, reduces finished pictures to a palette and writes
 * them as BMP or PNG. Shape helpers append a path in user space, and a fill or outline call then
 * paints and normally clears it; passing keep_path lets a second call reuse the same path. Text
 * goes through a cache of opened faces shared by the whole program. For palettised output,
 * reduce_colours turns a surface into indices plus palette, which write_bmp8 stores and
 * indexed_to_surface turns back into pixels. Random numbers and noise depend only on their seeds.
 */
#include "tools/gfxgen/art.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace gfx {

// Takes 0xRRGGBB and ignores the top byte; 0xf29a2e has red 242, so r becomes 242 / 255 = 0.949.
Rgb hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
// t is not clamped, so a value outside 0 to 1 runs past the end colours and can leave the valid
// range.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
Rgb darker(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }

namespace pal {
// Filled by calls at start-up. The order between source files is not fixed, so a static
// initialiser elsewhere that reads these may still see zeros.
const Rgb ink = hex(0x2a1b2d), night = hex(0x1d2a4a), sky = hex(0x8fd0ef), sky_deep = hex(0x3f7fc4),
          cloud = hex(0xf4f8ff), leaf = hex(0x5aa83c), leaf_dark = hex(0x2f6b2a), leaf_light = hex(0xa6d86a),
          grass = hex(0x6fb94a), bark = hex(0x8a5a34), bark_dark = hex(0x4e3220), soil = hex(0x9a6b45),
          red = hex(0xd8402e), orange = hex(0xf29a2e), yellow = hex(0xf7d04a), cream = hex(0xfff3d0),
          pink = hex(0xf08cb0), purple = hex(0x7a4aa0), blue = hex(0x3d6fd0), teal = hex(0x3fb5a8),
          grey = hex(0x8a92a6), white = hex(0xffffff), gold = hex(0xf5b83d);
}

// Xorshift on 32 bits. A state of zero would stay zero, while a non-zero state cannot become zero.
// Changing a shift changes each picture that draws on this sequence.
uint32_t Rng::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}
// Keeps the upper 24 bits; the largest result is 16777215 / 16777216, so 1 is not reached.
double Rng::uniform() { return (next() >> 8) / 16777216.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// n must be at least 1, since zero would divide by zero.
int Rng::below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

namespace {
// Hashes a grid point to a fixed value from 0 to 1 inclusive. The arithmetic is unsigned, so
// negative coordinates and overflow wrap in a defined way.
double lattice(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / 16777215.0;
}
}  // namespace

double noise2(double x, double y, uint32_t seed) {
    // Floor rather than a plain cast keeps the fraction in 0 to 1 left of zero: x = -0.25 gives
    // cell -1 and fx 0.75, where truncation would give cell 0 and fx -0.25.
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // The smoothing curve is flat at both ends, so neighbouring cells join without a crease; fx =
    // 0.25 becomes 0.156 and 0.5 stays 0.5.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = lattice(xi, yi, seed), b = lattice(xi + 1, yi, seed);
    double c = lattice(xi, yi + 1, seed), d = lattice(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Adds octaves of halving strength and divides by the total weight, so the result stays in 0 to 1;
// three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is needed, or the division
// is 0 / 0.
double fbm(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; i++) {
        // Each octave gets its own seed, otherwise all of them would repeat one pattern at
        // different sizes.
        sum += amp * noise2(x, y, seed + i * 101);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

void set_rgb(cairo_t *cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

namespace {
// Converts a user-space point to device space so gradients ignore rotation.
void to_device(cairo_t *cr, double &x, double &y) { cairo_user_to_device(cr, &x, &y); }

// Fills the current path with `p` (then freed) and restores the state the
// caller saved.
void fill_with_pattern(cairo_t *cr, cairo_pattern_t *p, bool keep_path) {
    cairo_set_source(cr, p);
    if (keep_path)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    // The context holds its own reference to the source, so this gives up just the creator's one.
    cairo_pattern_destroy(p);
    // Brings back the matrix and source saved by the caller of this helper. The path is not part
    // of the saved state, so a preserved path is still there for an outline.
    cairo_restore(cr);
}
}  // namespace

// Needs the path set beforehand. The centre and a point r to its right are converted to pixels and
// their distance is the device radius, which a rotation leaves unchanged.
void shade_fill(cairo_t *cr, Rgb base, double cx, double cy, double r, bool keep_path) {
    double x0 = cx, y0 = cy, ex = cx + r, ey = cy;
    to_device(cr, x0, y0);
    to_device(cr, ex, ey);
    double rd = std::hypot(ex - x0, ey - y0);
    cairo_save(cr);
    // Must follow the conversions above, which need the old matrix. The path does not move,
    // because cairo has already stored it in device coordinates.
    cairo_identity_matrix(cr);
    // With a device radius of 20 the bright spot sits 8 pixels left of and 9 above the centre, and
    // the darkest stop lies 23 pixels out, just beyond the shape's edge.
    cairo_pattern_t *p =
        cairo_pattern_create_radial(x0 - rd * 0.4, y0 - rd * 0.45, rd * 0.1, x0, y0, rd * 1.15);
    Rgb hi = lighter(base, 0.45), lo = darker(base, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    fill_with_pattern(cr, p, keep_path);
}

void vgrad_fill(cairo_t *cr, Rgb top, Rgb bottom, double y0, double y1, bool keep_path) {
    double xa = 0, ya = y0, xb = 0, yb = y1;
    to_device(cr, xa, ya);
    to_device(cr, xb, yb);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Only the device y of the two ends is used, so the gradient runs straight down the screen.
    // Above and below the ends the end colours continue flat.
    cairo_pattern_t *p = cairo_pattern_create_linear(0, ya, 0, yb);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    fill_with_pattern(cr, p, keep_path);
}

// The width is in user units and is centred on the path, so half of it falls outside the shape.
// Colour, width, join and cap stay set in the context afterwards.
void outline(cairo_t *cr, Rgb c, double width, bool keep_path) {
    set_rgb(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (keep_path)
        cairo_stroke_preserve(cr);
    else
        cairo_stroke(cr);
}

void rounded_rect(cairo_t *cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: a 10 by
    // 4 box asked for radius 3 gets 2.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path the first arc would be joined by a line to any current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Scales a unit circle, so neither radius may be zero: that would make the matrix singular and put
// the context into an error state.
void ellipse(cairo_t *cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restored before any stroke, so the pen keeps an even width instead of being stretched with
    // the ellipse.
    cairo_restore(cr);
}

// ---- text ----

namespace {
std::string g_font_dir = "/usr/share/fonts/truetype/dejavu";
FT_Library g_ft = nullptr;
// Keyed by file name without the folder. Entries stay for the life of the program.
std::map<std::string, cairo_font_face_t *> g_faces;
}  // namespace

// Affects fonts not opened yet; one already in the cache keeps the face from the earlier folder.
void set_font_dir(const std::string &dir) { g_font_dir = dir; }

void use_font(cairo_t *cr, const std::string &font, double size) {
    auto it = g_faces.find(font);
    if (it == g_faces.end()) {
        // FreeType starts with the first font needed, and its calls return non-zero on failure.
        if (!g_ft && FT_Init_FreeType(&g_ft)) throw std::runtime_error("FreeType cannot start");
        FT_Face face;
        std::string path = g_font_dir + "/" + font;
        if (FT_New_Face(g_ft, path.c_str(), 0, &face)) throw std::runtime_error("cannot open font " + path);
        // The cairo face does not take over the FreeType face, which must therefore stay open as
        // long as the cached entry can be used.
        cairo_font_face_t *cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
        it = g_faces.emplace(font, cf).first;
    }
    cairo_set_font_face(cr, it->second);
    cairo_set_font_size(cr, size);
    // Fixed rendering options: the same bytes on every run and machine setting.
    cairo_font_options_t *o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    // Leaves advances unrounded, so measured widths scale evenly with the font size.
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// Measures the advance rather than the inked area, so spaces at the ends count too. The font stays
// selected in the context.
double text_width(cairo_t *cr, const TextStyle &st, const std::string &text) {
    use_font(cr, st.font, st.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

void draw_text(cairo_t *cr, const TextStyle &st, double x, double y, const std::string &text, int align) {
    use_font(cr, st.font, st.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // For a centred text 30 units wide, x moves left by 15; for a right-aligned one, by the full
    // 30.
    if (align == 1) x -= e.x_advance / 2;
    if (align == 2) x -= e.x_advance;
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_save(cr);
    if (st.shadow > 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + st.shadow, y + st.shadow);
        cairo_text_path(cr, text.c_str());
        set_rgb(cr, pal::ink, st.shadow_alpha);
        // Thickens the shadow by the same edge as the text above it, so that it matches the edged
        // letters.
        if (st.edge_w > 0) {
            cairo_set_line_width(cr, st.edge_w * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    // Double width because half the stroke lies inside the letter, where the gradient fill then
    // covers it; edge_w is what remains visible. The path is kept for that fill.
    if (st.edge_w > 0) outline(cr, st.edge, st.edge_w * 2, true);
    // Spans roughly the letters instead of the full line height: ascent 10 and descent 4 give y -
    // 8 to y + 1.2.
    vgrad_fill(cr, st.top, st.bottom, y - fe.ascent * 0.8, y + fe.descent * 0.3);
    cairo_restore(cr);
}

double draw_paragraph(cairo_t *cr, const TextStyle &st, double x, double y, double max_w, double step,
                      const std::string &text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        // Skips the empty pieces that leading or doubled spaces would produce.
        if (j > i) words.push_back(text.substr(i, j - i));
        i = j + 1;
    }
    std::string line;
    for (size_t k = 0; k < words.size(); k++) {
        std::string trial = line.empty() ? words[k] : line + " " + words[k];
        // A word wider than max_w still gets a line of its own, because an empty line accepts
        // whatever comes first.
        if (!line.empty() && text_width(cr, st, trial) > max_w) {
            draw_text(cr, st, x, y, line, 1);
            y += step;
            line = words[k];
        } else {
            line = trial;
        }
    }
    // Draws the line still being gathered. Text without words draws nothing and returns y
    // unchanged.
    if (!line.empty()) {
        draw_text(cr, st, x, y, line, 1);
        y += step;
    }
    return y;
}

// The caller owns the surface, which starts out fully transparent.
cairo_surface_t *new_surface(int w, int h) {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // On failure cairo hands back a surface in an error state rather than null, so the status is
    // what must be checked.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot create a picture");
    return s;
}

// ---- colour reduction (median cut over the exact colours) ----

namespace {
struct ColourCount {
    uint32_t rgb;
    uint32_t count;
};
// c is 0 for red, 1 for green and 2 for blue.
int channel(uint32_t rgb, int c) { return (rgb >> (16 - 8 * c)) & 255; }

// The opaque pixels' colours, alpha divided out, one per pixel (-1:
// transparent, alpha below half), and how often each colour occurs.
std::vector<int64_t> opaque_colours(cairo_surface_t *s, int w, int h, std::unordered_map<uint32_t, uint32_t> *hist) {
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    // 64-bit entries leave room for -1 beside each 24-bit colour.
    std::vector<int64_t> rgb(static_cast<size_t>(w) * h, -1);  // -1 transparent
    for (int y = 0; y < h; y++) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(data + y * stride);
        for (int x = 0; x < w; x++) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Also keeps a zero alpha away from the divisions below.
            if (a < 128) continue;
            // Cairo stores colours multiplied by alpha: a stored red of 64 at alpha 128 gives 64 *
            // 255 / 128 = 127.
            uint32_t r = ((p >> 16) & 255) * 255 / a, g = ((p >> 8) & 255) * 255 / a, b = (p & 255) * 255 / a;
            uint32_t c = (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
            rgb[static_cast<size_t>(y) * w + x] = c;
            (*hist)[c]++;
        }
    }
    return rgb;
}

struct Box {
    // Half-open: lo is included, hi is not. The boxes cover the colour array without overlap.
    size_t lo, hi;  // range in colours
};

// Median cut: splits boxes of the sorted colours along their widest channel
// until there are 255 boxes or nothing is left to split.
std::vector<Box> split_boxes(std::vector<ColourCount> &colours) {
    std::vector<Box> boxes;
    if (!colours.empty()) boxes.push_back({0, colours.size()});
    // Stops at 255 because index 0 is reserved for the key, and box number plus one must fit a
    // byte.
    while (boxes.size() < 255) {
        int best = -1, best_c = 0;
        long best_score = 0;
        for (size_t i = 0; i < boxes.size(); i++) {
            if (boxes[i].hi - boxes[i].lo < 2) continue;
            for (int c = 0; c < 3; c++) {
                int mn = 255, mx = 0;
                uint64_t n = 0;
                for (size_t k = boxes[i].lo; k < boxes[i].hi; k++) {
                    int v = channel(colours[k].rgb, c);
                    mn = std::min(mn, v);
                    mx = std::max(mx, v);
                    n += colours[k].count;
                }
                // Weighs spread against use: a range of 100 over 400 pixels scores 100 * 21 = 2100
                // and loses to a range of 30 over 10000 pixels, 30 * 101 = 3030.
                long score = static_cast<long>(mx - mn) * static_cast<long>(std::sqrt(static_cast<double>(n)) + 1);
                if (mx > mn && score > best_score) {
                    best_score = score;
                    best = static_cast<int>(i);
                    best_c = c;
                }
            }
        }
        if (best < 0) break;
        Box b = boxes[best];
        std::sort(colours.begin() + b.lo, colours.begin() + b.hi, [best_c](const ColourCount &x, const ColourCount &y) {
            int vx = channel(x.rgb, best_c), vy = channel(y.rgb, best_c);
            // The colours are distinct, so breaking ties by full value gives one possible order,
            // whatever sorting method the library uses.
            return vx != vy ? vx < vy : x.rgb < y.rgb;
        });
        uint64_t total = 0, half = 0;
        for (size_t k = b.lo; k < b.hi; k++) total += colours[k].count;
        size_t cut = b.lo + 1;
        // Stops one short of the end so both halves get a colour. Counts 1, 1, 1, 9 do not reach
        // half of 12 within the loop, and the cut falls before the last colour.
        for (size_t k = b.lo; k < b.hi - 1; k++) {
            half += colours[k].count;
            cut = k + 1;
            if (half * 2 >= total) break;
        }
        boxes[best] = {b.lo, cut};
        boxes.push_back({cut, b.hi});
    }
    return boxes;
}
}  // namespace

// Expects an ARGB32 surface. Pixels under half alpha become index 0 and the rest take the average
// colour of their box.
Indexed reduce_colours(cairo_surface_t *s, bool force_key_corner) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(s);
    Indexed img;
    img.w = cairo_image_surface_get_width(s);
    img.h = cairo_image_surface_get_height(s);
    std::unordered_map<uint32_t, uint32_t> hist;
    std::vector<int64_t> rgb = opaque_colours(s, img.w, img.h, &hist);
    // Changes just this pixel's index; its colour was already counted and still takes part in the
    // palette.
    if (force_key_corner && !rgb.empty()) rgb[0] = -1;
    std::vector<ColourCount> colours;
    colours.reserve(hist.size());
    for (auto &[c, n] : hist) colours.push_back({c, n});
    // The hash map's order is unspecified; sorting makes the result repeatable.
    std::sort(colours.begin(), colours.end(), [](const ColourCount &a, const ColourCount &b) { return a.rgb < b.rgb; });

    const std::vector<Box> boxes = split_boxes(colours);
    img.palette.push_back(hex(0xff00ff));
    std::unordered_map<uint32_t, uint8_t> index_of;
    for (size_t i = 0; i < boxes.size(); i++) {
        // Averages weighted by pixel count: red 100 on three pixels and 200 on one gives 125.
        double r = 0, g = 0, b = 0, n = 0;
        for (size_t k = boxes[i].lo; k < boxes[i].hi; k++) {
            double w = colours[k].count;
            r += channel(colours[k].rgb, 0) * w;
            g += channel(colours[k].rgb, 1) * w;
            b += channel(colours[k].rgb, 2) * w;
            n += w;
            index_of[colours[k].rgb] = static_cast<uint8_t>(i + 1);
        }
        // Rounding to whole 255ths makes the exact comparison with the key colour below
        // meaningful.
        Rgb c{std::round(r / n) / 255.0, std::round(g / n) / 255.0, std::round(b / n) / 255.0};
        // Converted to the display format the key becomes a colour: no picture colour may equal it.
        if (c.r == 1.0 && c.g == 0.0 && c.b == 1.0) c.g = 1 / 255.0;
        img.palette.push_back(c);
    }
    img.pixels.resize(rgb.size());
    for (size_t i = 0; i < rgb.size(); i++)
        img.pixels[i] = rgb[i] < 0 ? 0 : index_of[static_cast<uint32_t>(rgb[i])];
    return img;
}

cairo_surface_t *indexed_to_surface(const Indexed &img, bool show_key) {
    cairo_surface_t *s = new_surface(img.w, img.h);
    cairo_surface_flush(s);
    unsigned char *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.h; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(data + y * stride);
        for (int x = 0; x < img.w; x++) {
            uint8_t i = img.pixels[static_cast<size_t>(y) * img.w + x];
            const Rgb &c = img.palette[i];
            // Cairo wants colours multiplied by alpha, so alpha 0 also has to clear the key's
            // colour channels.
            uint32_t a = (i == 0 && !show_key) ? 0 : 255;
            uint32_t r = static_cast<uint32_t>(std::lround(c.r * 255)) * a / 255;
            uint32_t g = static_cast<uint32_t>(std::lround(c.g * 255)) * a / 255;
            uint32_t b = static_cast<uint32_t>(std::lround(c.b * 255)) * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(s);
    return s;
}

// ---- writers ----

namespace {
// Low byte first whatever the host's byte order, as BMP requires: 0x1234 is written as 34 12.
void put16(std::string &o, uint32_t v) {
    o += static_cast<char>(v & 255);
    o += static_cast<char>((v >> 8) & 255);
}
void put32(std::string &o, uint32_t v) {
    put16(o, v & 0xffff);
    put16(o, v >> 16);
}

bool write_all(const std::string &path, const std::string &bytes, std::string *error) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": cannot be written";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first in the expression, so the file is closed even after a failed write; it
    // can also reveal errors in buffered data.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) *error = path + ": write failed";
    return ok;
}
}  // namespace

bool write_bmp8(const std::string &path, const Indexed &img, std::string *error) {
    // BMP rows are padded to a multiple of four bytes: width 13 takes 16.
    uint32_t row_bytes = (static_cast<uint32_t>(img.w) + 3) & ~3u;
    uint32_t data_size = row_bytes * img.h;
    uint32_t header = 14 + 40 + 256 * 4;
    std::string o;
    o += "BM";
    put32(o, header + data_size);
    put32(o, 0);
    put32(o, header);
    put32(o, 40);  // BITMAPINFOHEADER
    put32(o, img.w);
    put32(o, img.h);  // positive: rows stored bottom-up
    put16(o, 1);
    put16(o, 8);
    put32(o, 0);  // no compression
    put32(o, data_size);
    put32(o, 2835);
    put32(o, 2835);
    put32(o, 256);
    put32(o, 0);
    // The header announces 256 entries, so unused ones are written as black; a shorter table would
    // shift the pixels away from their stated offset.
    for (int i = 0; i < 256; i++) {
        Rgb c = i < static_cast<int>(img.palette.size()) ? img.palette[i] : Rgb{0, 0, 0};
        // Palette entries are stored blue, green, red, then a zero byte.
        o += static_cast<char>(std::lround(c.b * 255));
        o += static_cast<char>(std::lround(c.g * 255));
        o += static_cast<char>(std::lround(c.r * 255));
        o += '\0';
    }
    for (int y = img.h - 1; y >= 0; y--) {
        o.append(reinterpret_cast<const char *>(&img.pixels[static_cast<size_t>(y) * img.w]), img.w);
        o.append(row_bytes - img.w, '\0');
    }
    return write_all(path, o, error);
}

bool write_png(const std::string &path, cairo_surface_t *s, std::string *error) {
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        *error = path + ": cannot be written";
        return false;
    }
    return true;
}

// Unlike shade_fill, the gradient stays in user space and follows the current matrix. The arc
// joins any current point, so no path should be pending.
void glow(cairo_t *cr, double x, double y, double r, Rgb c, double alpha) {
    cairo_pattern_t *p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Discards any pending path. Two mirrored curves run to the tip and back, each about 0.3 len from
// the axis at its middle, so a leaf of length 4 is about 2.4 wide. Angles turn clockwise on
// screen; -M_PI / 2 points up.
void leaf_path(cairo_t *cr, double x, double y, double len, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -len * 0.45, len * 0.8, -len * 0.35, len, 0);
    cairo_curve_to(cr, len * 0.8, len * 0.35, len * 0.3, len * 0.45, 0, 0);
    cairo_restore(cr);
}

}  // namespace gfx
