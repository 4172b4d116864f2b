// The screen-change effect on real surfaces: the table of kinds, cross-fade
// alphas and the done protocol, the colour fill, slides, blinds, the screen
// change helpers and the pixel helpers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "app/states.h"
#include "gfx/fade.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "tests/support/video_fixture.h"

namespace {

const Rgb black{0, 0, 0};
const Rgb white{255, 255, 255};

// Every test gets its own display and fade object. The outgoing picture, screen2[0], is black and
// the incoming one, screen2[1], is white, so while a cross-fade runs the red value of a display
// pixel is roughly the alpha in use.
class FadeTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        fill_rgb(screen, 0, 0, 0);
        fill_rgb(screen2[0], 0, 0, 0);
        fill_rgb(screen2[1], 255, 255, 255);
    }
    fade f;
};

TEST_F(FadeTest, ANewObjectIsReset) {
    EXPECT_EQ(f.steps, 1);
    EXPECT_EQ(f.done, 0);
    EXPECT_EQ(f.type, 1);
    EXPECT_EQ(f.dir, 1);
    EXPECT_EQ(f.param1, 1);
    EXPECT_EQ(f.param2, 1);
}

TEST_F(FadeTest, StartSetsEveryKindFromTheTable) {
    // On 240 x 320: W/2 = 120, H/2 = 160. Type 3 rows give the colour.
    struct Case {
        // These are the values Start must leave in the object. One object runs through all the
        // rows, so nothing set by an earlier kind may survive into the next one.
        int kind, type, dir, param1, param2;
        // The colour is read for type 3 only; -1 marks the rows that have none.
        int r, g, b;
    } cases[] = {
        {1, 1, 1, 1, 1, -1, -1, -1},      {2, 2, 5, 120, 120, -1, -1, -1},  {3, 2, 6, 120, 120, -1, -1, -1},
        {4, 2, 7, 120, 120, -1, -1, -1},  {5, 2, 8, 120, 120, -1, -1, -1},  {6, 2, 1, 120, 0, -1, -1, -1},
        {7, 2, 2, 120, 0, -1, -1, -1},    {8, 2, 3, 120, 0, -1, -1, -1},    {9, 2, 4, 120, 0, -1, -1, -1},
        {10, 2, 5, 160, 120, -1, -1, -1}, {11, 2, 6, 160, 120, -1, -1, -1}, {12, 2, 7, 160, 120, -1, -1, -1},
        {13, 2, 8, 160, 120, -1, -1, -1}, {14, 3, 1, 1, 1, 0, 0, 0},        {15, 3, 1, 1, 1, 255, 0, 0},
        {16, 3, 1, 1, 1, 0, 255, 0},      {17, 3, 1, 1, 1, 0, 0, 255},      {18, 3, 1, 1, 1, 255, 255, 0},
        {19, 3, 1, 1, 1, 255, 0, 255},    {20, 3, 1, 1, 1, 255, 255, 255},  {21, 3, 1, 1, 1, 0, 255, 255},
        {22, 3, 1, 1, 1, 64, 64, 64},     {23, 3, 1, 1, 1, 128, 128, 128},  {24, 3, 1, 1, 1, 192, 192, 192},
        {25, 9, 1, 20, 1, -1, -1, -1},    {26, 9, 2, 20, 1, -1, -1, -1},    {27, 9, 3, 20, 1, -1, -1, -1},
        {28, 9, 4, 20, 1, -1, -1, -1},    {29, 9, 1, 40, 1, -1, -1, -1},    {30, 9, 2, 40, 1, -1, -1, -1},
        {31, 9, 3, 40, 1, -1, -1, -1},    {32, 9, 4, 40, 1, -1, -1, -1},
    };
    for (const Case &c : cases) {
        // An unlikely colour tells both outcomes apart: a type 3 kind must replace it, and the
        // other kinds must leave it as it was.
        fill_rgb(screen2[1], 1, 2, 3);
        f.Start(c.kind, 10);
        std::string label = "kind " + std::to_string(c.kind);
        EXPECT_EQ(f.type, c.type) << label;
        EXPECT_EQ(f.dir, c.dir) << label;
        EXPECT_EQ(f.param1, c.param1) << label;
        EXPECT_EQ(f.param2, c.param2) << label;
        EXPECT_EQ(f.steps, 10) << label;
        EXPECT_EQ(f.step, 1) << label;
        EXPECT_EQ(f.done, 0) << label;
        // Alpha rises by 255 / steps on each step, here 255 / 10 = 25.5, which a float holds
        // exactly.
        EXPECT_EQ(f.alpha_step, 25.5f) << label;
        // Only the slides are checked for a distance per step: 120 / 10 = 12 or 160 / 10 = 16
        // pixels.
        if (c.type == 2) {
            EXPECT_EQ(f.param1_step, static_cast<float>(c.param1) / 10.0f) << label;
            EXPECT_EQ(f.param2_step, static_cast<float>(c.param2) / 10.0f) << label;
        }
        if (c.type == 3) {
            EXPECT_EQ((Rgb{f.color[0], f.color[1], f.color[2]}), (Rgb{c.r, c.g, c.b})) << label;
            // Opposite corners are read, so a fill that stops one row or column short is noticed.
            EXPECT_EQ(pixel_rgb(screen2[1], 0, 0), (Rgb{c.r, c.g, c.b})) << label;
            EXPECT_EQ(pixel_rgb(screen2[1], 239, 319), (Rgb{c.r, c.g, c.b})) << label;
        } else {
            EXPECT_EQ(pixel_rgb(screen2[1], 120, 160), (Rgb{1, 2, 3})) << label << " must keep the picture";
        }
    }
}

TEST_F(FadeTest, CrossFadeOfTwentyFiveStepsEndsOnTheTwentySixthCall) {
    f.Start(1, 25);
    struct Call {
        // While the effect runs, call n draws with alpha n * 10.2 cut to an integer and returns n
        // + 1: call 6 gives 61.2, so 61, and returns 7. Call 26 finds all steps used, keeps alpha
        // at 255, sets done and returns 25.
        int call, alpha, returned, done;
    } calls[] = {
        {1, 10, 2, 0},    {2, 20, 3, 0},    {3, 30, 4, 0},    {4, 40, 5, 0},    {5, 51, 6, 0},
        {6, 61, 7, 0},    {7, 71, 8, 0},    {8, 81, 9, 0},    {9, 91, 10, 0},   {10, 102, 11, 0},
        {11, 112, 12, 0}, {12, 122, 13, 0}, {13, 132, 14, 0}, {14, 142, 15, 0}, {15, 153, 16, 0},
        {16, 163, 17, 0}, {17, 173, 18, 0}, {18, 183, 19, 0}, {19, 193, 20, 0}, {20, 204, 21, 0},
        {21, 214, 22, 0}, {22, 224, 23, 0}, {23, 234, 24, 0}, {24, 244, 25, 0}, {25, 255, 26, 0},
        {26, 255, 25, 1},
    };
    for (const Call &c : calls) {
        // Green has no red in it, so the red read below comes from this call's draw and not from
        // the frame before.
        fill_rgb(screen, 0, 255, 0);  // the draw covers it whole
        EXPECT_EQ(f.maluj(), c.returned) << c.call;
        EXPECT_EQ(f.done, c.done) << c.call;
        EXPECT_EQ(screen2[1]->format->alpha, c.alpha) << c.call;
        Rgb p = pixel_rgb(screen, 100, 100);
        // The blend may round by a level or two, hence the tolerance.
        EXPECT_NEAR(p.r, c.alpha, 2) << c.call;
        // Full white must appear exactly when alpha is 255, neither earlier through rounding nor
        // short of it at the end.
        EXPECT_EQ(p.r == 255, c.alpha == 255) << c.call << ": " << p;
    }
    // After the end nothing more is drawn.
    fill_rgb(screen, 0, 255, 0);
    EXPECT_EQ(f.maluj(), 25);
    EXPECT_EQ(f.done, 1);
    EXPECT_EQ(pixel_rgb(screen, 100, 100), (Rgb{0, 255, 0}));
}

// With 7 steps, 255 / 7 is stored as a float slightly below the true quotient. Seven times that is
// just under 255 and is cut to 254, so only the closing eighth call brings 255. With 3 steps the
// quotient is exactly 85, and call 3 already reaches 255.
TEST_F(FadeTest, AlphaIsASinglePrecisionProductTruncated) {
    struct Case {
        int steps;
        std::vector<int> alphas;  // one per call up to the one that ends the effect
    } cases[] = {
        {7, {36, 72, 109, 145, 182, 218, 254, 255}},
        {1, {255, 255}},
        {3, {85, 170, 255, 255}},
    };
    for (const Case &c : cases) {
        f.Start(1, c.steps);
        for (size_t i = 0; i < c.alphas.size(); i++) {
            // done is still 0 before each listed call, including the last, so the effect takes
            // exactly steps + 1 calls.
            EXPECT_EQ(f.done, 0) << c.steps << " call " << i + 1;
            f.maluj();
            EXPECT_EQ(screen2[1]->format->alpha, c.alphas[i]) << c.steps << " call " << i + 1;
            EXPECT_EQ(pixel_rgb(screen, 7, 7).r == 255, c.alphas[i] == 255) << c.steps << " call " << i + 1;
        }
        EXPECT_EQ(f.done, 1) << c.steps;
    }
}

TEST_F(FadeTest, AnUnknownKindLeavesTheObjectResetAndUnprepared) {
    // A started and partly run effect leaves values that differ from those a fresh Start(kind, 10)
    // would give, so the test can tell which fields an unknown kind touches.
    f.Start(29, 25);
    for (int i = 0; i < 3; i++) f.maluj();
    const float band_step = f.band_step;
    for (int kind : {33, 0, -4}) {
        f.Start(kind, 10);
        EXPECT_EQ(f.done, 0) << kind;
        EXPECT_EQ(f.type, 1) << kind;
        EXPECT_EQ(f.dir, 1) << kind;
        EXPECT_EQ(f.param1, 1) << kind;
        EXPECT_EQ(f.param2, 1) << kind;
        EXPECT_EQ(f.steps, 10) << kind;
        // Three calls had moved step from 1 to 4, and an unknown kind does not set it back.
        // alpha_step likewise stays at 255 / 25 = 10.2 instead of becoming 25.5; only steps takes
        // the new value.
        EXPECT_EQ(f.step, 4) << kind;
        EXPECT_EQ(f.alpha_step, 10.2f) << kind;
        EXPECT_EQ(f.band_step, band_step) << kind;
    }
}

// A drawing error comes every frame: it is written once, then counted.
TEST_F(FadeTest, AMissingIncomingBufferIsReportedNotACrash) {
    SDL_FreeSurface(screen2[1]);
    // The pointer must not keep the address of the freed surface, because Start and maluj use it
    // below.
    screen2[1] = nullptr;
    testing::internal::CaptureStderr();
    // One kind each of types 1, 3 and 2.
    for (int kind : {1, 14, 6}) {
        f.Start(kind, 2);
        f.maluj();
        // A failed draw still counts as a step, so an effect without its picture goes on towards
        // its end.
        EXPECT_EQ(f.step, 2) << kind;
    }
    // The repeat counts are written by this call, so it has to come before the capture ends.
    report_repeats();
    std::string err = testing::internal::GetCapturedStderr();
    for (const char *message : {"Alpha error: fade::maluj() type1", "Alpha error: fade::maluj() type2 or type4",
                                "Blit error: screen2_screen"})
        EXPECT_NE(err.find(message), std::string::npos) << message << ": " << err;
    // One repeat means the message was raised twice over the three calls: the first was written at
    // once, the second only counted.
    EXPECT_NE(err.find("Alpha error: fade::maluj() type1 (repeated 1 more times)\n"), std::string::npos) << err;
}

TEST_F(FadeTest, FadeToAColourFillsTheIncomingBufferOnly) {
    fill_rgb(screen, 0, 255, 0);
    f.Start(15, 4);
    for (int y = 0; y < 320; y += 7)
        for (int x = 0; x < 240; x += 5) ASSERT_EQ(pixel_rgb(screen2[1], x, y), (Rgb{255, 0, 0})) << x << ", " << y;
    // The sampling strides end at column 235 and row 315, so the far corner is read separately.
    EXPECT_EQ(pixel_rgb(screen2[1], 239, 319), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel_rgb(screen, 10, 10), (Rgb{0, 255, 0})) << "Start draws nothing on the display";
    // Four drawing steps, then the call that sets done.
    for (int i = 0; i < 5; i++) f.maluj();
    EXPECT_EQ(f.done, 1);
    EXPECT_EQ(pixel_rgb(screen, 10, 10), (Rgb{255, 0, 0}));
}

// The one pixel of the display that is not black, or (-1, -1).
std::pair<int, int> lit_pixel() {
    std::pair<int, int> found{-1, -1};
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            if (pixel_rgb(screen, x, y) != black) {
                // A second lit pixel gives (-2, -2), which matches no expected position, so a
                // smeared or repeated marker fails the comparison.
                if (found.first >= 0) return {-2, -2};
                found = {x, y};
            }
    return found;
}

TEST_F(FadeTest, SlidesStartFromTheirOffsets) {
    // First step of 25: W/2 moves 4 pixels (4.8), H/2 moves 6 (6.4).
    struct Case {
        // Where the incoming picture's top left corner lies after one call: the starting offset
        // less the distance moved, cut to whole pixels, so 120 - 4 = 116 and 160 - 6 = 154. For
        // kinds 10 and 11 the 160 of param1 applies to y, for 12 and 13 to x.
        int kind, pos_x, pos_y;
    } cases[] = {
        {2, 116, 116},  {3, 116, -116},  {4, 116, -116}, {5, -116, -116}, {6, 0, 116},
        {7, 0, -116},   {8, 116, 0},     {9, -116, 0},   {10, 116, 154},  {11, 116, -154},
        {12, 154, -116}, {13, -154, -116},
    };
    for (const Case &c : cases) {
        // A single white marker placed so that it lands on the display.
        int mx = c.pos_x < 0 ? 5 - c.pos_x : 5, my = c.pos_y < 0 ? 5 - c.pos_y : 5;
        fill_rgb(screen2[1], 0, 0, 0);
        // Kind 3 puts the picture at y = -116, so the marker is drawn at row 5 + 116 = 121 and
        // shows on row 5. Kind 2 draws it at (5, 5) and it shows at (121, 121).
        fill_rect_rgb(screen2[1], mx, my, 1, 1, 255, 255, 255);
        fill_rgb(screen, 0, 0, 0);
        f.Start(c.kind, 25);
        f.maluj();
        EXPECT_EQ(lit_pixel(), std::make_pair(mx + c.pos_x, my + c.pos_y)) << "kind " << c.kind;
    }
}

TEST_F(FadeTest, KindSixSlidesUpFrom120) {
    fill_rgb(screen2[1], 0, 0, 0);
    fill_rect_rgb(screen2[1], 0, 0, 240, 1, 255, 255, 255);  // the incoming picture's top row
    f.Start(6, 25);
    EXPECT_EQ(f.param1_step, 4.8f);
    struct Call {
        // The row is 120 less the whole part of call * 4.8: call 2 moves 9.6, so 9, giving row
        // 111; call 24 moves 115.2, giving row 5. Call 26 ends the effect with the picture still
        // at 0.
        int call, row;
    } calls[] = {{1, 116}, {2, 111}, {3, 106}, {5, 96}, {24, 5}, {25, 0}, {26, 0}};
    int done_calls = 0;
    for (const Call &c : calls) {
        while (done_calls < c.call) {
            // Clearing before each call keeps a row left by the previous frame from being counted.
            fill_rgb(screen, 0, 0, 0);
            f.maluj();
            done_calls++;
        }
        std::vector<int> rows;
        for (int y = 0; y < 320; y++)
            if (pixel_rgb(screen, 30, y) != black) rows.push_back(y);
        EXPECT_EQ(rows, std::vector<int>{c.row}) << "call " << c.call;
    }
    EXPECT_EQ(pixel_rgb(screen, 30, 0), white);
    EXPECT_EQ(f.done, 1);
}

// Rows (or columns) of the display, read along one line, that show white.
std::vector<int> white_rows(int column) {
    std::vector<int> rows;
    for (int y = 0; y < screen->h; y++)
        if (pixel_rgb(screen, column, y) == white) rows.push_back(y);
    return rows;
}
std::vector<int> white_columns(int row) {
    std::vector<int> columns;
    for (int x = 0; x < screen->w; x++)
        if (pixel_rgb(screen, x, row) == white) columns.push_back(x);
    return columns;
}
// The end value is included when the stride lands on it: every(0, 320, 8) has 41 entries.
std::vector<int> every(int from, int to, int stride) {
    std::vector<int> v;
    for (int i = from; i <= to; i += stride) v.push_back(i);
    return v;
}

class BlindsTest : public FadeTest {
protected:
    void SetUp() override {
        FadeTest::SetUp();
        // A display larger than the logical 240 x 320 shows strips that start
        // at the far edge as well.
        open_test_video(256, 336, 240, 320);
        // The base SetUp painted before the display was reopened, so the pictures are filled again
        // here.
        fill_rgb(screen, 0, 0, 0);
        fill_rgb(screen2[0], 0, 0, 0);
        fill_rgb(screen2[1], 255, 255, 255);
    }
    // Runs forward only, up to the given call counted from the start of the test; a number already
    // reached does nothing.
    void run_to(int call) {
        while (calls < call) {
            f.maluj();
            calls++;
        }
    }
    int calls = 0;
};

TEST_F(BlindsTest, FortyBandsOpeningDownward) {
    f.Start(29, 25);
    // A band is 320 / 40 = 8 pixels high and opens over 25 steps, so 8 / 25 = 0.32 a step. The
    // whole part is what shows: 0.96 after three calls is nothing, 1.28 after four is one row.
    EXPECT_EQ(f.band_step, 0.32f);
    run_to(3);
    EXPECT_EQ(white_rows(100), std::vector<int>{}) << "nothing uncovered in the first three frames";
    run_to(4);
    EXPECT_EQ(white_rows(100), every(0, 320, 8)) << "41 strips one pixel high";
    EXPECT_EQ(white_columns(0), every(0, 239, 1));
    run_to(25);
    // The strip that starts at row 320 has also grown to 8 rows, so white reaches row 327 on this
    // 336-row display.
    EXPECT_EQ(white_rows(100), every(0, 327, 1));
    EXPECT_EQ(f.done, 0);
    run_to(26);
    EXPECT_EQ(f.done, 1);
}

TEST_F(BlindsTest, FortyBandsOpeningUpwardHaveNoExtraBand) {
    f.Start(30, 25);
    run_to(4);
    // Strips grow from the bottom row of each band: 7, 15 and so on to 319, which makes 40 with
    // none past the logical height.
    EXPECT_EQ(white_rows(100), every(7, 319, 8));
    run_to(25);
    EXPECT_EQ(white_rows(100), every(0, 319, 1));
}

TEST_F(BlindsTest, FortyBandsOpeningRightward) {
    f.Start(31, 25);
    // A band is 240 / 40 = 6 columns wide, so 6 / 25 = 0.24 a step; the first whole column comes
    // at call 5, with 1.2.
    EXPECT_EQ(f.band_step, 0.24f);
    run_to(4);
    EXPECT_EQ(white_columns(50), std::vector<int>{});
    run_to(5);
    EXPECT_EQ(white_columns(50), every(0, 240, 6)) << "41 strips, the last at x = 240";
    EXPECT_EQ(white_rows(0), every(0, 319, 1));
    run_to(24);
    // 24 * 0.24 = 5.76 shows 5 columns in each of the 41 strips, so one column per band is still
    // covered.
    EXPECT_EQ(white_columns(50).size(), 41u * 5);
    run_to(25);
    EXPECT_EQ(white_columns(50), every(0, 245, 1));
}

TEST_F(BlindsTest, TwentyBandsOpeningLeftward) {
    f.Start(28, 24);  // band 12, half a pixel a step
    run_to(2);
    EXPECT_EQ(white_columns(50), every(11, 239, 12)) << "strips grow from each band's right edge";
    run_to(24);
    EXPECT_EQ(white_columns(50), every(0, 239, 1));
}

// Stands in for a screen's drawing function: change_screen calls it to obtain the incoming
// picture.
void draw_red_screen() { fill_rgb(screen, 255, 0, 0); }

TEST_F(FadeTest, ChangeScreenKeepsBothPicturesAndAdvanceFadeMovesThePhaseOn) {
    fill_rgb(screen, 0, 255, 0);
    substate = "before";
    // The display's green goes to buffer 0, the callback's red to buffer 1, and green is put back
    // so that the effect starts from the old picture. The shared screen_fade is started and
    // substate takes the given name.
    change_screen(draw_red_screen, 1, 4, "przejscie obrazek");
    EXPECT_EQ(substate, "przejscie obrazek");
    EXPECT_EQ(pixel_rgb(screen2[0], 5, 5), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel_rgb(screen2[1], 5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel_rgb(screen, 5, 5), (Rgb{0, 255, 0})) << "the old picture shows again";
    EXPECT_EQ(screen_fade.type, 1);
    EXPECT_EQ(screen_fade.steps, 4);
    EXPECT_EQ(screen_fade.step, 1);
    for (int call = 1; call <= 4; call++) {
        advance_fade("next");
        EXPECT_EQ(substate, "przejscie obrazek") << call;
    }
    // Four steps need a fifth call to set done, and only then does substate move on.
    advance_fade("next");
    EXPECT_EQ(substate, "next");
    EXPECT_EQ(pixel_rgb(screen, 5, 5), (Rgb{255, 0, 0}));
}

TEST(PixelHelpers, PutPixelWritesTheLowBytesInsideTheSurfaceOnly) {
    open_test_video();
    for (int depth : {8, 16, 24, 32}) {
        SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 4, depth, 0, 0, 0, 0);
        ASSERT_NE(s, nullptr);
        // From an all-zero surface, any stray byte written by put_pixel shows up in the scan
        // below.
        SDL_FillRect(s, nullptr, 0);
        // One step outside each edge of the 5 x 4 surface, then far outside; all of these must
        // write nothing.
        for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {5, 0}, {0, -1}, {0, 4}, {99, 99}})
            put_pixel(x, y, 0xffffffffu, s);
        put_pixel(3, 2, 0xA1B2C3D4u, s);
        const Uint8 *base = static_cast<const Uint8 *>(s->pixels);
        int bpp = s->format->BytesPerPixel;
        ASSERT_EQ(bpp, depth / 8);
        const Uint8 expected[4] = {0xD4, 0xC3, 0xB2, 0xA1};  // little-endian order of the value
        // The scan covers the whole pitch, row padding included. At 24 bits only bytes 9 to 11 of
        // row 2 may be set, to D4, C3 and B2.
        for (int y = 0; y < 4; y++)
            for (int i = 0; i < s->pitch; i++) {
                bool target = y == 2 && i >= 3 * bpp && i < 4 * bpp;
                int want = target ? expected[i - 3 * bpp] : 0;
                ASSERT_EQ(base[y * s->pitch + i], want) << depth << " bits, row " << y << " byte " << i;
            }
        SDL_FreeSurface(s);
    }
    close_test_video();
}

TEST(PixelHelpers, MapRgbKeepsTheLowEightBits) {
    open_test_video();
    // 266 is 256 + 10, so 10 remains; below, -1 becomes 255 and 512 becomes 0.
    EXPECT_EQ(map_rgb(266, 20, 30), SDL_MapRGB(screen->format, 10, 20, 30));
    EXPECT_EQ(map_rgb(-1, 512, 255), SDL_MapRGB(screen->format, 255, 0, 255));
    close_test_video();
}

TEST(PixelHelpers, LockOnlySurfacesThatNeedIt) {
    open_test_video();
    SDL_Surface *plain = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0);
    SDL_Surface *rle = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0);
    SDL_SetColorKey(rle, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_BlitSurface(rle, nullptr, screen, nullptr);  // the first blit encodes it
    // Without this the checks on rle would say nothing about surfaces that need a lock.
    ASSERT_TRUE(SDL_MUSTLOCK(rle));
    lock_surface(plain);
    // SDL counts locks in this field, so 0 shows that the helper left a plain software surface
    // alone.
    EXPECT_EQ(plain->locked, 0);
    lock_surface(rle);
    EXPECT_EQ(rle->locked, 1);
    unlock_surface(rle);
    EXPECT_EQ(rle->locked, 0);
    unlock_surface(plain);
    EXPECT_EQ(plain->locked, 0);
    SDL_FreeSurface(plain);
    SDL_FreeSurface(rle);
    close_test_video();
}

}  // namespace
