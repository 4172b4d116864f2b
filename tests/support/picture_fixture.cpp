/*
 * Draws test pictures into SDL surfaces and saves them as BMP files, and composes the text of a
 * font metrics file. The picture writers report failures through test assertions: a surface that
 * cannot be made ends the writer early, while a failed save is recorded and the surface is still
 * freed.
 */
#include "tests/support/picture_fixture.h"

#include <SDL.h>

#include <cstdio>

void save_rgb_bmp(const std::string &path, int w, int h, const std::function<Rgb(int, int)> &color_at) {
    // On a little-endian machine these masks place red in the first byte of a pixel, the order in
    // which the loop stores the channels.
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000ff, 0x00ff00, 0xff0000, 0);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Rgb c = color_at(x, y);
            // Rows are stepped by pitch because SDL may pad them: five pixels take 15 bytes, but
            // the next row can start at 16.
            Uint8 *p = static_cast<Uint8 *>(s->pixels) + y * s->pitch + x * 3;
            p[0] = static_cast<Uint8>(c.r);
            p[1] = static_cast<Uint8>(c.g);
            p[2] = static_cast<Uint8>(c.b);
        }
    EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

void save_coordinate_bmp(const std::string &path, int w, int h) {
    save_rgb_bmp(path, w, h, [](int x, int y) { return Rgb{x, y, 0}; });
}

void save_palettised_bmp(const std::string &path, int w, int h, const std::vector<Rgb> &palette,
                         const std::function<int(int, int)> &index_at) {
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    // All 256 entries get a value, so an index beyond the given palette shows black.
    std::vector<SDL_Color> colors(256, SDL_Color{0, 0, 0, 0});
    for (size_t i = 0; i < palette.size() && i < 256; i++)
        colors[i] = SDL_Color{static_cast<Uint8>(palette[i].r), static_cast<Uint8>(palette[i].g),
                              static_cast<Uint8>(palette[i].b), 0};
    SDL_SetColors(s, colors.data(), 0, 256);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            static_cast<Uint8 *>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>(index_at(x, y));
    EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

namespace {
std::string padded(const std::string &text, size_t width) {
    std::string out = text;
    out.resize(width, ' ');
    return out;
}
}  // namespace

std::string metrics_text(const std::vector<GlyphBox> &glyphs) {
    return metrics_text(glyphs, static_cast<int>(glyphs.size()));
}

std::string metrics_text(const std::vector<GlyphBox> &glyphs, int count) {
    // Headings of the exact lengths the reader skips: 13 characters before
    // the count, then 18, 19 and 18 characters between the parts.
    std::string text = "Glyph count: ";
    text += std::to_string(count);
    // With the line breaks around it, a heading padded to 16 makes the 18 characters skipped; the
    // 17 below makes 19.
    text += "\n" + padded("Characters:", 16) + "\n";
    for (const GlyphBox &g : glyphs) {
        text += static_cast<char>(g.ch);
        text += ' ';
    }
    text += "\n" + padded("Widths:", 17) + "\n";
    for (const GlyphBox &g : glyphs) text += std::to_string(g.w) + " ";
    text += "\n" + padded("Boxes:", 16) + "\n";
    for (const GlyphBox &g : glyphs)
        text += std::to_string(g.x) + " " + std::to_string(g.y) + " " + std::to_string(g.w) + " " +
                std::to_string(g.h) + "\n";
    return text;
}
