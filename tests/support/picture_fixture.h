// Small pictures written by tests: true-colour and palettised BMP files made
// from a colour function, for loading through sprite::Load.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/support/video_fixture.h"

// A 24-bit BMP whose pixel (x, y) has the colour color_at(x, y).
void save_rgb_bmp(const std::string &path, int w, int h, const std::function<Rgb(int, int)> &color_at);
// A 24-bit BMP whose pixel (x, y) is (x, y, 0): where a part of it lands
// tells which part of the picture was drawn. w and h at most 256.
void save_coordinate_bmp(const std::string &path, int w, int h);
// An 8-bit palettised BMP; index_at(x, y) picks the palette entry.
void save_palettised_bmp(const std::string &path, int w, int h, const std::vector<Rgb> &palette,
                         const std::function<int(int, int)> &index_at);
// One glyph of a font metrics file: its character (a byte, so that tests
// can write codes outside 1-127 too) and its box in the font picture.
struct GlyphBox {
    int ch;
    int x, y, w, h;
};
// The text of a font metrics file listing these glyphs; `count`, when given,
// is written in the heading in place of the number of glyphs.
std::string metrics_text(const std::vector<GlyphBox> &glyphs);
std::string metrics_text(const std::vector<GlyphBox> &glyphs, int count);
