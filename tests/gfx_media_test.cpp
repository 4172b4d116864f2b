// The generated media drawn through sprites, fonts, fades and particles:
// pictures from the real pack, the real font metrics, and a demonstration
// scene saved as a BMP when ORCHARDIA_DEMO_OUT names a folder.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/random.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/bitmap_font.h"
#include "gfx/fade.h"
#include "gfx/particles.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/pack.h"
#include "tests/support/video_fixture.h"

namespace {

// File names are appended to this with no separator in between, so the path must end with one.
const std::string media_dir = ORCHARDIA_MEDIA;

// Only the index gfx.def is probed; it stands for the whole generated set, and a missing one skips
// the tests instead of failing them.
bool media_built() {
    FILE *f = std::fopen((media_dir + "gfx.def").c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The picture's stored bytes say whether it is a palettised BMP.
bool stored_as_8_bit_bmp(const char *name) {
    // In a BMP, byte 28 is the low byte of the bits-per-pixel field: 14 bytes of file header plus
    // 14 into the info header. The size test keeps that read inside the buffer, and an entry that
    // gives no data counts as not palettised. The buffer belongs to this function, which frees it.
    int size = 0;
    unsigned char *data = ReadEntry(gfx, name, &size);
    bool palettised = data && size > 30 && data[0] == 'B' && data[1] == 'M' && data[28] == 8;
    std::free(data);
    return palettised;
}

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once and the test body is not run, but TearDown still is,
        // with no video opened by this fixture.
        if (!media_built()) GTEST_SKIP() << "the generated pictures are not built yet";
        fps = 25;
        // The scale must be set before the display opens, because the display size is computed
        // from it.
        scale = ORCHARDIA_TEST_SCALE;
        open_test_video(240 * scale, 320 * scale);
        ReadPackIndex(gfx, media_dir.c_str(), "gfx.pak", "gfx.def");
    }
    void TearDown() override {
        // The pack index is global, so it is emptied here to keep these entries from later tests
        // in the same process.
        gfx.count = 0;
        close_test_video();
    }
    // Pixels of the display that differ from (r, g, b) inside a box.
    int changed(int x0, int y0, int w, int h, Rgb background) {
        // The comparison is exact and the box is not clipped here, so callers pass the very colour
        // they filled with and a box that lies on the screen.
        int n = 0;
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++)
                if (pixel_rgb(screen, x, y) != background) n++;
        return n;
    }
};

TEST_F(MediaTest, EveryPictureOfThePackDecodes) {
    // Without this, an empty index would let the loop below pass with nothing checked.
    ASSERT_GT(gfx.count, 0);
    for (int i = 0; i < gfx.count; i++) {
        sprite s;
        EXPECT_EQ(s.Load(media_dir.c_str(), gfx.entries[i].name, true, false), 0) << gfx.entries[i].name;
        EXPECT_GT(s.width, 0) << gfx.entries[i].name;
    }
}

TEST_F(MediaTest, JpegsGetNoColourKeyAndPalettisedBmpsDo) {
    int jpegs = 0, keyed = 0;
    for (int i = 0; i < gfx.count; i++) {
        std::string name = gfx.entries[i].name;
        // The length test comes first because size() - 4 would wrap round for a shorter name.
        bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
        bool palettised = stored_as_8_bit_bmp(name.c_str());
        // Other pictures, such as PNGs and BMPs of other depths, are left out: the key rule is
        // checked for these two kinds only.
        if (!jpeg && !palettised) continue;
        sprite s;
        ASSERT_EQ(s.Load(media_dir.c_str(), name.c_str(), true, false), 0) << name;
        // One comparison covers both kinds: a palettised BMP must have the key flag, and a JPEG,
        // for which palettised is false, must not.
        EXPECT_EQ((s.image->flags & SDL_SRCCOLORKEY) != 0, palettised) << name;
        jpegs += jpeg;
        keyed += palettised;
    }
    EXPECT_GT(jpegs, 0);
    std::printf("%d JPEG pictures without a key, %d palettised BMP pictures keyed\n", jpegs, keyed);
}

TEST_F(MediaTest, TheFontsPrintWithTheirMetrics) {
    // Space and line are for scale 1 and are multiplied on loading; a line of 0 stays 0 at every
    // scale.
    struct Font {
        const char *picture, *metrics;
        bool alpha;
        int space, line;
    } fonts[] = {
        {"BahamasHeavy22.png", "BahamasHeavy22.txt", true, 6, 0},
        {"chalk14bold.bmp", "chalk14bold.txt", false, 4, 0},
        {"MaszynaAEG28Bold.bmp", "MaszynaAEG28Bold.txt", false, 9, 23},
        {"MaszynaAEG16Bold.bmp", "MaszynaAEG16Bold.txt", false, 5, 19},
        {"BNJinx100.bmp", "BNJinx100.txt", false, 5, 0},
    };
    for (const Font &f : fonts) {
        BitmapFont font;
        ASSERT_EQ(font.Load(media_dir.c_str(), f.picture, true, f.alpha), 0) << f.picture;
        // The capture starts after the picture is loaded, so it holds only what reading the
        // metrics reports, and a single message fails the font.
        testing::internal::CaptureStderr();
        font.LoadMetrics(media_dir.c_str(), f.metrics, f.space * scale, f.line * scale);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << f.metrics;
        EXPECT_GT(font.glyph_count, 9) << f.metrics;
        // The digits are in every font; each glyph lies inside the picture.
        for (int g = 0; g < font.glyph_count; g++) {
            // The four numbers are x, y, width and height within the font picture.
            const int *r = font.glyph_rect[g];
            EXPECT_GE(r[0], 0) << f.metrics << " glyph " << g;
            EXPECT_LE(r[0] + r[2], font.width) << f.metrics << " glyph " << g;
            EXPECT_LE(r[1] + r[3], font.height) << f.metrics << " glyph " << g;
        }
        fill_rgb(screen, 0, 0, 40);
        int width = font.TextWidth("2026");
        EXPECT_GT(width, 4) << f.metrics;
        font.y = 10;
        font.Print("2026", 1, 0, 0);
        // Integer division drops the odd half pixel: a text 41 wide on a 240 screen starts at 99.
        EXPECT_EQ(static_cast<int>(font.x), (screen_width - width) / 2) << f.metrics;
        // The height is capped so that the box, which starts at row 10, stays on the display: at
        // scale 1 it ends by row 310 of 320.
        EXPECT_GT(changed(0, 10, screen_width,
                          static_cast<int>(font.frame_h) < 300 * scale ? static_cast<int>(font.frame_h) : 300 * scale,
                          Rgb{0, 0, 40}),
                  0)
            << f.metrics;
        EXPECT_EQ(changed(0, 0, screen_width, 10, Rgb{0, 0, 40}), 0) << f.metrics << " drew above its y";
    }
}

// Little is asserted here; the scene is mainly for looking at, and positions are given for scale 1
// and multiplied by s.
TEST_F(MediaTest, DemonstrationScene) {
    const int s = scale;
    sprite background, fruits, puff, spark, smoke;
    BitmapFont big, small;
    ASSERT_EQ(background.Load(media_dir.c_str(), "back1.jpg", false, false), 0);
    ASSERT_EQ(fruits.Load(media_dir.c_str(), "fruits.png", true, true), 0);
    ASSERT_EQ(puff.Load(media_dir.c_str(), "part.png", true, true), 0);
    ASSERT_EQ(spark.Load(media_dir.c_str(), "part2.bmp", true, false), 0);
    ASSERT_EQ(smoke.Load(media_dir.c_str(), "smoke.png", true, true), 0);
    ASSERT_EQ(big.Load(media_dir.c_str(), "MaszynaAEG28Bold.bmp", true, false), 0);
    ASSERT_EQ(small.Load(media_dir.c_str(), "MaszynaAEG16Bold.bmp", true, false), 0);
    big.LoadMetrics(media_dir.c_str(), "MaszynaAEG28Bold.txt", 9 * s, 23 * s);
    small.LoadMetrics(media_dir.c_str(), "MaszynaAEG16Bold.txt", 5 * s, 19 * s);
    puff.frame_w = puff.frame_h = 2.0f * s;
    smoke.frame_w = smoke.frame_h = 10.0f * s;
    fruits.frame_w = fruits.frame_h = 16.0f * s;

    // The leaving picture: the background with a heading and the fruits.
    background.x = background.y = 0;
    // The background goes first, since everything later is drawn over it.
    background.Blit();
    big.y = 8.0f * s;
    // Centring sets big.x, which is compared near the end of the test, so big must not print
    // anything else in between.
    big.Print("Orchardia", 1, 0, 0);
    // Eight 16-pixel frames 24 apart: at scale 1 they start at 24 to 192 and the last ends at 208,
    // inside the 240 columns.
    for (int i = 0; i < 8; i++) {
        fruits.x = static_cast<float>((24 + 24 * i) * s);
        fruits.y = 40.0f * s;
        fruits.ChooseBlit(i);
    }
    small.style = 1;
    // The double spaces in the text force line breaks, and a justified line ended by such a break
    // is drawn from x, not from the left bound. Both are therefore 12 * s, or the lines would not
    // share a margin.
    small.x = 12.0f * s;
    small.y = 70.0f * s;
    small.PrintWrapped("Eat every fruit of the maze.  Keep away from the creatures.  Reach the exit in time!",
                       14 * s, 3, 12 * s, 228 * s);
    small.style = 0;
    // Wrapping moves y down by one step per line, so y is set afresh for the next text.
    small.y = 140.0f * s;
    small.Print("Justified, centred and right:", 1, 0, 0);
    small.y = 156.0f * s;
    small.Print("right", 2, 0, 228 * s);

    // Effects: a puff, smoke and a fountain run for a few updates.
    ParticleEmitter puff_fx, smoke_fx, fountain_fx;
    // A fixed seed, set before the emitters start, gives them the same random sequence in each
    // run.
    seed_random(7);
    start_opponent_puff(puff_fx, 40 * s, 190 * s);
    start_exit_smoke(smoke_fx, 110 * s, 190 * s);
    start_fountain(fountain_fx, 120 * s, 260 * s, "lewo");
    for (int i = 0; i < 8; i++) {
        puff_fx.Update();
        smoke_fx.Update();
        fountain_fx.Update();
    }
    puff_fx.Draw(puff);
    smoke_fx.Draw(smoke);
    fountain_fx.Draw(spark);
    // The smoke is drawn but its count is not checked.
    EXPECT_GT(puff_fx.Count(), 0);
    EXPECT_GT(fountain_fx.Count(), 0);

    // With the variable unset no file is written and the checks still run. The folder must exist
    // already, as SDL_SaveBMP does not create it.
    const char *out = std::getenv("ORCHARDIA_DEMO_OUT");
    if (out) {
        std::string path = std::string(out) + "/gfx_demo_scene.bmp";
        EXPECT_EQ(SDL_SaveBMP(screen, path.c_str()), 0) << SDL_GetError();
        std::printf("demonstration scene saved to %s\n", path.c_str());
    }

    // Half of a blinds change from this scene into the title picture.
    screen_screen2(0);
    sprite title;
    ASSERT_EQ(title.Load(media_dir.c_str(), "tytulowa.jpg", false, false), 0);
    title.Blit();
    screen_screen2(1);
    screen2_screen(0);
    fade blinds;
    blinds.Start(29, 25);
    // These twelve steps of 25 match the 12.0f used below to work out how far the bands have
    // opened; change both together.
    for (int i = 0; i < 12; i++) blinds.maluj();

    // Check: the heading is centred, blinds rows alternate between pictures.
    EXPECT_EQ(static_cast<int>(big.x), (screen_width - big.TextWidth("Orchardia")) / 2);
    // With 320 rows a band is 8 high and band 30 starts at row 240. That first row must already
    // show the title from buffer 1. The opened height is cut to whole rows, so the row tested as
    // shut lies one further down, clear of the moving edge, and must still show the scene from
    // buffer 0.
    int band = screen_height / 40, open = static_cast<int>(12.0f * blinds.band_step);
    int y_open = 30 * band, y_shut = 30 * band + open + 1;
    EXPECT_EQ(pixel_rgb(screen, 5, y_open), pixel_rgb(screen2[1], 5, y_open));
    EXPECT_EQ(pixel_rgb(screen, 5, y_shut), pixel_rgb(screen2[0], 5, y_shut));

    if (out) {
        std::string path = std::string(out) + "/gfx_demo_blinds.bmp";
        EXPECT_EQ(SDL_SaveBMP(screen, path.c_str()), 0) << SDL_GetError();
        std::printf("blinds half-way saved to %s\n", path.c_str());
    }
}

}  // namespace
