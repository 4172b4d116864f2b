#include "screens/sound_prompt.h"

#include "app/input.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "res/audio.h"

// "Yes" first, unless the player turned the sound off last time.
void sound_prompt_begin() { menu_cursor = preferences.mute ? 1 : 0; }

bool sound_prompt_frame() {
    const int s = scale;
    bool answered = false;
    title_picture.Blit();
    small_font.style = 1;
    small_font.y = static_cast<float>(100 * s);
    small_font.Print("Enable Sound?", 1, 0, 0);
    if (key_pressed(key_right) && menu_cursor < 1) {
        hold_input();
        menu_cursor += 1;
    }
    if (key_pressed(key_left) && menu_cursor > 0) {
        hold_input();
        menu_cursor -= 1;
    }
    if (confirm_pressed()) {
        hold_input();
        menu_cursor += 10;
    }
    // Each tap test uses the box of the text printed just before it: the
    // answer's word, or its underline while that answer is selected.
    struct Answer {
        const char *word, *underline;
        int x, music, effects;
    };
    const Answer answers[2] = {{"Yes", "-----", 70, 96, 128}, {"No", "---", 150, 0, 0}};
    for (int i = 0; i < 2; ++i) {
        const Answer &a = answers[i];
        small_font.x = static_cast<float>(a.x * s);
        small_font.y = static_cast<float>(130 * s);
        small_font.Print(a.word, 0, 0, 0);
        if (menu_cursor == i) {
            small_font.y = static_cast<float>(137 * s);
            small_font.Print(a.underline, 0, 0, 0);
            small_font.y = static_cast<float>(130 * s);
        }
        if (small_font.Contains(input.click_x, input.click_y) || menu_cursor == 10 + i) {
            SetSoundOptions(a.music, a.effects);
            answered = true;
        }
    }
    small_font.style = 0;
    flip();
    return answered;
}
