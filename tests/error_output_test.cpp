// The game's error output stays readable and bounded: no terminal control
// characters from a file or a script, no message without end, and a drawing
// error that comes every frame written once and then counted.
#include <gtest/gtest.h>

#include <string>

#include "platform/error_output.h"
#include "tests/support/game_runner.h"

namespace {

TEST(ErrorOutput, ControlCharactersAndBrokenUtf8BecomeQuestionMarks) {
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"plain text\n", "plain text\n"},
        {"\x1b[2J\x1b]0;title\x07", "?[2J?]0;title?"},
        {"a\rb\bc\x7f", "a?b?c?"},
        {"tab\tkept", "tab\tkept"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x8e", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x8e"},
        {"C1 \xc2\x9b control", "C1 ?? control"},
        {"lone \x9b byte", "lone ? byte"},
        {"cut \xe2\x82", "cut ??"},
        {"overlong \xc0\xaf", "overlong ??"},
        {"surrogate \xed\xa0\x80", "surrogate ???"},
        // Invisible formatting characters: a right-to-left override and isolate,
        // a zero-width space, a byte order mark, a tag.
        {"evil\xe2\x80\xaetxt.exe", "evil???txt.exe"},
        {"\xe2\x81\xa7x\xe2\x81\xa9", "???x???"},
        {"zero\xe2\x80\x8bwidth \xef\xbb\xbf \xf3\xa0\x80\x81", "zero???width ??? ????"},
    };
    for (const auto &c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

// Bytes a message quotes show each of them: a NUL does not cut the message
// short, an invisible character is named by its code, nothing is left out
// but what the bound cuts, and that is marked.
TEST(ErrorOutput, QuotedBytesShowEveryByte) {
    const struct {
        std::string bytes;
        size_t limit;
        const char *shown;
    } cases[] = {
        {"plain", 40, "\"plain\""},
        {std::string("a\0b", 3), 40, "\"a\\0b\""},
        {"tab\there\r\n", 40, "\"tab\\there\\r\\n\""},
        {"\x1b[31mred\x7f", 40, "\"\\x1B[31mred\\x7F\""},
        {"say \"hi\" \\ bye", 40, "\"say \\\"hi\\\" \\\\ bye\""},
        {"evil\xe2\x80\xaetxt", 40, "\"evil\\u202Etxt\""},
        {"bom\xef\xbb\xbf", 40, "\"bom\\uFEFF\""},
        {"C1 \xc2\x9b", 40, "\"C1 \\u009B\""},
        {"caf\xc3\xa9", 40, "\"caf\xc3\xa9\""},
        {"lone \xff", 40, "\"lone \\xFF\""},
        {"abcdefgh", 5, "\"abcde\"..."},
        {"", 40, "\"\""},
    };
    for (const auto &c : cases) EXPECT_EQ(quoted(c.bytes, c.limit), c.shown) << c.shown;
    // What quoted gives passes the writer's cleaning unchanged.
    for (const auto &c : cases) EXPECT_EQ(printable(quoted(c.bytes, c.limit)), quoted(c.bytes, c.limit));
}

TEST(ErrorOutput, ARepeatingMessageIsWrittenOnceThenCounted) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2500; ++i) {
        report_repeating("Blit error: a test\n");
        if (i < 3) report_repeating("Alpha error: no line end");
    }
    report_repeats();
    report_repeats();  // nothing left to count
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Blit error: a test\n"
              "Alpha error: no line end\n"
              "Blit error: a test (repeated 1000 more times)\n"
              "Blit error: a test (repeated 1000 more times)\n"
              "Alpha error: no line end (repeated 2 more times)\n"
              "Blit error: a test (repeated 499 more times)\n");
}

TEST(ErrorOutput, EveryOtherMessageIsWrittenEachTimeAndCutAt8KB) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) report("Couldn't save the game to %s: %s\n", "x/cont.tll", "No space left on device");
    report("%s\n", std::string(100000, 'w').c_str());
    std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "Couldn't save the game to x/cont.tll: No space left on device\n";
    EXPECT_EQ(err.substr(0, 3 * line.size()), line + line + line);
    EXPECT_EQ(err.substr(3 * line.size()), std::string(8192, 'w') + "... (cut)\n");
}

// With the picture pack gone, every frame's drawing fails: the error output
// no longer grows with the time played (it grew by 400 KB a second).
TEST(ErrorOutput, AGameWithoutPicturesWritesABoundedOutput) {
    TempGame game;
    game.remove_media("gfx.pak");
    const std::string script = game.script("wait 2\nstylus down 5 5\nwait 2\nstylus up 5 5\nwait 5000\nquit\n");
    TempGame::Result r = game.run({"--fast", "--script", script}, 120);
    EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
    EXPECT_LT(r.err.size(), 40000u) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find(" (repeated 1000 more times)\n"), std::string::npos) << r.err.substr(0, 2000);
}

// Words from a script reach the error output without their control
// characters, and a long one is cut.
TEST(ErrorOutput, AScriptsBadWordIsShownCleanAndCut) {
    TempGame game;
    const struct {
        std::string line, shown;
    } cases[] = {
        {"\x1b[2J\x1b[31mboom", "unknown command \"?[2J?[31mboom\""},
        {std::string(100000, 'z'), "unknown command \"" + std::string(40, 'z') + "...\""},
    };
    for (const auto &c : cases) {
        TempGame::Result r = game.run({"--fast", "--script", game.script(c.line + "\n")});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find(":1: " + c.shown + "\n"), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 400u);
    }
}

}  // namespace
