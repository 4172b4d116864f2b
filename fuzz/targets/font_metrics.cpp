// Font metrics files: any file leaves a usable font (at most 128 glyphs,
// every character mapped to one of them) and finishes reading promptly.
#include <cstdint>

#include "gfx/bitmap_font.h"
#include "scratch.h"

namespace {
BitmapFont font;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    scratch_write("font.txt", data, size);
    font.LoadMetrics(scratch_dir().c_str(), "font.txt", 5, 19);
    FUZZ_CHECK(font.glyph_count >= 0 && font.glyph_count <= BitmapFont::max_glyphs);
    for (int ch = 0; ch < 256; ch++) {
        int g = font.glyph_of[ch];
        FUZZ_CHECK(g >= 0 && (g < font.glyph_count || g == 0));
    }
    char text[256];
    for (int i = 0; i < 255; i++) text[i] = static_cast<char>(i + 1);
    text[255] = '\0';
    font.TextWidth(text);
    FUZZ_CHECK(font.space_w == 5 && font.line_h == 19 && font.style == 0);
    return 0;
}
