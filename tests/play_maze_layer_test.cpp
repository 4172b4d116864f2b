// The level's still picture kept in one surface: after every kind of change
// it shows (the board, a picture loaded anew, the display's clip rectangle,
// pictures that do not cover the screen, the status bar's figures), the
// picture copied from it must be byte for byte the one drawn directly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/maze_layer.h"
#include "game/round.h"
#include "game/statistics.h"
#include "gfx/blit.h"
#include "gfx/fade.h"
#include "gfx/kept_picture.h"
#include "gfx/panel.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "tests/support/files.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/play_fixture.h"
#include "tests/support/video_fixture.h"

using namespace play_fixture;

namespace {

const std::vector<std::string> maze = {
    "###############", "#abcdefghijklm#", "#.#.#.#.#.#.#.#", "#n...........o#", "#.###.###.###.#",
    "#p..a..b..c..d#", "###.#######.###", "#......P......#", "#.##.#####.##.#", "#aaaaaaaaaaaaa#",
    "#.#.#.#.#.#.#.#", "#bbbbbbbbbbbbb#", "#.............#", "#e.f.g.h.i.j.k#", "###############",
};

// A palettised sheet of frame x frame blocks in random colours, index 0 (the
// top-left pixel, the colour key of a keyed load) sprinkled among them.
void write_sheet(const std::string &path, int w, int h, int frame, unsigned seed) {
    std::mt19937 rng(seed);
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    SDL_Color colours[256];
    for (SDL_Color &c : colours)
        c = {static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), 0};
    SDL_SetColors(s, colours, 0, 256);
    for (int y = 0; y < h; y++) {
        Uint8 *row = static_cast<Uint8 *>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; x++) {
            const unsigned block = static_cast<unsigned>(x / frame * 7 + y / frame * 13) + seed;
            row[x] = (x + y) % 5 == 0 ? 0 : static_cast<Uint8>(1 + (block * 37 + x % 3) % 255);
        }
    }
    static_cast<Uint8 *>(s->pixels)[0] = 0;
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

struct MazeLayerTest : ::testing::Test {
    ScratchDir dir;
    void SetUp() override {
        open_test_video(240 * 2, 320 * 2);
        scale = 2;
        reset_game_state();
        load_maze(maze);
        const int s = scale, tile = 16 * s;
        write_sheet(dir.file("back.bmp"), 240 * s, 240 * s, 40, 1);
        write_sheet(dir.file("back2.bmp"), 240 * s, 240 * s, 24, 2);
        write_sheet(dir.file("small.bmp"), 200 * s, 200 * s, 24, 3);
        write_sheet(dir.file("bar.bmp"), 240 * s, 80 * s, 30, 4);
        write_sheet(dir.file("walls.bmp"), 16 * tile, 4 * tile, tile, 5);
        write_sheet(dir.file("walls2.bmp"), 16 * tile, 4 * tile, tile, 6);
        write_sheet(dir.file("shadow.bmp"), 16 * tile, tile, tile, 7);
        write_sheet(dir.file("fruits.bmp"), 16 * tile, tile, tile, 8);
        load(background, "back.bmp", false, false, 240 * s);
        load(status_picture, "bar.bmp", false, false, 240 * s);
        load(wall, "walls.bmp", true, false, tile);
        load(wall_shadow, "shadow.bmp", true, false, tile);
        load(fruits_picture, "fruits.bmp", true, true, tile);
        for (int x = 1; x <= 15; x++)
            for (int y = 1; y <= 15; y++) play_map.variant[x][y] = 16 * ((x + y) % 4);
    }
    void TearDown() override {
        forget_maze_layer();
        maze_layer_enabled = true;
        SDL_SetClipRect(screen, nullptr);
        close_test_video();
    }
    void load(sprite &p, const char *name, bool key, bool alpha, int frame) {
        ASSERT_EQ(p.Load(dir.path().c_str(), name, key, alpha), 0) << name;
        p.frame_w = p.frame_h = static_cast<float>(frame);
    }
    // The level's still picture over a display full of noise, drawn with the
    // kept surface or directly.
    std::vector<Uint8> picture(bool kept) {
        std::vector<Uint8> noise = surface_bytes(screen);
        for (size_t i = 0; i < noise.size(); i++) noise[i] = static_cast<Uint8>(i * 131 + 7);
        set_surface_bytes(screen, noise);
        maze_layer_enabled = kept;
        draw_level_screen();
        maze_layer_enabled = true;
        return surface_bytes(screen);
    }
};

TEST_F(MazeLayerTest, KeptPictureIsTheDirectOneAfterEveryChange) {
    struct Step {
        const char *what;
        std::function<void()> change;
        bool kept;  // the kept surface can stand in for the direct drawing
    };
    const SDL_Rect clip = {37 * 2, 11 * 2, 150 * 2, 260 * 2};
    const Step steps[] = {
        {"the first picture", [] {}, true},
        {"the same board again", [] {}, true},
        {"a fruit eaten", [] { play_map.tile[2][2] = 0; }, true},
        {"a fruit eaten beside a wall's shadow", [] { play_map.tile[13][4] = 0; }, true},
        {"a row of fruits gone at once", [] { for (int x = 2; x <= 14; x++) play_map.tile[x][10] = 0; }, true},
        {"a wall's variant", [] { play_map.variant[1][1] = 48; }, true},
        {"a wall where a fruit was", [] { play_map.tile[5][12] = 7; }, true},
        {"a fruit outside the board", [] { play_map.tile[16][3] = 100; }, true},
        {"walls loaded anew", [this] { load(wall, "walls2.bmp", true, false, 16 * scale); }, true},
        {"the background loaded anew", [this] { load(background, "back2.bmp", false, false, 240 * scale); }, true},
        {"the same file loaded again", [this] { load(background, "back2.bmp", false, false, 240 * scale); }, true},
        {"the display clipped", [&] { SDL_SetClipRect(screen, &clip); }, true},
        {"a fruit eaten while clipped", [] { play_map.tile[3][14] = 0; }, true},
        {"the clip let go", [] { SDL_SetClipRect(screen, nullptr); }, true},
        {"wider frames of the walls", [] { wall.frame_w = wall.frame_h = 20.0f * 2; }, true},
        {"a background smaller than the screen", [this] { load(background, "small.bmp", false, false, 200 * scale); },
         false},
        {"a full background again", [this] { load(background, "back.bmp", false, false, 240 * scale); }, true},
        {"no wall picture", [] {
             SDL_FreeSurface(wall.image);
             wall.image = nullptr;
         },
         false},
    };
    for (const Step &step : steps) {
        step.change();
        const std::vector<Uint8> direct = picture(false);
        const std::vector<Uint8> kept = picture(true);
        EXPECT_EQ(maze_layer_used(), step.kept) << step.what;
        ASSERT_EQ(kept.size(), direct.size());
        size_t first = 0;
        while (first < kept.size() && kept[first] == direct[first]) first++;
        EXPECT_EQ(first, kept.size()) << step.what << ": byte " << first << " differs (row "
                                      << (first < kept.size() ? first / screen->pitch : 0) << ")";
    }
}

// In play the kept surface holds the status bar's labels and figures too:
// after each change of the score, the lives, the font or the board, and
// between drawings with and without them (the level's fade-in has none),
// the picture is the one drawn directly with the figures over it.
TEST_F(MazeLayerTest, BarFiguresKeptWithTheStillPicture) {
    const std::string chars = "scorelivs0123456789";
    std::vector<GlyphBox> glyphs;
    for (size_t i = 0; i < chars.size(); i++) glyphs.push_back({chars[i], static_cast<int>(i) * 10, 0, 9, 16});
    dir.write("font.txt", metrics_text(glyphs));
    write_sheet(dir.file("font.bmp"), 200, 40, 5, 9);
    write_sheet(dir.file("font2.bmp"), 200, 40, 7, 10);
    auto load_font = [this](const char *name) {
        load(bar_font, name, true, false, 20);
        bar_font.LoadMetrics(dir.path().c_str(), "font.txt", 6, 20);
    };
    load_font("font.bmp");
    score = 0;
    lives = 3;
    // Drawn over noise with the kept surface or directly, the figures over
    // the still picture unless the kept one brought them.
    auto bar_picture = [](bool kept, bool figures, bool *brought) {
        std::vector<Uint8> noise = surface_bytes(screen);
        for (size_t i = 0; i < noise.size(); i++) noise[i] = static_cast<Uint8>(i * 71 + 3);
        set_surface_bytes(screen, noise);
        maze_layer_enabled = kept;
        *brought = draw_maze_layer(figures);
        maze_layer_enabled = true;
        if (figures && !*brought) draw_bar_figures();
        return surface_bytes(screen);
    };
    const SDL_Rect clip = {20, 500, 300, 100};
    struct Step {
        const char *what;
        std::function<void()> change;
        bool figures;
    };
    const Step steps[] = {
        {"the first picture", [] {}, true},
        {"the same again", [] {}, true},
        {"the score up", [] { score = 150; }, true},
        {"a life lost", [] { lives = 2; }, true},
        {"a fruit eaten and its points at once", [] { play_map.tile[2][2] = 0; score = 160; }, true},
        {"the level without the figures", [] {}, false},
        {"the figures again", [] {}, true},
        {"a wider score", [] { score = 1234567890; }, true},
        {"the font loaded anew", [&] { load_font("font2.bmp"); }, true},
        {"the font's other style", [] { bar_font.style = 1; }, true},
        {"the display clipped", [&] { SDL_SetClipRect(screen, &clip); }, true},
        {"the score changed while clipped", [] { score = 7; }, true},
        {"the clip let go", [] { SDL_SetClipRect(screen, nullptr); }, true},
    };
    for (const Step &step : steps) {
        step.change();
        bool direct_brought = true, kept_brought = false;
        const std::vector<Uint8> direct = bar_picture(false, step.figures, &direct_brought);
        const std::vector<Uint8> kept = bar_picture(true, step.figures, &kept_brought);
        EXPECT_FALSE(direct_brought) << step.what << ": drawn directly, the figures are the caller's";
        EXPECT_EQ(kept_brought, step.figures) << step.what;
        ASSERT_EQ(kept.size(), direct.size());
        size_t first = 0;
        while (first < kept.size() && kept[first] == direct[first]) first++;
        EXPECT_EQ(first, kept.size()) << step.what << ": byte " << first << " differs (row "
                                      << (first < kept.size() ? first / screen->pitch : 0) << ")";
    }
    // Without its font the bar is drawn by the caller, as the font reports what it lacks.
    SDL_FreeSurface(bar_font.image);
    bar_font.image = nullptr;
    bool brought = true;
    bar_picture(true, true, &brought);
    EXPECT_FALSE(brought);
    bar_font.style = 0;
}

// The wall shadows' alpha is set where they are drawn: after another use of
// the picture with another alpha, the kept surface is drawn again with 192.
TEST_F(MazeLayerTest, ShadowAlphaChangedElsewhereIsDrawnAgain) {
    const std::vector<Uint8> first = picture(true);
    wall_shadow.Alpha(50);
    EXPECT_EQ(picture(true), first);
    EXPECT_EQ(picture(false), first);
}

// From frame to frame only what was drawn over the kept picture is put back
// and compared with the display: figures moving over it, pieces, a fruit
// eaten, a panel, drawings after the flip, another flip, a clip rectangle,
// the kept pixels of a dialog put back, an overlay. After each frame's copy
// the picture is the still one drawn directly, and after each flip the
// display shows the picture.
TEST_F(MazeLayerTest, OnlyWhatWasDrawnOverIsPutBack) {
    std::mt19937 rng(11);
    auto make = [&](int w, int h) {
        const SDL_PixelFormat *f = screen->format;
        SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
        Uint8 *p = static_cast<Uint8 *>(s->pixels);
        for (int i = 0; i < s->pitch * s->h; i++) p[i] = static_cast<Uint8>(rng());
        return s;
    };
    SDL_Surface *figure = make(30, 26), *piece = make(6, 3), *scratch = make(screen->w, screen->h);
    SDL_SetAlpha(piece, SDL_SRCALPHA, 140);
    // The still picture drawn directly elsewhere, leaving the kept one and its noting alone.
    auto still = [&] {
        SDL_Surface *shown = screen;
        screen = scratch;
        maze_layer_enabled = false;
        draw_level_screen();
        maze_layer_enabled = true;
        screen = shown;
        return surface_bytes(scratch);
    };
    auto display_shows_picture = [] {
        SDL_Surface *d = SDL_GetVideoSurface();
        const size_t row = static_cast<size_t>(screen->w) * screen->format->BytesPerPixel;
        for (int y = 0; y < screen->h; y++)
            if (std::memcmp(static_cast<Uint8 *>(d->pixels) + y * d->pitch,
                            static_cast<Uint8 *>(screen->pixels) + y * screen->pitch, row) != 0)
                return y;
        return -1;
    };
    const SDL_Rect clip = {40, 60, 200, 300};
    KeptPixels dialog;
    struct Step {
        const char *what;
        std::function<void()> before, during, after;
        bool clipped;
    };
    auto none = [] {};
    const Step steps[] = {
        {"the first frame", none, none, none, false},
        {"figures moved", none, none, none, false},
        {"figures moved again", none, none, none, false},
        {"a fruit eaten", [] { play_map.tile[3][3] = 0; }, none, none, false},
        {"a panel over the field", none, [] { draw_panel(screen, 100, 200, 90, 70, 2); }, none, false},
        {"the frame after the panel", none, none, none, false},
        {"a figure drawn after the flip", none, none,
         [&] {
             SDL_Rect at = {300, 100, 0, 0};
             blit_surface(figure, nullptr, screen, &at);
         },
         false},
        {"the frame after it", none, none, none, false},
        {"a fill after the flip", none, none, [] { fill_pixels(screen, 50, 40, 0x123456); }, false},
        {"a panel after the flip", none, none, [] { draw_panel(screen, 10, 400, 60, 60, 3); }, false},
        {"a dialog's pixels kept", none, [&] { dialog.keep(screen, 200, 300, 100, 80); }, none, false},
        {"and put back after the flip", none, none, [&] { dialog.put_back(screen); }, false},
        {"two flips", none, [] { flip(); }, none, false},
        {"an overlay shown", none, [] { flip_with_overlay(500, 40, [] { draw_panel(screen, 0, 500, 480, 40, 2); }); },
         none, false},
        {"the display clipped at the copy", [&] { SDL_SetClipRect(screen, &clip); },
         [] { SDL_SetClipRect(screen, nullptr); }, none, true},
        {"the frame after the clip", none, none, none, false},
        {"a row of fruits eaten", [] { for (int x = 2; x <= 14; x++) play_map.tile[x][12] = 0; }, none, none, false},
        {"the last frame", none, none, none, false},
    };
    int frame = 0;
    for (const Step &step : steps) {
        step.before();
        const std::vector<Uint8> expected = still();
        draw_level_screen();
        ASSERT_TRUE(maze_layer_used()) << step.what;
        if (!step.clipped) {
            const std::vector<Uint8> got = surface_bytes(screen);
            size_t first = 0;
            while (first < got.size() && got[first] == expected[first]) first++;
            EXPECT_EQ(first, got.size()) << step.what << ": row " << first / screen->pitch << " not put back";
        }
        // Figures across each other and the cells' edges, pieces of every size the particles draw.
        for (int i = 0; i < 6; i++) {
            SDL_Rect at = {static_cast<Sint16>((frame * 37 + i * 71) % 470 - 10),
                           static_cast<Sint16>((frame * 53 + i * 97) % 630 - 10), 0, 0};
            blit_surface(figure, nullptr, screen, &at);
        }
        PieceBlit pieces;
        ASSERT_TRUE(pieces.Start(piece, screen));
        for (int i = 0; i < 40; i++)
            pieces.Draw(i % 2 * 3, 0, 2 + i % 2, 2 + i % 2, (frame * 29 + i * 13) % 482 - 1,
                        (frame * 41 + i * 17) % 642 - 1, static_cast<unsigned char>(i * 7));
        // And across each edge, which is clipped.
        const int along = frame * 23 % 400;
        for (const SDL_Rect &e : {SDL_Rect{-1, static_cast<Sint16>(along), 0, 0},
                                  SDL_Rect{479, static_cast<Sint16>(along + 100), 0, 0},
                                  SDL_Rect{static_cast<Sint16>(along), -2, 0, 0},
                                  SDL_Rect{static_cast<Sint16>(along + 30), 638, 0, 0}})
            pieces.Draw(0, 0, 3, 3, e.x, e.y, 90);
        step.during();
        flip();
        EXPECT_EQ(display_shows_picture(), -1) << step.what << ": the display's row differs from the picture's";
        step.after();
        frame++;
    }
    for (SDL_Surface *s : {figure, piece, scratch}) SDL_FreeSurface(s);
}

}  // namespace
