// Damaged input, one table of cases for every file the game reads: missing,
// empty, cut at every position, oversized, a negative or huge number, a
// non-number, an over-long word, binary junk. Each case must end in the
// file's documented answer (its default, a refusal, or a clean exit) with a
// message that names the file; never a crash, a hang or a changed save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/settings.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/save.h"
#include "gfx/bitmap_font.h"
#include "gfx/sprite.h"
#include "platform/hss.h"
#include "res/audio.h"
#include "res/pack.h"
#include "tests/support/game_runner.h"
#include "tests/support/video_fixture.h"

namespace {

std::string junk(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// What a reader said about one file.
struct Outcome {
    bool accepted = false;
    std::string message;  // everything written to standard error
};

// One damaged file: its bytes, or no file at all.
struct Case {
    std::string what;
    bool present = true;
    std::string bytes;
};

// The damage every reader is put through, built from one good file. `number`
// and `word` are byte positions of a number and a word token in it (-1: none).
std::vector<Case> damage(const std::string &good, size_t number, size_t word) {
    auto replace_token = [&](size_t at, const std::string &with) {
        size_t end = good.find_first_of(" \t\r\n", at);
        if (end == std::string::npos) end = good.size();
        return good.substr(0, at) + with + good.substr(end);
    };
    std::vector<Case> cases;
    cases.push_back({"missing", false, ""});
    cases.push_back({"empty", true, ""});
    cases.push_back({"oversized: 4 MB of junk after the content", true, good + " " + junk(4 << 20, 1)});
    cases.push_back({"binary junk", true, junk(4096, 2)});
    cases.push_back({"negative number", true, replace_token(number, "-2147483648")});
    cases.push_back({"huge number", true, replace_token(number, "99999999999999999999")});
    cases.push_back({"non-number", true, replace_token(number, "seven")});
    if (word != std::string::npos)
        cases.push_back({"over-long word", true, replace_token(word, std::string(100000, 'w'))});
    cases.push_back({"over-long number", true, replace_token(number, std::string(100000, '7'))});
    return cases;
}

void write_or_remove(const ScratchDir &dir, const std::string &name, const Case &c) {
    std::remove(dir.file(name).c_str());
    if (c.present) dir.write(name, c.bytes);
}

template <typename F>
Outcome run_captured(F reader) {
    Outcome o;
    testing::internal::CaptureStderr();
    o.accepted = reader();
    o.message = testing::internal::GetCapturedStderr();
    return o;
}

// ---- config.tll -------------------------------------------------------------

// The documented answer for a settings file: its four numbers when the
// "%d %d %d %d" scan takes all four and they give a picture, else the default.
struct Settings {
    int v[4];
};
bool usable_settings(const std::string &text, Settings *s) {
    char buffer[4096];
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    long long big[4];
    if (text.size() >= sizeof buffer) return false;
    if (std::sscanf(buffer, "%lld %lld %lld %lld", &big[0], &big[1], &big[2], &big[3]) != 4) return false;
    for (int i = 0; i < 4; i++) {
        if (big[i] < INT32_MIN || big[i] > INT32_MAX) return false;
        s->v[i] = static_cast<int>(big[i]);
    }
    return s->v[1] >= 1 && s->v[2] >= 1 && s->v[3] >= 1;
}

void expect_settings_case(const ScratchDir &dir, const Case &c) {
    write_or_remove(dir, "config.tll", c);
    media_dir = dir.path();
    Outcome o = run_captured([] {
        read_settings();
        return true;
    });
    Settings want;
    if (c.present && usable_settings(c.bytes.substr(0, 4095), &want)) {
        EXPECT_EQ(rotate_keys, want.v[0]) << c.what;
        EXPECT_EQ(scale, want.v[1]) << c.what;
        EXPECT_EQ(screen_width, want.v[2]) << c.what;
        EXPECT_EQ(screen_height, want.v[3]) << c.what;
        EXPECT_EQ(o.message, "") << c.what;
    } else {
        EXPECT_EQ(rotate_keys, 0) << c.what;
        EXPECT_EQ(scale, 2) << c.what;
        EXPECT_EQ(screen_width, 480) << c.what;
        EXPECT_EQ(screen_height, 640) << c.what;
        EXPECT_NE(o.message.find(dir.file("config.tll")), std::string::npos) << c.what << ": " << o.message;
    }
}

TEST(BadInput, SettingsFileGivesItsNumbersOrTheDefaultWithAMessage) {
    ScratchDir dir;
    const std::string good = "1 3 720 960\n";
    std::vector<Case> cases = damage(good, 2, std::string::npos);
    cases.push_back({"scale 0", true, "1 0 720 960"});
    cases.push_back({"height -1", true, "1 3 720 -1"});
    for (size_t n = 0; n <= good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (const Case &c : cases) expect_settings_case(dir, c);
}

// ---- data.lvl ---------------------------------------------------------------

// A level file of the right shape; it ends in a one-digit tile code, so every
// cut before its end leaves the file short.
std::string level_file() {
    std::string s = "levels";
    for (int l = 0; l < 100; l++) {
        s += "\nL" + std::to_string(l) + "\n";
        for (int row = 0; row < 17; row++) {
            bool placed = row < 2 || (row <= 15 && (row + l) % 3 == 0);
            int kind = row >= 2 && row <= 15 && placed ? 1 + (row + l) % 10 : 0;
            s += std::to_string(placed ? 1 + (row * 7 + l) % 15 : 0) + " " + std::to_string(placed ? 2 + row % 13 : 0) +
                 " " + std::to_string(kind) + "\n";
        }
        for (int i = 0; i < 256; i++) s += std::to_string((i * 13 + l) % 7 == 0 ? 100 + i % 16 : i % 3) + (i % 16 == 15 ? "\n" : " ");
    }
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

TEST(BadInput, LevelFileIsTakenWholeOrRefusedWithItsNameAndTheLevelsKept) {
    ScratchDir dir;
    const std::string good = level_file();
    dir.write("data.lvl", good);
    std::string error;
    ASSERT_TRUE(load_levels(dir.path().c_str(), "data.lvl", &error)) << error;
    auto kept = std::make_unique<LevelSet>(levels);

    // "levels\nL0\n" + the player's x: a number and, before it, the header word.
    size_t number = good.find("\nL0\n") + 4;
    std::vector<Case> cases = damage(good, number, 0);
    // Every cut in the first two levels and in the last level's tiles, and a
    // stride through the rest: each parse reads the whole prefix, so all
    // 60 000 cuts would take minutes.
    for (size_t n = 0; n < good.size(); n += (n < 2000 || n > good.size() - 400) ? 1 : 499)
        cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (const Case &c : cases) {
        write_or_remove(dir, "data.lvl", c);
        std::string why;
        bool ok = load_levels(dir.path().c_str(), "data.lvl", &why);
        // Text after the last level and the header word are not read; the rest must hold.
        bool should_load = c.what.rfind("oversized", 0) == 0 || c.what == "over-long word";
        EXPECT_EQ(ok, should_load) << c.what << ": " << why;
        if (!ok) {
            EXPECT_EQ(why.rfind(dir.file("data.lvl"), 0), 0u) << c.what << ": " << why;
        }
        EXPECT_EQ(std::memcmp(&levels, kept.get(), sizeof levels), 0) << c.what;
        if (::testing::Test::HasFailure()) break;
    }
}

// The game itself: a damaged level file ends it with code 1 and its name.
TEST(BadInput, GameWithADamagedLevelFileEndsWithCodeOneAndNamesIt) {
    TempGame game;
    const std::string good = read_file(game.media("data.lvl"));
    ASSERT_GT(good.size(), 1000u);
    struct {
        const char *what;
        bool present;
        std::string bytes;
    } cases[] = {
        {"missing", false, ""},
        {"cut in half", true, good.substr(0, good.size() / 2)},
        {"junk", true, junk(3000, 3)},
    };
    // Past the start picture, after which the level file is read.
    std::string script = game.script("wait 2\nstylus down 5 5\nwait 2\nstylus up 5 5\nwait 400\nquit\n");
    for (const auto &c : cases) {
        if (c.present)
            game.write_media("data.lvl", c.bytes);
        else
            game.remove_media("data.lvl");
        TempGame::Result r = game.run({"--fast", "--script", script});
        EXPECT_EQ(r.exit_code, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("data.lvl"), std::string::npos) << c.what << ": " << r.err;
    }
}

// ---- font metrics ------------------------------------------------------------

std::string metrics_file(int count, int boxes) {
    std::string s = "Glyph count: " + std::to_string(count) + "\n" + std::string(16, ' ') + "\n";
    for (int i = 0; i < boxes; i++) s += std::string(1, static_cast<char>('a' + i)) + " ";
    s += "\n" + std::string(17, ' ') + "\n";
    for (int i = 0; i < boxes; i++) s += std::to_string(5 + i) + " ";
    s += "\n" + std::string(16, ' ') + "\n";
    for (int i = 0; i < boxes; i++)
        s += std::to_string(i * 12) + " 0 " + std::to_string(5 + i) + " 11" + (i + 1 < boxes ? "\n" : "");
    return s;
}

TEST(BadInput, FontMetricsLeaveAUsableFontAndNameTheFile) {
    ScratchDir dir;
    const std::string good = metrics_file(4, 4);
    BitmapFont font;
    font.LoadMetrics(dir.path().c_str(), "none.txt", 5, 19);  // leaves the font empty and usable
    dir.write("m.txt", good);
    font.LoadMetrics(dir.path().c_str(), "m.txt", 5, 19);
    ASSERT_EQ(font.glyph_count, 4);
    ASSERT_EQ(font.TextWidth("abcd"), 6 + 7 + 8 + 9);

    const size_t last_number = good.rfind(' ') + 1;
    // The number damaged is the x of glyph 1's box; the widths are read and not used.
    std::vector<Case> cases = damage(good, good.find("12 0 6 11"), std::string::npos);
    for (size_t n = 0; n < good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    cases.push_back({"count of two thousand million", true, metrics_file(2000000000, 4)});
    cases.push_back({"negative count", true, metrics_file(-3, 4)});
    cases.push_back({"box wider than any picture", true, good.substr(0, last_number - 5) + "2147483647 11"});
    cases.push_back({"negative box", true, good.substr(0, last_number - 5) + "-8 11"});
    for (const Case &c : cases) {
        write_or_remove(dir, "m.txt", c);
        Outcome o = run_captured([&] {
            font.LoadMetrics(dir.path().c_str(), "m.txt", 5, 19);
            return true;
        });
        EXPECT_GE(font.glyph_count, 0) << c.what;
        EXPECT_LE(font.glyph_count, BitmapFont::kMaxGlyphs) << c.what;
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

// ---- cont.tll ----------------------------------------------------------------

class SaveInput : public ::testing::Test {
protected:
    void SetUp() override {
        kept_media = media_dir;
        media_dir = dir.path();
        // A game of the right shape: directions set, the player on the board.
        std::memset(&levels, 0, sizeof levels);
        level_index = 4;
        player.tile_x = player.tile_y = 8;
        player.anim_div = 4;
        player.move_dir = "none";
        player.anim_dir = "left";
        for (Opponent &o : opponents) o.dir = "up";
    }
    void TearDown() override { media_dir = kept_media; }
    ScratchDir dir;
    std::string kept_media;
};

TEST_F(SaveInput, ADamagedSaveIsRefusedByNameAndNeitherTheGameNorTheFileChange) {
    const std::string good = save_text();
    // The game in memory when each damaged file is offered.
    const std::string before = save_text();
    std::vector<Case> cases = damage(good, 0, good.find("none"));
    cases.erase(cases.begin() + 2);  // text after the 449 values is not read: not damage
    for (size_t n = 0; n < good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (const Case &c : cases) {
        write_or_remove(dir, "cont.tll", c);
        Outcome o = run_captured([] { return load_game(); });
        EXPECT_FALSE(o.accepted) << c.what;
        EXPECT_NE(o.message.find(dir.file("cont.tll")), std::string::npos) << c.what << ": " << o.message;
        EXPECT_EQ(save_text(), before) << c.what;
        if (c.present) {
            EXPECT_EQ(read_file(dir.file("cont.tll")), c.bytes) << c.what;
        }
        if (::testing::Test::HasFailure()) break;
    }
}

// ---- the script of --script --------------------------------------------------

TEST(BadInput, ScriptIsTakenOrRefusedNamingTheFileAndLine) {
    ScratchDir dir;
    const std::string good = "# demo\nwait 5\nkey down 39\nstylus down 10 20\nwait 1\nkey up 39\ndump d.txt\nquit\n";
    std::vector<Case> cases = damage(good, good.find("5"), good.find("down"));
    for (size_t n = 0; n <= good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    const std::string path = dir.file("s.txt");
    for (const Case &c : cases) {
        write_or_remove(dir, "s.txt", c);
        Outcome o = run_captured([&] { return script_load(path); });
        if (c.what == "missing" || c.what == "binary junk" || c.what == "non-number" || c.what == "huge number" ||
            c.what == "negative number" || c.what == "over-long word" || c.what == "over-long number") {
            EXPECT_FALSE(o.accepted) << c.what;
        }
        if (c.what == "empty" || c.what == "cut at " + std::to_string(good.size())) {
            EXPECT_TRUE(o.accepted) << c.what << ": " << o.message;
        }
        if (o.accepted) {
            EXPECT_EQ(o.message, "") << c.what;
            continue;
        }
        ASSERT_EQ(o.message.rfind(path + ":", 0), 0u) << c.what << ": " << o.message;
        if (c.what.rfind("cut at ", 0) == 0) {
            // Only the last line of a cut script can be damaged.
            size_t n = std::stoul(c.what.substr(7));
            std::string line = std::to_string(1 + std::count(good.begin(), good.begin() + n, '\n'));
            EXPECT_EQ(o.message.rfind(path + ":" + line + ":", 0), 0u) << c.what << ": " << o.message;
        }
    }
    script_load("/dev/null");
}

// ---- pack index and entries ----------------------------------------------------

TEST(BadInput, PackIndexTakesAtMostAThousandRowsAndNamesItselfWhenDamaged) {
    ScratchDir dir;
    auto pack = std::make_unique<ResourcePack>();
    const std::string good = "a.wav 0 4\nb.mod 4 3\nc.png 7 2\nend 0 0\n";
    std::vector<Case> cases = damage(good, good.find(" 4\n") + 1, 0);
    cases.erase(cases.begin());  // a missing index ends the program: below
    for (size_t n = 0; n <= good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (const Case &c : cases) {
        write_or_remove(dir, "x.def", c);
        Outcome o = run_captured([&] {
            ReadPackIndex(*pack, dir.path().c_str(), "x.pak", "x.def");
            return pack->count >= 0 && pack->count <= 3;
        });
        EXPECT_GE(pack->count, 0) << c.what;
        EXPECT_LE(pack->count, 1000) << c.what;
        // The numbers are checked where an entry is read; here the rows are
        // only taken apart. Every other kind of damage names the index.
        const std::string end_row = "a.wav 0 4\nb.mod 4 3\nc.png 7 2\nend";
        bool cut = c.what.rfind("cut at ", 0) == 0;
        bool whole = (cut && c.bytes.size() >= end_row.size()) || c.what.rfind("oversized", 0) == 0 ||
                     c.what == "negative number" || c.what == "huge number" || c.what == "over-long number";
        if (whole) {
            EXPECT_EQ(pack->count, 3) << c.what;
            EXPECT_EQ(o.message, "") << c.what;
        } else {
            EXPECT_NE(o.message.find(dir.file("x.def")), std::string::npos) << c.what << ": " << o.message;
        }
        if (::testing::Test::HasFailure()) break;
    }
    // A cut index without an end row is read as 1000 rows and says so.
    dir.write("x.def", "a.wav 0 4\nb.mod 4");
    Outcome o = run_captured([&] {
        ReadPackIndex(*pack, dir.path().c_str(), "x.pak", "x.def");
        return true;
    });
    EXPECT_EQ(pack->count, 1000);
    EXPECT_NE(o.message.find("no \"end\" row"), std::string::npos) << o.message;
}

TEST(BadInput, PackEntriesThatLieGiveNothingAndNameThePackFile) {
    ScratchDir dir;
    const std::string pak = "0123456789abcdef";
    auto pack = std::make_unique<ResourcePack>();
    struct Row {
        const char *row;
        bool readable;
    } rows[] = {
        {"in 2 5", true},           {"empty 16 0", true},     {"past 12 5", false},         {"negative -1 3", false},
        {"minus -3 -1", false},     {"long 0 17", false},     {"huge 2147483647 1", false}, {"wrap 5 2147483647", false},
    };
    std::string def;
    for (const Row &r : rows) def += std::string(r.row) + "\n";
    def += "last 0 1\nend 0 0\n";
    dir.write("p.def", def);
    ReadPackIndex(*pack, dir.path().c_str(), "p.pak", "p.def");
    ASSERT_EQ(pack->count, 9);
    // The data file cut at every position: each entry is either exactly its
    // bytes or nothing, with the reason naming the data file.
    for (size_t n = 0; n <= pak.size() + 1; n++) {
        if (n <= pak.size())
            dir.write("p.pak", pak.substr(0, n));
        else
            std::remove(dir.file("p.pak").c_str());
        for (int i = 0; i < 8; i++) {
            int offset = pack->entries[i].offset, length = pack->entries[i].size;
            bool fits = n <= pak.size() && rows[i].readable && (size_t)offset + (size_t)length <= n;
            int size = -1;
            testing::internal::CaptureStderr();
            unsigned char *bytes = ReadEntry(*pack, pack->entries[i].name, &size);
            std::string message = testing::internal::GetCapturedStderr();
            if (fits) {
                ASSERT_NE(bytes, nullptr) << rows[i].row << " in " << n << " bytes: " << message;
                EXPECT_EQ(std::string((const char *)bytes, size), pak.substr(offset, length)) << rows[i].row;
            } else {
                EXPECT_EQ(bytes, nullptr) << rows[i].row << " in " << n << " bytes";
                EXPECT_EQ(size, 0) << rows[i].row;
                EXPECT_NE(message.find(dir.file("p.pak")), std::string::npos) << rows[i].row << ": " << message;
            }
            std::free(bytes);
        }
    }
}

// ---- WAV effects and music modules -------------------------------------------

std::string wav_file(int format, int channels, uint32_t rate, int bits, uint32_t frames, uint32_t data_length = 0) {
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    int block = channels * bits / 8;
    std::string data;
    for (uint32_t i = 0; i < frames * (uint32_t)(block > 0 ? block : 1); i++) data += static_cast<char>(i * 7);
    std::string fmt = le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) + le(bits, 2);
    std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(data_length ? data_length : data.size(), 4) + data;
    return "RIFF" + le(body.size(), 4) + body;
}

class SoundInput : public ::testing::Test {
protected:
    void SetUp() override { msx.count = 0; }  // loose files from the folder
    ScratchDir dir;
};

TEST_F(SoundInput, EffectsThatSdlCannotTakeSafelyAreRefusedByName) {
    const std::string good = wav_file(1, 1, 22050, 16, 300);
    std::vector<Case> cases = damage(good, 0, std::string::npos);
    cases.erase(cases.begin() + 4, cases.end());  // text damage means nothing in a binary file
    cases[2].bytes = good + junk(4 << 20, 4);       // oversized: junk after the data chunk
    for (size_t n = 0; n < good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    const struct {
        const char *what;
        std::string bytes;
    } formats[] = {
        {"rate 0", wav_file(1, 1, 0, 16, 300)},
        {"rate 1", wav_file(1, 1, 1, 16, 300)},
        {"rate 4000000000", wav_file(1, 1, 4000000000u, 16, 300)},
        {"no channels", wav_file(1, 0, 22050, 16, 300)},
        {"64 channels", wav_file(1, 64, 22050, 16, 300)},
        {"12 bits", wav_file(1, 1, 22050, 12, 300)},
        {"ADPCM", wav_file(2, 1, 22050, 4, 300)},
        {"data chunk longer than the file", wav_file(1, 1, 22050, 16, 300, 0xFFFFFFF0u)},
        {"WAVE in place of the length", "RIFFWAVE" + good.substr(8)},
    };
    for (const auto &f : formats) cases.push_back({f.what, true, f.bytes});

    for (const Case &c : cases) {
        write_or_remove(dir, "fx.wav", c);
        Sound &effect = sounds[3];
        Outcome o = run_captured([&] {
            effect.Load(dir.path().c_str(), "fx.wav");
            return effect.frames() > 0;
        });
        bool should_load = c.what.rfind("oversized", 0) == 0;
        EXPECT_EQ(o.accepted, should_load) << c.what << ": " << o.message;
        if (!o.accepted) {
            EXPECT_NE(o.message.find(dir.file("fx.wav")), std::string::npos) << c.what << ": " << o.message;
        }
        if (::testing::Test::HasFailure()) break;
    }
    // The good file itself still loads, in every shape the game uses.
    for (const std::string &ok : {good, wav_file(1, 2, 44100, 8, 50), wav_file(1, 1, 11025, 16, 50)}) {
        dir.write("fx.wav", ok);
        sounds[3].Load(dir.path().c_str(), "fx.wav");
        EXPECT_GT(sounds[3].frames(), 0u);
    }
}

TEST_F(SoundInput, ModulesLoadOrLeaveTheMusicSilentWithTheirName) {
    auto built = std::make_unique<ResourcePack>();
    ReadPackIndex(*built, ORCHARDIA_MEDIA, "msx.pak", "msx.def");
    int size = 0;
    unsigned char *bytes = ReadEntry(*built, "fruits6.mod", &size);
    ASSERT_NE(bytes, nullptr);
    const std::string good(reinterpret_cast<char *>(bytes), size);
    std::free(bytes);
    ASSERT_GT(good.size(), 2000u);
    std::vector<Case> cases = damage(good, 0, std::string::npos);
    cases.erase(cases.begin() + 4, cases.end());
    for (size_t n = 0; n < 1200; n += 7) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (size_t n = 1200; n < good.size(); n += 911) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (const Case &c : cases) {
        write_or_remove(dir, "m.mod", c);
        Outcome o = run_captured([&] {
            music.Load(dir.path().c_str(), "m.mod");
            return music.loaded();
        });
        if (c.what == "missing" || c.what == "empty" || c.what == "binary junk") {
            EXPECT_FALSE(o.accepted) << c.what;
        }
        if (!o.accepted) {
            EXPECT_NE(o.message.find(dir.file("m.mod")), std::string::npos) << c.what << ": " << o.message;
        }
        std::vector<short> out(2 * 512);
        speaker.playMusic(&music, 268435456);
        speaker.mix(out.data(), 512);  // a loaded or a silent module both mix
        speaker.stopMusics();
    }
}

// ---- pictures ------------------------------------------------------------------

std::string built_entry(const char *pak, const char *def, const char *name) {
    auto pack = std::make_unique<ResourcePack>();
    ReadPackIndex(*pack, ORCHARDIA_MEDIA, pak, def);
    int size = 0;
    unsigned char *bytes = ReadEntry(*pack, name, &size);
    std::string s = bytes ? std::string(reinterpret_cast<char *>(bytes), size) : std::string();
    std::free(bytes);
    return s;
}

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
    ASSERT_EQ(with_le(bmp, 28, 8, 2), bmp) << "the test expects an 8-bit BMP";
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
                dir.write("p.def", "pic.png 0 " + std::to_string(c.bytes.size()) + "\nend 0 0\n");
                ReadPackIndex(gfx, dir.path().c_str(), "p.pak", "p.def");
            } else {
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
    gfx.count = 0;
}

// ---- BMP flavours ----------------------------------------------------------------

std::string le(uint32_t value, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; i++) s += static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

// Palette entry i is (40 i, 0, 255 - 40 i): blue-ish for 0, red-ish for 4.
std::string palette(int colours, int entry_size) {
    std::string s;
    for (int i = 0; i < colours; i++) {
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
    const uint32_t at = 14 + 40 + static_cast<uint32_t>(pal.size());
    std::string s = "BM" + le(at + static_cast<uint32_t>(pixels.size()), 4) + le(0, 4) + le(at, 4);
    s += le(40, 4) + le(static_cast<uint32_t>(width), 4) + le(static_cast<uint32_t>(height), 4) + le(1, 2) +
         le(bits, 2) + le(coding, 4) + le(static_cast<uint32_t>(pixels.size()), 4) + le(2835, 4) + le(2835, 4) +
         le(colours, 4) + le(0, 4);
    return s + pal + pixels;
}

// A BMP with the 12-byte OS/2 header: 16-bit sizes, three-byte palette entries.
std::string os2_bmp(int width, int height, int bits, const std::string &pixels) {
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
    const Rgb top = {0, 0, 255}, bottom = {160, 0, 95};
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
            continue;
        }
        ASSERT_EQ(picture.width, 4);
        ASSERT_EQ(picture.height, 2);
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(pixel_rgb(picture.image, x, 0), c.top) << "top row, x " << x;
            EXPECT_EQ(pixel_rgb(picture.image, x, 1), c.bottom) << "bottom row, x " << x;
        }
    }
}

}  // namespace
