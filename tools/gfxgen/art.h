// Shared drawing kit of the picture generator: colours, a seeded random
// source, cairo helpers with one light direction (from the top left), text
// through FreeType, and the list of finished pictures.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

struct Rgb {
    double r, g, b;
};

Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb lighter(Rgb c, double t);     // towards white
Rgb darker(Rgb c, double t);      // towards black

// The palette every picture draws from.
namespace pal {
extern const Rgb ink, night, sky, sky_deep, cloud, leaf, leaf_dark, leaf_light, grass, bark, bark_dark,
    soil, red, orange, yellow, cream, pink, purple, blue, teal, grey, white, gold;
}

// Small deterministic generator (fixed seeds only).
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t next();
    double uniform();                   // [0, 1)
    double range(double lo, double hi); // [lo, hi)
    int below(int n);                   // [0, n)

private:
    uint32_t state_;
};

// Smooth value noise in [0, 1], periodic with the given period in cells.
double noise2(double x, double y, uint32_t seed);
double fbm(double x, double y, uint32_t seed, int octaves);

void set_rgb(cairo_t *cr, Rgb c, double alpha = 1.0);

// Fills the current path with a ball-like radial shade lit from the top left.
// The gradient is placed in device space, so rotated shapes keep the light.
void shade_fill(cairo_t *cr, Rgb base, double cx, double cy, double r, bool keep_path = false);
// Fills with a vertical two-colour gradient (device space).
void vgrad_fill(cairo_t *cr, Rgb top, Rgb bottom, double y0, double y1, bool keep_path = false);
void outline(cairo_t *cr, Rgb c, double width, bool keep_path = false);

// A round glow: colour c at `alpha` in the middle, fading out at radius r.
void glow(cairo_t *cr, double x, double y, double r, Rgb c, double alpha);
// Sets the path of a leaf from (x, y), `len` long, pointing at `angle`.
void leaf_path(cairo_t *cr, double x, double y, double len, double angle);

void rounded_rect(cairo_t *cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t *cr, double cx, double cy, double rx, double ry);

// Text: font files are looked up by their file name in the font folder.
struct TextStyle {
    std::string font = "DejaVuSans-Bold.ttf";
    double size = 12;
    Rgb top = {1, 1, 1}, bottom = {1, 1, 1};  // vertical gradient over the glyph box
    Rgb edge = {0, 0, 0};
    double edge_w = 0;   // outline width, 0 for none
    double shadow = 0;   // drop shadow offset to the bottom right, 0 for none
    double shadow_alpha = 0.45;
};
void set_font_dir(const std::string &dir);
// Sets the cairo font face and size for the named font file.
void use_font(cairo_t *cr, const std::string &font, double size);
double text_width(cairo_t *cr, const TextStyle &st, const std::string &text);
// Draws text with its baseline at y; align 0 left at x, 1 centred on x, 2 right-aligned at x.
void draw_text(cairo_t *cr, const TextStyle &st, double x, double y, const std::string &text, int align = 0);
// Draws lines centred on x, breaking at spaces to fit max_w; returns the y below the last line.
double draw_paragraph(cairo_t *cr, const TextStyle &st, double x, double y, double max_w, double step,
                      const std::string &text);

// A finished picture as the game will decode it.
enum class Format { Jpeg, Png, Bmp8 };
struct Picture {
    std::string name;
    Format format;
    cairo_surface_t *surface;  // ARGB32 as written (palettised pictures after reduction)
    int frame_w, frame_h;      // frame grid, equal to the size for whole pictures
    bool keyed;                // palettised with the transparent index at the top-left pixel
};

cairo_surface_t *new_surface(int w, int h);

// Colour reduction of an ARGB picture to at most 255 colours plus the transparent
// index 0 (pixels under half alpha); the result keeps the top-left pixel transparent
// when force_key_corner is set.
struct Indexed {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;  // top row first
    std::vector<Rgb> palette;     // palette[0] is the key colour
};
Indexed reduce_colours(cairo_surface_t *s, bool force_key_corner);
cairo_surface_t *indexed_to_surface(const Indexed &img, bool show_key);

bool write_bmp8(const std::string &path, const Indexed &img, std::string *error);
bool write_jpeg(const std::string &path, cairo_surface_t *s, int quality, std::string *error);
bool write_png(const std::string &path, cairo_surface_t *s, std::string *error);

// Catalogue builders: each adds its pictures to out, at layout scale s.
void make_fonts(int s, std::vector<Picture> &out, std::vector<std::pair<std::string, std::string>> &metrics);
void make_walls(int s, std::vector<Picture> &out);
void make_sprites(int s, std::vector<Picture> &out);
void make_scenes(int s, std::vector<Picture> &out);

// The creatures (also used by the screens' decorations). dir: 0 right, 1 left, 2 down, 3 up;
// step: walking phase 0-3. Draws into a 16 x 16 design box at the current user space.
enum class Creature { Player, Turtle, Caterpillar, Worm, Spider, Tiger, Beetle, Blob, Fuzz, Urchin, Bat };
void draw_creature(cairo_t *cr, Creature c, int dir, int step);
// Fruit kind 0-15 in a 16 x 16 design box.
void draw_fruit(cairo_t *cr, int kind);

// The application icon, size x size pixels with an alpha channel.
cairo_surface_t *draw_icon(int size);

}  // namespace gfx
