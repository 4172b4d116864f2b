// The "Enable Sound?" question in-process: keys, taps on the answers' boxes,
// the order of the two answers within one pass, and the quit request.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/frame_timer.h"
#include "app/startup.h"
#include "res/assets.h"
#include "res/audio.h"
#include "app/states.h"
#include "tests/support/screen_fixture.h"

using namespace screen_fixture;

namespace {

// The fixture's display is opened once per program, so one scale is used.
const int s = ORCHARDIA_TEST_SCALE;

struct PromptTest : ::testing::Test {
    void SetUp() override {
        // A prompt that never takes its answer would loop: end the program.
        alarm(30);
        open_screen(s);
        fast_frames = true;
        std::memset(&input, 0, sizeof input);
        input.hold_off_frames = 12;
        music_volume = sound_volume = -1;  // neither answer's values
        menu_cursor = 7;
    }
    void TearDown() override {
        alarm(0);
        remove_media_dir();
    }
};

TEST_F(PromptTest, Answers) {
    struct Case {
        const char *what;
        std::vector<int> keys;
        int cx, cy;  // screen pixels of a tap, 0 for none
        int music, sound, cursor;
    };
    const Case cases[] = {
        {"action key alone answers Yes", {key_action}, 0, 0, 96, 128, 10},
        {"a soft key confirms", {key_soft2}, 0, 0, 96, 128, 10},
        {"an application button confirms", {key_app3}, 0, 0, 96, 128, 10},
        // Right moves to No and starts a hold-off; the still-held action key
        // confirms once the hold-off is over.
        {"right with action answers No", {key_right, key_action}, 0, 0, 0, 0, 11},
        {"left at Yes stays on Yes", {key_left, key_action}, 0, 0, 96, 128, 10},
        {"a tap on the word No", {}, 150 * s + 1, 130 * s + 1, 0, 0, 0},
        // "Yes" is 6 pixels wide in the test font, its underline 10: the box
        // tested is the underline's, printed last.
        {"a tap right of Yes on its underline", {}, 70 * s + 8, 130 * s + 1, 96, 128, 0},
        {"a key confirm and a tap on No in one pass: No wins", {key_action}, 150 * s + 1, 130 * s + 1, 0, 0, 10},
        {"a tap beside the answers with a confirm", {key_action}, 120 * s, 200 * s, 96, 128, 10},
    };
    for (const Case &c : cases) {
        SetUp();
        for (int k : c.keys) input.keys[k] = 1;
        input.click_x = c.cx;
        input.click_y = c.cy;
        sound_prompt();
        EXPECT_EQ(music_volume, c.music) << c.what;
        EXPECT_EQ(sound_volume, c.sound) << c.what;
        EXPECT_EQ(menu_cursor, c.cursor) << c.what;
        EXPECT_EQ(small_font.style, 0) << c.what;
    }
}

TEST_F(PromptTest, DrawsTheQuestionAndTheUnderlinedAnswer) {
    input.click_x = 150 * s + 1;  // answers No in the first pass
    input.click_y = 130 * s + 1;
    sound_prompt();
    const std::vector<Text> texts = read_texts();
    const int question_w = text_width("Enable Sound?");
    EXPECT_EQ(find_text(texts, "Enable Sound?"), (Text{(240 * s - question_w) / 2, 100 * s, "Enable Sound?", 1}));
    EXPECT_EQ(find_text(texts, "Yes"), (Text{70 * s, 130 * s, "Yes", 1}));
    EXPECT_EQ(find_text(texts, "No"), (Text{150 * s, 130 * s, "No", 1}));
    EXPECT_EQ(find_text(texts, "-----"), (Text{70 * s, 137 * s, "-----", 1}));
    EXPECT_EQ(find_text(texts, "---").x, -1) << "No was not selected";
}

TEST_F(PromptTest, QuitRequestLeavesTheQuestionUnanswered) {
    input.quit = 1;
    input.keys[key_action] = 1;
    sound_prompt();
    EXPECT_EQ(music_volume, -1);
    EXPECT_EQ(sound_volume, -1);
    EXPECT_EQ(menu_cursor, 0);
}

}  // namespace
