// Sprites on real surfaces: frame arithmetic, truncated positions, parts,
// surface alpha, colour keys, loading from packs and loose files, failures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/pack.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/video_fixture.h"
#include "tests/support/damage.h"

namespace {

// Draws sprites on the screen surface and reads pixels back to check which part of a picture
// landed where. Most tests load a coordinate picture, whose pixel (x, y) has the colour (x, y, 0),
// so a colour names the source position it came from and can never equal the blue background. The
// global index gfx steers loading: with a count of 0 sprites read loose files, otherwise they read
// the pack, so its count must be reset around tests that fill it. The last two tests feed whole
// file images, intact and damaged, through the same Load call, building or patching BMP headers
// byte by byte.
const Rgb blue{0, 0, 255};

// Written to tiny.jpg by PicturesWithoutAPaletteStayOpaque, which expects the decoded corner to be
// near red 200 and green 40.
const unsigned char tiny_jpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02,
    0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04,
    0x04, 0x03, 0x04, 0x06, 0x05, 0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06,
    0x07, 0x09, 0x07, 0x06, 0x06, 0x08, 0x0b, 0x08, 0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08,
    0x0b, 0x0c, 0x0b, 0x0a, 0x0c, 0x09, 0x0a, 0x0a, 0x0a, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x02, 0x02,
    0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05, 0x0a, 0x07, 0x06, 0x07, 0x0a, 0x0a, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
    0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0xff, 0xc0,
    0x00, 0x11, 0x08, 0x00, 0x08, 0x00, 0x08, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xff, 0xc4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc4, 0x00,
    0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x07, 0x09, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01,
    0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x2f, 0x84, 0xd5, 0x01, 0xff, 0xd9,
};

class SpriteTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        gfx.count = 0;  // loose files unless a test reads a pack
        // A coordinate picture has no blue in it, so a pixel that is still pure blue was not drawn
        // by one.
        fill_rgb(screen, 0, 0, 255);
        save_coordinate_bmp(dir.file("sheet.bmp"), 64, 32);
    }
    void TearDown() override {
        // The index is global and would outlive the fixture, so a test that filled it must not
        // leave it to the next one.
        gfx.count = 0;
        VideoTest::TearDown();
    }
    ScratchDir dir;
};

// Checks that the w x h block at (at_x, at_y) shows the picture part whose
// top-left corner is (src_x, src_y) of a coordinate picture, and that the
// pixels right of and below it are untouched.
void expect_part_at(int at_x, int at_y, int src_x, int src_y, int w, int h, const std::string &label) {
    for (int dy = 0; dy < h; dy++)
        for (int dx = 0; dx < w; dx++) {
            // The source corner plus the offset is itself the colour to expect: for a part cut at
            // (16, 16), the screen pixel one right of the corner must be (17, 16, 0).
            Rgb expected{src_x + dx, src_y + dy, 0};
            Rgb got = pixel_rgb(screen, at_x + dx, at_y + dy);
            if (got != expected) {
                ADD_FAILURE() << label << ": at (" << at_x + dx << ", " << at_y + dy << ") " << got
                              << " instead of " << expected;
                // One misplaced part would fail at nearly all its pixels; the first mismatch
                // already shows the shift, so the rest and the edge checks are skipped.
                return;
            }
        }
    // One pixel is sampled per edge: just right of the top row, and on the next line just below
    // the left column. The caller must have filled the screen blue and left room for both samples.
    EXPECT_EQ(pixel_rgb(screen, at_x + w, at_y), blue) << label << ": drawn too wide";
    EXPECT_EQ(pixel_rgb(screen, at_x, at_y + h), blue) << label << ": drawn too high";
}

// Looks at the whole surface, so a stray pixel far from the sprite's position counts too.
bool screen_is(Rgb color) {
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            if (pixel_rgb(screen, x, y) != color) return false;
    return true;
}

TEST_F(SpriteTest, ChooseBlitCutsFramesLeftToRightThenTopToBottom) {
    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    EXPECT_EQ(s.width, 64);
    EXPECT_EQ(s.height, 32);
    // A fresh load makes the frame the whole picture, so the frame size can be set only after
    // Load.
    EXPECT_EQ(s.frame_w, 64.0f);
    EXPECT_EQ(s.frame_h, 32.0f);
    // The column count is the picture width divided by the frame width, rounded down. For 16 x 16
    // frames that is 4, so number 5 is column 1, row 1. For 21.5 x 10.5 frames, 64 / 21.5 gives 2
    // columns, so number 5 is column 1, row 2: the corner (21.5, 21.0) becomes (21, 21), and the
    // size is cut to 21 x 10. The product is truncated, not the frame size before multiplying,
    // which would give row 20.
    struct Case {
        float frame_w, frame_h;
        int number;
        int src_x, src_y, w, h;
    } cases[] = {
        {16, 16, 0, 0, 0, 16, 16},
        {16, 16, 3, 48, 0, 16, 16},
        {16, 16, 5, 16, 16, 16, 16},   // column 1, row 1
        {16, 16, 7, 48, 16, 16, 16},
        {21.5f, 10.5f, 3, 21, 10, 21, 10},  // two columns; corners truncated
        {21.5f, 10.5f, 5, 21, 21, 21, 10},
        {64, 32, 0, 0, 0, 64, 32},
    };
    for (const Case &c : cases) {
        // Wiped for each case, or the frame drawn before would spoil the edge samples.
        fill_rgb(screen, 0, 0, 255);
        s.frame_w = c.frame_w;
        s.frame_h = c.frame_h;
        s.x = 100;
        s.y = 50;
        s.ChooseBlit(c.number);
        expect_part_at(100, 50, c.src_x, c.src_y, c.w, c.h,
                       "frame " + std::to_string(c.number) + " of " + std::to_string(c.frame_w));
    }
}

TEST_F(SpriteTest, FramesOutsideThePictureAndNegativeNumbersDrawNothing) {
    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    s.frame_w = 16;
    s.frame_h = 16;
    s.x = 10;
    s.y = 10;
    // A 64 x 32 sheet in 16 x 16 frames has 4 columns and 2 rows, numbers 0 to 7, so 8 is the
    // first one past the end.
    for (int number : {8, 9, 100, -1, -5}) {
        fill_rgb(screen, 0, 0, 255);
        testing::internal::CaptureStderr();
        s.ChooseBlit(number);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(screen_is(blue)) << number;
        // A number out of range is passed over in silence, unlike a draw without a picture, which
        // reports an error.
        EXPECT_EQ(err, "") << number;
    }
}

TEST_F(SpriteTest, PositionsAreTruncatedTowardZero) {
    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    s.frame_w = 16;
    s.frame_h = 16;
    // The negative cases tell truncation from rounding down: -0.7 must land at 0, where rounding
    // down would give -1.
    struct Case {
        float x, y;
        int at_x, at_y;  // where the picture's corner lands
    } cases[] = {
        {10.9f, 20.2f, 10, 20}, {-0.7f, 5.99f, 0, 5}, {3.5f, -0.7f, 3, 0}, {-1.5f, 7.0f, -1, 7},
    };
    for (const Case &c : cases) {
        fill_rgb(screen, 0, 0, 255);
        s.x = c.x;
        s.y = c.y;
        s.ChooseBlit(0);
        // With a corner at -1 the first picture column is off the screen, so the check moves to
        // screen column 0, where picture column 1 must show: 0 - (-1) = 1.
        int first_x = c.at_x < 0 ? 0 : c.at_x;
        int first_y = c.at_y < 0 ? 0 : c.at_y;
        EXPECT_EQ(pixel_rgb(screen, first_x, first_y), (Rgb{first_x - c.at_x, first_y - c.at_y, 0}))
            << c.x << ", " << c.y;
        // A corner at 0 or less has no screen pixel before it to sample.
        if (c.at_x > 0) {
            EXPECT_EQ(pixel_rgb(screen, c.at_x - 1, first_y), blue) << c.x;
        }
        if (c.at_y > 0) {
            EXPECT_EQ(pixel_rgb(screen, first_x, c.at_y - 1), blue) << c.y;
        }

        // Blit must truncate as ChooseBlit does. Without the wipe, the pixels ChooseBlit left
        // would satisfy the check even if Blit drew nothing.
        fill_rgb(screen, 0, 0, 255);
        s.Blit();
        EXPECT_EQ(pixel_rgb(screen, first_x, first_y), (Rgb{first_x - c.at_x, first_y - c.at_y, 0}))
            << "Blit " << c.x << ", " << c.y;
    }
}

TEST_F(SpriteTest, BlitPartTakesAWidthAndAHeight) {
    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    s.x = 20.6f;
    s.y = 30.1f;
    // The last two arguments are a size, though the error text calls them x1 and y1. Read as an
    // opposite corner, (3, 2) would lie above and left of (5, 7) and leave nothing to draw.
    s.BlitPart(5, 7, 3, 2);
    expect_part_at(20, 30, 5, 7, 3, 2, "BlitPart(5, 7, 3, 2)");
    fill_rgb(screen, 0, 0, 255);
    s.BlitPart(40, 20, 30, 12);  // runs past the picture's right edge: clipped there
    // From column 40 only 64 - 40 = 24 of the 30 columns exist, while rows 20 to 31 just fit, so
    // the height stays 12.
    expect_part_at(20, 30, 40, 20, 24, 12, "BlitPart(40, 20, 30, 12)");
}

TEST_F(SpriteTest, AlphaKeepsTheLowEightBits) {
    save_rgb_bmp(dir.file("white.bmp"), 8, 8, [](int, int) { return Rgb{255, 255, 255}; });
    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "white.bmp", false, false), 0);
    // The expected alpha is the value modulo 256: 300 - 256 = 44, 640 - 512 = 128, and -1 has its
    // low eight bits all set, giving 255.
    struct Case {
        int value, alpha;
    } cases[] = {{300, 44}, {44, 44}, {255, 255}, {256, 0}, {511, 255}, {-1, 255}, {128 + 512, 128}};
    for (const Case &c : cases) {
        // Black rather than the fixture's blue, so that the red read back depends on the alpha
        // alone.
        fill_rgb(screen, 0, 0, 0);
        s.Alpha(c.value);
        EXPECT_TRUE(s.image->flags & SDL_SRCALPHA) << c.value;
        EXPECT_EQ(s.image->format->alpha, c.alpha) << c.value;
        s.Blit();
        // White over black at surface alpha a comes out close to a.
        EXPECT_NEAR(pixel_rgb(screen, 3, 3).r, c.alpha, 2) << c.value;
    }
}

TEST_F(SpriteTest, PalettisedPicturesGetTheTopLeftColourAsKey) {
    const std::vector<Rgb> palette = {{10, 200, 30}, {250, 250, 0}, {200, 0, 200}};
    // The rows pair the two load flags to show that color_key alone decides the keying: with alpha
    // set, index 2 is keyed in one row and opaque in the other.
    struct Case {
        int top_left;  // palette index of the top-left pixel
        bool color_key, alpha;
        bool keyed;
    } cases[] = {
        {0, true, false, true}, {1, true, false, true}, {0, false, false, false},
        {2, true, true, true},  {2, false, true, false},
    };
    for (const Case &c : cases) {
        // Column 0 holds the top-left index, the other columns alternate.
        save_palettised_bmp(dir.file("pal.bmp"), 6, 4, palette, [&](int x, int y) {
            if (x == 0) return c.top_left;
            // The cycle brings the top-left index back inside the picture as well, so a key that
            // cleared just the first column would be noticed.
            return (x + y) % 3;
        });
        fill_rgb(screen, 0, 0, 255);
        // A new sprite per case, so no colour key can carry over from the picture before.
        sprite s;
        ASSERT_EQ(s.Load(dir.path().c_str(), "pal.bmp", c.color_key, c.alpha), 0);
        s.x = 40;
        s.y = 60;
        s.Blit();
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++) {
                // Repeats the rule the file was written with; the two must change together.
                int index = x == 0 ? c.top_left : (x + y) % 3;
                Rgb expected = c.keyed && index == c.top_left ? blue : palette[index];
                EXPECT_EQ(pixel_rgb(screen, 40 + x, 60 + y), expected)
                    << "top-left " << c.top_left << " key " << c.color_key << " alpha " << c.alpha << " at "
                    << x << ", " << y;
            }
    }
}

TEST_F(SpriteTest, PicturesWithoutAPaletteStayOpaque) {
    // The length is passed because the data contains zero bytes, at which a plain C string would
    // end.
    dir.write("tiny.jpg", std::string(reinterpret_cast<const char *>(tiny_jpeg), sizeof tiny_jpeg));
    // The first column differs from the rest, so if its colour were taken as a key, the corner
    // would show the blue background.
    save_rgb_bmp(dir.file("true.bmp"), 4, 4, [](int x, int) { return x == 0 ? Rgb{9, 9, 9} : Rgb{90, 90, 90}; });
    for (const char *name : {"tiny.jpg", "true.bmp"}) {
        for (bool alpha : {false, true}) {
            fill_rgb(screen, 0, 0, 255);
            sprite s;
            // The key is asked for in every round; a picture without a palette must ignore the
            // request.
            ASSERT_EQ(s.Load(dir.path().c_str(), name, true, alpha), 0) << name;
            EXPECT_FALSE(s.image->flags & SDL_SRCCOLORKEY) << name;
            s.Blit();
            Rgb corner = pixel_rgb(screen, 0, 0);
            EXPECT_NE(corner, blue) << name << " alpha " << alpha;
            if (std::string(name) == "tiny.jpg") {
                // JPEG is lossy, so its colours are compared with a margin, while the BMP below
                // must match exactly.
                EXPECT_NEAR(corner.r, 200, 6) << name;
                EXPECT_NEAR(corner.g, 40, 6) << name;
            } else {
                EXPECT_EQ(corner, (Rgb{9, 9, 9})) << name;
            }
        }
    }
}

TEST_F(SpriteTest, ReloadingReplacesThePictureAndTheFrameSize) {
    save_coordinate_bmp(dir.file("small.bmp"), 10, 6);
    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    // Changed on purpose, so that the checks below show Load putting the new picture's size in
    // place of a custom frame.
    s.frame_w = 16;
    s.frame_h = 16;
    s.x = 7;
    s.y = 9;
    ASSERT_EQ(s.Load(dir.path().c_str(), "small.bmp", false, false), 0);
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.height, 6);
    EXPECT_EQ(s.frame_w, 10.0f);
    EXPECT_EQ(s.frame_h, 6.0f);
    // The position belongs to the sprite and not to the picture, so a reload leaves it alone.
    EXPECT_EQ(s.x, 7.0f);
    s.Blit();
    expect_part_at(7, 9, 0, 0, 10, 6, "reloaded");
}

TEST_F(SpriteTest, AFailedLoadReportsAndKeepsTheOldPicture) {
    dir.write("broken.png", "not a picture");
    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    SDL_Surface *old = s.image;
    for (const char *name : {"missing.png", "broken.png"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(s.Load(dir.path().c_str(), name, true, false), -1) << name;
        std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 can match only at the start, so the message must begin with this
        // text and nothing may be printed before it.
        EXPECT_EQ(err.rfind(std::string("Couldn't load ") + name + ": ", 0), 0u) << err;
        EXPECT_EQ(err.back(), '\n') << err;
        // The same pointer, not just an equal picture: a failed load must not free or replace the
        // surface.
        EXPECT_EQ(s.image, old) << name;
        EXPECT_EQ(s.width, 64) << name;
    }
}

// A compact picture is let go when another is made and the frame has not
// drawn it, or when no picture drew it for idle_pictures; drawn again it is
// made from its kept file with the same pixels, surface alpha and version.
TEST_F(SpriteTest, CompactPicturesAreLetGoAndMadeAgainTheSame) {
    const std::vector<Rgb> palette = {{10, 200, 30}, {250, 250, 0}};
    save_palettised_bmp(dir.file("pal.bmp"), 6, 4, palette, [](int x, int y) { return (x + y) % 2; });
    dir.write("broken.png", "not a picture");
    sprite a(sprite::Keeping::compact), b(sprite::Keeping::compact);
    ASSERT_EQ(a.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    // A copy of the pixels, since the surface itself will be freed before the comparison.
    const std::vector<Uint8> first = surface_bytes(a.image);
    const unsigned version = a.version;
    a.Alpha(77);
    let_go_idle_pictures();  // the picture is shown; the next one draws nothing of a

    // Making this picture triggers the release of a, which has not been drawn since the last
    // let_go_idle_pictures call.
    ASSERT_EQ(b.Load(dir.path().c_str(), "pal.bmp", true, false), 0);
    EXPECT_EQ(a.image, nullptr) << "a picture the frame did not draw is let go when another is made";
    // A null image does not mean an empty sprite: loaded() and the size still answer while the
    // surface is gone. Code that needs the surface must go through a draw or surface(), which make
    // it again.
    EXPECT_TRUE(a.loaded());
    EXPECT_EQ(a.width, 64);
    // The counter is global, so the test compares it with its value here instead of with a fixed
    // number.
    const unsigned long made = pictures_made_again;
    a.x = 3;
    a.y = 5;
    a.Blit();
    ASSERT_NE(a.image, nullptr);
    EXPECT_EQ(pictures_made_again, made + 1);
    EXPECT_EQ(surface_bytes(a.image), first);
    // The surface alpha set before the release is not in the picture file, so the sprite has to
    // put it back on the new surface.
    EXPECT_TRUE(a.image->flags & SDL_SRCALPHA);
    EXPECT_EQ(a.image->format->alpha, 77);
    EXPECT_EQ(a.version, version) << "the same picture: drawings kept from it stay good";
    EXPECT_EQ(b.image, nullptr) << "loaded, never drawn, and another made";
    // Drawn in this frame, b made again leaves a alone.
    b.Blit();
    EXPECT_NE(a.image, nullptr);
    EXPECT_NE(b.image, nullptr);
    // At (1, 0) the index is (1 + 0) % 2 = 1, the second palette colour. Index 0 is the key and
    // would let the background through. The other sprite starts at row 5, below this one's four
    // rows, so they do not overlap.
    EXPECT_EQ(pixel_rgb(screen, 1, 0), (Rgb{250, 250, 0}));

    // Exactly idle_pictures calls still leave both surfaces in place; the one call after the loop
    // passes the limit.
    for (unsigned long i = 0; i < idle_pictures; i++) let_go_idle_pictures();
    EXPECT_NE(a.image, nullptr) << "drawn " << idle_pictures << " pictures ago";
    let_go_idle_pictures();
    EXPECT_EQ(a.image, nullptr);
    EXPECT_EQ(b.image, nullptr);

    // A load that fails keeps the old picture's file.
    testing::internal::CaptureStderr();
    EXPECT_EQ(a.Load(dir.path().c_str(), "broken.png", false, false), -1);
    testing::internal::GetCapturedStderr();
    // The surface was gone before the failed load, so surface() has to make it from the kept file
    // of sheet.bmp, which the failure must not have replaced.
    ASSERT_NE(a.surface(), nullptr);
    EXPECT_EQ(surface_bytes(a.image), first);
    // After a failure, file holds the name last asked for while the pixels are still the old
    // picture's, so it cannot tell which picture the sprite holds.
    EXPECT_EQ(a.file, "broken.png");
}

TEST_F(SpriteTest, WithoutCompactPicturesEveryPictureStaysMade) {
    keep_pictures_compact = false;
    sprite a(sprite::Keeping::compact), b(sprite::Keeping::compact);
    ASSERT_EQ(a.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    ASSERT_EQ(b.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    // With <= this makes idle_pictures + 1 calls, the number that releases undrawn compact
    // pictures when the switch is on.
    for (unsigned long i = 0; i <= idle_pictures; i++) let_go_idle_pictures();
    EXPECT_NE(a.image, nullptr);
    EXPECT_NE(b.image, nullptr);
    // Turned back on before the last sprite is tried, so that its picture stays because of its own
    // keeping mode and not because of the switch. The switch is global, so later tests depend on
    // this too.
    keep_pictures_compact = true;
    sprite plain;
    ASSERT_EQ(plain.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    for (unsigned long i = 0; i <= idle_pictures; i++) let_go_idle_pictures();
    EXPECT_NE(plain.image, nullptr) << "a sprite not kept compact keeps its picture";
}

// No path length is too long for a loose picture (a deep game folder).
TEST_F(SpriteTest, APictureOfAnyPathLengthLoads) {
    for (size_t length : {255, 256, 1000, 4000}) {
        // "p.bmp" takes the other 5 characters, so the full path has the stated length. With its
        // ending zero, a path of 255 just fits a 256-byte buffer and one of 256 does not.
        const std::string folder = dir.folder_of_length(length - 5);
        save_coordinate_bmp(folder + "p.bmp", 4, 4);
        sprite s;
        EXPECT_EQ(s.Load(folder.c_str(), "p.bmp", false, false), 0) << length;
        EXPECT_NE(s.image, nullptr) << length;
    }
}

TEST_F(SpriteTest, ASpriteWithoutAPictureReportsEveryDraw) {
    sprite s;
    // Normally set by Load; given here so that the missing picture is what ChooseBlit has to
    // complain about.
    s.frame_w = 16;
    s.frame_h = 16;
    struct Case {
        std::function<void()> draw;
        const char *message;
    } cases[] = {
        {[&] { s.Blit(); }, "Blit error: sprite::Blit()\n"},
        {[&] { s.ChooseBlit(2); }, "Blit error: sprite::ChooseBlit(int number)\n"},
        {[&] { s.BlitPart(0, 0, 4, 4); }, "Blit error: sprite::BlitPart(int x, int y, int x1, int y1)\n"},
        {[&] { s.Alpha(100); }, "Alpha error: sprite::Alpha(int value)"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        c.draw();
        // The whole captured text is compared, so the wording and the line ends are part of what
        // is fixed here.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    EXPECT_TRUE(screen_is(blue));
}

TEST_F(SpriteTest, PicturesComeFromThePackWhenItListsEntries) {
    save_coordinate_bmp(dir.file("in_pack.bmp"), 12, 8);
    std::string bytes = read_file(dir.file("in_pack.bmp"));
    ASSERT_FALSE(bytes.empty());
    // With the loose copy gone, a successful load can only have come from the pack.
    std::remove(dir.file("in_pack.bmp").c_str());
    dir.write("gfx.pak", "HEADER" + bytes);
    // Each row is a name, an offset and a size. The picture starts at 6, after the six letters of
    // HEADER. The lying entry is one byte longer than what is left in the .pak, and last.bmp
    // covers just the header text. The end row closes the list and is not counted, hence a count
    // of 3.
    dir.write("gfx.def", "in_pack.bmp 6 " + std::to_string(bytes.size()) + "\nlying.bmp 6 " +
                             std::to_string(bytes.size() + 1) + "\nlast.bmp 0 6\nend 0 0\n");
    ReadPackIndex(gfx, dir.path().c_str(), "gfx.pak", "gfx.def");
    ASSERT_EQ(gfx.count, 3);

    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "in_pack.bmp", false, false), 0);
    EXPECT_EQ(s.width, 12);
    s.x = 1;
    s.y = 2;
    s.Blit();
    expect_part_at(1, 2, 0, 0, 12, 8, "from the pack");

    // An entry that runs past the end of the .pak is refused, not decoded.
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.Load(dir.path().c_str(), "lying.bmp", false, false), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Couldn't load lying.bmp: "), std::string::npos) << err;
    EXPECT_NE(err.find(dir.file("gfx.pak")), std::string::npos) << err;
    EXPECT_EQ(s.width, 12);

    // A name the pack does not hold gets the last entry, which is no picture.
    testing::internal::CaptureStderr();
    // sheet.bmp does exist as a loose file in this folder; once the index lists entries, loose
    // files are not tried.
    EXPECT_EQ(s.Load(dir.path().c_str(), "sheet.bmp", false, false), -1);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Couldn't load sheet.bmp: ", 0), 0u) << err;
}

TEST_F(SpriteTest, AnIndexOfOnlyTheEndRowReadsLooseFiles) {
    dir.write("gfx.def", "end 0 0\n");
    // No gfx.pak is written here: an index with nothing but the end row gives a count of 0, which
    // means loose files.
    ReadPackIndex(gfx, dir.path().c_str(), "gfx.pak", "gfx.def");
    ASSERT_EQ(gfx.count, 0);
    sprite s;
    ASSERT_EQ(s.Load(dir.path().c_str(), "sheet.bmp", false, false), 0);
    EXPECT_EQ(s.width, 64);
}

// Reads one entry of the game's own media into a string, or an empty string if ReadEntry returns
// null. It uses a pack of its own, so the global gfx keeps its state. The buffer from ReadEntry
// belongs to the caller and is freed once copied.
std::string built_entry(const char *pak, const char *def, const char *name) {
    auto pack = std::make_unique<ResourcePack>();
    ReadPackIndex(*pack, ORCHARDIA_MEDIA, pak, def);
    int size = 0;
    unsigned char *bytes = ReadEntry(*pack, name, &size);
    std::string s = bytes ? std::string(reinterpret_cast<char *>(bytes), size) : std::string();
    std::free(bytes);
    return s;
}

// Returns a copy of s with a little-endian number written over the bytes from at on; the argument
// is taken by value, so the caller's string stays intact. The field must lie inside s. For
// example, 100000 in 4 bytes is written as A0 86 01 00.
std::string with_le(std::string s, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

// A pack entry that points at the wrong bytes, or a damaged picture file, must
// not reach SDL_image's other decoders or a BMP header it would overrun on.
TEST_F(VideoTest, OnlyPngJpegAndWellFormedBmpDataReachesThePictureDecoders) {
    const std::string png = built_entry("gfx.pak", "gfx.def", "part.png");
    const std::string bmp = built_entry("gfx.pak", "gfx.def", "part2.bmp");
    const std::string jpg = built_entry("gfx.pak", "gfx.def", "back6.jpg");
    ASSERT_EQ(png.compare(1, 3, "PNG"), 0);
    ASSERT_EQ(bmp.compare(0, 2, "BM"), 0);
    // Writing 8 into the bit-count field must change nothing. The cases with a mismatched coding
    // rely on the picture having 8 bits.
    ASSERT_EQ(with_le(bmp, 28, 8, 2), bmp) << "the test expects an 8-bit BMP";
    // The patched offsets are fields of a BMP with a 40-byte header: 10 is where the pixels start,
    // 18 the width, 22 the height, 28 the bits per pixel, 30 the coding and 46 the number of
    // palette colours. The headers with zero bytes inside are built with an explicit length, or
    // they would be cut at the first zero.
    const struct {
        const char *what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"PNG", png, true},
        {"JPEG", jpg, true},
        {"BMP", bmp, true},
        {"PCX header", std::string("\x0a\x05\x01\x08", 4) + junk(300, 5), false},
        {"GIF header", "GIF89a" + junk(300, 6), false},
        {"XCF header", std::string("gimp xcf file\0", 14) + junk(300, 7), false},
        {"an entry that starts inside a PNG", png.substr(16), false},
        {"junk", junk(2000, 8), false},
        {"empty", "", false},
        {"BMP with 1000 palette colours", with_le(bmp, 46, 1000, 4), false},
        {"BMP 100000 rows high", with_le(bmp, 22, 100000, 4), false},
        {"BMP 0 wide", with_le(bmp, 18, 0, 4), false},
        {"BMP of 7 bits", with_le(bmp, 28, 7, 2), false},
        {"BMP coded RLE4 with 8 bits", with_le(bmp, 30, 2, 4), false},
        {"BMP coded as JPEG", with_le(bmp, 30, 4, 4), false},
        {"BMP with its last row cut", bmp.substr(0, bmp.size() - 3), false},
        {"BMP with pixels past the end", with_le(bmp, 10, 0x7ffffff0u, 4), false},
    };
    ScratchDir dir;
    for (const auto &c : cases) {
        for (bool from_pack : {true, false}) {
            std::string where = std::string(c.what) + (from_pack ? " from the pack" : " as a loose file");
            if (from_pack) {
                dir.write("p.pak", c.bytes);
                // One entry covers the whole .pak. The name is pic.png for every kind of data, so
                // the contents and not the extension must decide what is decoded.
                dir.write("p.def", "pic.png 0 " + std::to_string(c.bytes.size()) + "\nend 0 0\n");
                ReadPackIndex(gfx, dir.path().c_str(), "p.pak", "p.def");
            } else {
                // The pack round ran just before and left its index filled; without this the loose
                // file would never be read.
                gfx.count = 0;
                dir.write("pic.png", c.bytes);
            }
            sprite picture;
            testing::internal::CaptureStderr();
            int result = picture.Load(dir.path().c_str(), "pic.png", false, false);
            std::string message = testing::internal::GetCapturedStderr();
            EXPECT_EQ(result, c.loads ? 0 : -1) << where << ": " << message;
            if (!c.loads) {
                EXPECT_NE(message.find("Couldn't load pic.png"), std::string::npos) << where << ": " << message;
            }
        }
    }
    // This test uses the plain video fixture, which lacks the reset in SpriteTest, so it clears
    // the index itself.
    gfx.count = 0;
}

// Lowest byte first, the order BMP fields use; higher bytes that do not fit are dropped. A height
// of -2 cast to unsigned becomes FE FF FF FF, which a reader takes as -2 again.
std::string le(uint32_t value, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; i++) s += static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

// Palette entry i is (40 i, 0, 255 - 40 i): blue-ish for 0, red-ish for 4.
std::string palette(int colours, int entry_size) {
    std::string s;
    for (int i = 0; i < colours; i++) {
        // From entry 7 on, 40 * i passes 255 and the cast keeps the low byte. That does no harm
        // here, as the paletted pictures use colours 0 and 4.
        s += static_cast<char>(255 - 40 * i);  // blue
        s += '\0';                              // green
        s += static_cast<char>(40 * i);        // red
        if (entry_size == 4) s += '\0';
    }
    return s;
}

// A BMP with a 40-byte Windows header; `height` negative is top-down.
std::string windows_bmp(int width, int height, int bits, int coding, int colours, const std::string &pixels) {
    const std::string pal = palette(colours, 4);
    // The pixels follow the 14-byte file header, the 40-byte picture header and the palette: with
    // 5 colours of 4 bytes they start at 74.
    const uint32_t at = 14 + 40 + static_cast<uint32_t>(pal.size());
    std::string s = "BM" + le(at + static_cast<uint32_t>(pixels.size()), 4) + le(0, 4) + le(at, 4);
    s += le(40, 4) + le(static_cast<uint32_t>(width), 4) + le(static_cast<uint32_t>(height), 4) + le(1, 2) +
         le(bits, 2) + le(coding, 4) + le(static_cast<uint32_t>(pixels.size()), 4) + le(2835, 4) + le(2835, 4) +
         le(colours, 4) + le(0, 4);
    return s + pal + pixels;
}

// A BMP with the 12-byte OS/2 header: 16-bit sizes, three-byte palette entries.
std::string os2_bmp(int width, int height, int bits, const std::string &pixels) {
    // This header has no field for the number of colours, so the palette must be full: 8 bits need
    // 256 entries of 3 bytes, and the pixels start at 14 + 12 + 768 = 794. With more than 8 bits
    // there is no palette.
    const std::string pal = bits <= 8 ? palette(1 << bits, 3) : "";
    const uint32_t at = 14 + 12 + static_cast<uint32_t>(pal.size());
    std::string s = "BM" + le(at + static_cast<uint32_t>(pixels.size()), 4) + le(0, 4) + le(at, 4);
    s += le(12, 4) + le(width, 2) + le(height, 2) + le(1, 2) + le(bits, 2);
    return s + pal + pixels;
}

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// Run-length coded and OS/2 BMPs load when their header is consistent, with
// the right pixels; damaged ones still fail with the file's name. Every
// picture is 4 x 2: the top row colour 0, the bottom row colour 4 (rows are
// stored bottom-up), except the top-down one.
TEST_F(VideoTest, RunLengthCodedAndOs2BmpsLoadWhenTheirHeaderIsConsistent) {
    // RLE8: a run of 4 of colour 4, end of line, a run of 4 of colour 0, end of picture.
    const std::string rle8 = bytes({4, 4, 0, 0, 4, 0, 0, 1});
    // RLE4: runs of four nibbles, each byte holding two colour indexes.
    const std::string rle4 = bytes({4, 0x44, 0, 0, 4, 0x00, 0, 1});
    // RLE8 in absolute mode (0, count, the bytes, padded to a whole word).
    const std::string rle8_absolute = bytes({0, 4, 4, 4, 4, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1});
    const std::string plain8 = bytes({4, 4, 4, 4, 0, 0, 0, 0});
    const std::string plain24 = std::string(12, '\x80') + std::string(12, '\xff');  // grey below, white on top
    // Palette entries 0 and 4 worked out: 40 * 4 = 160 red and 255 - 160 = 95 blue.
    const Rgb top = {0, 0, 255}, bottom = {160, 0, 95};
    // The refused files each break one rule: RLE8 needs 8 bits and RLE4 needs 4, coded rows must
    // be stored bottom-up, and a palette may not exceed 256 or 16 colours. Five colours are enough
    // for the short palette, as the highest index used is 4. The cut OS/2 header keeps 24 of the
    // 26 bytes that both headers take. Refused cases leave their colours empty, since they are
    // never compared.
    const struct {
        const char *what;
        std::string bytes;
        bool loads;
        Rgb top, bottom;
    } cases[] = {
        {"RLE8", windows_bmp(4, 2, 8, 1, 256, rle8), true, top, bottom},
        {"RLE8 with a short palette", windows_bmp(4, 2, 8, 1, 5, rle8), true, top, bottom},
        {"RLE8 in absolute mode", windows_bmp(4, 2, 8, 1, 16, rle8_absolute), true, top, bottom},
        {"RLE4", windows_bmp(4, 2, 4, 2, 16, rle4), true, top, bottom},
        {"OS/2 header, 8 bits", os2_bmp(4, 2, 8, plain8), true, top, bottom},
        {"OS/2 header, 24 bits", os2_bmp(4, 2, 24, plain24), true, {255, 255, 255}, {128, 128, 128}},
        {"RLE8 with 4 bits", windows_bmp(4, 2, 4, 1, 16, rle8), false, {}, {}},
        {"RLE4 with 8 bits", windows_bmp(4, 2, 8, 2, 16, rle4), false, {}, {}},
        {"RLE8 top-down", windows_bmp(4, -2, 8, 1, 16, rle8), false, {}, {}},
        {"RLE8 with 300 colours", windows_bmp(4, 2, 8, 1, 300, rle8), false, {}, {}},
        {"RLE4 with 17 colours", windows_bmp(4, 2, 4, 2, 17, rle4), false, {}, {}},
        {"RLE8 with its pixels past the end", with_le(windows_bmp(4, 2, 8, 1, 16, rle8), 10, 5000, 4), false, {}, {}},
        {"RLE8 cut before its end", windows_bmp(4, 2, 8, 1, 16, rle8.substr(0, 5)), false, {}, {}},
        {"RLE8 0 wide", windows_bmp(0, 2, 8, 1, 16, rle8), false, {}, {}},
        {"OS/2 header, 16 bits", os2_bmp(4, 2, 16, plain8 + plain8), false, {}, {}},
        {"OS/2 header, 0 high", os2_bmp(4, 0, 8, plain8), false, {}, {}},
        {"OS/2 header with its last row cut", os2_bmp(4, 2, 8, plain8.substr(0, 6)), false, {}, {}},
        {"OS/2 header cut", os2_bmp(4, 2, 8, plain8).substr(0, 24), false, {}, {}},
    };
    ScratchDir dir;
    gfx.count = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("pic.bmp", c.bytes);
        sprite picture;
        testing::internal::CaptureStderr();
        int result = picture.Load(dir.path().c_str(), "pic.bmp", false, false);
        std::string message = testing::internal::GetCapturedStderr();
        ASSERT_EQ(result, c.loads ? 0 : -1) << message;
        if (!c.loads) {
            EXPECT_NE(message.find("Couldn't load pic.bmp"), std::string::npos) << message;
            // After a refusal there is no picture whose size or pixels could be checked.
            continue;
        }
        ASSERT_EQ(picture.width, 4);
        ASSERT_EQ(picture.height, 2);
        for (int x = 0; x < 4; x++) {
            // Read from the loaded surface itself, not from the screen, so drawing plays no part.
            // Row 0 is the top here although the file stores the bottom row first.
            EXPECT_EQ(pixel_rgb(picture.image, x, 0), c.top) << "top row, x " << x;
            EXPECT_EQ(pixel_rgb(picture.image, x, 1), c.bottom) << "bottom row, x " << x;
        }
    }
}

}  // namespace
