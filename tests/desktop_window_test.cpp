// The game in a real X window, each test on a virtual display of its own
// (Xvfb) driven by xdotool: the window fitted to the desktop at start, its
// identity, full screen at the desktop's own size, a click mapped through the
// zoom, key presses under pointer motion, and a game played in the window
// recorded as a replay.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_runner.h"
#include "tests/support/level_files.h"
#include "tests/support/script_text.h"
#include "tests/support/virtual_display.h"

namespace {

const char *const app_class = "org.orchardia.Orchardia";
const int key_down_code = 503;  // the game's "down" key

// The start picture left with Return, the sound question answered (Return:
// "Yes", or Right then Return: "No"), the main menu's fade.
std::string to_menu(bool sound = true) {
    std::string s = "wait 2\nkey down 13\nwait 3\nkey up 13\nwait 3\n";
    if (!sound) s += "key down 39\nwait 2\nkey up 39\nwait 2\n";
    return s + "key down 13\nwait 3\nkey up 13\nwait 40\n";
}

// The rest of a script: the state dumped every frame for about a minute of
// frames, then quit. The game puts its own dump path for DUMP (and the path
// of a picture for SHOT).
const std::string dump_every_frame = [] {
    std::string s;
    for (int i = 0; i < 1500; i++) s += "wait 1\ndump DUMP\n";
    return s + "quit\n";
}();

// The game running on a virtual display with a script.
class WindowGame {
public:
    // `media` names files put into the game's media folder before it starts.
    WindowGame(const VirtualDisplay &x, std::string script_text, std::vector<std::string> args = {},
               const char *locale = "C.UTF-8", const std::map<std::string, std::string> &media = {})
        : x_(x), dump_(game_.path("state.dump")) {
        for (const auto &[name, bytes] : media) game_.write_media(name, bytes);
        for (size_t at; (at = script_text.find("DUMP")) != std::string::npos;) script_text.replace(at, 4, dump_);
        for (size_t at; (at = script_text.find("SHOT")) != std::string::npos;)
            script_text.replace(at, 4, game_.path("shot.bmp"));
        std::vector<std::string> command = {game_.path("orchardia"), "--seed", "5", "--script",
                                            game_.script(script_text)};
        command.insert(command.end(), args.begin(), args.end());
        process_ = std::make_unique<Background>(command, std::map<std::string, const char *>{
                                                             {"DISPLAY", x.name().c_str()},
                                                             {"SDL_VIDEODRIVER", "x11"},
                                                             {"LC_ALL", locale},
                                                             {"SDL_AUDIODRIVER", "dummy"}});
    }
    ~WindowGame() {
        if (process_) process_->stop();
    }

    const TempGame &game() const { return game_; }
    Background &process() { return *process_; }

    // The game's window, once it is shown; empty when none came.
    std::string window() {
        if (window_.empty()) {
            std::istringstream in(x_.run({"xdotool", "search", "--sync", "--onlyvisible", "--class", app_class}));
            in >> window_;
        }
        return window_;
    }

    // The newest whole dump: it is rewritten every frame, so a read that
    // catches it half written is taken again.
    std::map<std::string, std::string> state() {
        for (int i = 0; i < 200; i++) {
            std::map<std::string, std::string> d = read_dump(dump_);
            if (d.count("polls")) return d;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

    // Waits until the dump shows `name` with `value`; the dump then, or an
    // empty one after `seconds`.
    std::map<std::string, std::string> wait_for(const std::string &name, const std::string &value, int seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::map<std::string, std::string> d = state();
            if (d.count(name) && d[name] == value) return d;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return {};
    }

    // Presses `key` in the window until the dump shows `name` with `value`: a
    // window just back from full screen may not have the keyboard yet on a
    // busy machine, and the press then never reaches it. The dump then, or an
    // empty one after three tries.
    std::map<std::string, std::string> press_until(const std::string &key, const std::string &name,
                                                   const std::string &value) {
        for (int attempt = 0; attempt < 3; attempt++) {
            x_.run({"xdotool", "windowfocus", "--sync", window()});
            x_.run({"xdotool", "key", key});
            std::map<std::string, std::string> d = wait_for(name, value, 8);
            if (!d.empty()) return d;
        }
        return {};
    }

private:
    const VirtualDisplay &x_;
    TempGame game_;
    std::string dump_;
    std::unique_ptr<Background> process_;
    std::string window_;
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = missing_x_tools();
        ASSERT_EQ(missing, "") << "the window tests need these tools (scripts/deps.sh installs them)";
    }
};

// A value of xwininfo's report ("  Width: 720").
int window_info(const VirtualDisplay &x, const std::string &window, const std::string &field) {
    std::istringstream in(x.run({"xwininfo", "-id", window}));
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(field + ":");
        if (at != std::string::npos) return std::stoi(line.substr(at + field.size() + 1));
    }
    return -1;
}

TEST_F(Window, StartUpFitsTheDesktopAndTheWindowSaysWhatItIs) {
    struct Case {
        int desktop_w, desktop_h;
        int scale;
    };
    // The largest scale whose window leaves room for a title bar and a panel.
    for (const Case &c : {Case{1366, 768, 2}, Case{1920, 1080, 3}, Case{2560, 1440, 4}}) {
        SCOPED_TRACE(std::to_string(c.desktop_w) + "x" + std::to_string(c.desktop_h));
        VirtualDisplay x(c.desktop_w, c.desktop_h);
        ASSERT_TRUE(x.ok()) << x.error();
        std::string script = to_menu();
        script += "key down 13\nwait 3\nkey up 13\nwait 10\n";  // New game
        script += "key down 13\nwait 3\nkey up 13\nwait 10\n";  // skill
        script += "key down 13\nwait 3\nkey up 13\n";           // level 1
        // A locale whose character set has no dash still gets the whole title.
        const bool utf8 = c.scale != 2;
        WindowGame g(x, script + dump_every_frame, {}, utf8 ? "C.UTF-8" : "C");
        const std::string w = g.window();
        ASSERT_FALSE(w.empty()) << g.process().output();
        EXPECT_EQ(window_info(x, w, "Width"), 240 * c.scale);
        EXPECT_EQ(window_info(x, w, "Height"), 320 * c.scale);
        const std::string props = x.run({"xprop", "-id", w, "WM_CLASS", "WM_HINTS", "WM_NORMAL_HINTS"});
        EXPECT_NE(props.find("WM_CLASS(STRING) = \"org.orchardia.Orchardia\", \"org.orchardia.Orchardia\""),
                  std::string::npos) << props;
        EXPECT_NE(props.find("bitmap id # to use for icon"), std::string::npos) << "no icon: " << props;
        EXPECT_EQ(props.find("maximum size"), std::string::npos) << "the window can be resized: " << props;
        auto d = g.wait_for("StateName", "gra");
        ASSERT_FALSE(d.empty()) << "play never began: " << g.process().output();
        EXPECT_EQ(dump_number(d, "scale"), c.scale);
        std::string title;
        for (int i = 0; i < 100 && title.find("level") == std::string::npos; i++) {
            title = x.run({"xprop", "-id", w, "_NET_WM_NAME"});
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // UTF-8 in _NET_WM_NAME whatever the locale; WM_NAME, of the type
        // for Latin-1, in plain ASCII.
        EXPECT_NE(title.find("_NET_WM_NAME(UTF8_STRING) = \"Orchardia \xe2\x80\x94 level 1\""), std::string::npos)
            << title;
        const std::string plain = x.run({"xprop", "-id", w, "WM_NAME"});
        EXPECT_EQ(plain, "WM_NAME(STRING) = \"Orchardia - level 1\"\n");
        const std::string icon = x.run({"xprop", "-id", w, "_NET_WM_ICON"});
        EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);
        EXPECT_EQ(g.process().stop(), 0) << g.process().output();
    }
}

// The pixels of a picture file as 0xRRGGBB, row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};
Picture load_picture(const std::string &path) {
    Picture p;
    SDL_Surface *s = IMG_Load(path.c_str());
    if (!s) return p;
    SDL_Surface *c = SDL_CreateRGBSurface(SDL_SWSURFACE, s->w, s->h, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_BlitSurface(s, nullptr, c, nullptr);
    p.w = c->w;
    p.h = c->h;
    for (int y = 0; y < c->h; y++)
        for (int x = 0; x < c->w; x++)
            p.rgb.push_back(static_cast<const uint32_t *>(c->pixels)[y * c->pitch / 4 + x] & 0xffffff);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
    return p;
}

TEST_F(Window, FullScreenShowsThePictureCentredAtTheLargestSharpSize) {
    struct Case {
        int desktop_w, desktop_h;
        int x, y, w, h;
    };
    const Case cases[] = {
        {1920, 1080, 600, 60, 720, 960},    // scale 3
        {1280, 1024, 280, 32, 720, 960},    // scale 3: full screen needs no room for a panel
        {3840, 2160, 1200, 120, 1440, 1920},  // scale 3 twice as large
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop_w) + "x" + std::to_string(c.desktop_h));
        VirtualDisplay x(c.desktop_w, c.desktop_h);
        ASSERT_TRUE(x.ok()) << x.error();
        // The start picture stands still until a key: the game's own shot of
        // it is what the display must show, zoomed.
        WindowGame g(x, "wait 10\nshot SHOT\n" + dump_every_frame, {"--fullscreen"});
        const std::string root_path = g.game().path("root.png");
        auto d = g.wait_for("screen_fullscreen", "1");
        ASSERT_FALSE(d.empty()) << g.process().output();
        ASSERT_FALSE(g.wait_for("picture_zoom", std::to_string(c.w / 720)).empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        x.run({"import", "-window", "root", root_path});
        d = g.state();
        EXPECT_EQ(dump_number(d, "display_width"), c.desktop_w) << "full screen at the desktop's own size";
        EXPECT_EQ(dump_number(d, "display_height"), c.desktop_h);
        const Picture root = load_picture(root_path), shot = load_picture(g.game().path("shot.bmp"));
        ASSERT_EQ(root.w, c.desktop_w);
        ASSERT_EQ(root.h, c.desktop_h);
        ASSERT_EQ(shot.w * (c.w / shot.w), c.w);
        const int zoom = c.w / shot.w;
        // Every pixel of the display in a fine grid, and the rows and columns
        // at the picture's edges: the shot zoomed inside, black around.
        std::vector<int> xs, ys;
        for (int v = 0; v < c.desktop_w; v += 7) xs.push_back(v);
        for (int v = 0; v < c.desktop_h; v += 7) ys.push_back(v);
        for (int v : {c.x - 1, c.x, c.x + c.w - 1, c.x + c.w}) xs.push_back(v);
        for (int v : {c.y - 1, c.y, c.y + c.h - 1, c.y + c.h}) ys.push_back(v);
        int wrong = 0;
        for (int py : ys)
            for (int px : xs) {
                const bool inside = px >= c.x && px < c.x + c.w && py >= c.y && py < c.y + c.h;
                const uint32_t want = inside ? shot.at((px - c.x) / zoom, (py - c.y) / zoom) : 0;
                if (root.at(px, py) != want && wrong++ < 5)
                    ADD_FAILURE() << "display " << px << "," << py << ": " << std::hex << root.at(px, py)
                                  << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Window, AClickLandsThroughTheZoomOnTheMenuItemUnderIt) {
    // Full screen on 3840 x 2160: scale 3 shown twice as large at 1200, 120.
    VirtualDisplay x(3840, 2160);
    ASSERT_TRUE(x.ok()) << x.error();
    WindowGame g(x, to_menu(false) + dump_every_frame, {"--fullscreen"});
    ASSERT_FALSE(g.window().empty()) << g.process().output();
    auto d = g.wait_for("substate", "intro");
    ASSERT_FALSE(d.empty()) << "the menu never came: " << g.process().output();
    ASSERT_EQ(dump_number(d, "picture_zoom"), 2);
    ASSERT_EQ(dump_number(d, "picture_x"), 1200);
    // "How to play", the third item: its line 156-179 of the 320 design
    // rows, centred; the middle of it, design pixel 120, 167.
    const int px = 1200 + 2 * 3 * 120, py = 120 + 2 * 3 * 167;
    x.run({"xdotool", "mousemove", std::to_string(px), std::to_string(py), "click", "1"});
    d = g.wait_for("StateName", "howtoplay", 10);
    EXPECT_FALSE(d.empty()) << "the click did not choose \"How to play\"";
}

TEST_F(Window, AResizedWindowShowsThePictureZoomedAndTakesClicksThroughIt) {
    // Scale 1 in a window made 800 x 1000: three times as large at 40, 20.
    VirtualDisplay x(1920, 1080);
    ASSERT_TRUE(x.ok()) << x.error();
    WindowGame g(x, to_menu(false) + "shot SHOT\n" + dump_every_frame, {"--scale", "1"});
    const std::string w = g.window();
    ASSERT_FALSE(w.empty()) << g.process().output();
    ASSERT_FALSE(g.wait_for("substate", "intro").empty()) << g.process().output();
    x.run({"xdotool", "windowsize", "--sync", w, "800", "1000"});
    auto d = g.wait_for("picture_zoom", "3", 10);
    ASSERT_FALSE(d.empty()) << "the picture did not grow with the window";
    EXPECT_EQ(dump_number(d, "display_width"), 800);
    EXPECT_EQ(dump_number(d, "display_height"), 1000);
    EXPECT_EQ(dump_number(d, "picture_x"), 40);
    EXPECT_EQ(dump_number(d, "picture_y"), 20);
    // The window's pixels: the menu's picture three times as large, black around.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string grab = g.game().path("window.png");
    x.run({"import", "-window", w, grab});
    const Picture shown = load_picture(grab), shot = load_picture(g.game().path("shot.bmp"));
    ASSERT_EQ(std::make_pair(shown.w, shown.h), std::make_pair(800, 1000));
    ASSERT_EQ(std::make_pair(shot.w, shot.h), std::make_pair(240, 320));
    int differ = 0, checked = 0;
    for (int py = 0; py < 1000; py += 5)
        for (int px = 0; px < 800; px += 5) {
            const bool inside = px >= 40 && px < 760 && py >= 20 && py < 980;
            // The menu's cursor figure moves; the rest of the picture stands still.
            if (inside && (px - 40) / 3 < 60) continue;
            const uint32_t want = inside ? shot.at((px - 40) / 3, (py - 20) / 3) : 0;
            checked++;
            if (shown.at(px, py) != want) differ++;
        }
    EXPECT_EQ(differ, 0) << "of " << checked << " pixels";
    // "How to play" under the pointer at its design position 120, 167.
    x.run({"xdotool", "mousemove", "--window", w, std::to_string(40 + 3 * 120), std::to_string(20 + 3 * 167),
           "click", "1"});
    EXPECT_FALSE(g.wait_for("StateName", "howtoplay", 10).empty()) << "the click did not choose \"How to play\"";
}

// The pixels of a display area that differ from the picture there (zoom 1).
int differing_pixels(const Picture &shown, int x0, int y0, const Picture &picture) {
    int differ = 0;
    for (int y = 0; y < picture.h; y++)
        for (int x = 0; x < picture.w; x++)
            if (shown.at(x0 + x, y0 + y) != picture.at(x, y)) differ++;
    return differ;
}

TEST_F(Window, FullScreenTakesTheLargerScaleTheDesktopAllowsAndTheWindowItsOwn) {
    // On 1280 x 1024 the window holds scale 2 (scale 3 leaves no room for a
    // title bar and a panel); full screen holds scale 3, 720 x 960 at 280, 32.
    VirtualDisplay x(1280, 1024);
    ASSERT_TRUE(x.ok()) << x.error();
    // The game's own pictures of the menu at scale 3 and 2, on this display.
    std::map<int, Picture> own;
    for (int n : {3, 2}) {
        WindowGame at(x, to_menu(false) + "shot SHOT\nquit\n", {"--scale", std::to_string(n)});
        ASSERT_EQ(at.process().wait(60), 0) << at.process().output();
        own[n] = load_picture(at.game().path("shot.bmp"));
    }
    ASSERT_EQ(std::make_pair(own[3].w, own[3].h), std::make_pair(720, 960));
    WindowGame g(x, to_menu(false) + dump_every_frame);
    const std::string w = g.window();
    ASSERT_FALSE(w.empty()) << g.process().output();
    auto d = g.wait_for("substate", "intro");
    ASSERT_FALSE(d.empty()) << "the menu never came: " << g.process().output();
    ASSERT_EQ(dump_number(d, "scale"), 2);

    x.run({"xdotool", "windowfocus", "--sync", w});
    x.run({"xdotool", "key", "F11"});
    d = g.wait_for("scale", "3", 10);
    ASSERT_FALSE(d.empty()) << "full screen kept scale 2: " << g.process().output();
    EXPECT_EQ(dump_number(d, "screen_fullscreen"), 1);
    EXPECT_EQ(dump_number(d, "display_width"), 1280);
    EXPECT_EQ(dump_number(d, "display_height"), 1024);
    EXPECT_EQ(dump_number(d, "picture_x"), 280);
    EXPECT_EQ(dump_number(d, "picture_y"), 32);
    EXPECT_EQ(dump_number(d, "picture_zoom"), 1);
    EXPECT_EQ(d["substate"], "intro") << "the menu goes on where it was";
    EXPECT_EQ(d["menu_cursor"], "0");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string root_path = g.game().path("root.png");
    x.run({"import", "-window", "root", root_path});
    const Picture root = load_picture(root_path);
    ASSERT_EQ(std::make_pair(root.w, root.h), std::make_pair(1280, 1024));
    EXPECT_EQ(differing_pixels(root, 280, 32, own[3]), 0) << "the display shows the game's picture at scale 3";
    int lit = 0;  // the black around it
    for (int y = 0; y < 1024; y += 4)
        for (int xx = 0; xx < 1280; xx += 4)
            if ((xx < 280 || xx >= 1000 || y < 32 || y >= 992) && root.at(xx, y) != 0) lit++;
    EXPECT_EQ(lit, 0);

    // Back in the window: scale 2 again, in the window of before.
    x.run({"xdotool", "key", "F11"});
    d = g.wait_for("scale", "2", 10);
    ASSERT_FALSE(d.empty()) << "the window kept scale 3: " << g.process().output();
    EXPECT_EQ(dump_number(d, "screen_fullscreen"), 0);
    EXPECT_EQ(dump_number(d, "display_width"), 480);
    EXPECT_EQ(dump_number(d, "display_height"), 640);
    EXPECT_EQ(dump_number(d, "picture_zoom"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string window_path = g.game().path("window.png");
    x.run({"import", "-window", w, window_path});
    const Picture shown = load_picture(window_path);
    ASSERT_EQ(std::make_pair(shown.w, shown.h), std::make_pair(480, 640));
    EXPECT_EQ(differing_pixels(shown, 0, 0, own[2]), 0) << "the window shows the game's picture at scale 2";
    EXPECT_EQ(g.process().stop(), 0) << g.process().output();

    // Started in full screen, the window first shown is the one that fits.
    WindowGame full(x, to_menu(false) + dump_every_frame, {"--fullscreen"});
    const std::string fw = full.window();
    ASSERT_FALSE(fw.empty()) << full.process().output();
    d = full.wait_for("substate", "intro");
    ASSERT_FALSE(d.empty()) << "the menu never came: " << full.process().output();
    EXPECT_EQ(dump_number(d, "scale"), 3);
    x.run({"xdotool", "windowfocus", "--sync", fw});
    x.run({"xdotool", "key", "F11"});
    d = full.wait_for("screen_fullscreen", "0", 10);
    ASSERT_FALSE(d.empty()) << full.process().output();
    d = full.wait_for("scale", "2", 10);
    ASSERT_FALSE(d.empty()) << "the window kept scale 3";
    EXPECT_EQ(dump_number(d, "display_width"), 480);
    EXPECT_EQ(dump_number(d, "display_height"), 640);
    EXPECT_EQ(full.process().stop(), 0) << full.process().output();
}

TEST_F(Window, KeysAreSeenAtOnceWhileThePointerSweepsTheWindow) {
    VirtualDisplay x(1920, 1080);
    ASSERT_TRUE(x.ok()) << x.error();
    WindowGame g(x, to_menu() + dump_every_frame);
    const std::string w = g.window();
    ASSERT_FALSE(w.empty()) << g.process().output();
    ASSERT_FALSE(g.wait_for("substate", "intro").empty()) << g.process().output();
    x.run({"xdotool", "windowfocus", "--sync", w});
    // A 125 Hz mouse: a move every 8 ms across the window, 300 of them.
    std::vector<std::string> sweep = {"xdotool"};
    for (int i = 0; i < 300; i++) {
        const int at = i % 150;
        sweep.insert(sweep.end(), {"mousemove", "--window", w, std::to_string(40 + 4 * at), std::to_string(60 + 5 * at),
                                   "sleep", "0.008"});
    }
    auto frames_until = [&](const std::vector<std::string> &action, const std::string &name) {
        x.run(sweep);
        const int before = dump_number(g.state(), "polls");
        x.run(action);
        auto d = g.wait_for(name, std::to_string(key_down_code), 15);
        return d.empty() ? -1 : dump_number(d, "polls") - before;
    };
    const int press = frames_until({"xdotool", "keydown", "Down"}, "input.last_key_down");
    const int release = frames_until({"xdotool", "keyup", "Down"}, "input.last_key_up");
    std::printf("key press seen %d frames after it was sent, its release %d frames after (dump one frame late)\n",
                press, release);
    // Seen within two frames; the dump shows it one frame later, and the
    // frame before the key was sent may be the one last dumped.
    EXPECT_GE(press, 0) << "the key press was never seen";
    EXPECT_LE(press, 4);
    EXPECT_GE(release, 0) << "the key release was lost: the key stays held";
    EXPECT_LE(release, 4);
}

// The window loses the keyboard for a moment as it switches, and SDL lets go
// of every key then: an arrow held through F11 keeps the figure walking.
TEST_F(Window, AnArrowHeldThroughTheSwitchKeepsWalking) {
    VirtualDisplay x(1280, 1024);
    ASSERT_TRUE(x.ok()) << x.error();
    // A long corridor; the fruit above it keeps the exit shut.
    const std::string level = level_file(walled({"#######f#######", "P.............E"}), 0);
    const std::string into_play = "key down 13\nwait 3\nkey up 13\nwait 10\nkey down 13\nwait 3\nkey up 13\nwait 10\n"
                                  "key down 13\nwait 3\nkey up 13\nwait 150\n";
    WindowGame g(x, to_menu(false) + into_play + dump_every_frame, {}, "C.UTF-8", {{"data.lvl", level}});
    const std::string w = g.window();
    ASSERT_FALSE(w.empty()) << g.process().output();
    auto d = g.wait_for("substate", "");
    ASSERT_FALSE(d.empty()) << "play never began: " << g.process().output();
    ASSERT_EQ(d["StateName"], "gra");
    x.run({"xdotool", "windowfocus", "--sync", w});
    x.run({"xdotool", "keydown", "Right"});
    ASSERT_FALSE(g.wait_for("player.tile_x", "3", 10).empty()) << "the figure never walked";
    x.run({"xdotool", "key", "F11"});
    ASSERT_FALSE(g.wait_for("screen_fullscreen", "1", 10).empty()) << g.process().output();
    const int at_switch = dump_number(g.state(), "player.tile_x");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int later = dump_number(g.state(), "player.tile_x");
    x.run({"xdotool", "keyup", "Right"});
    EXPECT_GE(later, at_switch + 3) << "the figure stopped at the switch (tile " << at_switch << " to " << later << ")";
    ASSERT_FALSE(g.wait_for("input.last_key_up", "502", 10).empty()) << "the real release was lost";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int stopped = dump_number(g.state(), "player.tile_x");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(dump_number(g.state(), "player.tile_x"), stopped) << "let go, the figure stands";
    EXPECT_EQ(g.process().stop(), 0) << g.process().output();
}

// openbox managing a virtual display while the object lives.
class WindowManager {
public:
    explicit WindowManager(const VirtualDisplay &x) : wm_({"openbox"}, {{"DISPLAY", x.name().c_str()}}) {
        // Ready once it names itself on the root window.
        for (int i = 0; i < 200 && !ready_; i++) {
            ready_ = x.run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bool ready() const { return ready_; }
    std::string output() const { return wm_.output(); }

private:
    Background wm_;
    bool ready_ = false;
};

// Where a window stands (inside any frame) and its size.
struct Geometry {
    int x = -1, y = -1, w = -1, h = -1;
    bool operator==(const Geometry &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream &operator<<(std::ostream &os, const Geometry &g) {
    return os << g.w << "x" << g.h << "+" << g.x << "+" << g.y;
}
Geometry geometry(const VirtualDisplay &x, const std::string &window) {
    return {window_info(x, window, "Absolute upper-left X"), window_info(x, window, "Absolute upper-left Y"),
            window_info(x, window, "Width"), window_info(x, window, "Height")};
}
bool maximised(const VirtualDisplay &x, const std::string &window) {
    const std::string state = x.run({"xprop", "-id", window, "_NET_WM_STATE"});
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}
// Polls until `done` holds, for a few seconds at most.
bool eventually(const std::function<bool()> &done, int seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// F11 there and back: the window comes back where and as it was, with and
// without a window manager; under one, also maximised, and a maximised
// window then goes back to its own size and place when it is restored.
TEST_F(Window, LeavingFullScreenPutsTheWindowBackWhereAndAsItWas) {
    for (bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
        VirtualDisplay x(1920, 1080);
        ASSERT_TRUE(x.ok()) << x.error();
        std::unique_ptr<WindowManager> wm;
        if (managed) {
            wm = std::make_unique<WindowManager>(x);
            ASSERT_TRUE(wm->ready()) << wm->output();
        }
        WindowGame g(x, to_menu(false) + dump_every_frame);
        const std::string w = g.window();
        ASSERT_FALSE(w.empty()) << g.process().output();
        ASSERT_FALSE(g.wait_for("substate", "intro").empty()) << g.process().output();
        x.run({"xdotool", "windowmove", "--sync", w, "300", "40"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Geometry placed = geometry(x, w);
        ASSERT_EQ(std::make_pair(placed.w, placed.h), std::make_pair(720, 960));
        auto there_and_back = [&] {
            x.run({"xdotool", "windowfocus", "--sync", w});
            x.run({"xdotool", "key", "F11"});
            ASSERT_FALSE(g.wait_for("screen_fullscreen", "1", 10).empty());
            x.run({"xdotool", "key", "F11"});
            ASSERT_FALSE(g.wait_for("screen_fullscreen", "0", 10).empty());
        };
        there_and_back();
        EXPECT_TRUE(eventually([&] { return geometry(x, w) == placed; })) << geometry(x, w) << ", was " << placed;
        if (!managed) continue;

        // Maximised and restored with a double click on the title bar, as a
        // player does (again when a busy machine split the two clicks).
        auto double_click_title = [&](int title_x, int title_y, bool to_maximised) {
            for (int tries = 0; tries < 3 && maximised(x, w) != to_maximised; tries++) {
                x.run({"xdotool", "mousemove", std::to_string(title_x), std::to_string(title_y), "click", "--repeat",
                       "2", "--delay", "80", "1"});
                eventually([&] { return maximised(x, w) == to_maximised; }, 3);
            }
            return maximised(x, w) == to_maximised;
        };
        ASSERT_TRUE(double_click_title(placed.x + 200, placed.y - 8, true)) << "the window was not maximised";
        ASSERT_TRUE(eventually([&] { return geometry(x, w).w == 1920; }));
        const Geometry full = geometry(x, w);
        there_and_back();
        EXPECT_TRUE(eventually([&] { return maximised(x, w) && geometry(x, w) == full; }))
            << "maximised again: " << geometry(x, w) << ", was " << full;
        ASSERT_TRUE(double_click_title(500, full.y - 8, false)) << "the window stayed maximised";
        EXPECT_TRUE(eventually([&] { return geometry(x, w) == placed; }))
            << "restored: " << geometry(x, w) << ", was " << placed;
        EXPECT_EQ(g.process().stop(), 0) << g.process().output();
    }
}

// The black around the picture and the picture itself in a grab of the
// window: how many pixels of the shown area are black, and how many around it are not.
std::pair<int, int> black_inside_lit_outside(const Picture &shown, int x0, int y0, int w, int h) {
    int black = 0, lit = 0;
    for (int y = 0; y < shown.h; y += 2)
        for (int x = 0; x < shown.w; x += 2) {
            const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            const bool dark = shown.at(x, y) == 0;
            if (inside && dark) black++;
            if (!inside && !dark) lit++;
        }
    return {black, lit};
}

// The picture always fits the window whole: under a window manager the
// window cannot be made smaller than the picture at scale 1; below the
// picture's size the game takes the largest scale that fits, and grown
// again the scale it opened with. Without a window manager nothing stops a
// smaller window: the picture at scale 1 is then shown shrunk, whole.
TEST_F(Window, ThePictureAlwaysFitsTheWindowWhole) {
    for (bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "under openbox" : "without a window manager");
        VirtualDisplay x(1920, 1080);
        ASSERT_TRUE(x.ok()) << x.error();
        std::unique_ptr<WindowManager> wm;
        if (managed) {
            wm = std::make_unique<WindowManager>(x);
            ASSERT_TRUE(wm->ready()) << wm->output();
        }
        WindowGame g(x, to_menu(false) + dump_every_frame);
        const std::string w = g.window();
        ASSERT_FALSE(w.empty()) << g.process().output();
        auto d = g.wait_for("substate", "intro");
        ASSERT_FALSE(d.empty()) << g.process().output();
        ASSERT_EQ(dump_number(d, "scale"), 3);
        const std::string hints = x.run({"xprop", "-id", w, "WM_NORMAL_HINTS"});
        EXPECT_NE(hints.find("program specified minimum size: 240 by 320"), std::string::npos) << hints;
        struct Step {
            int w, h;        // asked for
            bool only_managed;
            int scale;
            int shown_w, shown_h, x, y;  // the picture on the display
        };
        const Step steps[] = {
            {500, 700, false, 2, 480, 640, 10, 30},
            {800, 1000, false, 3, 720, 960, 40, 20},
            {100, 100, true, 1, 240, 320, 0, 0},  // held at the smallest size
            {200, 250, false, 1, 187, 250, 6, 0},  // no window manager: smaller still, shrunk
            {1000, 1000, false, 3, 720, 960, 140, 20},
        };
        for (const Step &step : steps) {
            if (step.only_managed != managed && step.only_managed) continue;
            if (managed && step.w == 200) continue;
            SCOPED_TRACE(std::to_string(step.w) + "x" + std::to_string(step.h));
            x.run({"xdotool", "windowsize", "--sync", w, std::to_string(step.w), std::to_string(step.h)});
            ASSERT_TRUE(eventually([&] {
                d = g.state();
                return dump_number(d, "scale") == step.scale && dump_number(d, "picture_shown_width") == step.shown_w &&
                       dump_number(d, "display_width") == (managed && step.w < 240 ? 240 : step.w);
            })) << "scale " << dump_number(d, "scale") << ", shown " << dump_number(d, "picture_shown_width") << "x"
                << dump_number(d, "picture_shown_height") << " in " << dump_number(d, "display_width");
            EXPECT_EQ(dump_number(d, "picture_shown_height"), step.shown_h);
            EXPECT_EQ(dump_number(d, "picture_x"), step.x);
            EXPECT_EQ(dump_number(d, "picture_y"), step.y);
            EXPECT_EQ(d["substate"], "intro") << "the menu goes on";
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::string grab = g.game().path("window.png");
            x.run({"import", "-window", w, grab});
            const Picture shown = load_picture(grab);
            const auto [black, lit] = black_inside_lit_outside(shown, step.x, step.y, step.shown_w, step.shown_h);
            EXPECT_EQ(black, 0) << "the whole picture is on show";
            EXPECT_EQ(lit, 0) << "black around it";
        }
        EXPECT_EQ(g.process().stop(), 0) << g.process().output();
    }
}

// Every switch shows the whole picture of the new scale, centred, at once:
// also on a page that redraws without showing (the rules), and leaving full
// screen during a fade shows the picture whole (shrunk to the window) until
// the fade ends and the window's scale is taken.
TEST_F(Window, EverySwitchShowsTheWholePictureAtOnce) {
    VirtualDisplay x(1280, 1024);
    ASSERT_TRUE(x.ok()) << x.error();
    const std::string rules = press_keys({40, 40, 13}) + "wait 40\n";
    std::map<int, Picture> own;
    for (int n : {3, 2}) {
        WindowGame at(x, to_menu(false) + rules + "shot SHOT\nquit\n", {"--scale", std::to_string(n)});
        ASSERT_EQ(at.process().wait(60), 0) << at.process().output();
        own[n] = load_picture(at.game().path("shot.bmp"));
    }
    ASSERT_EQ(std::make_pair(own[3].w, own[3].h), std::make_pair(720, 960));
    WindowGame g(x, to_menu(false) + rules + dump_every_frame);
    const std::string w = g.window();
    ASSERT_FALSE(w.empty()) << g.process().output();
    auto d = g.wait_for("StateName", "howtoplay");
    ASSERT_FALSE(d.empty()) << g.process().output();
    ASSERT_FALSE(g.wait_for("substate", "").empty());
    ASSERT_FALSE(g.press_until("F11", "scale", "3").empty()) << g.process().output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string root_path = g.game().path("root.png");
    x.run({"import", "-window", "root", root_path});
    EXPECT_EQ(differing_pixels(load_picture(root_path), 280, 32, own[3]), 0) << "the rules at scale 3 on show";
    ASSERT_FALSE(g.press_until("F11", "scale", "2").empty()) << g.process().output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string window_path = g.game().path("window.png");
    x.run({"import", "-window", w, window_path});
    EXPECT_EQ(differing_pixels(load_picture(window_path), 0, 0, own[2]), 0) << "the rules at scale 2 on show";

    // Full screen again, then back to the menu (a fade of one second) and
    // at once back to the window: the fade ends at scale 3, shown whole.
    ASSERT_FALSE(g.press_until("F11", "scale", "3").empty()) << g.process().output();
    x.run({"xdotool", "key", "Escape", "F11"});
    bool seen = false;
    EXPECT_TRUE(eventually([&] {
        d = g.state();
        if (dump_number(d, "screen_fullscreen") == 0 && dump_number(d, "scale") == 3) {
            seen = true;
            EXPECT_EQ(d["substate"], "przejscie obrazek") << "the fade still runs";
            EXPECT_EQ(dump_number(d, "picture_shown_width"), 480);
            EXPECT_EQ(dump_number(d, "picture_shown_height"), 640);
            EXPECT_EQ(dump_number(d, "picture_x"), 0);
            EXPECT_EQ(dump_number(d, "picture_y"), 0);
        }
        return seen || dump_number(d, "scale") == 2;
    })) << g.process().output();
    EXPECT_TRUE(seen) << "the fade was over before the window was back";
    d = g.wait_for("scale", "2", 10);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(dump_number(d, "picture_shown_width"), 480);
    EXPECT_EQ(g.process().stop(), 0) << g.process().output();
}

// A game played with real keys in a real window and ended by closing it is
// recorded; the replay checks as the game that was played, and playing it
// back headless ends where the window closed.
TEST_F(Window, AGamePlayedInTheWindowIsRecordedAndPlaysBack) {
    VirtualDisplay x(1280, 1024);
    ASSERT_TRUE(x.ok()) << x.error();
    WindowGame g(x, to_menu() + dump_every_frame);
    const std::string w = g.window();
    ASSERT_FALSE(w.empty()) << g.process().output();
    ASSERT_FALSE(g.wait_for("substate", "intro").empty()) << g.process().output();
    x.run({"xdotool", "windowfocus", "--sync", w});
    for (const char *menu : {"intro", "poziom_trudnosci", "wybierz_level"}) {
        ASSERT_FALSE(g.wait_for("StateName", menu, 10).empty()) << menu;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        x.run({"xdotool", "key", "Return"});
    }
    ASSERT_FALSE(g.wait_for("StateName", "gra", 10).empty()) << "the game never began";
    ASSERT_FALSE(g.wait_for("substate", "", 20).empty()) << "play never began";  // after the arrivals
    // The first level starts the figure at the bottom: up, then right.
    x.run({"xdotool", "keydown", "Up"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.run({"xdotool", "keyup", "Up"});
    x.run({"xdotool", "keydown", "Right"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    x.run({"xdotool", "keyup", "Right"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto played = g.state();
    EXPECT_GT(dump_number(played, "level_steps"), 0) << "the figure never walked";
    EXPECT_EQ(g.process().stop(), 0) << g.process().output();  // as the window closing does

    const std::string replay = read_file(g.game().media("last.replay"));
    ASSERT_NE(replay.find("\nend closed\n"), std::string::npos) << replay.substr(0, 400);
    EXPECT_NE(replay.find("\nkey down 504\n"), std::string::npos) << "the real Up key";
    TempGame::Result v = g.game().run({"--verify-replay", g.game().media("last.replay")});
    EXPECT_EQ(v.exit_code, 0) << v.out << v.err;
    EXPECT_NE(v.out.find("ended as recorded"), std::string::npos) << v.out;
    const size_t at = replay.find("\nscore ") + 7;
    const int score = std::stoi(replay.substr(at, replay.find('\n', at) - at));
    EXPECT_EQ(score, dump_number(played, "score")) << "the replay's score is the game's at its end";
}

}  // namespace
