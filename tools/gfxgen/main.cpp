// Picture and bitmap-font generator.
//
//   gfxgen --scale S --out DIR [--metrics DIR] [--preview FILE [--only NAME,...]]
//
// Writes every picture the game loads into DIR at layout scale S (1-4), the
// font metrics files into the metrics folder (DIR when not given), and with
// --preview one PNG contact sheet of everything. Output depends on S only.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gfxgen/art.h"

using namespace gfx;

namespace {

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
        double zoom = h <= 24 * s ? 2 : 1;
        int fw = p.frame_w < w ? p.frame_w : w;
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

}  // namespace

int main(int argc, char **argv) {
    int scale = 0;
    std::string out, metrics_dir, preview, only;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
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
        else {
            std::fprintf(stderr, "usage: gfxgen --scale 1-4 --out DIR [--metrics DIR] [--preview FILE] [--fonts DIR]\n");
            return 2;
        }
    }
    if (scale < 1 || scale > 4 || (out.empty() && preview.empty())) {
        std::fprintf(stderr, "usage: gfxgen --scale 1-4 --out DIR [--metrics DIR] [--preview FILE] [--fonts DIR]\n");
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
        std::string error;
        if (!out.empty()) {
            for (const Picture &p : pics) {
                std::string path = out + "/" + p.name;
                bool ok = true;
                if (p.format == Format::Jpeg)
                    ok = write_jpeg(path, p.surface, 92, &error);
                else if (p.format == Format::Png)
                    ok = write_png(path, p.surface, &error);
                else
                    ok = write_bmp8(path, reduce_colours(p.surface, p.transparent_shown), &error);
                if (!ok) throw std::runtime_error(error);
            }
            for (auto &[name, text] : metrics) {
                std::string path = metrics_dir + "/" + name;
                FILE *f = std::fopen(path.c_str(), "wb");
                bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
                if (f) ok = std::fclose(f) == 0 && ok;
                if (!ok) throw std::runtime_error(path + ": cannot be written");
            }
        }
        if (!preview.empty()) {
            // --only NAME,NAME...: a sheet of the pictures whose names contain one of them
            std::vector<Picture> shown;
            for (const Picture &p : pics) {
                bool keep = only.empty();
                for (size_t at = 0; !keep && at <= only.size();) {
                    size_t comma = only.find(',', at);
                    if (comma == std::string::npos) comma = only.size();
                    std::string part = only.substr(at, comma - at);
                    keep = !part.empty() && p.name.find(part) != std::string::npos;
                    at = comma + 1;
                }
                if (keep) shown.push_back(p);
            }
            write_preview(preview, shown, scale);
        }
        for (Picture &p : pics) cairo_surface_destroy(p.surface);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
