// The picture on the display: the scale and zoom chosen for a desktop, the
// picture's place, the zoomed copy, the mouse mapped back onto the picture,
// the window's title, the game run headless at every scale, and the scale
// changed while the game runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/settings.h"
#include "app/loop.h"
#include "app/rescale.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/player.h"
#include "res/assets.h"
#include "screens/controls.h"
#include "screens/game_end.h"
#include "screens/rules.h"
#include "gfx/present.h"
#include "gfx/video.h"
#include "tests/support/event_queue.h"
#include "tests/support/game_runner.h"
#include "tests/support/level_files.h"
#include "tests/support/script_text.h"
#include "tests/support/video_fixture.h"

namespace {

// ---- scale and zoom for a desktop -----------------------------------------

TEST(DisplayFit, LargestSharpPictureForTheArea) {
    struct Case {
        const char *what;
        int area_w, area_h;
        unsigned scales;
        int scale, zoom;
    };
    const Case cases[] = {
        // A window: the desktop's height less the room for a title bar and a panel.
        {"1366 x 768 window", 1366, 768 - window_room, 0x1e, 2, 1},
        {"1920 x 1080 window", 1920, 1080 - window_room, 0x1e, 3, 1},
        {"2560 x 1440 window", 2560, 1440 - window_room, 0x1e, 4, 1},
        {"1280 x 1024 window", 1280, 1024 - window_room, 0x1e, 2, 1},
        {"800 x 600 window", 800, 600 - window_room, 0x1e, 1, 1},
        {"3840 x 2160 window: scale 3 twice beats scale 4", 3840, 2160 - window_room, 0x1e, 3, 2},
        // Full screen: the whole desktop.
        {"1920 x 1080 full", 1920, 1080, 0x1e, 3, 1},
        {"1280 x 1024 full", 1280, 1024, 0x1e, 3, 1},
        {"3840 x 2160 full", 3840, 2160, 0x1e, 3, 2},
        {"a wide, low desktop goes by the height", 3000, 700, 0x1e, 2, 1},
        {"a narrow, tall one by the width", 500, 3000, 0x1e, 2, 1},
        // Equal sizes go to the higher scale; missing scales are passed over.
        {"scale 4 over 2 x 2 and 1 x 4", 1000, 1300, 0x1e, 4, 1},
        {"without scale 3", 1920, 1080, 0x16, 1, 3},
        {"nothing fits", 200, 300, 0x1e, 0, 1},
    };
    for (const Case &c : cases) {
        const Fit f = best_fit(240, 320, c.area_w, c.area_h, c.scales);
        EXPECT_EQ(f.scale, c.scale) << c.what;
        EXPECT_EQ(f.zoom, c.zoom) << c.what;
    }
}

TEST(DisplayFit, PictureCentredAtTheLargestWholeZoom) {
    struct Case {
        int pic_w, pic_h, area_w, area_h;
        int x, y, w, h, zoom;
    };
    const Case cases[] = {
        {720, 960, 1920, 1080, 600, 60, 720, 960, 1},
        {720, 960, 3840, 2160, 1200, 120, 1440, 1920, 2},
        {480, 640, 1600, 1000, 560, 180, 480, 640, 1},
        {480, 640, 1500, 1400, 270, 60, 960, 1280, 2},
        {480, 640, 480, 640, 0, 0, 480, 640, 1},
        // Smaller than the picture: shrunk whole, its shape kept, centred.
        {480, 640, 400, 500, 12, 0, 375, 500, 1},
        {720, 960, 480, 640, 0, 0, 480, 640, 1},
        {480, 640, 300, 800, 0, 200, 300, 400, 1},
    };
    for (const Case &c : cases) {
        const Placement p = place_picture(c.pic_w, c.pic_h, c.area_w, c.area_h);
        const std::string what = std::to_string(c.area_w) + "x" + std::to_string(c.area_h);
        EXPECT_EQ(p.zoom, c.zoom) << what;
        EXPECT_EQ(p.x, c.x) << what;
        EXPECT_EQ(p.y, c.y) << what;
        EXPECT_EQ(p.w, c.w) << what;
        EXPECT_EQ(p.h, c.h) << what;
    }
}

// ---- the copy onto the display ----------------------------------------------

SDL_Surface *surface(int w, int h, int bpp) {
    if (bpp == 16) return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xf800, 0x07e0, 0x001f, 0);
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0x00ff00, 0x0000ff, 0);
}

TEST(DisplayCopy, EveryPixelRepeatedZoomTimesAndBlackAround) {
    for (int bpp : {16, 32}) {
        SDL_Surface *picture = surface(5, 4, bpp);
        SDL_Surface *display = surface(17, 13, bpp);
        ASSERT_TRUE(picture && display);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 5; x++) fill_rect_rgb(picture, x, y, 1, 1, 40 * x + 8, 60 * y + 8, 200);
        for (bool clear : {true, false}) {
            fill_rgb(display, 250, 0, 0);  // what was on the display before
            const Rgb before = pixel_rgb(display, 0, 0);
            const Placement at = place_picture(5, 4, 17, 13);
            ASSERT_EQ(at.zoom, 3);
            ASSERT_TRUE(present_picture(picture, display, at, clear));
            // The black around is painted only when asked.
            const Rgb around = clear ? Rgb{0, 0, 0} : before;
            for (int y = 0; y < 13; y++)
                for (int x = 0; x < 17; x++) {
                    int px, py;
                    const Rgb want = display_to_picture(at, 5, 4, x, y, &px, &py) ? pixel_rgb(picture, px, py)
                                                                                  : around;
                    ASSERT_EQ(pixel_rgb(display, x, y), want) << bpp << " bpp, " << x << "," << y;
                }
        }
        // The picture larger than the display: shrunk whole, each display
        // pixel the picture pixel under it, black beside it.
        SDL_Surface *small = surface(3, 2, bpp);
        const Placement at = place_picture(5, 4, 3, 2);
        ASSERT_EQ(std::make_pair(at.w, at.h), std::make_pair(2, 2));
        ASSERT_TRUE(present_picture(picture, small, at, true));
        EXPECT_EQ(pixel_rgb(small, 0, 0), pixel_rgb(picture, 0, 0));
        EXPECT_EQ(pixel_rgb(small, 1, 1), pixel_rgb(picture, 2, 2));
        EXPECT_EQ(pixel_rgb(small, 2, 1), (Rgb{0, 0, 0}));
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) {
                int px, py;
                const Rgb want =
                    display_to_picture(at, 5, 4, x, y, &px, &py) ? pixel_rgb(picture, px, py) : Rgb{0, 0, 0};
                EXPECT_EQ(pixel_rgb(small, x, y), want) << "the mouse maps onto the pixel shown, " << x << "," << y;
            }
        // Surfaces of two formats are refused, not copied wrong.
        SDL_Surface *other = surface(17, 13, bpp == 16 ? 32 : 16);
        EXPECT_FALSE(present_picture(picture, other, place_picture(5, 4, 17, 13), true));
        for (SDL_Surface *s : {picture, display, small, other}) SDL_FreeSurface(s);
    }
}

// The copy of what changed leaves the display as a whole copy does, and the
// rectangles it hands on hold every pixel that changed; given the spans that
// may differ, every pixel of them.
TEST(DisplayCopy, ChangedPartsOnlyLeaveTheWholeCopysPixels) {
    std::mt19937 random(7);
    auto bytes_of = [](SDL_Surface *s, int x, int y) {
        return static_cast<Uint8 *>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    };
    auto scribble = [&](SDL_Surface *s, int x, int y, int w, int h) {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                for (int k = 0; k < s->format->BytesPerPixel; k++) bytes_of(s, i, j)[k] = random() & 0xff;
    };
    for (int bpp : {16, 32}) {
        // Picture widths around the 64-byte blocks the rows are compared in.
        for (int pic_w : {1, 15, 16, 17, 37, 240}) {
            const int pic_h = 23, disp_w = pic_w + 9, disp_h = pic_h + 5;
            SDL_Surface *picture = surface(pic_w, pic_h, bpp);
            SDL_Surface *display = surface(disp_w, disp_h, bpp);
            SDL_Surface *whole = surface(disp_w, disp_h, bpp);
            ASSERT_TRUE(picture && display && whole);
            scribble(picture, 0, 0, pic_w, pic_h);
            Placement at = place_picture(pic_w, pic_h, pic_w, pic_h);
            at.x = 4;  // off the display's corner, as full screen places it
            at.y = 3;
            ASSERT_TRUE(present_picture(picture, display, at, true));
            for (int round = 0; round < 60; round++) {
                // A few spots changed: single bytes (the fourth of a pixel too), whole rows, blocks.
                const int spots = round % 7;
                // Where they are, a span a row, for the odd rounds, which
                // hand present_changes the spans that may differ.
                std::vector<int> spans(static_cast<size_t>(pic_h) * 2, 0);
                auto spot = [&](int x, int y, int w, int h) {
                    for (int j = y; j < y + h; j++) {
                        int &x0 = spans[2 * j], &x1 = spans[2 * j + 1];
                        if (x1 <= x0) {
                            x0 = x;
                            x1 = x + w;
                        } else {
                            x0 = std::min(x0, x);
                            x1 = std::max(x1, x + w);
                        }
                    }
                };
                for (int k = 0; k < spots; k++) {
                    const int x = static_cast<int>(random() % pic_w), y = static_cast<int>(random() % pic_h);
                    const int w = 1 + static_cast<int>(random() % (pic_w - x));
                    int h = 1 + static_cast<int>(random() % 4);
                    if (y + h > pic_h) h = pic_h - y;
                    if (k % 3 == 0) {
                        bytes_of(picture, x, y)[random() % picture->format->BytesPerPixel] ^= 0x80;
                        spot(x, y, 1, 1);
                    } else {
                        scribble(picture, x, y, w, h);
                        spot(x, y, w, h);
                    }
                }
                // Wider than the changes, or a span over a row that did not change.
                for (int j = 0; j < pic_h; j++) {
                    int &x0 = spans[2 * j], &x1 = spans[2 * j + 1];
                    if (x1 > x0) {
                        x0 = std::max(0, x0 - static_cast<int>(random() % 3));
                        x1 = std::min(pic_w, x1 + static_cast<int>(random() % 3));
                    } else if (random() % 4 == 0) {
                        x0 = static_cast<int>(random() % pic_w);
                        x1 = x0 + 1 + static_cast<int>(random() % (pic_w - x0));
                    }
                }
                const bool with_spans = round % 2 == 1;
                SDL_Rect cover = {0, 0, static_cast<Uint16>(disp_w), static_cast<Uint16>(disp_h)};
                SDL_BlitSurface(display, nullptr, whole, &cover);
                ASSERT_TRUE(present_picture(picture, whole, at, false));
                SDL_Surface *before = surface(disp_w, disp_h, bpp);
                SDL_Rect all = {0, 0, 0, 0};
                SDL_BlitSurface(display, nullptr, before, &all);
                const int max_rects = 1 + round % 4;
                SDL_Rect rects[4], without[4];
                SDL_Surface *other = surface(disp_w, disp_h, bpp);
                SDL_BlitSurface(display, nullptr, other, &all);
                const int n_without = present_changes(picture, other, at, without, max_rects);
                SDL_FreeSurface(other);
                const int n =
                    present_changes(picture, display, at, rects, max_rects, with_spans ? spans.data() : nullptr);
                ASSERT_GE(n, 0);
                ASSERT_LE(n, max_rects);
                const std::string what = std::to_string(bpp) + " bpp, " + std::to_string(pic_w) + " wide, round " +
                                         std::to_string(round);
                auto in_rects = [&](int x, int y) {
                    for (int i = 0; i < n; i++)
                        if (x >= rects[i].x && x < rects[i].x + rects[i].w && y >= rects[i].y &&
                            y < rects[i].y + rects[i].h)
                            return true;
                    return false;
                };
                bool any_span = false;
                if (with_spans) {
                    // Copied without comparing: the rectangles take in the spans.
                    for (int j = 0; j < pic_h; j++)
                        for (int i = spans[2 * j]; i < spans[2 * j + 1]; i++) {
                            any_span = true;
                            ASSERT_TRUE(in_rects(at.x + i, at.y + j)) << what << ": span pixel " << i << "," << j;
                        }
                } else {
                    // Comparing every row gives the same rectangles as before.
                    ASSERT_EQ(n, n_without);
                    for (int i = 0; i < n; i++)
                        ASSERT_TRUE(rects[i].x == without[i].x && rects[i].y == without[i].y &&
                                    rects[i].w == without[i].w && rects[i].h == without[i].h)
                            << "rectangle " << i;
                }
                bool changed_any = false;
                for (int y = 0; y < disp_h; y++) {
                    const size_t row = static_cast<size_t>(disp_w) * display->format->BytesPerPixel;
                    ASSERT_EQ(std::memcmp(bytes_of(display, 0, y), bytes_of(whole, 0, y), row), 0)
                        << what << ", row " << y;
                    for (int x = 0; x < disp_w; x++) {
                        const int size = display->format->BytesPerPixel;
                        if (std::memcmp(bytes_of(before, x, y), bytes_of(display, x, y), size) == 0) continue;
                        changed_any = true;
                        ASSERT_TRUE(in_rects(x, y)) << what << ": " << x << "," << y << " changed outside the rectangles";
                    }
                }
                EXPECT_EQ(n > 0, with_spans ? any_span : changed_any) << what;
                for (int i = 0; i < n; i++) {
                    EXPECT_TRUE(rects[i].w > 0 && rects[i].h > 0) << what;
                    EXPECT_TRUE(rects[i].x >= at.x && rects[i].y >= at.y &&
                                rects[i].x + rects[i].w <= at.x + pic_w && rects[i].y + rects[i].h <= at.y + pic_h)
                        << what << ": a rectangle beyond the picture";
                }
                SDL_FreeSurface(before);
            }
            SDL_Rect one;
            EXPECT_EQ(present_changes(picture, display, at, &one, 1), 0) << "nothing changed since";
            // What it does not do, present_picture does.
            Placement zoomed = place_picture(pic_w, pic_h, disp_w * 3, disp_h * 3);
            SDL_Surface *big = surface(disp_w * 3, disp_h * 3, bpp);
            ASSERT_GT(zoomed.zoom, 1);
            EXPECT_EQ(present_changes(picture, big, zoomed, &one, 1), -1) << "zoomed";
            SDL_Surface *small = surface(pic_w, pic_h - 1, bpp);
            EXPECT_EQ(present_changes(picture, small, place_picture(pic_w, pic_h, pic_w, pic_h - 1), &one, 1), -1)
                << "shrunk";
            Placement beyond = at;
            beyond.x = disp_w - pic_w + 1;
            EXPECT_EQ(present_changes(picture, display, beyond, &one, 1), -1) << "not wholly on the display";
            SDL_Surface *other = surface(disp_w, disp_h, bpp == 16 ? 32 : 16);
            EXPECT_EQ(present_changes(picture, other, at, &one, 1), -1) << "another format";
            for (SDL_Surface *s : {picture, display, whole, big, small, other}) SDL_FreeSurface(s);
        }
    }
}

TEST(DisplayCopy, DisplayPointsMapOntoThePicture) {
    const Placement at = place_picture(240, 320, 1000, 700);  // zoom 2 at 260, 30
    ASSERT_EQ(at.zoom, 2);
    struct Case {
        int x, y;
        bool inside;
        int px, py;
    };
    const Case cases[] = {
        {260, 30, true, 0, 0},    {261, 31, true, 0, 0},     {262, 30, true, 1, 0},
        {739, 669, true, 239, 319}, {259, 30, false, 0, 0},  {260, 29, false, 0, 0},
        {740, 100, false, 0, 0},  {300, 670, false, 0, 0},   {0, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        int px = -1, py = -1;
        EXPECT_EQ(display_to_picture(at, 240, 320, c.x, c.y, &px, &py), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(std::make_pair(px, py), std::make_pair(c.px, c.py)) << c.x << "," << c.y;
        }
    }
}

// ---- the display of the game ------------------------------------------------

TEST(DisplayWindow, ResizedWindowShowsThePictureZoomedAndTheMouseFollows) {
    video_fullscreen = false;
    video_open("Orchardia", 240, 320);
    ASSERT_NE(screen, nullptr);
    fill_rgb(screen, 10, 20, 30);
    fill_rect_rgb(screen, 0, 0, 1, 1, 200, 100, 50);
    input_reset();

    poll_with(resize(600, 700));
    SDL_Surface *display = SDL_GetVideoSurface();
    ASSERT_EQ(display->w, 600);
    ASSERT_EQ(display->h, 700);
    EXPECT_EQ(screen->w, 240) << "the picture keeps the game's size";
    EXPECT_EQ(screen_width, 240);
    const Placement at = picture_placement();
    EXPECT_EQ(at.zoom, 2);
    EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(60, 30));
    const Rgb corner = pixel_rgb(screen, 0, 0), rest = pixel_rgb(screen, 1, 0);
    ASSERT_NE(corner, rest);
    EXPECT_EQ(pixel_rgb(display, 60, 30), corner);
    EXPECT_EQ(pixel_rgb(display, 61, 31), corner);
    EXPECT_EQ(pixel_rgb(display, 62, 30), rest);
    EXPECT_EQ(pixel_rgb(display, 59, 30), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel_rgb(display, 300, 699), (Rgb{0, 0, 0}));

    // A click lands on the picture pixel under it; one on the black touches nothing.
    poll_with(mouse(true, 60 + 2 * 100 + 1, 30 + 2 * 150));
    EXPECT_EQ(input.stylus_down, 1);
    EXPECT_EQ(std::make_pair(input.press_x, input.press_y), std::make_pair(100, 150));
    poll_with(mouse(false, 5, 5));
    EXPECT_EQ(input.stylus_down, 0) << "a release anywhere lifts the stylus";
    poll_with(mouse(true, 5, 5));
    EXPECT_EQ(input.stylus_down, 0);

    // Full screen and back: the window keeps its size.
    toggle_fullscreen();
    EXPECT_TRUE(screen_is_fullscreen());
    toggle_fullscreen();
    EXPECT_EQ(SDL_GetVideoSurface()->w, 600);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 700);
    free_screens();
}

// A window shown again after something covered it gets its picture back at
// once, with the black around it, though no frame is drawn.
TEST(DisplayWindow, AnExposedWindowShowsThePictureAgain) {
    video_fullscreen = false;
    video_open("Orchardia", 240, 320);
    ASSERT_NE(screen, nullptr);
    fill_rgb(screen, 10, 20, 30);
    input_reset();
    poll_with(resize(600, 700));
    SDL_Surface *display = SDL_GetVideoSurface();
    ASSERT_EQ(display->w, 600);
    const Placement at = picture_placement();
    fill_rgb(display, 250, 0, 0);  // what the window that covered it left
    poll_with(expose());
    const Rgb picture = pixel_rgb(screen, 0, 0);
    EXPECT_EQ(pixel_rgb(display, at.x, at.y), picture);
    EXPECT_EQ(pixel_rgb(display, at.x + 2 * 239 + 1, at.y + 2 * 319 + 1), picture);
    EXPECT_EQ(pixel_rgb(display, 0, 0), (Rgb{0, 0, 0})) << "the black around the picture is painted again";
    EXPECT_EQ(pixel_rgb(display, 599, 699), (Rgb{0, 0, 0}));
    free_screens();
}

TEST(DisplayWindow, TitleNamesTheLevelShown) {
    set_state(State::play, Drops::nothing);
    substate = "";
    level_index = 11;
    EXPECT_EQ(window_title(), "Orchardia \xe2\x80\x94 level 12");
    level_index = 0;
    EXPECT_EQ(window_title(), "Orchardia \xe2\x80\x94 level 1");
    // The level's end counts the next level at once; its statistics still show the level finished.
    level_index = 1;
    for (const char *phase : {"przejscie level stat", "przejscie level stat3", "przejscie level stat5"}) {
        substate = phase;
        EXPECT_EQ(window_title(), "Orchardia \xe2\x80\x94 level 1") << phase;
    }
    substate = "przejscie obrazek";  // the fade into the next level
    EXPECT_EQ(window_title(), "Orchardia \xe2\x80\x94 level 2");
    substate = "";
    for (State state : {State::intro, State::skill, State::gameover, State::the_end}) {
        set_state(state, Drops::nothing);
        EXPECT_EQ(window_title(), "Orchardia") << StateName;
    }
}

// ---- the scale the game runs at --------------------------------------------

class ScaleChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        media_dir = dir.path();
        dir.write("config.tll", "0 2 480 640\n");
        // Scales 1 and 3 have their picture pack; scale 4's folder holds an
        // index without its data, so there is no scale 4.
        for (const char *folder : {"scale1", "scale3", "scale4"}) mkdir(dir.file(folder).c_str(), 0755);
        for (const char *file :
             {"scale1/gfx.def", "scale1/gfx.pak", "scale3/gfx.def", "scale3/gfx.pak", "scale4/gfx.def"})
            dir.write(file, "end\n");
        read_settings();
    }
    void TearDown() override {
        std::remove(dir.file("config.tll").c_str());
        read_settings();
    }
    ScratchDir dir;
};

TEST_F(ScaleChoiceTest, OptionThenTheFittedScaleThenTheFile) {
    struct Case {
        const char *what;
        int asked, desktop_w, desktop_h;
        bool full;
        int scale, zoom;
        bool complains;
    };
    const Case cases[] = {
        {"asked for", 3, 1366, 768, false, 3, 1, false},
        {"asked for, the file's own", 2, 3840, 2160, false, 2, 1, false},
        {"asked for without pictures: the fitted one", 4, 1920, 1080, false, 3, 1, true},
        {"asked for without pictures, no desktop: the file's", 4, 0, 0, false, 2, 1, true},
        {"fitted window", 0, 1920, 1080, false, 3, 1, false},
        {"fitted window, 768 lines", 0, 1366, 768, false, 2, 1, false},
        {"fitted, no scale 4: scale 2 twice", 0, 2560, 1440, false, 2, 2, false},
        {"fitted full screen, zoom of the window after it", 0, 3840, 2160, true, 3, 2, false},
        {"unknown desktop: the file's", 0, 0, 0, false, 2, 1, false},
        {"a desktop too small for any: the smallest", 0, 200, 200, false, 1, 1, false},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        const ScaleChoice got = choose_scale(c.asked, c.desktop_w, c.desktop_h, c.full);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got.scale, c.scale) << c.what;
        EXPECT_EQ(got.zoom, c.zoom) << c.what;
        if (c.complains)
            EXPECT_NE(err.find(dir.file("scale4/gfx.pak") + " cannot be read: No such file or directory"),
                      std::string::npos)
                << c.what << ": " << err;
        else
            EXPECT_EQ(err, "") << c.what;
    }
}

TEST_F(ScaleChoiceTest, ScaleSetsThePictureSizeAndItsFolder) {
    use_scale(3);
    EXPECT_EQ(scale, 3);
    EXPECT_EQ(std::make_pair(screen_width, screen_height), std::make_pair(720, 960));
    EXPECT_EQ(picture_dir(), dir.file("scale3/"));
    use_scale(2);
    EXPECT_EQ(std::make_pair(screen_width, screen_height), std::make_pair(480, 640));
    EXPECT_EQ(picture_dir(), dir.path()) << "the file's scale is the media folder's own";
    // A landscape file converts alike.
    dir.write("config.tll", "1 1 320 240\n");
    read_settings();
    use_scale(4);
    EXPECT_EQ(std::make_pair(screen_width, screen_height), std::make_pair(1280, 960));
    EXPECT_EQ(rotate_keys, 1);
}

// ---- the real program at every scale ----------------------------------------

TEST(DisplayProgram, EveryScaleRunsWithItsOwnPictures) {
    TempGame game;
    for (int n = 1; n <= 4; n++) {
        const std::string at = std::to_string(5 * n) + " " + std::to_string(300 * n);
        const std::string script = game.script(
            "wait 2\nstylus down " + at + "\nwait 2\nstylus up " + at + "\nwait 4\n" +
            "key down 39\nwait 2\nkey up 39\nwait 2\nkey down 13\nwait 2\nkey up 13\nwait 40\n" +
            "dump " + game.path("d.txt") + "\nshot " + game.path("menu.bmp") + "\nquit\n");
        TempGame::Result r = game.run({"--fast", "--seed", "3", "--scale", std::to_string(n), "--script", script});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("Couldn't"), std::string::npos) << "scale " << n << ": " << r.err;
        auto d = read_dump(game.path("d.txt"));
        EXPECT_EQ(d["scale"], std::to_string(n));
        EXPECT_EQ(d["screen_width"], std::to_string(240 * n));
        EXPECT_EQ(d["screen_height"], std::to_string(320 * n));
        EXPECT_EQ(d["StateName"], "intro") << "scale " << n << ": the taps at this scale reached the menu";
        SDL_Surface *shot = SDL_LoadBMP(game.path("menu.bmp").c_str());
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(std::make_pair(shot->w, shot->h), std::make_pair(240 * n, 320 * n));
        SDL_FreeSurface(shot);
    }
    // Without the option and without a desktop to fit: config.tll's scale.
    const std::string script = game.script("wait 3\ndump " + game.path("d.txt") + "\nquit\n");
    ASSERT_EQ(game.run({"--fast", "--script", script}).exit_code, 0);
    EXPECT_EQ(read_dump(game.path("d.txt"))["scale"], std::to_string(ORCHARDIA_TEST_SCALE));
}

TEST(DisplayProgram, MissingPicturesOfAScaleAreNamedAndTheFileScaleRuns) {
    TempGame game;
    const int other = ORCHARDIA_TEST_SCALE == 3 ? 4 : 3;
    game.remove_media("scale" + std::to_string(other));
    const std::string script = game.script("wait 3\ndump " + game.path("d.txt") + "\nquit\n");
    TempGame::Result r = game.run({"--fast", "--scale", std::to_string(other), "--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(game.media("scale" + std::to_string(other) + "/")), std::string::npos) << r.err;
    EXPECT_EQ(read_dump(game.path("d.txt"))["scale"], std::to_string(ORCHARDIA_TEST_SCALE));
}

// ---- the scale changed while the game runs ------------------------------------

// To the live menu with keys alone: a tap would leave its position, in
// pixels of the scale, in the input record of each run.
std::string keys_to_menu() { return "wait 2\nkey down 13\nwait 2\nkey up 13\nwait 4\n" + press_keys({39, 13}); }

// The dump without what depends on the run's folder, the window around the
// picture (the window keeps its size when a script changes the scale) and
// the sound device's clock (whether a voice still plays).
Dump game_state(const std::string &path) {
    Dump d = read_dump(path);
    for (const char *name : {"media_dir", "display_width", "display_height", "picture_x", "picture_y", "picture_zoom",
                             "picture_shown_width", "picture_shown_height", "preferences.scale"})
        d.erase(name);
    for (int i = 0; i < 8; i++) d.erase("sound." + std::to_string(i) + ".playing");
    return d;
}

// Where the two dumps differ, at most a few names.
std::string differences(const Dump &a, const Dump &b) {
    std::string out;
    int n = 0;
    for (const auto &[name, value] : a) {
        auto it = b.find(name);
        const std::string other = it == b.end() ? "(none)" : it->second;
        if (other != value && n++ < 6) out += " " + name + "=" + value + "/" + other;
    }
    return a.size() == b.size() ? out : out + " (" + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
                                              " values)";
}

// A game in each phase changes from scale 2 to 3 and back. After `frames`
// at scale 3 it is the game a run at scale 3 has at that frame, picture and
// dump; after as many again at scale 2, the game that never changed. A
// change asked for during a screen change waits for its end (one frame
// later the change still runs at scale 2, as in the run that never
// changed); one asked for while a page stands still draws the page again.
TEST(DisplayRescale, TheGameGoesOnExactlyAtTheNewScaleAndBack) {
    const std::string menu = keys_to_menu();
    const std::string play = menu + "wait 40\n" + press_keys({13, 13, 13});
    struct Case {
        const char *name;
        std::string lead_in;
        int frames;
        const char *level_row;  // the first row of a walled level, or nullptr for the built levels
        bool deferred;          // asked for during a screen change
        bool same_as_scale_3;   // particles started at scale 2 move unlike those of a run at scale 3
        const char *state, *phase_before, *phase;
        int held_x = 0, held_y = 0;  // a stylus held there (design pixels) at the end of the lead-in
    };
    const char *const on_the_exit = "B..............";  // no fruit: the statistics at once
    const char *const fruits_ahead = "Pfff..........E";
    const Case cases[] = {
        {"menu", menu + "wait 40\n", 5, nullptr, false, true, "intro", "intro", "intro"},
        {"menu's fade", menu + "wait 3\n", 40, nullptr, true, true, "intro", "przejscie obrazek", "intro"},
        {"credits page", menu + "wait 40\n" + press_keys({40, 40, 40, 13}) + "wait 40\n", 5, nullptr,
         false, true, "credits", "licz_1", "licz_1"},
        {"play mid-step", play + "wait 150\nkey down 504\nwait 3\n", 2, nullptr, false, true, "gra", "", ""},
        {"score pop-ups", play + "wait 150\nkey down 39\nwait 20\n", 4, fruits_ahead, false, true, "gra", "", ""},
        {"stylus held", play + "wait 150\n", 6, nullptr, false, true, "gra", "", "", 200, 120},
        {"arrival sparks", play + "wait 75\n", 4, nullptr, false, false, "gra", "fade_in_ja", "fade_in_ja"},
        {"quit dialog", play + "wait 150\n" + press_key("escape") + "wait 3\n", 3, nullptr, false, true, "gra", "", ""},
        {"paused", play + "wait 150\n" + press_key("p") + "wait 3\n", 3, nullptr, false, true, "gra", "", ""},
        {"statistics build-up", play + "wait 125\n", 60, on_the_exit, true, true, "gra", "przejscie level stat3",
         "przejscie level stat5"},
        {"statistics", play + "wait 200\n", 5, on_the_exit, false, true, "gra", "przejscie level stat5",
         "przejscie level stat5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempGame changed, at_3, at_2;
        for (const TempGame *g : {&changed, &at_3, &at_2})
            if (c.level_row) g->write_media("data.lvl", level_file(walled({c.level_row}), 0));
        const std::string rest = "wait " + std::to_string(c.frames - 1) + "\n";
        const std::string k = "wait " + std::to_string(c.frames) + "\n";
        auto run = [&](const TempGame &g, int scale, const std::string &tail) {
            const std::string held = c.held_x ? "stylus down " + std::to_string(c.held_x * scale) + " " +
                                                    std::to_string(c.held_y * scale) + "\nwait 3\n"
                                              : "";
            const std::string script =
                g.script(c.lead_in + held + "dump " + g.path("before") + "\n" + tail + "quit\n");
            TempGame::Result r = g.run({"--fast", "--seed", "5", "--scale", std::to_string(scale), "--script", script});
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.err.find("Couldn't"), std::string::npos) << r.err;
        };
        auto dump_and_shot = [](const TempGame &g, const char *name) {
            return "dump " + g.path(name) + "\nshot " + g.path(std::string(name) + ".bmp") + "\n";
        };
        run(changed, 2, "scale 3\nwait 1\n" + dump_and_shot(changed, "mid") + rest + dump_and_shot(changed, "3") +
                            "scale 2\n" + k + dump_and_shot(changed, "2"));
        run(at_3, 3, "wait 1\n" + dump_and_shot(at_3, "mid") + rest + dump_and_shot(at_3, "3"));
        run(at_2, 2, "wait 1\n" + dump_and_shot(at_2, "mid") + rest + k + dump_and_shot(at_2, "2"));

        const Dump before = read_dump(changed.path("before"));
        EXPECT_EQ(before.at("StateName"), c.state);
        EXPECT_EQ(before.at("substate"), c.phase_before);
        if (std::string(c.name) == "play mid-step") {
            EXPECT_NE(before.at("player.offset_y"), "0") << "a step is under way";
        }
        if (std::string(c.name) == "quit dialog") {
            EXPECT_EQ(before.at("quit_dialog_open"), "1");
        }
        if (std::string(c.name) == "paused") {
            EXPECT_EQ(before.at("play_paused"), "1");
        }
        if (std::string(c.name) == "score pop-ups") {
            EXPECT_NE(before.at("score"), "0") << "fruits were eaten: their points float over the maze";
        }
        if (c.held_x) {
            EXPECT_EQ(before.at("input.stylus_down"), "1");
        }
        // One frame after the change was asked for.
        const TempGame &mid_like = c.deferred ? at_2 : at_3;
        const Dump mid = game_state(changed.path("mid"));
        EXPECT_EQ(mid.at("scale"), c.deferred ? "2" : "3");
        if (c.deferred || c.same_as_scale_3) {
            EXPECT_EQ(mid, game_state(mid_like.path("mid"))) << differences(mid, game_state(mid_like.path("mid")));
            EXPECT_TRUE(read_file(changed.path("mid.bmp")) == read_file(mid_like.path("mid.bmp")))
                << "the frame after the change was asked for";
        }
        const Dump after_3 = game_state(changed.path("3"));
        EXPECT_EQ(after_3.at("scale"), "3");
        EXPECT_EQ(after_3.at("screen_width"), "720");
        EXPECT_EQ(after_3.at("substate"), c.phase);
        if (c.same_as_scale_3) {
            EXPECT_EQ(after_3, game_state(at_3.path("3"))) << differences(after_3, game_state(at_3.path("3")));
            EXPECT_TRUE(read_file(changed.path("3.bmp")) == read_file(at_3.path("3.bmp")))
                << "the picture at scale 3 is that of a run at scale 3";
        }
        const Dump after_2 = game_state(changed.path("2")), never = game_state(at_2.path("2"));
        EXPECT_EQ(after_2.at("scale"), "2");
        EXPECT_EQ(after_2, never) << differences(after_2, never);
        EXPECT_TRUE(read_file(changed.path("2.bmp")) == read_file(at_2.path("2.bmp")))
            << "back at scale 2 the picture is that of the game that never changed";
    }
}

// The game in-process on the built media at config.tll's scale, its
// pictures loaded, ready to change to another scale.
class LiveRescale : public ::testing::Test {
protected:
    const int own = ORCHARDIA_TEST_SCALE;
    const int other = ORCHARDIA_TEST_SCALE == 3 ? 2 : 3;

    void SetUp() override {
        media_dir = ORCHARDIA_MEDIA;
        config_scale = own;
        config_width = 240 * own;
        config_height = 320 * own;
        use_scale(own);
        open_test_video(screen_width, screen_height);
        ::testing::internal::CaptureStderr();
        const bool loaded = open_packs() && reload_pictures();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded) << err;
        input_reset();
        free_score_popups();
        set_state(State::intro, Drops::nothing);
        substate = "intro";
    }
    void TearDown() override {
        request_scale(scale);
        if (scale != own) change_scale(own);
        free_score_popups();
        set_state(State::none, Drops::nothing);
        close_test_video();
    }
};

// What the game keeps in pixels of the scale takes the new scale's pixels:
// the figures' places within their tiles, the score pop-ups and a stylus
// held on the screen (the next click of a held stylus is at its press).
TEST_F(LiveRescale, EveryPositionInPixelsTakesTheNewScale) {
    set_state(State::play, Drops::nothing);
    substate = "";
    player.offset_x = 4 * own;
    opponents[3].offset_y = -6.0f * own;
    score_popups = new ScorePopup{40.5f * own, 60.0f * own, 150, 5, nullptr};
    input_event(InputEvent::stylus_down, 200 * own, 120 * own);
    ASSERT_EQ(input.stylus_down, 1);
    request_scale(other);
    take_requested_scale();
    ASSERT_EQ(scale, other);
    EXPECT_EQ(screen_width, 240 * other);
    EXPECT_EQ(player.offset_x, 4 * other);
    EXPECT_FLOAT_EQ(opponents[3].offset_y, -6.0f * other);
    ASSERT_NE(score_popups, nullptr);
    EXPECT_FLOAT_EQ(score_popups->x, 40.5f * other);
    EXPECT_FLOAT_EQ(score_popups->y, 60.0f * other);
    EXPECT_EQ(std::make_pair(input.press_x, input.press_y), std::make_pair(200 * other, 120 * other));
    EXPECT_EQ(std::make_pair(input.click_x, input.click_y), std::make_pair(200 * other, 120 * other));
    EXPECT_EQ(input.stylus_down, 1) << "the stylus is still held";
    player.offset_x = 0;
    opponents[3].offset_y = 0;
}

// A change of scale waits for a frame that draws its whole picture from the
// game state: not in the frame that starts the fade to the menu or into a
// new game's first level from the picture shown (that picture would be lost
// with the old size), not in play's one frame that draws nothing.
TEST_F(LiveRescale, TheChangeWaitsForAFrameDrawnAfresh) {
    const struct {
        State state;
        const char *phase;
        bool taken;
    } cases[] = {
        {State::intro, "intro", true},  {State::init_intro, "", false},  {State::init_game, "", false},
        {State::play, "", true},        {State::play, "pokaz_enemy", false},
        {State::credits, "licz_1", true},
    };
    for (const auto &c : cases) {
        set_state(c.state, Drops::nothing);
        substate = c.phase;
        request_scale(other);
        take_requested_scale();
        EXPECT_EQ(scale, c.taken ? other : own) << StateName << " / " << c.phase;
        request_scale(own);
        if (scale != own) {
            ASSERT_TRUE(change_scale(own));
        }
    }
}

// A page that draws without showing (the rules, the controls, the game-over
// and the final screen) shows the new scale's picture in the pass that takes
// it: the display holds the picture as it is now (here shrunk onto the
// display the test opened, smaller than the other scale's picture).
TEST_F(LiveRescale, APageThatDrawsWithoutShowingShowsTheNewScaleAtOnce) {
    fast_frames = true;
    set_period(40);  // the loop takes its frame rate from the timer
    fps = rate();
    const struct {
        const char *name;
        void (*enter)();
    } pages[] = {{"rules", enter_howtoplay}, {"controls", enter_controls}, {"game over", enter_gameover},
                 {"final screen", enter_the_end}};
    for (const auto &page : pages) {
        SCOPED_TRACE(page.name);
        page.enter();
        for (int f = 0; f < 60 && !substate.empty(); f++) main_pass();
        ASSERT_EQ(substate, "") << "the page's fade is over";
        request_scale(other);
        main_pass();
        ASSERT_EQ(scale, other);
        SDL_Surface *display = SDL_GetVideoSurface();
        ASSERT_NE(display, screen);
        const Placement at = picture_placement();
        int differ = 0, checked = 0;
        for (int y = at.y; y < at.y + at.h; y += 3)
            for (int x = at.x; x < at.x + at.w; x += 3) {
                int px, py;
                if (!display_to_picture(at, screen->w, screen->h, x, y, &px, &py)) continue;
                checked++;
                differ += !(pixel_rgb(display, x, y) == pixel_rgb(screen, px, py));
            }
        EXPECT_GT(checked, 1000);
        EXPECT_EQ(differ, 0) << "of " << checked << " pixels: the display shows another picture";
        request_scale(own);
        main_pass();
        ASSERT_EQ(scale, own);
    }
    set_state(State::none, Drops::nothing);
    fast_frames = false;
}

// A scale whose picture pack cannot be read is named, and the game stays at
// its scale with the picture it had.
TEST(DisplayRescale, PicturesThatCannotBeReadKeepTheScale) {
    TempGame broken, whole;
    // A folder of its own in place of the link to the built one, without
    // the pack's index.
    broken.remove_media("scale3");
    ASSERT_EQ(mkdir(broken.media("scale3").c_str(), 0755), 0);
    const std::string menu = keys_to_menu() + "wait 40\n";
    const std::string script = broken.script(menu + "scale 3\nwait 3\ndump " + broken.path("d") + "\nshot " +
                                             broken.path("d.bmp") + "\nquit\n");
    TempGame::Result r = broken.run({"--fast", "--seed", "5", "--scale", "2", "--script", script});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find(broken.media("scale3/gfx.def")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Staying at scale 2"), std::string::npos) << r.err;
    const Dump kept = game_state(broken.path("d"));
    EXPECT_EQ(kept.at("scale"), "2");
    EXPECT_EQ(kept.at("StateName"), "intro");
    // The same menu as a run that never asked for scale 3 shows.
    const std::string never = whole.script(menu + "wait 3\nshot " + whole.path("never.bmp") + "\nquit\n");
    ASSERT_EQ(whole.run({"--fast", "--seed", "5", "--scale", "2", "--script", never}).exit_code, 0);
    EXPECT_TRUE(read_file(broken.path("d.bmp")) == read_file(whole.path("never.bmp")));
}

}  // namespace
