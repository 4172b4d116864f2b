#include "game/statistics.h"

#include "app/input.h"
#include "app/number_text.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"
#include "gfx/fade.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/game_end.h"

// The last page counts this 0, 1, 2; the third level sets it back to 0 and adds a life.
int rounds_since_bonus = 0;

namespace {

// The index is the step number and matches stats_drawings, so both arrays must keep the same
// order.
const char *const stat_phases[5] = {
    "przejscie level stat", "przejscie level stat2", "przejscie level stat3",
    "przejscie level stat4", "przejscie level stat5",
};

// The bar comes second: the page moves small_font about, and the bar puts it back on the X that
// clicks are tested against.
void stats_with_bar(int step) {
    draw_statistics(step);
    draw_status_bar();
}
// change_screen() takes a function without arguments, hence one wrapper per step.
void draw_stats0() { stats_with_bar(0); }
void draw_stats1() { stats_with_bar(1); }
void draw_stats2() { stats_with_bar(2); }
void draw_stats3() { stats_with_bar(3); }
void draw_stats4() { stats_with_bar(4); }
void (*const stats_drawings[5])() = {draw_stats0, draw_stats1, draw_stats2, draw_stats3, draw_stats4};

void level_with_bar() {
    draw_level_screen();
    draw_status_bar();
}

void print_at(BitmapFont &font, int x, int y, const char *text) {
    font.x = static_cast<float>(x * scale);
    font.y = static_cast<float>(y * scale);
    font.Print(text, 0, 0, 0);
}

bool quit_key_pressed() {
    return key_pressed(key_soft1) || key_pressed(key_soft2) || key_pressed(key_app1) || key_pressed(key_app2) ||
           key_pressed(key_app3) || key_pressed(key_app4) || key_pressed(key_back);
}

}  // namespace

namespace {
void print_quit_mark() {
    small_font.style = 0;
    small_font.y = 0;
    small_font.Print("X", 2, 0, 0);
}

// Step 4 of the statistics; the bonus life is counted only when asked, as
// the step is drawn once per level end.
void draw_statistics_page(int step, bool count_bonus);
}  // namespace

void draw_bar_figures() {
    print_at(bar_font, 10, 302, "score");
    print_at(bar_font, 60, 302, number_text(score));
    print_at(bar_font, 180, 302, "lives");
    print_at(bar_font, 220, 302, number_text(lives));
}

void draw_status_bar(bool figures) {
    print_quit_mark();
    if (!quit_dialog_open && (small_font.Contains(input.click_x, input.click_y) || quit_key_pressed())) {
        hold_input();
        // The key that opened the dialog never answers it: an answer is a fresh press.
        need_fresh_presses();
        menu_cursor = 0;
        quit_dialog_open = true;
    }
    if (figures) draw_bar_figures();
}

void level_end() {
    StopMusic();
    ++level_index;
    // Reaching level 10, 20, ... 50 unlocks it as a start level; the save keeps
    // the unlock and holds the next level's index.
    if (level_index % 10 == 0 && level_index >= 10 && level_index <= 50 && unlocked_levels < level_index / 10) {
        // Going from 19 to 20 with 1 unlocked stores 2 and saves; with 3 unlocked nothing changes.
        unlocked_levels = level_index / 10;
        save_game();
    }
    if (level_index == 60) {
        enter_the_end();
        return;
    }
    sounds[snd_statistic].Play(1, true);
    // Drawn before change_screen() saves the old picture, so the bar is already there when the
    // fade starts.
    status_picture.x = 0;
    status_picture.y = static_cast<float>(240 * scale);
    status_picture.Blit();
    draw_status_bar();
    change_screen(draw_stats0, 1, fps / 2, stat_phases[0]);
}

void statistics_step(int n) {
    // Step 0 is started by level_end(), so only 1 to 4 are accepted here.
    if (n < 1 || n > 4) return;
    change_screen(stats_drawings[n], 1, fps / 2, stat_phases[n]);
}

void draw_statistics(int step) { draw_statistics_page(step, true); }

bool redraw_statistics() {
    if (substate != stat_phases[4] || !screen_fade.done) return false;
    draw_statistics_page(4, false);
    print_quit_mark();
    draw_bar_figures();
    return true;
}

namespace {
void draw_statistics_page(int step, bool count_bonus) {
    stats_pictures[0].Blit();
    // Picture 3 appears last but is drawn before 1 and 2, which cover it where they overlap.
    if (step > 2) stats_pictures[3].Blit();
    if (step > 0) stats_pictures[1].Blit();
    if (step > 1) stats_pictures[2].Blit();
    if (step != 4) return;

    print_at(big_font, 40, 6, "Level");
    print_at(big_font, 140, 6, number_text(level_index));
    print_at(big_font, 40, 32, "Complete!!!");
    small_font.style = 0;
    print_at(small_font, 40, 70, "Steps:");
    print_at(small_font, 140, 70, number_text(level_steps));
    print_at(small_font, 40, 92, "Time:");
    int seconds = level_frames / 25;
    // 24999 frames give 999 seconds; from 25000 on the text replaces the number.
    print_at(small_font, 140, 92, seconds >= 1000 ? "too long..." : number_text(seconds));
    print_at(small_font, 40, 106, "---------------------------");
    print_at(small_font, 40, 122, "Score:");
    print_at(small_font, 140, 122, number_text(score));
    print_at(small_font, 40, 144, "Lives:");
    // Every third completed level gives a life; step 4 is drawn once per level end.
    // Drawn again, the page shows the bonus that was counted.
    bool bonus = rounds_since_bonus == 0;
    if (count_bonus) {
        // With 2 stored, this level makes 3: a life is added and 0 stored, which a redraw takes as
        // "bonus shown". With 0 stored it becomes 1, and neither drawing shows a bonus.
        ++rounds_since_bonus;
        bonus = rounds_since_bonus == 3;
        if (bonus) {
            rounds_since_bonus = 0;
            ++lives;
        }
    }
    if (bonus) print_at(small_font, 180, 144, "!BONUS!");
    print_at(small_font, 140, 144, number_text(lives));
    print_at(small_font, 40, 166, "Bonus:");
    print_at(small_font, 140, 166, number_text(exit_countdown));
    // Only y is set, as alignment 2 works out x from the right edge of the screen.
    big_font.y = static_cast<float>(190 * scale);
    big_font.Print("Statistics", 2, 0, 0);
}
}  // namespace

void next_level() {
    sounds[snd_statistic].Stop();
    // Must come first, since change_screen() draws the new level at once.
    set_up_level();
    change_screen(level_with_bar, 1, fps, "przejscie obrazek");
}

bool is_statistics_phase() {
    for (const char *phase : stat_phases)
        if (substate == phase) return true;
    return false;
}

void statistics_frame() {
    for (int i = 0; i < 3; ++i) {
        if (substate == stat_phases[i]) {
            advance_fade(stat_phases[i]);
            if (screen_fade.done) statistics_step(i + 1);
            // After a finished fade substate already names the next phase; continuing the loop
            // would match it and advance two phases in one call.
            return;
        }
    }
    if (substate == stat_phases[3]) {
        advance_fade(stat_phases[3]);
        if (screen_fade.done) {
            // Keys pressed during the build-up do not cut the wait short.
            clear_keys();
            clear_stylus();
            statistics_step(4);
            phase_count = 0;
        }
        return;
    }
    if (substate == stat_phases[4]) {
        screen_fade.maluj();
        // Frames of the fade count too, so the limit of 10 * fps runs from the start of the last
        // picture.
        ++phase_count;
        flip();
        // Input is looked at only once the last picture is wholly shown: a key
        // pressed during its fade ends the statistics when that fade is done.
        if (screen_fade.done && (input.last_key_down > 0 || input.stylus_down || phase_count > 10 * fps)) {
            phase_count = 0;
            next_level();
        }
    }
}
