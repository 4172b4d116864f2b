// Where the screens' texts land with the real fonts, at every scale whose
// pictures are built: the rules stay inside the calm band of the title
// picture with margins, the statistics inside their panel and the heading
// off the screen's edge, the quit dialog inside its panel, and a run of
// hyphens is one line. The screens draw with their own code; only their
// pictures are replaced by flat ones, so every other pixel is a text's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings.h"
#include "game/level_setup.h"
#include "game/player.h"
#include "game/round.h"
#include "game/high_scores.h"
#include "game/statistics.h"
#include "gfx/bitmap_font.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/pack.h"
#include "screens/controls.h"
#include "screens/high_scores.h"
#include "screens/quit_dialog.h"
#include "screens/rules.h"
#include "tests/support/screen_fixture.h"

using namespace screen_fixture;

namespace {

const std::string media_dir = ORCHARDIA_MEDIA;

// The folder of the pictures and metrics of scale n: the media folder for
// the build's own scale, media/scaleN/ for the others.
std::string folder_of(int n) {
    return n == ORCHARDIA_TEST_SCALE ? media_dir : media_dir + "scale" + std::to_string(n) + "/";
}

bool built(int n) {
    struct stat st;
    return stat((folder_of(n) + "gfx.def").c_str(), &st) == 0;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; empty while x1 < x0
    bool empty() const { return x1 < x0; }
    void add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};
std::ostream &operator<<(std::ostream &os, const Box &b) {
    return os << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// The pixels of the display that differ from the background colour, within rows y0 to y1.
Box ink(int background, int y0 = 0, int y1 = 1 << 30) {
    Box b;
    for (int y = std::max(y0, 0); y <= std::min(y1, screen->h - 1); y++)
        for (int x = 0; x < screen->w; x++)
            if (color_at(x, y) != background) b.add(x, y);
    return b;
}

class Layout : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        s = GetParam();
        if (!built(s)) GTEST_SKIP() << "the pictures of scale " << s << " are not built";
        open_screen(s);
        reset_input();
        const std::string dir = folder_of(s);
        ReadPackIndex(gfx, dir.c_str(), "gfx.pak", "gfx.def");
        ASSERT_EQ(big_font.Load(dir.c_str(), "MaszynaAEG28Bold.bmp", true, false), 0);
        big_font.LoadMetrics(dir.c_str(), "MaszynaAEG28Bold.txt", 9 * s, 23 * s);
        ASSERT_EQ(small_font.Load(dir.c_str(), "MaszynaAEG16Bold.bmp", true, false), 0);
        small_font.LoadMetrics(dir.c_str(), "MaszynaAEG16Bold.txt", 5 * s, 19 * s);
        ASSERT_GT(small_font.glyph_count, 0);
        ASSERT_EQ(bar_font.Load(dir.c_str(), "BahamasHeavy22.png", true, true), 0);
        bar_font.LoadMetrics(dir.c_str(), "BahamasHeavy22.txt", 6 * s, 0);
        // A flat background that no text pixel has.
        make_picture(title_picture, 240 * s, 320 * s, 0, 180, 0);
        make_picture(panel_picture, 240 * s, 320 * s, 0, 180, 0);
        for (sprite &p : stats_pictures) make_picture(p, 8, 8, 0, 180, 0);
        stats_pictures[1].y = static_cast<float>(210 * s);
        stats_pictures[2].x = static_cast<float>(18 * s);
        background = packed(0, 180, 0);
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 180, 0));
    }
    void TearDown() override { gfx.count = 0; }
    // A picture of the pack at this scale, as the game loads it.
    SDL_Surface *picture(sprite &holder, const char *name) {
        return holder.Load(folder_of(s).c_str(), name, true, true) == 0 ? holder.image : nullptr;
    }
    // The alpha of the statistics panel (drawn at x 18) at a screen point.
    int panel_alpha(SDL_Surface *panel, int x, int y) const {
        int px = x - 18 * s;
        if (px < 0 || px >= panel->w || y < 0 || y >= panel->h) return 0;
        Uint8 r, g, b, a;
        const Uint8 *p = static_cast<const Uint8 *>(panel->pixels) + y * panel->pitch + px * panel->format->BytesPerPixel;
        Uint32 v = 0;
        std::memcpy(&v, p, panel->format->BytesPerPixel);
        SDL_GetRGBA(v, panel->format, &r, &g, &b, &a);
        return static_cast<int>(a);
    }
    int s = 1;
    int background = 0;
};

// The rules start at x 4 and break at the screen's width; the font keeps every
// line 12 design pixels short of the right edge and the text above y 232, in
// the band of the title picture that holds nothing but the sky.
TEST_P(Layout, RulesStayInsideTheCalmBandWithMargins) {
    draw_rules();
    Box rules = ink(background, 0, 236 * s - 1), prompt = ink(background, 236 * s);
    ASSERT_FALSE(rules.empty());
    EXPECT_GE(rules.x0, 4 * s - 1) << rules;
    EXPECT_LE(rules.x1, 228 * s) << "right margin " << rules;
    EXPECT_LE(rules.y1, 232 * s) << "the rules run into the meadow " << rules;
    EXPECT_GE(rules.y0, 65 * s) << rules;
    ASSERT_FALSE(prompt.empty());
    EXPECT_GE(prompt.x0, 40 * s) << prompt;
    EXPECT_LE(prompt.x1, 200 * s) << prompt;

    // The band itself is calm: neighbouring pixels of the title picture differ
    // little there, much less than over the trees and the meadow below.
    sprite title;
    SDL_Surface *t = picture(title, "tytulowa.jpg");
    ASSERT_NE(t, nullptr);
    auto roughness = [&](int y0, int y1) {
        SDL_Surface *keep = screen;
        screen = t;  // color_at reads the display
        double sum = 0;
        long n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 1; x < t->w; x++) {
                int a = color_at(x, y), b = color_at(x - 1, y);
                for (int shift : {0, 8, 16}) sum += std::abs(((a >> shift) & 255) - ((b >> shift) & 255));
                n += 3;
            }
        screen = keep;
        return sum / n;
    };
    const double band = roughness(60 * s, 232 * s), below = roughness(240 * s, 320 * s);
    std::printf("scale %d: mean neighbour difference %.2f in the band, %.2f below it\n", s, band, below);
    EXPECT_LT(band, 1.5);
    EXPECT_LT(band * 3, below);
}

// Steps 0-4 of the statistics with flat pictures: every text of the last
// step lies on the panel picture (drawn at x 18) at least 3 design pixels in
// from its edge, band by band (the caption "Level ... Complete!!!", then the
// figures), and the right-aligned heading keeps 2 design pixels off the
// screen's edge, inside its tab. The status bar's "X" in the top-right corner
// lies off the panel.
TEST_P(Layout, StatisticsTextsLieOnTheirPanel) {
    level_index = 59;  // "Level" 59 and widths of two digits everywhere
    level_steps = 999;
    level_frames = 25000;  // "too long..."
    score = 999999;
    lives = 99;
    exit_countdown = 249;
    rounds_since_bonus = 2;  // "!BONUS!"
    draw_statistics(4);
    sprite panel_holder;
    SDL_Surface *panel = picture(panel_holder, "level_stats3.png");
    ASSERT_NE(panel, nullptr);
    auto opaque = [&](int x, int y) { return panel_alpha(panel, x, y); };
    Box heading = ink(background, 188 * s, 216 * s);
    ASSERT_FALSE(heading.empty());
    const int m = 3 * s;
    for (Box body : {ink(background, 0, 60 * s), ink(background, 62 * s, 186 * s)}) {
        ASSERT_FALSE(body.empty());
        for (auto [x, y] : {std::pair{body.x0 - m, body.y0 - m}, {body.x1 + m, body.y0 - m},
                            {body.x0 - m, body.y1 + m}, {body.x1 + m, body.y1 + m}})
            EXPECT_GT(opaque(x, y), 128) << "the panel does not reach " << x << "," << y << " around " << body;
    }
    EXPECT_LE(heading.x1, 238 * s - 1) << "the heading touches the right edge " << heading;
    for (auto [x, y] : {std::pair{heading.x0 - m, heading.y0 - 1}, {heading.x0 - m, heading.y1 + 1},
                        {heading.x1, heading.y0 - 1}, {heading.x1, heading.y1 + 1}})
        EXPECT_GT(opaque(x, y), 128) << "the heading's tab does not reach " << x << "," << y << " around " << heading;

    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 180, 0));
    draw_status_bar();
    const Box x_mark = ink(background, 0, 40 * s);
    ASSERT_FALSE(x_mark.empty());
    EXPECT_GE(x_mark.x0, 220 * s) << x_mark;
    int covered = 0;
    for (int y = x_mark.y0; y <= x_mark.y1 + s; y++)
        for (int x = x_mark.x0 - s; x <= x_mark.x1; x++) covered += opaque(x, y) > 16;
    EXPECT_EQ(covered, 0) << "the panel runs under the X " << x_mark;
}

// The quit dialog over a flat scene: its texts lie inside the panel drawn
// under them, 4 design pixels in from its frame.
TEST_P(Layout, QuitDialogTextsLieInsideTheirPanel) {
    menu_cursor = 0;  // "Yes" underlined
    quit_dialog_frame();
    const int frame = packed(0xf0, 0xc8, 0x60);
    Box panel;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            if (color_at(x, y) == frame) panel.add(x, y);
    ASSERT_FALSE(panel.empty());
    const int dark = color_at(panel.x0 + 2 * s, panel.y0 + 2 * s);  // the darkened scene just inside the frame
    EXPECT_NE(dark, background);
    Box texts;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++) {
            int c = color_at(x, y);
            if (c != frame && c != background && c != dark) texts.add(x, y);
        }
    ASSERT_FALSE(texts.empty());
    const int m = 4 * s;
    EXPECT_GE(texts.x0, panel.x0 + m) << texts << " in " << panel;
    EXPECT_GE(texts.y0, panel.y0 + m) << texts << " in " << panel;
    EXPECT_LE(texts.x1, panel.x1 - m) << texts << " in " << panel;
    EXPECT_LE(texts.y1, panel.y1 - m) << texts << " in " << panel;
}

// The desktop's text pages: the controls and a full table of high scores
// with the longest names, levels and skills keep 8 design pixels off the
// right edge, their lines do not run into each other, and the table's
// prompt lies on the page's panel.
TEST_P(Layout, TextPagesKeepOffTheRightEdge) {
    draw_controls();
    Box controls = ink(background);
    ASSERT_FALSE(controls.empty());
    EXPECT_LE(controls.x1, 232 * s) << controls;
    EXPECT_GE(controls.x0, 4 * s - 1) << controls;

    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 180, 0));
    high_scores.clear();
    for (int i = 0; i < high_score_count; ++i)
        high_scores.push_back({9999999 - i, 60, "medium", "2026-12-28", std::string(high_score_name_length, 'W')});
    high_score_new = 0;
    draw_high_scores();
    Box table = ink(background);
    ASSERT_FALSE(table.empty());
    EXPECT_LE(table.x1, 232 * s) << table;
    // The two lines of the first entry keep a row of background between them.
    Box first = ink(background, 40 * s, 64 * s);
    bool parted = false;
    for (int y = first.y0 + 1; y < first.y1 && !parted; y++) {
        bool row_clear = true;
        for (int col = 30 * s; col < 230 * s && row_clear; col++) row_clear = color_at(col, y) == background;
        parted = row_clear;
    }
    EXPECT_TRUE(parted) << "the name and the details of an entry touch, " << first;

    // The prompt under the table lies on the page's panel, not on the meadow
    // of the picture around it: dark there, 2 design pixels around its ink.
    const Box prompt = ink(background, 290 * s);
    ASSERT_FALSE(prompt.empty());
    sprite page_holder;
    SDL_Surface *page = picture(page_holder, "panel.jpg");
    ASSERT_NE(page, nullptr);
    SDL_Surface *shown = screen;
    screen = page;  // color_at reads the display
    int light = 0;
    for (int y = prompt.y0 - 2 * s; y <= std::min(prompt.y1 + 2 * s, page->h - 1); y++)
        for (int x = prompt.x0 - 2 * s; x <= prompt.x1 + 2 * s; x++) {
            const int c = color_at(x, y);
            light += std::max({c >> 16, (c >> 8) & 255, c & 255}) > 110;
        }
    screen = shown;
    EXPECT_EQ(light, 0) << "pixels off the panel around the prompt " << prompt;
    high_scores.clear();
    high_score_new = -1;
}

// A row of the high scores: the widest names of twelve letters against the
// longest scores. The name and the score stay apart by a clear gap at every
// scale (the name is cut where it would run into the score), and a short
// name is shown whole.
TEST_P(Layout, HighScoreNamesNeverMeetTheirScores) {
    struct Case {
        std::string name;
        int score;
    } cases[] = {
        {std::string(12, 'W'), 99999}, {std::string(12, 'M'), 999999999}, {std::string(12, 'W'), 999999999},
        {std::string(12, 'M'), 1},     {"AB", 999999999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.score));
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 180, 0));
        high_scores.assign(1, {c.score, 60, "medium", "2026-12-28", c.name});
        high_score_new = -1;
        draw_high_scores();
        // The entry's first line, right of its place number: inked columns.
        std::vector<bool> inked(static_cast<size_t>(screen->w), false);
        for (int y = 40 * s; y < 52 * s; y++)
            for (int x = 48 * s; x < screen->w; x++)
                if (color_at(x, y) != background) inked[x] = true;
        int first = -1, last = -1, widest_gap = 0;
        for (int x = 0, gap = 0; x < screen->w; x++) {
            if (!inked[x]) {
                gap++;
                continue;
            }
            if (first >= 0) widest_gap = std::max(widest_gap, gap);
            if (first < 0) first = x;
            last = x;
            gap = 0;
        }
        ASSERT_GE(first, 0);
        EXPECT_LE(first, 52 * s) << "the name starts at its column";
        EXPECT_LE(last, 224 * s) << "the score ends 16 design pixels off the edge";
        EXPECT_GE(widest_gap, 4 * s) << "the name runs into the score";
        if (c.name.size() == 2) {
            // Both letters are there: the gap is the one between name and score.
            int runs = 0;
            for (int x = first; x < last; x++) runs += inked[x] && !inked[x + 1];
            EXPECT_GE(runs, 2);
        }
    }
    high_scores.clear();
}

// The underline of the answers and the rules of the rules and statistics: on
// the middle row of the hyphen, every column from the first hyphen's ink to
// the last one's is inked.
TEST_P(Layout, ARunOfHyphensIsOneLine) {
    for (BitmapFont *font : {&small_font, &big_font}) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 180, 0));
        font->x = static_cast<float>(10 * s);
        font->y = static_cast<float>(10 * s);
        font->style = 0;
        font->Print("---------", 0, 0, 0);
        Box bar = ink(background);
        ASSERT_FALSE(bar.empty());
        const int mid = (bar.y0 + bar.y1) / 2;
        int gaps = 0;
        for (int x = bar.x0; x <= bar.x1; x++) gaps += color_at(x, mid) == background;
        EXPECT_EQ(gaps, 0) << "columns of " << bar << " on row " << mid;
        EXPECT_GT(bar.x1 - bar.x0, 8 * 3 * s);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, Layout, ::testing::Values(1, 2, 3, 4),
                         [](const auto &info) { return "scale" + std::to_string(info.param); });

}  // namespace
