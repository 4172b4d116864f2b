/*
 * Shows the score on a page after a game and waits there for a key or a tap. Both screens run
 * through the same three helpers, and the public functions only supply the sound, the draw
 * function and the state. Entering a screen and running its frames must use the same sound,
 * because the frame function is what stops it on leaving.
 */
#include "screens/game_end.h"

#include "app/input.h"
#include "app/number_text.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/round.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/high_scores.h"
#include "screens/rules.h"
#include "screens/text_page.h"

// The game-over screen and the final screen differ only in background,
// sound and state name.
namespace {
void draw_end_screen(sprite &background) {
    draw_text_page_heading(background, "Game Over", 90);
    small_font.style = 1;
    small_font.x = static_cast<float>(40 * scale);
    small_font.y = static_cast<float>(162 * scale);
    small_font.Print("Score:", 0, 0, 0);
    small_font.Print(number_text(score), 2, 0, screen_width - 40 * scale);
    print_continue_prompt();
    small_font.style = 0;
}

void enter_end_screen(Sound &sound, void (*draw)(), State state) {
    StopMusic();
    // The level's screens end here, and their looping effect with them.
    sounds[snd_statistic].Stop();
    sound.Play(1, true);
    open_text_page(draw, state);
}

// Input is looked at only once the fade is over. Leaving stops the sound first, then
// after_game_end() picks the name entry or the menu by the score.
void end_screen_frame(Sound &sound, void (*draw)()) {
    if (text_page_fading()) return;
    draw();
    if (input.last_key_down > 0 || input.stylus_down) {
        sound.Stop();
        after_game_end();
    }
}
}  // namespace

void draw_gameover() { draw_end_screen(title_picture); }
void draw_the_end() { draw_end_screen(end_picture); }

void enter_gameover() { enter_end_screen(sounds[snd_gameover], draw_gameover, State::gameover); }
void enter_the_end() { enter_end_screen(sounds[snd_the_end], draw_the_end, State::the_end); }

void gameover_frame() { end_screen_frame(sounds[snd_gameover], draw_gameover); }
void the_end_frame() { end_screen_frame(sounds[snd_the_end], draw_the_end); }
