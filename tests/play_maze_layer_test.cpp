// The level's still picture kept in one surface: after every kind of change
// it shows (the board, a picture loaded anew, the display's clip rectangle,
// pictures that do not cover the screen, the status bar's figures), the
// picture copied from it must be byte for byte the one drawn directly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/maze_layer.h"
#include "game/round.h"
#include "game/statistics.h"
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

}  // namespace
