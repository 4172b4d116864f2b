// Bitmap fonts on real surfaces: metrics files, widths, the four alignments
// with the justification carry, wrapping, the hit box, and damaged input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "gfx/bitmap_font.h"
#include "gfx/video.h"
#include "res/pack.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/video_fixture.h"
#include "tests/support/damage.h"

namespace {

// Three glyphs side by side, 12 high, and a second copy of the set 20 lower.
// A glyph pixel is (column within the glyph, 100 + 50 * copy + row, 40 + 40 * glyph),
// so a pixel read back tells which glyph, copy and column landed there.
const std::vector<GlyphBox> glyph_boxes = {
    {'a', 0, 0, 9, 12},
    {'b', 10, 0, 10, 12},
    {'c', 21, 0, 19, 12},
};
const int line_height = 20;

Rgb glyph_pixel(int glyph, int copy, int column, int row) { return {column, 100 + 50 * copy + row, 40 + 40 * glyph}; }

class FontTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        gfx.count = 0;
        save_rgb_bmp(dir.file("font.bmp"), 40, 40, [](int x, int y) {
            int copy = y / line_height, row = y % line_height;
            for (size_t g = 0; g < glyph_boxes.size(); g++) {
                const GlyphBox &b = glyph_boxes[g];
                if (x >= b.x && x < b.x + b.w && row < b.h) return glyph_pixel(static_cast<int>(g), copy, x - b.x, row);
            }
            return Rgb{0, 0, 0};
        });
        dir.write("font.txt", metrics_text(glyph_boxes));
        load(5);
    }
    void load(int space_w) {
        ASSERT_EQ(font.Load(dir.path().c_str(), "font.bmp", false, false), 0);
        font.LoadMetrics(dir.path().c_str(), "font.txt", space_w, line_height);
    }
    // The screen column where glyph `glyph` (copy `copy`) starts on row y,
    // searching from x = from; -1 when there is none.
    int glyph_start(int glyph, int copy, int y, int from = 0) {
        for (int x = from; x < screen->w; x++)
            if (pixel_rgb(screen, x, y) == glyph_pixel(glyph, copy, 0, 0)) return x;
        return -1;
    }
    // Every column on row y where some glyph of copy 0 starts.
    std::vector<int> starts_on_row(int y) {
        std::vector<int> xs;
        for (int x = 0; x < screen->w; x++) {
            Rgb p = pixel_rgb(screen, x, y);
            if (p.r == 0 && p.g == 100 && p.b > 0) xs.push_back(x);
        }
        return xs;
    }
    ScratchDir dir;
    BitmapFont font;
};

TEST_F(FontTest, MetricsFileFillsTheTables) {
    EXPECT_EQ(font.glyph_count, 3);
    EXPECT_EQ(font.glyph_of[static_cast<int>('a')], 0);
    EXPECT_EQ(font.glyph_of[static_cast<int>('b')], 1);
    EXPECT_EQ(font.glyph_of[static_cast<int>('c')], 2);
    EXPECT_EQ(font.glyph_of[static_cast<int>('z')], 0);
    for (size_t g = 0; g < glyph_boxes.size(); g++) {
        EXPECT_EQ(font.glyph_rect[g][0], glyph_boxes[g].x) << g;
        EXPECT_EQ(font.glyph_rect[g][1], glyph_boxes[g].y) << g;
        EXPECT_EQ(font.glyph_rect[g][2], glyph_boxes[g].w) << g;
        EXPECT_EQ(font.glyph_rect[g][3], glyph_boxes[g].h) << g;
    }
    EXPECT_EQ(font.space_w, 5);
    EXPECT_EQ(font.line_h, line_height);
    EXPECT_EQ(font.style, 0);
}

TEST_F(FontTest, TextWidthAddsGlyphsPlusOneAndSpaces) {
    struct Case {
        const char *text;
        int width;
    } cases[] = {
        {"", 0}, {"a", 10}, {"ab", 21}, {"a b", 26}, {"  ", 10}, {"zq", 20}, {"cab", 41},
    };
    font.x = 12.5f;
    font.y = 7;
    for (const Case &c : cases) {
        EXPECT_EQ(font.TextWidth(c.text), c.width) << c.text;
        EXPECT_EQ(font.last_w, static_cast<float>(c.width)) << c.text;
        EXPECT_EQ(font.last_h, 40.0f) << c.text;
        EXPECT_EQ(font.start_x, 12.5f);
        EXPECT_EQ(font.start_y, 7.0f);
    }
}

TEST_F(FontTest, AlignmentsChooseTheStartingColumn) {
    // "aaab" is 41 pixels wide; the screen is 240.
    struct Case {
        int align, left, right;
        float x;  // the font's x before printing
        int start;
    } cases[] = {
        {0, 0, 0, 17.9f, 17},  {0, 50, 90, 17.0f, 17},  {1, 0, 0, 3.0f, 99},
        {1, 20, 200, 3.0f, 89}, {1, 30, 0, 3.0f, -5},    {2, 0, 0, 3.0f, 199},
        {2, 20, 200, 3.0f, 159}, {3, 44, 0, 3.0f, 44},   {3, 0, 0, 61.0f, 61},
    };
    for (const Case &c : cases) {
        fill_rgb(screen, 0, 0, 0);
        font.x = c.x;
        font.y = 30;
        font.Print("aaab", c.align, c.left, c.right);
        std::string label = "align " + std::to_string(c.align) + " " + std::to_string(c.left) + "-" +
                            std::to_string(c.right);
        EXPECT_EQ(static_cast<int>(font.x), c.start) << label;
        EXPECT_EQ(font.start_x, font.x) << label;
        EXPECT_EQ(font.y, 30.0f) << label;
        EXPECT_EQ(font.last_w, 41.0f) << label;
        int first = c.start < 0 ? c.start + 30 : c.start;  // the fourth glyph when the first is off screen
        int glyph = c.start < 0 ? 1 : 0;
        EXPECT_EQ(glyph_start(glyph, 0, 30), first) << label;
        if (c.start > 0) {
            EXPECT_EQ(pixel_rgb(screen, c.start - 1, 30), (Rgb{0, 0, 0})) << label;
        }
    }
}

TEST_F(FontTest, JustificationSpreadsTheFractionOverTheGaps) {
    // "a a a a a" is 70 wide with 4 gaps; 80 available gives 2.5 extra per gap.
    fill_rgb(screen, 0, 0, 0);
    font.y = 50;
    font.Print("a a a a a", 3, 10, 90);
    EXPECT_EQ(starts_on_row(50), (std::vector<int>{10, 27, 45, 62, 80}));  // gaps 5+2, 5+3, 5+2, 5+3
    EXPECT_EQ(font.last_w, 80.0f);
    EXPECT_EQ(font.x, 10.0f);
}

TEST_F(FontTest, ShortLinesAreNotStretched) {
    // With a space 10 wide, "aaaaa aaaa" is 100: stretched only when 160 >= available.
    load(10);
    struct Case {
        const char *text;
        int right;  // left is 10
        std::vector<int> starts;
    } cases[] = {
        {"aaaaa aaaa", 171, {10, 20, 30, 40, 50, 70, 80, 90, 100}},
        {"aaaaa aaaa", 170, {10, 20, 30, 40, 50, 130, 140, 150, 160}},
        {"aaaaaaaaaa", 170, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
    };
    for (const Case &c : cases) {
        fill_rgb(screen, 0, 0, 0);
        font.y = 50;
        font.Print(c.text, 3, 10, c.right);
        EXPECT_EQ(starts_on_row(50), c.starts) << c.text << " right " << c.right;
    }
}

TEST_F(FontTest, StyleDrawsTheSecondCopyAndSpacesDrawNothing) {
    font.style = 1;
    font.x = 5;
    font.y = 60;
    font.Print("b a", 0, 0, 0);
    EXPECT_EQ(pixel_rgb(screen, 5, 60), glyph_pixel(1, 1, 0, 0));
    EXPECT_EQ(pixel_rgb(screen, 14, 71), glyph_pixel(1, 1, 9, 11));
    for (int x = 15; x < 21; x++) EXPECT_EQ(pixel_rgb(screen, x, 60), (Rgb{0, 0, 0})) << x;
    EXPECT_EQ(pixel_rgb(screen, 21, 60), glyph_pixel(0, 1, 0, 0));
    EXPECT_EQ(pixel_rgb(screen, 5, 72), (Rgb{0, 0, 0}));  // glyphs are 12 high

    fill_rgb(screen, 0, 0, 0);
    font.Print("", 0, 0, 0);
    EXPECT_EQ(font.last_w, 0.0f);
    EXPECT_EQ(starts_on_row(60), std::vector<int>{});
}

// A hyphen followed by another is drawn over the empty column between them
// with the picture's column after its box, so that a run of hyphens is one
// line; any other neighbour keeps the empty column, and no width changes.
TEST_F(FontTest, ARunOfHyphensCoversTheColumnsBetweenThem) {
    const Rgb bar{250, 200, 10}, join{250, 100, 10};
    save_rgb_bmp(dir.file("dash.bmp"), 20, 12, [&](int x, int y) {
        if (y >= 12) return Rgb{0, 0, 0};
        if (x < 6) return bar;              // the hyphen's box
        if (x == 6) return join;            // the column after it
        if (x >= 7 && x < 11) return Rgb{0, 0, 250};  // 'a'
        return Rgb{0, 0, 0};
    });
    dir.write("dash.txt", metrics_text({{'-', 0, 0, 6, 12}, {'a', 7, 0, 4, 12}}));
    ASSERT_EQ(font.Load(dir.path().c_str(), "dash.bmp", false, false), 0);
    font.LoadMetrics(dir.path().c_str(), "dash.txt", 5, line_height);
    font.x = 10;
    font.y = 30;
    font.Print("---a-", 0, 0, 0);
    EXPECT_EQ(font.last_w, static_cast<float>(font.TextWidth("---a-")));
    EXPECT_EQ(font.last_w, 33.0f) << "every glyph still advances its box plus one";
    // Hyphens at 10, 17 and 24, 'a' at 31, a hyphen at 36.
    for (int x = 10; x < 30; x++) {
        Rgb want = (x == 16 || x == 23) ? join : bar;
        EXPECT_EQ(pixel_rgb(screen, x, 30), want) << x;
    }
    EXPECT_EQ(pixel_rgb(screen, 30, 30), (Rgb{0, 0, 0})) << "the last hyphen of a run keeps its empty column";
    EXPECT_EQ(pixel_rgb(screen, 35, 30), (Rgb{0, 0, 0})) << "'a' keeps its empty column";
    EXPECT_EQ(pixel_rgb(screen, 42, 30), (Rgb{0, 0, 0})) << "a hyphen at the end keeps its empty column";
    EXPECT_EQ(pixel_rgb(screen, 41, 30), bar);
}

TEST_F(FontTest, UnlistedCharactersDrawTheFirstGlyph) {
    font.x = 0;
    font.y = 0;
    font.Print("zc?", 0, 0, 0);
    EXPECT_EQ(pixel_rgb(screen, 0, 0), glyph_pixel(0, 0, 0, 0));
    EXPECT_EQ(pixel_rgb(screen, 10, 0), glyph_pixel(2, 0, 0, 0));
    EXPECT_EQ(pixel_rgb(screen, 30, 0), glyph_pixel(0, 0, 0, 0));
    EXPECT_EQ(font.last_w, 40.0f);
}

TEST_F(FontTest, ADoubleSpaceForcesABreakAndKeepsOneSpace) {
    // Right alignment shows the space kept at the end of the first line.
    font.y = 100;
    font.PrintWrapped("a  b", 14, 2, 0, 0);
    EXPECT_EQ(glyph_start(0, 0, 100), 240 - 10 - 5);
    EXPECT_EQ(glyph_start(1, 0, 114), 240 - 11);
    EXPECT_EQ(font.y, 128.0f);
}

TEST_F(FontTest, ThreeLinesMoveYByThreeSteps) {
    font.x = 4;
    font.y = 20;
    font.PrintWrapped("aa  bb  cc", 14, 0, 0, 0);
    EXPECT_EQ(font.y, 62.0f);
    EXPECT_EQ(glyph_start(0, 0, 20), 4);
    EXPECT_EQ(glyph_start(1, 0, 34), 4);
    EXPECT_EQ(glyph_start(2, 0, 48), 4);
    EXPECT_EQ(starts_on_row(62), std::vector<int>{});
}

TEST_F(FontTest, LinesBreakAtTheLastSpaceThatFits) {
    // Words of 30 pixels, spaces of 5, 75 pixels between left and right.
    font.x = 10;
    font.y = 0;
    font.PrintWrapped("aaa aaa aaa", 20, 0, 10, 85);
    EXPECT_EQ(starts_on_row(0), (std::vector<int>{10, 20, 30, 45, 55, 65}));
    EXPECT_EQ(starts_on_row(20), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(font.y, 40.0f);

    // Without right, the line runs to the screen's edge.
    fill_rgb(screen, 0, 0, 0);
    font.x = 0;
    font.y = 0;
    font.PrintWrapped("ccccccccc ccc", 20, 0, 50, 0);  // 190 wide: 180 + 5 + ... > 190
    EXPECT_EQ(starts_on_row(0).size(), 9u);
    EXPECT_EQ(starts_on_row(20).size(), 3u);
}

TEST_F(FontTest, WrappedLinesAreJustifiedUnlessAForcedBreakEndsThem) {
    load(10);
    font.y = 0;
    // 150 available: "aaaaa aaaa" (100) is stretched by 50 at its one gap.
    font.PrintWrapped("aaaaa aaaa aaaaa", 30, 3, 10, 160);
    EXPECT_EQ(starts_on_row(0), (std::vector<int>{10, 20, 30, 40, 50, 120, 130, 140, 150}));
    EXPECT_EQ(starts_on_row(30), (std::vector<int>{10, 20, 30, 40, 50}));

    fill_rgb(screen, 0, 0, 0);
    font.x = 3;
    font.y = 0;
    font.PrintWrapped("aaaaa aaaa  aa", 30, 3, 10, 160);
    EXPECT_EQ(starts_on_row(0), (std::vector<int>{3, 13, 23, 33, 43, 63, 73, 83, 93}))
        << "a line ended by a forced break is drawn as it stands, from x";
    EXPECT_EQ(starts_on_row(30), (std::vector<int>{10, 20}));
}

TEST_F(FontTest, AWordWiderThanTheLineIsBrokenAndTheLoopEnds) {
    font.x = 0;
    font.y = 0;
    font.PrintWrapped("aaaaaaaaaa", 10, 0, 0, 35);
    EXPECT_EQ(starts_on_row(0).size(), 3u);
    EXPECT_EQ(starts_on_row(10).size(), 3u);
    EXPECT_EQ(starts_on_row(20).size(), 3u);
    EXPECT_EQ(starts_on_row(30).size(), 1u);
    EXPECT_EQ(font.y, 40.0f);
}

TEST_F(FontTest, ContainsIsStrictOnEveryEdge) {
    font.x = 50;
    font.y = 60;
    font.Print("aaab", 0, 0, 0);  // box 50 < px < 91, 60 < py < 80
    struct Case {
        int px, py;
        bool inside;
    } cases[] = {
        {50, 70, false}, {51, 70, true},  {90, 70, true},  {91, 70, false},
        {70, 60, false}, {70, 61, true},  {70, 79, true},  {70, 80, false},
        {51, 61, true},  {49, 70, false}, {70, 100, false},
    };
    for (const Case &c : cases) EXPECT_EQ(font.Contains(c.px, c.py), c.inside) << c.px << ", " << c.py;

    font.line_h = 0;
    EXPECT_FALSE(font.Contains(70, 60));
    EXPECT_FALSE(font.Contains(70, 61));
}

TEST_F(FontTest, AMissingMetricsFileLeavesAnEmptyUsableFont) {
    testing::internal::CaptureStderr();
    font.LoadMetrics(dir.path().c_str(), "missing.txt", 7, 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't load missing.txt\n");
    EXPECT_EQ(font.glyph_count, 0);
    EXPECT_EQ(font.glyph_of[static_cast<int>('b')], 0);
    EXPECT_EQ(font.glyph_rect[0][2], 0);
    EXPECT_EQ(font.glyph_rect[2][0], 0);
    EXPECT_EQ(font.space_w, 7);
    EXPECT_EQ(font.line_h, 3);
    EXPECT_EQ(font.TextWidth("ab c"), 10);

    testing::internal::CaptureStderr();
    font.x = 0;
    font.y = 0;
    font.Print("abc", 1, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(starts_on_row(0), std::vector<int>{});
}

TEST_F(FontTest, MoreThan128GlyphsAreClipped) {
    std::vector<GlyphBox> many;
    for (int i = 0; i < 130; i++) many.push_back({1 + i % 120, i, 0, 3, 4});
    many[128].ch = '}';
    many[129].ch = '~';
    dir.write("many.txt", metrics_text(many));
    testing::internal::CaptureStderr();
    font.LoadMetrics(dir.path().c_str(), "many.txt", 5, line_height);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("many.txt"), std::string::npos) << err;
    EXPECT_NE(err.find("128"), std::string::npos) << err;
    EXPECT_EQ(font.glyph_count, 128);
    EXPECT_EQ(font.glyph_of[static_cast<int>('}')], 0);
    EXPECT_EQ(font.glyph_of[static_cast<int>('~')], 0);
    EXPECT_EQ(font.glyph_of[8], 127);   // the 128th glyph, over an earlier one
    EXPECT_EQ(font.glyph_of[9], 8);
    EXPECT_EQ(font.glyph_rect[127][0], 127);
    EXPECT_EQ(font.glyph_rect[128][0], 0);
    EXPECT_EQ(font.glyph_rect[129][0], 0);
    EXPECT_EQ(font.TextWidth("}~"), 8);  // drawn as glyph 0
}

TEST_F(FontTest, GlyphCharactersOutside1To127AreRefused) {
    for (int bad : {0, 128, 200, 255}) {
        std::vector<GlyphBox> glyphs = {{'a', 0, 0, 9, 12}, {bad, 10, 0, 10, 12}, {'c', 21, 0, 19, 12}};
        dir.write("bad.txt", metrics_text(glyphs));
        testing::internal::CaptureStderr();
        font.LoadMetrics(dir.path().c_str(), "bad.txt", 5, line_height);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("bad.txt"), std::string::npos) << bad << ": " << err;
        EXPECT_EQ(font.glyph_count, 3) << bad;
        EXPECT_EQ(font.line_h, line_height) << bad;
        EXPECT_EQ(font.glyph_of[static_cast<int>('a')], 0) << bad;
        EXPECT_EQ(font.glyph_of[static_cast<int>('c')], 2) << bad;
        EXPECT_EQ(font.glyph_of[bad], 0) << bad;
        EXPECT_EQ(font.glyph_rect[2][2], 19) << bad;
    }
}

TEST_F(FontTest, TextCharactersOutside0To127DrawTheFirstGlyphAndAreReportedOnce) {
    font.x = 0;
    font.y = 0;
    testing::internal::CaptureStderr();
    font.Print("b\xC8\xFF", 0, 0, 0);
    font.Print("\x80", 0, 0, 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pixel_rgb(screen, 11, 0), glyph_pixel(0, 0, 0, 0));
    EXPECT_EQ(pixel_rgb(screen, 21, 0), glyph_pixel(0, 0, 0, 0));
    EXPECT_NE(err.find("font.txt"), std::string::npos) << err;
    EXPECT_EQ(err.find("font.txt"), err.rfind("font.txt")) << err;
    EXPECT_EQ(font.TextWidth("\xC8"), 10);
}

TEST_F(FontTest, AMetricsFileThatEndsEarlyStopsReadingAndSaysSo) {
    // Cut inside the box of the last glyph.
    std::string whole = metrics_text(glyph_boxes);
    dir.write("cut.txt", whole.substr(0, whole.size() - 8));
    // A count far larger than the file.
    std::string huge = metrics_text(glyph_boxes, 2000000000);
    dir.write("huge.txt", huge);
    // A width that is no number.
    std::string damaged = whole;
    damaged.replace(damaged.find("Widths:") + 18, 1, "x");
    dir.write("damaged.txt", damaged);
    struct Case {
        const char *name;
        int boxes_read;  // glyph boxes that are complete
        int glyph_count;
    } cases[] = {{"cut.txt", 2, 3}, {"huge.txt", 0, 128}, {"damaged.txt", 0, 3}};
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        font.LoadMetrics(dir.path().c_str(), c.name, 5, line_height);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(std::string(c.name) + ": the glyph list ends early"), std::string::npos) << err;
        for (int g = 0; g < c.boxes_read; g++) EXPECT_EQ(font.glyph_rect[g][2], glyph_boxes[g].w) << c.name << " " << g;
        EXPECT_EQ(font.glyph_rect[2][2], 0) << c.name;
        EXPECT_EQ(font.glyph_count, c.glyph_count) << c.name;
    }
}

// No path length is too long for a metrics file (a deep game folder).
TEST_F(FontTest, AMetricsPathOfAnyLengthIsRead) {
    for (size_t length : {255, 256, 1000, 4000}) {
        const std::string folder = dir.folder_of_length(length - 11);
        ASSERT_EQ(folder.size() + std::string("metrics.txt").size(), length);
        std::ofstream(folder + "metrics.txt", std::ios::binary) << metrics_text(glyph_boxes);
        font.LoadMetrics(folder.c_str(), "metrics.txt", 5, line_height);
        EXPECT_EQ(font.glyph_count, 3) << length;
    }
}

// Four glyphs a-d, 5 to 8 pixels wide, side by side in a row 12 pixels apart.
const std::vector<GlyphBox> four_glyphs = {{'a', 0, 0, 5, 11}, {'b', 12, 0, 6, 11}, {'c', 24, 0, 7, 11}, {'d', 36, 0, 8, 11}};

TEST(FontMetrics, DamagedOrCutFilesLeaveAUsableFontAndNameTheFile) {
    ScratchDir dir;
    const std::string good = metrics_text(four_glyphs);
    BitmapFont font;
    dir.write("m.txt", good);
    font.LoadMetrics(dir.path().c_str(), "m.txt", 5, 19);
    ASSERT_EQ(font.glyph_count, 4);
    ASSERT_EQ(font.TextWidth("abcd"), 6 + 7 + 8 + 9);

    const size_t last_number = good.rfind(' ') + 1;
    // The number damaged is the x of glyph 1's box; the widths are read and not used.
    std::vector<DamagedFile> cases = damage(good, good.find("12 0 6 11"), std::string::npos);
    for (size_t n = 0; n < good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    cases.push_back({"count of two thousand million", true, metrics_text(four_glyphs, 2000000000)});
    cases.push_back({"negative count", true, metrics_text(four_glyphs, -3)});
    // The last box "36 0 8 11" with another width.
    const size_t last_width = last_number - 2;
    ASSERT_EQ(good.substr(last_width), "8 11\n");
    cases.push_back({"box wider than any picture", true, good.substr(0, last_width) + "2147483647 11"});
    cases.push_back({"negative box", true, good.substr(0, last_width) + "-8 11"});
    for (const DamagedFile &c : cases) {
        write_or_remove(dir, "m.txt", c);
        ReaderOutcome o = run_reader([&] {
            font.LoadMetrics(dir.path().c_str(), "m.txt", 5, 19);
            return true;
        });
        EXPECT_GE(font.glyph_count, 0) << c.what;
        EXPECT_LE(font.glyph_count, BitmapFont::max_glyphs) << c.what;
        for (int ch = 0; ch < 128; ch++) {
            EXPECT_GE(font.glyph_rect[font.glyph_of[ch]][2], 0) << c.what;
            EXPECT_LE(font.glyph_rect[font.glyph_of[ch]][2], 32767) << c.what;
        }
        // Every cut that loses a whole number, and every other kind of damage, is reported.
        bool cut = c.what.rfind("cut at ", 0) == 0;
        bool silent_ok = (cut && std::stoul(c.what.substr(7)) > last_number) || c.what.rfind("oversized", 0) == 0;
        if (!silent_ok) {
            EXPECT_NE(o.message.find("m.txt"), std::string::npos) << c.what << ": " << o.message;
        }
        font.TextWidth(std::string(255, 'a').c_str());
    }
}

}  // namespace
