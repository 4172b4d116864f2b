// The generated pictures and bitmap fonts as the game reads them: from the
// gfx pack through SDL_image, and the metrics files with the game's reading
// rules. Also the pack writer's round trip and the generator's determinism.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tools/packer/pack_writer.h"

namespace {

// Catalogue and font sizes are design sizes at scale 1, so the tests multiply them by S before
// comparing them with decoded pixels: with S = 2 a 16-pixel tile must measure 32.
const int S = ORCHARDIA_TEST_SCALE;
// File names are appended directly, so this path has to end with a slash.
const std::string media_dir = ORCHARDIA_MEDIA;

// One index row: bytes offset to offset + size - 1 of the data file belong to this name.
struct Entry {
    std::string name;
    long offset, size;
};

// Reads an index the way the game does: tokens "name offset size" up to the row "end".
std::vector<Entry> read_index(const std::string &def_path) {
    // An index that cannot be opened gives the same empty list as one holding just the end row;
    // callers notice through their later checks.
    std::vector<Entry> rows;
    FILE *f = std::fopen(def_path.c_str(), "rb");
    if (!f) return rows;
    // The limit bounds the loop on a file that has no end row.
    for (int i = 0; i < 1000; i++) {
        char name[256] = "";
        long off = 0, size = 0;
        // "%255s" leaves room for the terminator in the 256-byte buffer. It splits at white space,
        // which is why a packed name cannot contain a blank or a tab.
        if (std::fscanf(f, "%255s", name) != 1) break;
        // Both numbers are read before the name is examined, so "end" closes the list with or
        // without numbers behind it. For another name a missing number stops the reading, and the
        // rows collected so far are kept.
        int got = std::fscanf(f, "%ld %ld", &off, &size);
        if (std::strcmp(name, "end") == 0) break;
        if (got != 2) break;
        rows.push_back({name, off, size});
    }
    std::fclose(f);
    return rows;
}

// Holds the index and the whole data file in memory. Lookups walk the rows in order, and bytes()
// hands out copies, so tests cannot disturb one another through it.
class GfxPack {
public:
    GfxPack() {
        rows_ = read_index(media_dir + "gfx.def");
        pak_ = read_file(media_dir + "gfx.pak");
    }
    bool has(const std::string &name) const { return find(name) != nullptr; }
    // The pointer leads into rows_ and lives as long as the pack object. With a repeated name the
    // first row wins.
    const Entry *find(const std::string &name) const {
        for (const Entry &e : rows_)
            if (e.name == name) return &e;
        return nullptr;
    }
    std::string bytes(const std::string &name) const {
        const Entry *e = find(name);
        // An entry that reaches outside the data is treated like a missing one: offset 90 with
        // size 20 in a 100-byte file ends at 110 and gives "". Without the check, substr would
        // throw for an offset beyond the end or silently return a shortened entry.
        if (!e || e->offset < 0 || e->size < 0 || e->offset + e->size > static_cast<long>(pak_.size())) return "";
        return pak_.substr(e->offset, e->size);
    }
    const std::vector<Entry> &rows() const { return rows_; }
    size_t pak_size() const { return pak_.size(); }

private:
    std::vector<Entry> rows_;
    std::string pak_;
};

const GfxPack &pack() {
    // Built on the first call and then shared, so the two files are read once per test process and
    // not once per picture.
    static GfxPack p;
    return p;
}

// unique_ptr does not call its deleter for a null pointer, so a failed decode needs no special
// handling.
struct SurfaceFree {
    void operator()(SDL_Surface *s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface decode(const std::string &bytes) {
    // A failed pack lookup arrives here as an empty string and leaves as a null surface, so
    // callers need just one check on the result.
    if (bytes.empty()) return nullptr;
    // The stream refers to the caller's bytes without copying them. A temporary string as argument
    // is fine, because it lives until decode() has returned and the picture is fully decoded by
    // then.
    SDL_RWops *rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, also when decoding fails.
    return Surface(IMG_Load_RW(rw, 1));
}

// Pixel as RGBA whatever the decoded format.
void rgba(SDL_Surface *s, int x, int y, Uint8 &r, Uint8 &g, Uint8 &b, Uint8 &a) {
    // Rows may be padded, so the step from row to row is the pitch in bytes and not width times
    // pixel size. The coordinates are not checked; they must lie inside the surface.
    const Uint8 *p = static_cast<const Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    // Starting from zero matters for 3-byte pixels, where memcpy leaves the fourth byte alone.
    // Copying exactly BytesPerPixel bytes also keeps the last pixel from reading past the buffer.
    Uint32 v = 0;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
}

// Valid for surfaces with one byte per pixel; with wider pixels, x would address a byte inside
// some other pixel.
Uint8 index_at(SDL_Surface *s, int x, int y) { return static_cast<const Uint8 *>(s->pixels)[y * s->pitch + x]; }

// The kind selects the signature, palette, transparency and alpha checks that a picture goes
// through.
enum Kind { JPEG, PNG_ALPHA, BMP_KEY, BMP_PLAIN };
// The macros below paste a row's format argument unchanged into Item::kind, so a format word must
// name a Kind constant; these are the lower-case ones.
constexpr Kind jpeg = JPEG, png = PNG_ALPHA, bmp_key = BMP_KEY, bmp = BMP_PLAIN;

// Filled by position from the PICTURE and FONT macros, so a change in the order of the fields must
// be made in both macros as well.
struct Item {
    const char *name;
    Kind kind;
    int w, h;      // design size (0: checked by the font tests)
    int fw, fh;    // design frame size
    int frames;    // frames in the sheet
};

// Every picture of the game's catalogue, sizes at scale 1.
#define PICTURE(file, format, w, h, fw, fh, frames, into, x, y) {file, format, w, h, fw, fh, frames},
// Font rows get zero sizes. Tests that measure frames test w first and skip them, which also keeps
// them from dividing by a zero frame size.
#define FONT(file, format, metrics, space_w, line_h, into) {file, format, 0, 0, 0, 0, 1},
// The list expands into array elements, each macro supplying its own trailing comma. A row added
// there becomes a decode test and an expected pack entry without any change here.
const Item catalogue[] = {
#include "res/picture_list.h"
};
#undef PICTURE
#undef FONT

// Sheets whose frames are grouped in fours by direction; the walking test below relies on that
// layout.
const char *figures[] = {"ja.png",          "enemy_cos2.png",   "enemy_zolw.png",  "enemy_cos4.png",
                          "enemy.png",       "enemy_cos.png",    "enemy_gasienica.png", "enemy_glizda.png",
                          "enemy_pajak.png", "enemy_tugrys.png", "enemy_zuk.png"};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Item.
// Failure messages then show the file name in place of a byte dump of the struct.
void PrintTo(const Item &it, std::ostream *os) { *os << it.name; }

class PictureTest : public ::testing::TestWithParam<Item> {};

TEST_P(PictureTest, DecodesFromThePackWithItsSizeFormatAndFrames) {
    const Item &it = GetParam();
    ASSERT_TRUE(pack().has(it.name)) << it.name << " is missing from gfx.def";
    std::string bytes = pack().bytes(it.name);
    ASSERT_FALSE(bytes.empty()) << it.name << " has no bytes inside gfx.pak";
    // The stored file is of the kind its name says.
    switch (it.kind) {
    // The explicit length takes exactly the two marker bytes with which a JPEG file begins.
    case JPEG: EXPECT_EQ(bytes.substr(0, 2), std::string("\xff\xd8", 2)) << it.name; break;
    // The hex escape ends before the P, which is no hex digit, so the literal is the four bytes
    // 0x89, P, N, G.
    case PNG_ALPHA: EXPECT_EQ(bytes.substr(0, 4), "\x89PNG") << it.name; break;
    default: EXPECT_EQ(bytes.substr(0, 2), "BM") << it.name; break;
    }
    Surface s = decode(bytes);
    ASSERT_TRUE(s) << it.name << ": " << IMG_GetError();
    // A width of 0 marks a font picture. Its frame size is 0 too, and the modulo checks inside
    // would divide by zero.
    if (it.w) {
        EXPECT_EQ(s->w, it.w * S) << it.name;
        EXPECT_EQ(s->h, it.h * S) << it.name;
        const int fw = it.fw * S, fh = it.fh * S;
        EXPECT_EQ(s->w % fw, 0) << it.name;
        EXPECT_EQ(s->h % fh, 0) << it.name;
        // Frames are counted over rows and columns together: a 96 x 64 sheet with 16 x 16 frames
        // holds 6 * 4 = 24.
        EXPECT_EQ((s->w / fw) * (s->h / fh), it.frames) << it.name;
    }
    if (it.kind == BMP_KEY || it.kind == BMP_PLAIN) {
        // Fatal on purpose of what follows: the next checks read the palette and treat pixels as
        // single bytes.
        ASSERT_NE(s->format->palette, nullptr) << it.name << " is not palettised";
        EXPECT_EQ(s->format->BitsPerPixel, 8) << it.name;
    }
    if (it.kind == BMP_KEY && s->format->palette) {
        // Once converted to the display format the key is matched by colour, so no
        // visible pixel may share the transparent colour.
        const Uint8 key = index_at(s.get(), 0, 0);
        // The top-left pixel names the transparent index for the whole picture. Two indexes may
        // carry the same RGB value, and pixels of the second would vanish along with the key, so
        // colours are compared here and not just indexes.
        const SDL_Color kc = s->format->palette->colors[key];
        long visible = 0, lookalike = 0;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                Uint8 i = index_at(s.get(), x, y);
                if (i == key) continue;
                visible++;
                const SDL_Color c = s->format->palette->colors[i];
                // The comparison adds 1 for a visible pixel with exactly the key's red, green and
                // blue, and 0 otherwise.
                lookalike += c.r == kc.r && c.g == kc.g && c.b == kc.b;
            }
        EXPECT_GT(visible, 0) << it.name << " shows nothing";
        EXPECT_EQ(lookalike, 0) << it.name;
    }
    if (it.kind == PNG_ALPHA) {
        // A picture decoded without per-pixel alpha has an alpha mask of 0.
        EXPECT_NE(s->format->Amask, 0u) << it.name << " has no alpha channel";
    }
    if (it.kind == JPEG) {
        EXPECT_EQ(s->format->palette, nullptr) << it.name;
    }
}

// GoogleTest accepts letters, digits and underscores in these names, so "ja.png" runs as "ja_png".
// Two files whose names differ just in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Catalogue, PictureTest, ::testing::ValuesIn(catalogue), [](const auto &info) {
    std::string n = info.param.name;
    for (char &c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(GfxPackTest, HoldsExactlyTheCatalogueWithEntriesInsideTheDataFile) {
    std::set<std::string> want, have;
    for (const Item &it : catalogue) want.insert(it.name);
    long end = 0;
    for (const Entry &e : pack().rows()) {
        // insert() reports a repeated name through its second member. The comparison of the two
        // sets further down would not notice one, since a set keeps a single copy.
        EXPECT_TRUE(have.insert(e.name).second) << e.name << " stored twice";
        EXPECT_GE(e.offset, 0) << e.name;
        EXPECT_GT(e.size, 0) << e.name;
        EXPECT_LE(e.offset + e.size, static_cast<long>(pack().pak_size())) << e.name;
        end = std::max(end, e.offset + e.size);
    }
    // Equality works both ways: a picture missing from the pack fails, and so does a packed file
    // that the catalogue does not list.
    EXPECT_EQ(want, have);
    // The furthest entry must stop exactly at the end of the file, so no bytes trail behind it.
    EXPECT_EQ(end, static_cast<long>(pack().pak_size()));
}

// Frame n of a wall set reaches the tile edge exactly towards the neighbours
// in mask n (1 up, 2 right, 4 down, 8 left); frame corners stay transparent.
TEST(WallPicturesTest, FramesJoinTheirNeighboursAndCornersAreTransparent) {
    // Two sheets per set, for example "mur0.bmp" and "mur0c.bmp", are held to the same frame
    // rules.
    for (int set = 0; set < 6; set++)
        for (const char *suffix : {"", "c"}) {
            std::string name = "mur" + std::to_string(set) + suffix + ".bmp";
            Surface s = decode(pack().bytes(name));
            ASSERT_TRUE(s && s->format->palette) << name;
            const int T = 16 * S;
            const Uint8 key = index_at(s.get(), 0, 0);
            // A sheet is 16 frames wide, one per neighbour mask, and may have several rows; the
            // mask rule applies to each row on its own.
            const int rows = s->h / T;
            for (int row = 0; row < rows; row++)
                for (int n = 0; n < 16; n++) {
                    const int x0 = n * T, y0 = row * T;
                    // One pixel in the middle of each tile edge, with the mask bit of the
                    // neighbour on that side. For n = 5 = 1 + 4 the top and bottom probes must be
                    // inked and the right and left ones transparent.
                    struct Probe {
                        int x, y, bit;
                    } probes[] = {{T / 2, 0, 1}, {T - 1, T / 2, 2}, {T / 2, T - 1, 4}, {0, T / 2, 8}};
                    // Both sides of the comparison are booleans, so a gap towards a neighbour
                    // fails, and so does ink towards a side without one.
                    for (const Probe &p : probes)
                        EXPECT_EQ(index_at(s.get(), x0 + p.x, y0 + p.y) != key, (n & p.bit) != 0)
                            << name << " row " << row << " frame " << n << " edge " << p.bit;
                    for (auto [cx, cy] : {std::pair{0, 0}, {T - 1, 0}, {0, T - 1}, {T - 1, T - 1}})
                        EXPECT_EQ(index_at(s.get(), x0 + cx, y0 + cy), key) << name << " frame " << n;
                    // The centre is inked even in frame 0, so a wall piece with no neighbours is
                    // still visible.
                    EXPECT_NE(index_at(s.get(), x0 + T / 2, y0 + T / 2), key) << name << " frame " << n;
                }
        }
}

// The average colour of each set's pieces: six sets, six clearly different looks.
TEST(WallPicturesTest, SixSetsLookDifferent) {
    std::vector<std::array<double, 3>> average;
    for (int set = 0; set < 6; set++) {
        Surface s = decode(pack().bytes("mur" + std::to_string(set) + ".bmp"));
        ASSERT_TRUE(s);
        const Uint8 key = index_at(s.get(), 0, 0);
        std::array<double, 3> sum{};
        long n = 0;
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                // Key pixels are left out, otherwise the transparent colour would pull the
                // averages of all sets towards each other.
                if (index_at(s.get(), x, y) == key) continue;
                Uint8 r, g, b, a;
                rgba(s.get(), x, y, r, g, b, a);
                sum[0] += r;
                sum[1] += g;
                sum[2] += b;
                n++;
            }
        // Fatal, because the next line divides by n.
        ASSERT_GT(n, 0);
        for (double &v : sum) v /= n;
        average.push_back(sum);
    }
    for (int i = 0; i < 6; i++)
        for (int j = i + 1; j < 6; j++) {
            double d = 0;
            for (int c = 0; c < 3; c++) d += std::fabs(average[i][c] - average[j][c]);
            // The distance is the sum of the three channel differences. Averages of (100, 50, 30)
            // and (120, 60, 45) give 20 + 10 + 15 = 45 and count as different.
            EXPECT_GT(d, 40) << "wall sets " << i << " and " << j << " look alike";
        }
}

// Sum of absolute RGBA differences between two frames of one sheet.
long frame_difference(SDL_Surface *s, int fw, int fh, int a, int b) {
    // Frames are numbered row by row: in a sheet of 4 columns, frame 6 sits at column 6 % 4 = 2
    // and row 6 / 4 = 1. The result is 0 just when both frames agree in every RGBA value.
    int cols = s->w / fw;
    long d = 0;
    for (int y = 0; y < fh; y++)
        for (int x = 0; x < fw; x++) {
            Uint8 p[4], q[4];
            rgba(s, (a % cols) * fw + x, (a / cols) * fh + y, p[0], p[1], p[2], p[3]);
            rgba(s, (b % cols) * fw + x, (b / cols) * fh + y, q[0], q[1], q[2], q[3]);
            // The bytes are widened to int before the subtraction, so a negative difference
            // survives until abs.
            for (int c = 0; c < 4; c++) d += std::abs(p[c] - q[c]);
        }
    return d;
}

TEST(SpriteSheetsTest, EveryFrameShowsSomethingOnATransparentGround) {
    for (const Item &it : catalogue) {
        if (it.kind != PNG_ALPHA || !it.w) continue;
        Surface s = decode(pack().bytes(it.name));
        ASSERT_TRUE(s) << it.name;
        const int fw = it.fw * S, fh = it.fh * S, cols = s->w / fw;
        bool any_clear = false;
        for (int f = 0; f < it.frames; f++) {
            int inked = 0;
            for (int y = 0; y < fh; y++)
                for (int x = 0; x < fw; x++) {
                    Uint8 r, g, b, a;
                    rgba(s.get(), (f % cols) * fw + x, (f / cols) * fh + y, r, g, b, a);
                    // Pixels with alpha below 48 do not count as ink, so a frame with nothing but
                    // a faint haze is reported as empty.
                    inked += a >= 48;
                    // Gathered over the whole sheet, so a single frame may be fully covered as
                    // long as another one has a clear pixel.
                    any_clear |= a == 0;
                }
            EXPECT_GT(inked, 0) << it.name << " frame " << f << " is empty";
        }
        // Sheets with frames narrower than 10 design pixels may fill them completely.
        if (it.fw >= 10) {
            EXPECT_TRUE(any_clear) << it.name << " has no transparent pixel";
        }
    }
}

// Figures walk: the frames of a direction differ, and so do the four directions.
TEST(SpriteSheetsTest, FiguresHaveWalkingFramesInFourDirections) {
    for (const char *name : figures) {
        Surface s = decode(pack().bytes(name));
        ASSERT_TRUE(s) << name;
        const int f = 16 * S;
        // Direction dir owns the frames from dir * 4 on: direction 2 compares frames 8 and 9.
        // Directions are compared with each other by their first frames.
        for (int dir = 0; dir < 4; dir++) {
            EXPECT_GT(frame_difference(s.get(), f, f, dir * 4, dir * 4 + 1), 0) << name << " direction " << dir;
            for (int other = dir + 1; other < 4; other++)
                EXPECT_GT(frame_difference(s.get(), f, f, dir * 4, other * 4), 0)
                    << name << " directions " << dir << " and " << other;
        }
    }
}

TEST(SpriteSheetsTest, ExitLoopRepeatsWithoutAJump) {
    Surface s = decode(pack().bytes("exit.png"));
    ASSERT_TRUE(s);
    const int f = 24 * S;
    long largest_step = 0;
    // Frames 6 to 49 form the loop. The biggest change between two neighbours inside it becomes
    // the yardstick for the two joins checked next.
    for (int k = 6; k < 49; k++) largest_step = std::max(largest_step, frame_difference(s.get(), f, f, k, k + 1));
    // The wrap from the last frame back to frame 6 may change at most half as much again as the
    // biggest step: with a step of 1000 the limit is 1500.
    EXPECT_LE(frame_difference(s.get(), f, f, 49, 6), largest_step * 3 / 2);
    // Frames 0 to 5 lead into the loop, and their join has to meet the same limit.
    EXPECT_LE(frame_difference(s.get(), f, f, 5, 6), largest_step * 3 / 2);
    // If all frames were identical, both limits above would hold as 0 <= 0, so some movement is
    // required.
    EXPECT_GT(largest_step, 0);
}

// The exit is drawn 4 pixels up and left of its tile, so it must keep to the
// middle 16 x 16 of its frame to stay inside the field on the edge rows and
// columns.
TEST(SpriteSheetsTest, ExitKeepsToTheMiddleOfItsFrame) {
    Surface s = decode(pack().bytes("exit.png"));
    ASSERT_TRUE(s);
    // At scale 1 the frame is 24 wide with a margin of 4, which leaves columns and rows 4 to 19,
    // the 16 x 16 middle.
    const int f = 24 * S, m = 4 * S;
    for (int frame = 0; frame < 50; frame++) {
        long outside = 0, inside = 0;
        for (int y = 0; y < f; y++)
            for (int x = 0; x < f; x++) {
                Uint8 r, g, b, a;
                // The x offset grows with the frame number and y does not, so all 50 frames must
                // lie in one row.
                rgba(s.get(), frame * f + x, y, r, g, b, a);
                bool middle = x >= m && x < f - m && y >= m && y < f - m;
                (middle ? inside : outside) += a > 0;
            }
        EXPECT_EQ(outside, 0) << "frame " << frame;
        EXPECT_GT(inside, 0) << "frame " << frame;
    }
}

// ---- bitmap fonts ----

struct FontItem {
    const char *picture, *metrics;
    int line_h;  // design line spacing, 0 for none
    // The picture holds all glyphs a second time, line_h * S pixels lower, so this needs a line_h
    // other than 0.
    bool heading_copy;
};
const FontItem fonts[] = {
    {"BahamasHeavy22.png", "BahamasHeavy22.txt", 0, false},
    {"chalk14bold.bmp", "chalk14bold.txt", 0, false},
    {"MaszynaAEG28Bold.bmp", "MaszynaAEG28Bold.txt", 23, false},
    {"MaszynaAEG16Bold.bmp", "MaszynaAEG16Bold.txt", 19, true},
    {"BNJinx100.bmp", "BNJinx100.txt", 0, false},
};

// Index i means the same glyph in chars, widths and rects. An empty error means the file was read
// to the end.
struct Metrics {
    int count = -1;
    // The single character found behind each glyph character and number, collected so that the
    // test can check them all at once.
    std::string chars, separators;
    std::vector<int> widths;
    // x, y, width and height in real picture pixels, with the scale already applied.
    std::vector<std::array<int, 4>> rects;
    std::string error;
};

// Reads a metrics file with the game's rules: exact skips, "%d" numbers,
// one separator character after every glyph character and number.
Metrics read_metrics(const std::string &path) {
    Metrics m;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        m.error = "cannot open " + path;
        return m;
    }
    // Skips by count without looking at the bytes. If a label in the file changed its length,
    // everything behind it would be read from the wrong place.
    auto skip = [&](int n) {
        for (int i = 0; i < n; i++) std::fgetc(f);
    };
    // A missing number is recorded and the reading goes on; since error is not cleared afterwards,
    // callers still see it.
    auto number = [&](int &v) {
        if (std::fscanf(f, "%d", &v) != 1) m.error = "a number is missing";
        // At the end of the file fgetc yields EOF, which is stored as a character that the
        // separator check rejects. The very last number therefore needs a blank or a newline
        // behind it too.
        m.separators += static_cast<char>(std::fgetc(f));
    };
    skip(13);
    // The count is checked before it drives the loops below, so a damaged file cannot make them
    // run away.
    if (std::fscanf(f, "%d", &m.count) != 1 || m.count < 1 || m.count > 128) {
        m.error = "bad glyph count";
        std::fclose(f);
        return m;
    }
    // "%d" stops right behind the digits, so the character that follows the count is the first of
    // these 18.
    skip(18);
    for (int i = 0; i < m.count; i++) {
        // fgetc takes the next byte as it is, whereas a scanf word would skip white space and hide
        // a misplaced blank.
        m.chars += static_cast<char>(std::fgetc(f));
        m.separators += static_cast<char>(std::fgetc(f));
    }
    skip(19);
    for (int i = 0; i < m.count; i++) {
        int v = 0;
        number(v);
        m.widths.push_back(v);
    }
    skip(18);
    for (int i = 0; i < m.count; i++) {
        std::array<int, 4> r{};
        for (int &v : r) number(v);
        m.rects.push_back(r);
    }
    std::fclose(f);
    return m;
}

void PrintTo(const FontItem &f, std::ostream *os) { *os << f.picture; }

class FontTest : public ::testing::TestWithParam<FontItem> {};

TEST_P(FontTest, MetricsReadBackAndEveryGlyphLiesInsideItsPicture) {
    const FontItem &font = GetParam();
    Metrics m = read_metrics(media_dir + font.metrics);
    ASSERT_TRUE(m.error.empty()) << font.metrics << ": " << m.error;
    for (char c : m.separators) EXPECT_TRUE(c == ' ' || c == '\n') << font.metrics << " separator " << int(c);
    std::set<char> seen;
    for (char c : m.chars) {
        // Glyph characters are the printable ASCII range without the blank, codes 33 to 126.
        EXPECT_TRUE(c > 32 && c < 127) << font.metrics << " glyph character " << int(c);
        EXPECT_TRUE(seen.insert(c).second) << font.metrics << " lists " << c << " twice";
    }
    const std::string needed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?:-.,'()/";
    for (char c : needed) EXPECT_TRUE(seen.count(c)) << font.metrics << " lacks " << c;

    Surface s = decode(pack().bytes(font.picture));
    ASSERT_TRUE(s) << font.picture;
    // The metrics describe the upper copy alone, so the height check adds the distance to the
    // lower one to make sure that fits as well.
    const int copy_dy = font.heading_copy ? font.line_h * S : 0;
    int min_y = 1 << 30;
    // A copy is sorted because m.rects must stay in step with m.chars for the messages in the
    // loop.
    std::vector<std::array<int, 4>> sorted = m.rects;
    for (size_t i = 0; i < m.rects.size(); i++) {
        auto [x, y, w, h] = m.rects[i];
        EXPECT_GT(w, 0) << font.metrics << " glyph " << m.chars[i];
        EXPECT_GT(h, 0) << font.metrics << " glyph " << m.chars[i];
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + w, s->w) << font.metrics << " glyph " << m.chars[i];
        EXPECT_LE(y + h + copy_dy, s->h) << font.metrics << " glyph " << m.chars[i];
        if (font.line_h) {
            // Strictly less, so a blank pixel row remains before a line set one line spacing
            // lower.
            EXPECT_LT(h, font.line_h * S) << font.metrics << " glyph " << m.chars[i] << " too tall";
        }
        min_y = std::min(min_y, y);
    }
    EXPECT_EQ(min_y, 0) << font.metrics;
    // Glyph rectangles never overlap, so no glyph shows a piece of its neighbour.
    std::sort(sorted.begin(), sorted.end());
    // Arrays compare element by element, so the rectangles are ordered by x first and each is
    // checked against the one before it.
    for (size_t i = 1; i < sorted.size(); i++) {
        // Two rectangles matter to each other if they share a pixel row. The left one must then
        // end at or before the right one's start: {0, 0, 8, 10} and {8, 0, 6, 10} touch and pass.
        if (sorted[i][1] < sorted[i - 1][1] + sorted[i - 1][3] && sorted[i - 1][1] < sorted[i][1] + sorted[i][3]) {
            EXPECT_LE(sorted[i - 1][0] + sorted[i - 1][2], sorted[i][0]) << font.metrics;
        }
    }
}

TEST_P(FontTest, PaletteKeyAtTopLeftAndGlyphsInked) {
    const FontItem &font = GetParam();
    Metrics m = read_metrics(media_dir + font.metrics);
    ASSERT_TRUE(m.error.empty());
    Surface s = decode(pack().bytes(font.picture));
    ASSERT_TRUE(s);
    const bool palettised = s->format->palette != nullptr;
    const Uint8 key = palettised ? index_at(s.get(), 0, 0) : 0;
    // Transparency has two forms here: the key index in palettised pictures and zero alpha in the
    // others.
    auto clear = [&](int x, int y) {
        if (palettised) return index_at(s.get(), x, y) == key;
        Uint8 r, g, b, a;
        rgba(s.get(), x, y, r, g, b, a);
        return a == 0;
    };
    EXPECT_TRUE(clear(0, 0)) << font.picture << " top-left pixel is not transparent";
    const int copies = font.heading_copy ? 2 : 1;
    for (int copy = 0; copy < copies; copy++)
        for (size_t i = 0; i < m.rects.size(); i++) {
            auto [x, y, w, h] = m.rects[i];
            int inked = 0;
            // The offset is 0 for the first copy and one scaled line for the second, while the
            // rectangles stay the same.
            for (int yy = y; yy < y + h; yy++)
                for (int xx = x; xx < x + w; xx++) inked += !clear(xx, yy + copy * font.line_h * S);
            EXPECT_GT(inked, 0) << font.picture << " copy " << copy << " glyph " << m.chars[i] << " is empty";
        }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, ::testing::ValuesIn(fonts), [](const auto &info) {
    std::string n = info.param.metrics;
    // Cuts the extension, since a dot is not allowed in a test name: "chalk14bold.txt" becomes
    // "chalk14bold".
    return n.substr(0, n.find('.'));
});

// The heading copy holds the same glyph shapes as the first, in another colour.
TEST(FontTest, HeadingCopySitsOneLineLowerInAnotherColour) {
    Metrics m = read_metrics(media_dir + "MaszynaAEG16Bold.txt");
    ASSERT_TRUE(m.error.empty());
    Surface s = decode(pack().bytes("MaszynaAEG16Bold.bmp"));
    ASSERT_TRUE(s && s->format->palette);
    // The 19 has to match the line spacing that the fonts table gives for this font.
    const int dy = 19 * S;
    const Uint8 key = index_at(s.get(), 0, 0);
    long same_shape = 0, shape_pixels = 0, colour_changed = 0;
    for (auto [x, y, w, h] : m.rects)
        for (int yy = y; yy < y + h; yy++)
            for (int xx = x; xx < x + w; xx++) {
                bool a = index_at(s.get(), xx, yy) != key, b = index_at(s.get(), xx, yy + dy) != key;
                // Counts pixels inked in either copy, the next line those inked in both; for equal
                // shapes the two totals are the same.
                shape_pixels += a || b;
                same_shape += a && b;
                if (a && b && index_at(s.get(), xx, yy) != index_at(s.get(), xx, yy + dy)) colour_changed++;
            }
    ASSERT_GT(shape_pixels, 0);
    // More than nine tenths of the combined shape must be shared, written without division: 950
    // shared of 1000 gives 9500 > 9000.
    EXPECT_GT(same_shape * 10, shape_pixels * 9) << "the second copy is not the same glyph set";
    // More than a third of the shared pixels must use another palette index; the rest may keep
    // theirs.
    EXPECT_GT(colour_changed * 3, same_shape) << "the second copy has the same colours";
}

// ---- pack writer ----

TEST(PackWriterTest, IndexRoundTripsNamesOffsetsSizesAndBytes) {
    ScratchDir scratch;
    const std::string dir = scratch.dir();
    // The contents cover NUL bytes, an empty file, mixed line endings and a size above 65535, so
    // text handling or 16-bit sizes in the writer would show.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"first.png", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
        {"empty.wav", ""},
        {"lines.bmp", "a b\nc\td\r\n"},
        {"a_name_of_exactly_31_chars.jpg", std::string(70000, '\x7f')},
        {"Z", "z"},
    };
    std::vector<std::string> paths;
    for (auto &[name, bytes] : files) {
        write_file(dir + "/" + name, bytes);
        paths.push_back(dir + "/" + name);
    }
    std::string error;
    ASSERT_TRUE(write_pack(dir + "/t.def", dir + "/t.pak", paths, &error)) << error;
    std::vector<Entry> rows = read_index(dir + "/t.def");
    std::string pak = read_file(dir + "/t.pak");
    ASSERT_EQ(rows.size(), files.size());
    for (size_t i = 0; i < files.size(); i++) {
        // Comparing by position also requires the writer to keep the order in which the paths were
        // given.
        EXPECT_EQ(rows[i].name, files[i].first);
        EXPECT_EQ(rows[i].size, static_cast<long>(files[i].second.size()));
        // Fatal, because substr throws when the offset lies beyond the end of the data.
        ASSERT_LE(rows[i].offset + rows[i].size, static_cast<long>(pak.size()));
        EXPECT_EQ(pak.substr(rows[i].offset, rows[i].size), files[i].second) << files[i].first;
    }
    // read_index() drops the closing row, so its exact text has to be looked up in the raw file.
    EXPECT_NE(read_file(dir + "/t.def").find("end 0 0\n"), std::string::npos);
}

TEST(PackWriterTest, NoFilesGiveAnIndexOfTheEndRowOnly) {
    ScratchDir scratch;
    const std::string dir = scratch.dir();
    std::string error;
    ASSERT_TRUE(write_pack(dir + "/e.def", dir + "/e.pak", {}, &error)) << error;
    EXPECT_EQ(read_file(dir + "/e.def"), "end 0 0\n");
    EXPECT_EQ(read_file(dir + "/e.pak"), "");
    EXPECT_TRUE(read_index(dir + "/e.def").empty());
}

TEST(PackWriterTest, NamesThatAnIndexCannotHoldAreRefused) {
    // 31 characters are the longest name accepted. "end" would be taken for the closing row, white
    // space would split the name in two, and an empty name would shift the numbers into its place.
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {std::string(31, 'a'), true},  {std::string(32, 'a'), false}, {"two words.png", false},
        {"tab\there.png", false},      {"end", false},                 {"", false},
        {"ok-name_1.bmp", true},
    };
    for (const Case &c : cases) {
        std::string why;
        EXPECT_EQ(valid_pack_name(c.name, &why), c.ok) << "\"" << c.name << "\"";
        if (!c.ok) {
            EXPECT_FALSE(why.empty());
        }
    }
    ScratchDir scratch;
    const std::string dir = scratch.dir();
    // The file really exists, so the refusal below must come from its name and not from a failure
    // to read it.
    write_file(dir + "/" + std::string(32, 'b'), "x");
    std::string error;
    EXPECT_FALSE(write_pack(dir + "/r.def", dir + "/r.pak", {dir + "/" + std::string(32, 'b')}, &error));
    EXPECT_NE(error.find(std::string(32, 'b')), std::string::npos) << error;
    // The same base name from two folders would make an ambiguous index.
    mkdir((dir + "/sub").c_str(), 0755);
    // The paths differ, but the index stores base names, and both would become "x.png".
    write_file(dir + "/x.png", "1");
    write_file(dir + "/sub/x.png", "2");
    EXPECT_FALSE(write_pack(dir + "/r.def", dir + "/r.pak", {dir + "/x.png", dir + "/sub/x.png"}, &error));
}

// ---- the generator ----

std::map<std::string, std::string> run_generator(int scale, const std::string &dir) {
    std::string cmd = std::string(GFXGEN_EXE) + " --fonts " + GFXGEN_FONT_DIR + " --scale " + std::to_string(scale) +
                      " --out " + dir + " > " + dir + "/log.txt 2>&1";
    std::map<std::string, std::string> files;
    // A failed run returns an empty map; callers assert on that and print the log written into the
    // output folder.
    if (std::system(cmd.c_str()) != 0) return files;
    for (const Item &it : catalogue) files[it.name] = read_file(dir + "/" + it.name);
    for (const FontItem &f : fonts) files[f.metrics] = read_file(dir + "/" + f.metrics);
    return files;
}

TEST(GeneratorTest, TwoRunsGiveTheSameBytesAndMatchTheBuiltMedia) {
    ScratchDir scratch_a, scratch_b;
    const std::string a = scratch_a.dir(), b = scratch_b.dir();
    auto first = run_generator(S, a), second = run_generator(S, b);
    ASSERT_FALSE(first.empty()) << read_file(a + "/log.txt");
    ASSERT_FALSE(second.empty()) << read_file(b + "/log.txt");
    for (auto &[name, bytes] : first) {
        EXPECT_FALSE(bytes.empty()) << name;
        // Compared inside EXPECT_TRUE so that a mismatch reports the name and does not print whole
        // binary files.
        EXPECT_TRUE(bytes == second[name]) << name << " differs between two runs";
        bool metrics = name.size() > 4 && name.substr(name.size() - 4) == ".txt";
        // Metrics files lie loose in the media folder, while pictures are taken from the pack.
        std::string built = metrics ? read_file(media_dir + name) : pack().bytes(name);
        EXPECT_TRUE(bytes == built) << name << " differs from the built media";
    }
}

TEST(GeneratorTest, SizesFollowTheScale) {
    // Picks a scale that differs from the built one: 3 when S is 1, otherwise 1.
    const int other = S == 1 ? 3 : 1;
    ScratchDir scratch;
    const std::string dir = scratch.dir();
    auto files = run_generator(other, dir);
    ASSERT_FALSE(files.empty()) << read_file(dir + "/log.txt");
    for (const Item &it : catalogue) {
        if (!it.w) continue;
        Surface s = decode(files[it.name]);
        ASSERT_TRUE(s) << it.name;
        EXPECT_EQ(s->w, it.w * other) << it.name;
        EXPECT_EQ(s->h, it.h * other) << it.name;
    }
    Metrics m = read_metrics(dir + "/MaszynaAEG16Bold.txt");
    ASSERT_TRUE(m.error.empty());
    // r[3] is the glyph height; at scale 3 it must stay below 19 * 3 = 57.
    for (auto &r : m.rects) EXPECT_LT(r[3], 19 * other);
}

TEST(GeneratorTest, RefusesAScaleOutsideOneToFour) {
    // The nearest whole numbers on both sides of the range, and a word that is no number.
    for (const char *bad : {"0", "5", "x"}) {
        std::string cmd = std::string(GFXGEN_EXE) + " --scale " + bad + " --out /tmp > /dev/null 2>&1";
        EXPECT_NE(std::system(cmd.c_str()), 0) << bad;
    }
}

}  // namespace
