// Text drawn glyph by glyph from a font picture and its metrics file.
#pragma once
#include <string>

#include "gfx/sprite.h"

class BitmapFont : public sprite {
public:
    using sprite::sprite;
    void LoadMetrics(const char *dir, const char *name, int space_w, int line_h);
    int TextWidth(const char *text);
    void Print(const char *text, int align, int left, int right);
    void PrintWrapped(const char *text, int line_step, int align, int left, int right);
    bool Contains(int px, int py);

    float start_x = 0, start_y = 0;
    float last_w = 0, last_h = 0;
    int glyph_count = 0;
    signed char glyph_of[256] = {};
    int glyph_rect[255][4] = {};
    int line_h = 0;
    int space_w = 0;
    int style = 0;

    // At most this many glyphs: indexes are stored in signed bytes.
    static constexpr int max_glyphs = 128;
    std::string metrics_name;          // the metrics file, for messages
    bool bad_char_reported = false;    // a text character outside 0-127 was reported
};
