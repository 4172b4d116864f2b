// Bitmap fonts: one row of outlined glyphs per picture, plus the metrics file
// that tells where each glyph lies.
#include <cmath>
#include <string>

#include "tools/gfxgen/art.h"

namespace gfx {

namespace {

struct FontSpec {
    const char *name;  // base of the picture and metrics file names
    const char *ttf;
    double size;       // design pixel size
    int cell_h;        // design glyph height, below the line spacing
    double edge;       // outline width (design pixels)
    bool png;          // true colour with alpha instead of palettised BMP
    int second_copy;   // design distance of a second, heading-coloured copy; 0 for none
    Rgb top, bottom, edge_c;
    Rgb top2, bottom2;
    bool letters;      // full printable set; false for a digits-first reduced set
};

// The metrics file headings; their lengths are part of the format.
const char kHead1[] = "glyph count: ";
const char kHead2[] = "\nglyph characters\n";
const char kHead3[] = "glyph advance list\n";
const char kHead4[] = "glyph rectangles:\n";
static_assert(sizeof kHead1 - 1 == 13, "first heading is 13 characters");
static_assert(sizeof kHead2 - 1 == 18, "second heading is 18 characters");
static_assert(sizeof kHead3 - 1 == 19, "third heading is 19 characters");
static_assert(sizeof kHead4 - 1 == 18, "fourth heading is 18 characters");

std::string glyph_set(bool full) {
    std::string s;
    if (full) {
        for (int c = 33; c < 127; c++) s += static_cast<char>(c);
    } else {
        s = "0123456789";
        for (int c = 'A'; c <= 'Z'; c++) s += static_cast<char>(c);
        for (int c = 'a'; c <= 'z'; c++) s += static_cast<char>(c);
        s += "!?:-.,'()/+";
    }
    return s;
}

struct GlyphBox {
    int x, w;
    double pen;  // pen x inside the rectangle
};

void make_font(int s, const FontSpec &f, std::vector<Picture> &out,
               std::vector<std::pair<std::string, std::string>> &metrics) {
    const std::string chars = glyph_set(f.letters);
    cairo_surface_t *probe = new_surface(4, 4);
    cairo_t *pc = cairo_create(probe);
    const int cell_h = f.cell_h * s;
    const double edge = f.edge * s;
    // Largest size not above the design size whose inked glyphs fit the cell.
    double size = f.size * s, top = 0, bottom = 0;
    for (;; size -= 0.25 * s) {
        use_font(pc, f.ttf, size);
        top = 0;
        bottom = 0;
        for (char c : chars) {
            char t[2] = {c, 0};
            cairo_text_extents_t e;
            cairo_text_extents(pc, t, &e);
            top = std::min(top, e.y_bearing);
            bottom = std::max(bottom, e.y_bearing + e.height);
        }
        if (bottom - top + 2 * edge + 1 <= cell_h) break;
    }
    const double baseline = std::floor((cell_h - (bottom - top)) / 2 - top + 0.5);
    std::vector<GlyphBox> boxes;
    int cursor = 0;
    for (char c : chars) {
        char t[2] = {c, 0};
        cairo_text_extents_t e;
        cairo_text_extents(pc, t, &e);
        // The rectangle hugs the outlined glyph plus a little tracking; the game
        // adds one empty column after each glyph. Punctuation keeps some room.
        double ink = e.width > 0 ? e.width : e.x_advance * 0.5;
        double x0 = e.width > 0 ? e.x_bearing : 0;
        double pad = std::max(0.0, (e.x_advance * 0.55 - ink - 2 * edge) / 2);
        // (the outermost third of a pixel of outline fringe may be cut off)
        double left = std::floor(x0 - edge - pad + 0.35);
        double right = std::ceil(x0 + ink + edge + pad - 0.35);
        GlyphBox b{cursor, static_cast<int>(right - left), -left};
        boxes.push_back(b);
        cursor += b.w + 1;  // one empty column between glyphs
    }
    cairo_destroy(pc);
    cairo_surface_destroy(probe);

    const int copy_dy = f.second_copy * s;
    const int h = copy_dy ? copy_dy + cell_h : cell_h;
    cairo_surface_t *surf = new_surface(cursor, h);
    cairo_t *cr = cairo_create(surf);
    for (int copy = 0; copy < (copy_dy ? 2 : 1); copy++) {
        TextStyle st;
        st.font = f.ttf;
        st.size = size;
        st.top = copy ? f.top2 : f.top;
        st.bottom = copy ? f.bottom2 : f.bottom;
        st.edge = f.edge_c;
        st.edge_w = edge;
        for (size_t i = 0; i < chars.size(); i++) {
            cairo_save(cr);
            cairo_rectangle(cr, boxes[i].x, copy * copy_dy, boxes[i].w, cell_h);
            cairo_clip(cr);
            draw_text(cr, st, boxes[i].x + boxes[i].pen, copy * copy_dy + baseline, std::string(1, chars[i]));
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);

    Picture p;
    p.name = std::string(f.name) + (f.png ? ".png" : ".bmp");
    p.frame_w = cursor;
    p.frame_h = h;
    p.keyed = true;
    if (f.png) {
        p.format = Format::Png;
        p.surface = surf;
    } else {
        p.format = Format::Bmp8;
        Indexed img = reduce_colours(surf, true);
        cairo_surface_destroy(surf);
        p.surface = indexed_to_surface(img, false);
    }
    out.push_back(p);

    std::string m = kHead1 + std::to_string(chars.size()) + kHead2;
    for (size_t i = 0; i < chars.size(); i++) {
        m += chars[i];
        m += i + 1 == chars.size() ? '\n' : ' ';
    }
    m += kHead3;
    for (size_t i = 0; i < chars.size(); i++)
        m += std::to_string(boxes[i].w + 1) + (i + 1 == chars.size() ? "\n" : " ");
    m += kHead4;
    for (size_t i = 0; i < chars.size(); i++)
        m += std::to_string(boxes[i].x) + " 0 " + std::to_string(boxes[i].w) + " " + std::to_string(cell_h) + "\n";
    metrics.emplace_back(std::string(f.name) + ".txt", m);
}

}  // namespace

void make_fonts(int s, std::vector<Picture> &out, std::vector<std::pair<std::string, std::string>> &metrics) {
    const Rgb none{0, 0, 0};
    const FontSpec specs[] = {
        {"BahamasHeavy22", "DejaVuSans-Bold.ttf", 11, 15, 0.9, true, 0, pal::cream, pal::gold, pal::ink, none, none,
         true},
        {"chalk14bold", "DejaVuSansCondensed-Bold.ttf", 10, 12, 0.9, false, 0, pal::white, pal::yellow, pal::ink, none,
         none, true},
        {"MaszynaAEG28Bold", "DejaVuSans-Bold.ttf", 18, 22, 1.15, false, 0, pal::white, hex(0xffc94a),
         hex(0x3a2140), none, none, true},
        {"MaszynaAEG16Bold", "DejaVuSansCondensed-Bold.ttf", 11.5, 17, 0.85, false, 19, pal::white, pal::cream, pal::ink,
         hex(0xffe680), hex(0xf28a2e), true},
        {"BNJinx100", "DejaVuSerifCondensed-Bold.ttf", 48, 54, 2.0, false, 0, hex(0xfff27a), hex(0xe8402a),
         hex(0x3a1620), none, none, false},
    };
    for (const FontSpec &f : specs) make_font(s, f, out, metrics);
}

}  // namespace gfx
