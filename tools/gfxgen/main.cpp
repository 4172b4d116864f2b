// Picture and bitmap-font generator.
//
//   gfxgen --scale S --out DIR [--metrics DIR] [--preview FILE [--only NAME,...]]
//   gfxgen --icon SIZE FILE
//
// Writes every picture the game loads into DIR at layout scale S (1-4), the
// font metrics files into the metrics folder (DIR when not given), and with
// --preview one PNG contact sheet of everything. Output depends on S only.
// --icon writes the application icon as a SIZE x SIZE PNG (any scale).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gfxgen/art.h"

using namespace gfx;

namespace {

// Works in two passes: the first moves a cursor (x, y) along the rows and records a Place per
// piece, which also gives the sheet's height; the second creates the surface and paints the
// places. Places point into pics, so the vector must stay as it is until the drawing is done.
// Throws when the PNG cannot be written.
void write_preview(const std::string &path, const std::vector<Picture> &pics, int s) {
    const int width = std::max(1000, 560 * s), pad = 8, label = 14;
    // Every picture is placed left to right in rows; small sheets are enlarged
    // and long sheets are cut into pieces of whole frames.
    struct Place {
        const Picture *pic;
        int src_x, src_w;
        double x, y, zoom;
        std::string title;
    };
    std::vector<Place> places;
    double x = pad, y = pad, row_h = 0;
    for (const Picture &p : pics) {
        int w = cairo_image_surface_get_width(p.surface), h = cairo_image_surface_get_height(p.surface);
        // Heights are device pixels, hence the limit times s: at scale 2 a strip 32 pixels high is
        // below 48 and is doubled, a 640-pixel screen is not.
        double zoom = h <= 24 * s ? 2 : 1;
        int fw = p.frame_w < w ? p.frame_w : w;
        // Whole frames that fit between the margins: at scale 1 a 16-pixel frame doubled gives 984
        // / 32, so 30 frames or 480 source pixels per piece. The minimum of 1 keeps the loop below
        // advancing when one frame is wider than the sheet.
        int per_piece = std::max(1, static_cast<int>((width - 2 * pad) / (fw * zoom)));
        for (int at = 0; at < w; at += per_piece * fw) {
            int sw = std::min(w - at, per_piece * fw);
            if (x + sw * zoom > width - pad) {
                x = pad;
                y += row_h + pad;
                row_h = 0;
            }
            std::string title = p.name;
            if (zoom != 1) title += " x2";
            if (at > 0) title += " from frame " + std::to_string(at / fw);
            places.push_back({&p, at, sw, x, y + label, zoom, title});
            x += std::max(sw * zoom, 60.0) + pad;
            row_h = std::max(row_h, h * zoom + label);
        }
    }
    int height = static_cast<int>(y + row_h + pad);
    cairo_surface_t *sheet = new_surface(width, height);
    cairo_t *cr = cairo_create(sheet);
    set_rgb(cr, hex(0x303038));
    cairo_paint(cr);
    for (const Place &pl : places) {
        int h = cairo_image_surface_get_height(pl.pic->surface);
        cairo_save(cr);
        // The clip holds back the squares that overrun the piece's edge as well as the frames of a
        // long strip that belong to other pieces.
        cairo_rectangle(cr, pl.x, pl.y, pl.src_w * pl.zoom, h * pl.zoom);
        cairo_clip(cr);
        for (int cy = 0; cy * 6 < h * pl.zoom; cy++)
            for (int cx = 0; cx * 6 < pl.src_w * pl.zoom; cx++) {
                set_rgb(cr, (cx + cy) % 2 ? hex(0x9a9aa8) : hex(0x6a6a78));
                cairo_rectangle(cr, pl.x + cx * 6, pl.y + cy * 6, 6, 6);
                cairo_fill(cr);
            }
        cairo_translate(cr, pl.x, pl.y);
        cairo_scale(cr, pl.zoom, pl.zoom);
        cairo_set_source_surface(cr, pl.pic->surface, -pl.src_x, 0);
        // Nearest-neighbour keeps enlarged pixels as sharp blocks; cairo's default filter would
        // blur them. The filter belongs to the source pattern, so it has to be set after the
        // source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        TextStyle st;
        st.font = "DejaVuSans.ttf";
        st.size = 10;
        st.top = st.bottom = hex(0xe0e0e8);
        draw_text(cr, st, pl.x, pl.y - 3, pl.title);
    }
    cairo_destroy(cr);
    std::string error;
    if (!write_png(path, sheet, &error)) throw std::runtime_error(error);
    cairo_surface_destroy(sheet);
}


// Returns a pointer into pics, valid while the vector is not changed, or null for an unknown name.
// The mock pictures dereference it at once, so each name they ask for has to be one that the make_
// functions produce.
const Picture *find(const std::vector<Picture> &pics, const std::string &name) {
    for (const Picture &p : pics)
        if (p.name == name) return &p;
    return nullptr;
}

// Glyph rectangles of a metrics text, read with the same fixed skips as the game.
std::map<char, std::array<int, 4>> glyphs(const std::string &m) {
    std::map<char, std::array<int, 4>> g;
    // The skips 13, 18, 19 and 18 are tied to the exact wording and spacing of the metrics text
    // between the values, so a change there has to be matched here.
    size_t at = 13;
    int n = std::atoi(m.c_str() + at);
    at = m.find_first_not_of("0123456789", at) + 18;
    std::string chars;
    for (int i = 0; i < n; i++, at += 2) chars += m[at];
    at += 19;
    const char *p = m.c_str() + at;
    char *end;
    // A list of n numbers that is not needed here: strtol is called for the end it reports, and
    // the + 1 steps over the separator after each number.
    for (int i = 0; i < n; i++) std::strtol(p, &end, 10), p = end + 1;
    p += 18;
    for (int i = 0; i < n; i++) {
        std::array<int, 4> r;
        for (int &v : r) v = static_cast<int>(std::strtol(p, &end, 10)), p = end + 1;
        g[chars[i]] = r;
    }
    return g;
}

// Draws one frame by moving the whole sheet so that the frame's corner falls on (x, y) and
// clipping away the rest. Frames are counted row by row: with 16 columns of 16 pixels, frame 20 is
// column 4 of row 1, at (64, 16). The sheet must be at least one frame wide, or cols would be 0.
void blit_frame(cairo_t *cr, const Picture &p, int frame, double x, double y, double alpha = 1) {
    int w = cairo_image_surface_get_width(p.surface);
    int cols = w / p.frame_w;
    double sx = (frame % cols) * p.frame_w, sy = (frame / cols) * p.frame_h;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, p.frame_w, p.frame_h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, p.surface, x - sx, y - sy);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Prints text from a font picture, with y at the top of the glyphs' rectangles. Each glyph is
// copied by its rectangle and followed by a gap of one pixel; a space moves on by the given width,
// and a character without a rectangle is left out and takes no room. style_dy reads the same
// rectangles that much lower in the font picture, where another style of the glyphs lies.
void print(cairo_t *cr, const Picture &font, const std::map<char, std::array<int, 4>> &g, double x, double y,
           const std::string &text, int space, int style_dy = 0) {
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == ' ') {
            x += space;
            continue;
        }
        auto it = g.find(c);
        if (it == g.end()) continue;
        auto [gx, gy, gw, gh] = it->second;
        // A hyphen followed by another is copied one column wider, which closes the one-pixel gap
        // and makes a row of hyphens a continuous line. The advance stays the same.
        const bool joined = c == '-' && i + 1 < text.size() && text[i + 1] == '-';  // as the game joins hyphens
        cairo_save(cr);
        cairo_rectangle(cr, x, y, gw + (joined ? 1 : 0), gh);
        cairo_clip(cr);
        cairo_set_source_surface(cr, font.surface, x - gx, y - gy - style_dy);
        cairo_paint(cr);
        cairo_restore(cr);
        x += gw + 1;
    }
}

// A level as the game would draw it, for judging how the pieces read together.
Picture mock_level(const std::vector<Picture> &pics, const std::vector<std::pair<std::string, std::string>> &metrics,
                   int s, int back, int wall_set, const std::string &name) {
    static const char *maze[15] = {
        "###############", "#..o....#....o#", "#.##.##.#.##..#", "#.#.....o...#.#", "#.#.###.#.#.#.#",
        "#...#.....#...#", "###.#.##.##.###", "#o....#.#....o#", "#.###.....###.#", "#...#.#.#.#...#",
        "#.#...#o#...#.#", "#.#.###.###.#.#", "#.o...#.....o.#", "#..##...#.##..#", "###############"};
    auto wall = [&](int x, int y) { return x >= 0 && y >= 0 && x < 15 && y < 15 && maze[y][x] == '#'; };
    cairo_surface_t *surf = new_surface(240 * s, 320 * s);
    cairo_t *cr = cairo_create(surf);
    blit_frame(cr, *find(pics, "back" + std::to_string(back) + ".jpg"), 0, 0, 0);
    const Picture &w = *find(pics, "mur" + std::to_string(wall_set) + ".bmp");
    const Picture &sh = *find(pics, "mur" + std::to_string(wall_set) + "c.bmp");
    const Picture &fruit = *find(pics, "fruits.png");
    const int T = 16 * s;
    Rng rng(5);
    for (int x = 0; x < 15; x++)
        for (int y = 0; y < 15; y++) {
            if (wall(x, y)) {
                // One bit per neighbouring hedge, up 1, right 2, down 4, left 8, gives 16 shapes.
                // The top left corner has hedges to its right and below, so its mask is 2 + 4 = 6.
                // Cells outside the maze count as open.
                int mask = wall(x, y - 1) | wall(x + 1, y) << 1 | wall(x, y + 1) << 2 | wall(x - 1, y) << 3;
                // The cells to the right and below come later in the loops, so their hedges and
                // fruits are painted over the part of this shadow that falls on them.
                blit_frame(cr, sh, mask, x * T + 2 * s, y * T + 2 * s, 192 / 255.0);
                blit_frame(cr, w, mask + rng.below(4) * 16, x * T, y * T);
            } else if (maze[y][x] == 'o') {
                // The kind comes from the position, which mixes the fruits without a random draw:
                // cell (3, 1) gives 21 + 3 = 24, kind 8.
                blit_frame(cr, fruit, (x * 7 + y * 3) % 16, x * T, y * T);
            }
        }
    const char *who[] = {"enemy_zolw.png", "enemy_pajak.png", "enemy_tugrys.png", "enemy_cos4.png", "enemy_glizda.png"};
    const int spots[][3] = {{3, 1, 0}, {9, 5, 8}, {5, 12, 4}, {13, 9, 12}, {7, 8, 1}};
    for (int i = 0; i < 5; i++) blit_frame(cr, *find(pics, who[i]), spots[i][2], spots[i][0] * T, spots[i][1] * T);
    blit_frame(cr, *find(pics, "ja.png"), 0, 1 * T, 7 * T);
    blit_frame(cr, *find(pics, "exit.png"), 20, 7 * T - 4 * s, 5 * T - 4 * s);
    blit_frame(cr, *find(pics, "back_x1.jpg"), 0, 0, 240 * s);
    std::map<std::string, std::map<char, std::array<int, 4>>> g;
    for (auto &[n, m] : metrics) g[n] = glyphs(m);
    const Picture &bar = *find(pics, "BahamasHeavy22.png");
    print(cr, bar, g["BahamasHeavy22.txt"], 10 * s, 302 * s, "score", 6 * s);
    print(cr, bar, g["BahamasHeavy22.txt"], 60 * s, 302 * s, "12450", 6 * s);
    print(cr, bar, g["BahamasHeavy22.txt"], 180 * s, 302 * s, "lives", 6 * s);
    print(cr, bar, g["BahamasHeavy22.txt"], 220 * s, 302 * s, "3", 6 * s);
    const Picture &small = *find(pics, "MaszynaAEG16Bold.bmp");
    print(cr, small, g["MaszynaAEG16Bold.txt"], 230 * s, 0, "X", 5 * s);
    print(cr, *find(pics, "BNJinx100.bmp"), g["BNJinx100.txt"], 110 * s, 232 * s, "7", 5 * s);
    print(cr, *find(pics, "chalk14bold.bmp"), g["chalk14bold.txt"], 40 * s, 104 * s, "250", 4 * s);
    cairo_destroy(cr);
    return {name, Format::Png, surf, 240 * s, 320 * s, false};
}

// The menu and the statistics with their texts, the way the screens print them.
Picture mock_screen(const std::vector<Picture> &pics, const std::vector<std::pair<std::string, std::string>> &metrics,
                    int s, bool stats) {
    cairo_surface_t *surf = new_surface(240 * s, 320 * s);
    cairo_t *cr = cairo_create(surf);
    std::map<std::string, std::map<char, std::array<int, 4>>> g;
    for (auto &[n, m] : metrics) g[n] = glyphs(m);
    const Picture &big = *find(pics, "MaszynaAEG28Bold.bmp"), &small = *find(pics, "MaszynaAEG16Bold.bmp");
    // Counts as print does, one pixel after every glyph, so the centring and right alignment below
    // match what is drawn. A character without a rectangle gets an all-zero one from operator[],
    // which counts as one pixel here and in the later print.
    auto width = [&](const std::string &font, const std::string &text, int space) {
        int w = 0;
        for (char c : text) w += c == ' ' ? space : g[font][c][2] + 1;
        return w;
    };
    if (!stats) {
        blit_frame(cr, *find(pics, "tytulowa.jpg"), 0, 0, 0);
        const char *items[] = {"New game", "Continue", "How to play", "Credits", "Exit"};
        for (int i = 0; i < 5; i++) {
            int y = (90 + 33 * i) * s;
            int w = width("MaszynaAEG28Bold.txt", items[i], 9 * s);
            print(cr, big, g["MaszynaAEG28Bold.txt"], (240 * s - w) / 2, y, items[i], 9 * s);
            if (i == 1) blit_frame(cr, *find(pics, "ja.png"), 0, 20 * s, y + 2 * s);
        }
        int w = width("MaszynaAEG16Bold.txt", "Enable Sound?", 5 * s);
        // The last argument picks the glyphs 19 design pixels lower in the font picture; the
        // measured width holds for them too, as both styles use the same rectangles.
        print(cr, small, g["MaszynaAEG16Bold.txt"], (240 * s - w) / 2, 270 * s, "Enable Sound?", 5 * s, 19 * s);
    } else {
        blit_frame(cr, *find(pics, "level_stats4.jpg"), 0, 0, 0);
        blit_frame(cr, *find(pics, "level_stats2.png"), 0, 0, 210 * s);
        blit_frame(cr, *find(pics, "level_stats3.png"), 0, 18 * s, 0);
        print(cr, big, g["MaszynaAEG28Bold.txt"], 40 * s, 6 * s, "Level", 9 * s);
        print(cr, big, g["MaszynaAEG28Bold.txt"], 140 * s, 6 * s, "12", 9 * s);
        print(cr, big, g["MaszynaAEG28Bold.txt"], 40 * s, 32 * s, "Complete!!!", 9 * s);
        const char *rows[][2] = {{"Steps:", "318"}, {"Time:", "too long..."}, {"---------------------------", ""},
                                 {"Score:", "12450"}, {"Lives:", "4"}, {"Bonus:", "180"}};
        const int ys[] = {70, 92, 106, 122, 144, 166};
        for (int i = 0; i < 6; i++) {
            print(cr, small, g["MaszynaAEG16Bold.txt"], 40 * s, ys[i] * s, rows[i][0], 5 * s);
            print(cr, small, g["MaszynaAEG16Bold.txt"], 140 * s, ys[i] * s, rows[i][1], 5 * s);
        }
        print(cr, small, g["MaszynaAEG16Bold.txt"], 180 * s, 144 * s, "!BONUS!", 5 * s);
        int w = width("MaszynaAEG28Bold.txt", "Statistics", 9 * s);
        print(cr, big, g["MaszynaAEG28Bold.txt"], 240 * s - w, 190 * s, "Statistics", 9 * s);
        const Picture &bar = *find(pics, "BahamasHeavy22.png");
        print(cr, bar, g["BahamasHeavy22.txt"], 10 * s, 302 * s, "score", 6 * s);
        print(cr, bar, g["BahamasHeavy22.txt"], 60 * s, 302 * s, "12450", 6 * s);
    }
    cairo_destroy(cr);
    return {stats ? "(statistics with texts)" : "(menu with texts)", Format::Png, surf, 240 * s, 320 * s, false};
}

// --icon SIZE FILE: the game's icon alone, as a PNG; the exit status.
int write_icon(int size, const std::string &path) {
    // A value that is no number reaches this as 0 from atoi and is refused as well. Status 2
    // stands for a wrong command line, 1 for a file that cannot be written.
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "gfxgen: --icon needs a size of 16 to 1024 pixels\n");
        return 2;
    }
    cairo_surface_t *icon = draw_icon(size);
    std::string error;
    bool ok = write_png(path, icon, &error);
    cairo_surface_destroy(icon);
    if (!ok) {
        std::fprintf(stderr, "gfxgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Every picture in its format into out, the fonts' metrics into metrics_dir;
// throws at the first file that cannot be written.
void write_media(const std::vector<Picture> &pics, const std::vector<std::pair<std::string, std::string>> &metrics,
                 const std::string &out, const std::string &metrics_dir) {
    std::string error;
    for (const Picture &p : pics) {
        std::string path = out + "/" + p.name;
        bool ok = true;
        if (p.format == Format::Jpeg)
            ok = write_jpeg(path, p.surface, 92, &error);
        else if (p.format == Format::Png)
            ok = write_png(path, p.surface, &error);
        else
            ok = write_bmp8(path, reduce_colours(p.surface, p.keyed), &error);
        if (!ok) throw std::runtime_error(error);
    }
    for (auto &[name, text] : metrics) {
        std::string path = metrics_dir + "/" + name;
        // Binary mode keeps the line ends as they are in the text; the skips in glyphs are counted
        // in characters, and a converted line end would shift them.
        FILE *f = std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // The close comes before && ok so that it happens after a short write too, and its result
        // counts because buffered data may fail to reach the disk only then.
        if (f) ok = std::fclose(f) == 0 && ok;
        if (!ok) throw std::runtime_error(path + ": cannot be written");
    }
}

// Whether the name contains one of the comma-separated parts of `only`
// (every name when it is empty).
bool is_chosen(const std::string &name, const std::string &only) {
    bool keep = only.empty();
    // Takes one part per turn until one matches. With mur1,ja the parts are mur1, which matches
    // mur1.bmp and mur1c.bmp, and ja; the position then passes the end and the loop stops. An
    // empty part, as in a doubled comma, matches nothing.
    for (size_t at = 0; !keep && at <= only.size();) {
        size_t comma = only.find(',', at);
        if (comma == std::string::npos) comma = only.size();
        std::string part = only.substr(at, comma - at);
        keep = !part.empty() && name.find(part) != std::string::npos;
        at = comma + 1;
    }
    return keep;
}

// --preview FILE [--only NAME,NAME...]: one sheet of the pictures whose names
// contain one of the names, after the mock screens ("mock").
void write_preview_sheet(const std::vector<Picture> &pics,
                         const std::vector<std::pair<std::string, std::string>> &metrics, int scale,
                         const std::string &only, const std::string &preview) {
    std::vector<Picture> shown;
    for (const Picture &p : pics)
        if (is_chosen(p.name, only)) shown.push_back(p);
    std::vector<Picture> mocks;
    // The mocks are built from the full list of pictures, so they are complete whatever the
    // selection is.
    if (only.empty() || only.find("mock") != std::string::npos) {
        mocks.push_back(mock_level(pics, metrics, scale, 1, 1, "(level 1 as drawn)"));
        mocks.push_back(mock_level(pics, metrics, scale, 5, 4, "(level 40 as drawn)"));
        mocks.push_back(mock_level(pics, metrics, scale, 7, 3, "(level 56 as drawn)"));
        mocks.push_back(mock_screen(pics, metrics, scale, false));
        mocks.push_back(mock_screen(pics, metrics, scale, true));
    }
    shown.insert(shown.begin(), mocks.begin(), mocks.end());
    write_preview(preview, shown, scale);
    // The list shown holds copies with the same surface pointers, so just the surfaces made here
    // are released; those of pics belong to main.
    for (Picture &p : mocks) cairo_surface_destroy(p.surface);
}

}  // namespace

int main(int argc, char **argv) {
    int scale = 0;
    std::string out, metrics_dir, preview, only;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read it as an option; ends the program with status 2 when there is none.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gfxgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--scale")
            scale = std::atoi(value().c_str());
        else if (a == "--out")
            out = value();
        else if (a == "--metrics")
            metrics_dir = value();
        else if (a == "--preview")
            preview = value();
        else if (a == "--only")
            only = value();
        else if (a == "--fonts")
            set_font_dir(value());
        else if (a == "--icon") {
            // Size and file are fetched in separate statements because the order in which function
            // arguments are evaluated is unspecified. The option returns at once, so no scale is
            // needed and later options are not read.
            const int size = std::atoi(value().c_str());
            return write_icon(size, value());
        } else {
            std::fprintf(stderr, "usage: gfxgen --scale 1-4 --out DIR [--metrics DIR] [--preview FILE] [--fonts DIR]\n"
                             "       gfxgen --icon SIZE FILE\n");
            return 2;
        }
    }
    // A missing or non-numeric scale is 0 and ends here too. Either output alone is enough: a
    // folder, a preview sheet or both.
    if (scale < 1 || scale > 4 || (out.empty() && preview.empty())) {
        std::fprintf(stderr, "usage: gfxgen --scale 1-4 --out DIR [--metrics DIR] [--preview FILE] [--fonts DIR]\n"
                             "       gfxgen --icon SIZE FILE\n");
        return 2;
    }
    if (metrics_dir.empty()) metrics_dir = out;
    try {
        std::vector<Picture> pics;
        std::vector<std::pair<std::string, std::string>> metrics;
        make_scenes(scale, pics);
        make_walls(scale, pics);
        make_sprites(scale, pics);
        make_fonts(scale, pics, metrics);
        if (!out.empty()) write_media(pics, metrics, out, metrics_dir);
        if (!preview.empty()) write_preview_sheet(pics, metrics, scale, only, preview);
        for (Picture &p : pics) cairo_surface_destroy(p.surface);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
