#include "gfx/bitmap_font.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/settings.h"
#include "platform/error_output.h"
#include "platform/files.h"

namespace {
void skip_chars(FILE *f, int n) {
    for (int i = 0; i < n; i++) std::getc(f);
}

// Reads a "%d" number and the one separator character after it; a number
// that cannot be read is 0 and sets *failed.
int read_number(FILE *f, bool *failed) {
    int v = 0;
    if (std::fscanf(f, "%d", &v) != 1) {
        v = 0;
        *failed = true;
    }
    std::getc(f);
    return v;
}
}  // namespace

namespace {
// Reads the metrics file into *text and opens a stream over it, which reads
// *text while it is open; null, with the failure reported, when the file
// cannot be read.
FILE *open_metrics(const char *dir, const char *name, std::string *text) {
    // A real metrics file is under 2 KB: 128 glyphs of a character and five numbers.
    const size_t limit = 1024 * 1024;
    std::string why;
    FILE *f = nullptr;
    bool missing = false;
    if (read_file(std::string(dir) + name, limit, text, &why)) {
        f = memory_stream(*text);
        if (!f) why = "out of memory";
    } else {
        missing = errno == ENOENT;
    }
    if (!f) {
        if (!missing) report("%s%s: %s\n", dir, name, why.c_str());
        report("Couldn't load %s\n", name);
    }
    return f;
}

// The glyph count of the header; 0 when it is missing or negative.
int read_glyph_count(FILE *f, const char *name) {
    skip_chars(f, 13);
    int n = 0;
    if (std::fscanf(f, "%d", &n) != 1) {
        report("%s: no glyph count, no glyphs read\n", name);
        n = 0;
    }
    skip_chars(f, 18);
    if (n < 0) {
        report("%s: glyph count %d is negative, no glyphs read\n", name, n);
        n = 0;
    }
    return n;
}

// The characters of the n glyphs, the first `kept` of them entered in
// glyph_of. A count larger than the file must not keep this and the loops
// after it reading past its end for billions of rounds: they stop at the
// first read that fails, which sets *truncated.
void read_glyph_chars(FILE *f, const char *name, int n, int kept, signed char *glyph_of, bool *truncated) {
    bool bad_char = false;
    for (int i = 0; i < n && !*truncated; i++) {
        int ch = std::getc(f);
        if (ch == EOF) {
            *truncated = true;
            break;
        }
        std::getc(f);
        if (i >= kept) continue;
        if (ch < 1 || ch > 127) {
            if (!bad_char)
                report("%s: glyph %d has a character outside 1-127 (%d), ignored\n", name, i, ch);
            bad_char = true;
            continue;
        }
        glyph_of[ch] = static_cast<signed char>(i);
    }
}

// The boxes (x, y, w, h) of the n glyphs, the first `kept` of them kept.
void read_glyph_boxes(FILE *f, const char *name, int n, int kept, int (*glyph_rect)[4], bool *truncated) {
    bool bad_box = false;
    for (int i = 0; i < n && !*truncated; i++) {
        for (int k = 0; k < 4; k++) {
            int v = read_number(f, truncated);
            if (i < kept) glyph_rect[i][k] = v;
        }
        // A box beyond any picture would overflow the width sums and the
        // blit positions; such a glyph is kept empty.
        int *r = glyph_rect[i < kept ? i : 0];
        if (i < kept && (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || r[0] > 32767 || r[1] > 32767 ||
                         r[2] > 32767 || r[3] > 32767)) {
            if (!bad_box)
                report("%s: glyph %d has a box outside 0-32767 (%d %d %d %d), drawn empty\n", name, i,
                             r[0], r[1], r[2], r[3]);
            bad_box = true;
            r[0] = r[1] = r[2] = r[3] = 0;
        }
    }
}
}  // namespace

void BitmapFont::LoadMetrics(const char *dir, const char *name, int space, int line) {
    line_h = line;
    space_w = space;
    style = 0;
    metrics_name = name;
    bad_char_reported = false;

    // Whatever happens below, no glyph of an earlier file is left behind.
    glyph_count = 0;
    std::memset(glyph_of, 0, sizeof glyph_of);
    std::memset(glyph_rect, 0, sizeof glyph_rect);

    std::string text;
    FILE *f = open_metrics(dir, name, &text);
    if (!f) return;
    const int n = read_glyph_count(f, name);
    int kept = n;
    if (kept > max_glyphs) {
        report("%s: %d glyphs, only the first %d are used\n", name, n, max_glyphs);
        kept = max_glyphs;
    }
    bool truncated = false;
    read_glyph_chars(f, name, n, kept, glyph_of, &truncated);
    skip_chars(f, 19);
    for (int i = 0; i < n && !truncated; i++) read_number(f, &truncated);  // the advances, unused
    skip_chars(f, 18);
    read_glyph_boxes(f, name, n, kept, glyph_rect, &truncated);
    if (truncated)
        report("%s: the glyph list ends early or holds a non-number; boxes not read stay empty\n",
                     name);
    glyph_count = kept;
    std::fclose(f);
}

namespace {
// The glyph table row for a text character. Characters outside 0-127 are
// drawn as glyph 0 and reported once per font.
const int *glyph_for(BitmapFont &font, char c) {
    unsigned char ch = static_cast<unsigned char>(c);
    if (ch > 127) {
        if (!font.bad_char_reported)
            report("%s: text character %d outside 0-127 drawn as the first glyph\n",
                         font.metrics_name.c_str(), static_cast<int>(ch));
        font.bad_char_reported = true;
        return font.glyph_rect[0];
    }
    return font.glyph_rect[font.glyph_of[ch]];
}
}  // namespace

int BitmapFont::TextWidth(const char *text) {
    float w = 0.0f;
    for (const char *p = text; *p; p++) {
        if (*p == ' ')
            w += static_cast<float>(space_w);
        else
            w += static_cast<float>(glyph_for(*this, *p)[2] + 1);
    }
    last_w = w;
    last_h = frame_h;
    start_x = x;
    start_y = y;
    return static_cast<int>(w);
}

void BitmapFont::Print(const char *text, int align, int left, int right) {
    float extra = 0.0f;
    if (align == 1) {
        int tw = TextWidth(text);
        if (left == 0 && right == 0)
            x = static_cast<float>((screen_width - tw) / 2);
        else
            x = static_cast<float>((right - tw - left) / 2) + static_cast<float>(left);
    } else if (align == 2) {
        int tw = TextWidth(text);
        if (left == 0 && right == 0)
            x = static_cast<float>(screen_width - tw);
        else
            x = static_cast<float>(right - tw);
    } else if (align == 3) {
        int tw = TextWidth(text);
        if (left != 0) x = static_cast<float>(left);
        int avail = (right != 0 ? right : screen_width) - left;
        int n = 0;
        for (const char *p = text; *p; p++)
            if (*p == ' ') n++;
        // Without spaces there is nothing to stretch.
        if (n > 0) extra = static_cast<float>(avail - tw) / static_cast<float>(n);
        if (static_cast<double>(tw) * 1.6 < static_cast<double>(avail)) extra = 0.0f;
    }

    start_x = x;
    start_y = y;
    float carry = 0.0f;
    for (const char *p = text; *p; p++) {
        if (*p == ' ') {
            int e = static_cast<int>(extra);
            carry += extra - static_cast<float>(e);
            x += static_cast<float>(static_cast<int>(carry) + e + space_w);
            if (carry >= 1.0f) carry -= 1.0f;
        } else {
            const int *r = glyph_for(*this, *p);
            // A hyphen followed by another is drawn one column wider, over the
            // empty column between them, so that a run of hyphens (an
            // underline) is one line. The fonts' hyphen continues into the
            // column after its box; the advance stays the same.
            const int w = *p == '-' && p[1] == '-' ? r[2] + 1 : r[2];
            BlitPart(r[0], r[1] + style * line_h, w, r[3]);
            x += static_cast<float>(r[2]);
            x += 1.0f;
        }
    }
    last_w = x - start_x;
    last_h = frame_h;
    x = start_x;
    y = start_y;
}

void BitmapFont::PrintWrapped(const char *text, int line_step, int align, int left, int right) {
    int limit = right != 0 ? right - left : screen_width - left;
    int n = static_cast<int>(std::strlen(text));
    int s = 0;
    while (s < n) {
        int width = 0;
        int i = s;
        int line_align = align;
        while (i < n) {
            if (text[i] == ' ' && text[i + 1] == ' ') {
                // Forced break; such a line is not justified.
                i += 2;
                if (align == 3) line_align = 0;
                break;
            }
            width += text[i] == ' ' ? space_w : glyph_for(*this, text[i])[2] + 1;
            if (width > limit) break;
            i++;
        }
        int e = i;
        if (i != n && i != 0)
            while (e > 0 && text[e] != ' ') e--;
        int next;
        if (e < s || (e == s && text[e] != ' ')) {
            // A word wider than the line: break it where it stopped fitting,
            // taking at least one character so that the loop advances.
            e = i > s ? i : s + 1;
            next = e;
        } else {
            next = i == n ? n + 1 : e + 1;
        }
        std::string line(text + s, text + e);
        Print(line.c_str(), line_align, left, right);
        s = next;
        y += static_cast<float>(line_step);
    }
}

bool BitmapFont::Contains(int px, int py) {
    float fx = static_cast<float>(px), fy = static_cast<float>(py);
    return x < fx && fx < x + last_w && y < fy && fy < y + static_cast<float>(line_h);
}
