// Bitmap fonts: one row of outlined glyphs per picture, plus the metrics file
// that tells where each glyph lies.
#include <cmath>
#include <string>

#include "screens/rules_text.h"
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
    double before;     // empty design pixels before each glyph's outline
    double after;      // at least this many empty design pixels after it (the game adds one more pixel)
    double shadow;     // offset of a dark copy to the bottom right, design pixels; 0 for none
    double fringe;     // pixels of the outermost outline fringe that may fall outside the box, each side
};

// The metrics file headings; their lengths are part of the format.
const char heading1[] = "glyph count: ";
const char heading2[] = "\nglyph characters\n";
const char heading3[] = "glyph advance list\n";
const char heading4[] = "glyph rectangles:\n";
static_assert(sizeof heading1 - 1 == 13, "first heading is 13 characters");
static_assert(sizeof heading2 - 1 == 18, "second heading is 18 characters");
static_assert(sizeof heading3 - 1 == 19, "third heading is 19 characters");
static_assert(sizeof heading4 - 1 == 18, "fourth heading is 18 characters");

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

// A text the screens print at a fixed place, which the font must leave
// inside `right` (design pixels). With max_lines the text is broken into
// lines at the screen width as the game breaks it (a double space ends a
// line) and may take at most that many lines.
struct Fit {
    const char *text;
    int x, right, max_lines;
};

// The width of a text as the game counts it: glyph box + 1 per glyph, space_w per space.
int text_width(const std::string &chars, const std::vector<GlyphBox> &boxes, int space, const std::string &t) {
    int w = 0;
    for (char c : t) {
        size_t i = chars.find(c);
        w += c == ' ' ? space : boxes[i == std::string::npos ? 0 : i].w + 1;
    }
    return w;
}

bool fits(const std::string &chars, const std::vector<GlyphBox> &boxes, int s, int space, const Fit &fit) {
    const std::string t = fit.text;
    auto ends_inside = [&](const std::string &line) {
        size_t last = line.find_last_not_of(' ');
        std::string ink = last == std::string::npos ? "" : line.substr(0, last + 1);
        return fit.x * s + text_width(chars, boxes, space, ink) <= fit.right * s;
    };
    if (fit.max_lines == 0) return ends_inside(t);
    const int limit = 240 * s, n = static_cast<int>(t.size());
    int lines = 0;
    for (int at = 0; at < n;) {
        int w = 0, i = at;
        while (i < n) {
            if (t[i] == ' ' && i + 1 < n && t[i + 1] == ' ') {
                i += 2;
                break;
            }
            w += text_width(chars, boxes, space, std::string(1, t[i]));
            if (w > limit) break;
            i++;
        }
        int e = i;
        if (i != n && i != 0)
            while (e > 0 && t[e] != ' ') e--;
        if (e <= at) return false;  // a word wider than the screen
        if (!ends_inside(t.substr(at, e - at))) return false;
        lines++;
        at = i == n ? n + 1 : e + 1;
    }
    return lines <= fit.max_lines;
}

// Glyph rectangles at scale s for the pixel size `size`: each hugs its
// outlined glyph plus the font's spacing; the game adds one empty column.
std::vector<GlyphBox> glyph_boxes(cairo_t *pc, const FontSpec &f, const std::string &chars, double size, int s) {
    use_font(pc, f.ttf, size);
    std::vector<GlyphBox> boxes;
    int cursor = 0;
    for (char c : chars) {
        char t[2] = {c, 0};
        cairo_text_extents_t e;
        cairo_text_extents(pc, t, &e);
        const double edge = f.edge * s, shadow = f.shadow * s;
        double ink = e.width > 0 ? e.width : e.x_advance * 0.5;
        double x0 = e.width > 0 ? e.x_bearing : 0;
        // Punctuation keeps some room.
        double room = std::max(ink + 2 * edge + shadow, e.x_advance * 0.55);
        double pad = (room - ink - 2 * edge - shadow) / 2;
        int w = static_cast<int>(std::ceil((f.before + f.after) * s + room - 2 * f.fringe - 1e-9));
        boxes.push_back({cursor, std::max(w, 1), f.before * s + pad + edge - x0 - f.fringe});
        cursor += boxes.back().w + 1;  // one empty column between glyphs
    }
    return boxes;
}

// The largest pixel size, in steps of an eighth of a pixel down from the
// font's own, whose inked glyphs (outlined and shadowed) fit the cell and whose
// boxes keep every text of `fit_list` inside its place; a size may take a
// little less room before each glyph or let a little more outline fringe
// fall outside the box, and f keeps the spacing chosen. Text widths round to
// whole pixels differently at each scale, so each scale finds its own size.
double fitted_size(cairo_t *pc, FontSpec &f, const std::string &chars, int s, const std::vector<Fit> &fit_list,
                   int space, double &top, double &bottom, std::vector<GlyphBox> &boxes) {
    const FontSpec asked = f;
    for (double size = f.size * s;; size -= 0.125) {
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
        if (size > 4 * s && bottom - top + (2 * f.edge + f.shadow) * s + 1 > f.cell_h * s) continue;
        // Spacing variants, closest to the font's own first: a little less room
        // before each glyph, or a little more of the outline fringe outside the box.
        for (double before : {asked.before, asked.before * 0.5, 0.0})
            for (double fringe : {asked.fringe, asked.fringe + 0.1, asked.fringe + 0.2}) {
                f.before = before;
                f.fringe = fringe;
                boxes = glyph_boxes(pc, f, chars, size, s);
                bool ok = true;
                for (const Fit &fit : fit_list) ok = ok && fits(chars, boxes, s, space, fit);
                if (ok || size <= 4 * s) return size;
            }
    }
}

// A run of hyphens is one line: the bar fills its box and the empty column
// after it, which the game draws too when another hyphen follows. Its ends
// are open, so the pieces join without a seam.
void hyphen(cairo_t *cr, const TextStyle &st, double x, double w, double mid, double thick, double edge,
            double shadow) {
    if (shadow > 0) {
        cairo_rectangle(cr, x, mid - thick / 2 - edge + shadow, w, thick + 2 * edge);
        set_rgb(cr, pal::ink);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x, mid - thick / 2 - edge, w, thick + 2 * edge);
    set_rgb(cr, st.edge);
    cairo_fill(cr);
    cairo_rectangle(cr, x, mid - thick / 2, w, thick);
    vgrad_fill(cr, st.top, st.bottom, mid - thick / 2, mid + thick / 2);
}

void make_font(int s, FontSpec f, const std::vector<Fit> &fit_list, int space, std::vector<Picture> &out,
               std::vector<std::pair<std::string, std::string>> &metrics) {
    const std::string chars = glyph_set(f.letters);
    cairo_surface_t *probe = new_surface(4, 4);
    cairo_t *pc = cairo_create(probe);
    const int cell_h = f.cell_h * s;
    const double edge = f.edge * s;
    double top = 0, bottom = 0;
    std::vector<GlyphBox> boxes;
    const double size = fitted_size(pc, f, chars, s, fit_list, space * s, top, bottom, boxes);
    const double baseline = std::floor((cell_h - f.shadow * s - (bottom - top)) / 2 - top + 0.5);
    const int cursor = boxes.back().x + boxes.back().w + 1;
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
        st.shadow = f.shadow * s;
        st.shadow_alpha = 1;
        for (size_t i = 0; i < chars.size(); i++) {
            const GlyphBox &b = boxes[i];
            const double y0 = copy * copy_dy;
            cairo_save(cr);
            if (chars[i] == '-') {
                cairo_rectangle(cr, b.x, y0, b.w + 1, cell_h);
                cairo_clip(cr);
                use_font(cr, f.ttf, size);
                cairo_text_extents_t e;
                cairo_text_extents(cr, "-", &e);
                hyphen(cr, st, b.x, b.w + 1, y0 + baseline + e.y_bearing + e.height / 2, e.height, edge,
                       f.shadow * s);
            } else {
                cairo_rectangle(cr, b.x, y0, b.w, cell_h);
                cairo_clip(cr);
                draw_text(cr, st, b.x + b.pen, y0 + baseline, std::string(1, chars[i]));
            }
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

    std::string m = heading1 + std::to_string(chars.size()) + heading2;
    for (size_t i = 0; i < chars.size(); i++) {
        m += chars[i];
        m += i + 1 == chars.size() ? '\n' : ' ';
    }
    m += heading3;
    for (size_t i = 0; i < chars.size(); i++)
        m += std::to_string(boxes[i].w + 1) + (i + 1 == chars.size() ? "\n" : " ");
    m += heading4;
    for (size_t i = 0; i < chars.size(); i++)
        m += std::to_string(boxes[i].x) + " 0 " + std::to_string(boxes[i].w) + " " + std::to_string(cell_h) + "\n";
    metrics.emplace_back(std::string(f.name) + ".txt", m);
}

}  // namespace

void make_fonts(int s, std::vector<Picture> &out, std::vector<std::pair<std::string, std::string>> &metrics) {
    const Rgb none{0, 0, 0};
    // Status bar, score pop-ups (drawn half transparent, so white inside a
    // heavy black outline: the one shows on dark grounds, the other on light),
    // headings and menus (tracked, so a right-aligned word keeps off the edge),
    // prompts and rules (a margin before each glyph), countdown.
    const FontSpec bar{"BahamasHeavy22", "DejaVuSans-Bold.ttf", 11, 15, 0.9, true, 0, pal::cream, pal::gold, pal::ink,
                       none, none, true, 0, 0, 0, 0.35};
    const FontSpec popup{"chalk14bold", "DejaVuSans-Bold.ttf", 12, 16, 1.7, false, 0, pal::white, hex(0xfffbe0),
                         hex(0x0a0608), none, none, true, 0, 0, 0, 0.35};
    const FontSpec big{"MaszynaAEG28Bold", "DejaVuSans-Bold.ttf", 18, 22, 1.15, false, 0, pal::white, hex(0xffc94a),
                       hex(0x3a2140), none, none, true, 0, 2, 0, 0.35};
    const FontSpec small{"MaszynaAEG16Bold", "DejaVuSansCondensed-Bold.ttf", 11.5, 17, 0.85, false, 19, pal::white,
                         pal::cream, pal::ink, hex(0xffe680), hex(0xf28a2e), true, 0.5, 0, 0, 0.35};
    const FontSpec countdown{"BNJinx100", "DejaVuSerifCondensed-Bold.ttf", 48, 54, 2.0, false, 0, hex(0xfff27a),
                             hex(0xe8402a), hex(0x3a1620), none, none, false, 0, 0, 0, 0.35};
    // Texts that the screens print at fixed places and that the pictures
    // leave room for (design pixels): the rules above the trees of the title
    // picture, the statistics inside their panel.
    const std::vector<Fit> small_fits = {
        {rules_wording, 4, 228, 11},
        {"!BONUS!", 180, 232, 0},
        {"too long...", 140, 232, 0},
        {"---------------------------", 40, 226, 0},
    };
    const std::vector<Fit> big_fits = {{"Complete!!!", 40, 226, 0}};
    make_font(s, bar, {}, 6, out, metrics);
    make_font(s, popup, {}, 4, out, metrics);
    make_font(s, big, big_fits, 9, out, metrics);
    make_font(s, small, small_fits, 5, out, metrics);
    make_font(s, countdown, {}, 5, out, metrics);
}

}  // namespace gfx
