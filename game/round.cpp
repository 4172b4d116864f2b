#include "game/round.h"

#include <climits>

#include "app/input.h"
#include "app/number_text.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/levels.h"
#include "game/maze_layer.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/statistics.h"
#include "gfx/fade.h"
#include "gfx/panel.h"
#include "gfx/video.h"
#include "platform/keys.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/game_end.h"
#include "screens/quit_dialog.h"

int score = 0;
int lives = 0;

void add_points(int points) { score = points > 0 && score > INT_MAX - points ? INT_MAX : score + points; }
int level_frames = 0;
int exit_countdown = 0;
int phase_count = 0;
bool quit_dialog_open = false;
bool play_paused = false;

namespace {
bool options_tap = false;  // the pause's options line was tapped in the frame drawn last
}

bool pause_options_tapped() {
    const bool tapped = options_tap;
    options_tap = false;
    return tapped && play_paused;
}

void set_play_paused(bool paused) {
    if (paused == play_paused) return;
    play_paused = paused;
    pause_music(paused);
}

void draw_pause_notice(bool with_hint) {
    const int s = scale;
    draw_panel(screen, pause_box_x * s, pause_box_y * s, pause_box_w * s, pause_box_h * s, s);
    big_font.style = 0;
    big_font.y = static_cast<float>((with_hint ? 96 : 114) * s);
    big_font.Print("Paused", 1, 0, 0);
    if (with_hint) {
        small_font.style = 1;
        small_font.y = static_cast<float>(126 * s);
        small_font.Print(key_hint(Action::pause, "go on").c_str(), 1, 0, 0);
        // The options line: its tap box is the panel's width, 24 high.
        small_font.y = static_cast<float>(146 * s);
        small_font.Print(key_hint(Action::options, "options").c_str(), 1, 0, 0);
        options_tap = input.click_y >= 142 * s && input.click_y < 166 * s && input.click_x > pause_box_x * s &&
                      input.click_x < (pause_box_x + pause_box_w) * s;
        small_font.style = 0;
    }
}

namespace {
bool in_background = false;
KeptPixels under_notice;  // the picture under the notice, put back when play goes on
}  // namespace

void show_background_pause(bool frozen) {
    if (frozen == in_background) return;
    in_background = frozen;
    if (frozen) {
        pause_music(true);
        // The pause's own panel or the quit dialog already says that play stands still.
        if (!screen || quit_dialog_open || (play_paused && substate.empty())) return;
        const int s = scale;
        under_notice.keep(screen, pause_box_x * s, pause_box_y * s, pause_box_w * s, pause_box_h * s);
        draw_pause_notice(false);
        flip();
        return;
    }
    pause_music(play_paused);
    if (!under_notice.kept()) return;
    // The picture has the size it had: no change of scale is taken while play stands still.
    under_notice.put_back(screen);
    flip();
}

void forget_background_pause() {
    if (in_background) pause_music(false);
    under_notice.drop();
    in_background = false;
}

PuffSlot puffs[14];
ParticleEmitter exit_smoke;
ParticleEmitter player_sparks;
ParticleEmitter fountains[2];

bool boxes_touch(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    return bx + bw >= ax && bx <= ax + aw && by + bh >= ay && by <= ay + ah;
}

// The still picture comes from the kept layer; the figures are drawn over it.
void draw_level_screen() { draw_maze_layer(); }
bool draw_level_screen_with_bar() { return draw_maze_layer(true); }

void start_puff(int x, int y) {
    for (PuffSlot &slot : puffs) {
        if (slot.frames_left == 0) {
            slot.frames_left = 4 * fps;
            start_opponent_puff(slot.emitter, x, y);
            return;
        }
    }
}

void draw_puffs() {
    for (PuffSlot &slot : puffs) {
        if (slot.frames_left > 0) {
            slot.emitter.Update();
            slot.emitter.Draw(puff_picture);
            slot.frames_left -= 1;
        }
    }
}

bool check_collisions() {
    const int s = scale;
    for (int i = 0; i < 14; i++) {
        if (opponent_kind(i) <= 0 || player.blink != 0) continue;
        const Opponent &o = opponents[i];
        const int px = (player.tile_x - 1) * 16 * s + player.offset_x;
        const int py = (player.tile_y - 1) * 16 * s + player.offset_y;
        const int ox = static_cast<int>(static_cast<float>((o.tile_x - 1) * 16 * s) + o.offset_x);
        const int oy = static_cast<int>(static_cast<float>((o.tile_y - 1) * 16 * s) + o.offset_y);
        if (!boxes_touch(px, py, 12 * s, 12 * s, ox, oy, 12 * s, 12 * s)) continue;
        sounds[snd_dead].Play(2, false);
        if (lives == 0) {
            enter_gameover();
            return true;
        }
        lives -= 1;
        // Protected from here on, so no other opponent is tested this frame.
        player.blink = fps * 4;
    }
    return false;
}

void start_fireworks() {
    start_fountain(fountains[0], screen_width, 241 * scale, "lewo");
    start_fountain(fountains[1], 0, 300 * scale, "prawo");
}

namespace {
// One frame of a countdown spark trail, which then moves on by dx. A game
// continued from a save made while the countdown ran has fountains that were
// never started: without a spawn area they cannot emit, so they are skipped
// until the next second starts them.
void run_fountain(ParticleEmitter &fountain, int dx) {
    if (fountain.area_w > 0 && fountain.area_h > 0) {
        fountain.Update();
        fountain.Draw(spark_picture);
    }
    // dx is in pixels of the scale in use, the emitter's origin in its own.
    const int units = fountain.unit_scale > 0 ? fountain.unit_scale : scale;
    fountain.origin_x += units == scale ? dx : dx * units / scale;
}
}  // namespace

void update_exit() {
    const int s = scale;
    bool ended = false;
    if (exit_countdown > 0) {
        exit_countdown -= 1;
        if (exit_countdown % 25 == 0) start_fireworks();
        run_fountain(fountains[0], -(screen_width / 12));
        run_fountain(fountains[1], screen_width / 12);
        // The whole seconds left, fading out and sliding right within each second.
        countdown_font.y = static_cast<float>(232 * s);
        countdown_font.Alpha((exit_countdown % 25) * 10);
        countdown_font.Print(number_text(exit_countdown / 25), 1, 20 * s, screen_width - 3 * (exit_countdown % 25));
        const int ex = levels.points[level_index][1][0];
        const int ey = levels.points[level_index][1][1];
        exit_picture.x = static_cast<float>((ex - 1) * 16 * s - 4 * s);
        exit_picture.y = static_cast<float>((ey - 1) * 16 * s - 4 * s);
        if (ex == player.tile_x && ey == player.tile_y) {
            // The frames left are the bonus.
            add_points(exit_countdown);
            level_end();
            ended = true;
        }
        // Frames 1-49 once, then 6-49 over and over.
        if (phase_count > 48) phase_count = 5;
        phase_count += 1;
        exit_picture.ChooseBlit(phase_count);
        exit_smoke.Update();
        // Inside the field: the puffs of an exit on an edge row would drift
        // over the status bar.
        exit_smoke.DrawInside(smoke_picture, 0, 0, 240 * s, 240 * s);
    } else if (fruits_left == 0) {
        // The last fruit is gone: the exit opens for ten seconds.
        exit_countdown = fps * 10;
        phase_count = 0;
        start_fireworks();
    }
    // Time is up: the level counts as completed, without a bonus.
    if (exit_countdown == 1 && !ended) level_end();
}

bool play_draws_afresh() { return substate != "pokaz_enemy"; }

bool play_is_live() {
    return substate != "przejscie obrazek" && substate != "pokaz_enemy" && substate != "fade_in_enemy" &&
           !is_statistics_phase() && substate != "fade_in_ja";
}

void play_frame() {
    const int s = scale;
    if (substate == "przejscie obrazek") {
        advance_fade("pokaz_enemy");
    } else if (substate == "pokaz_enemy") {
        start_appearance_puffs();
        sounds[snd_enemy_in].Play(1, false);
        substate = "fade_in_enemy";
    } else if (substate == "fade_in_enemy") {
        draw_status_bar(!draw_level_screen_with_bar());
        draw_puffs();
        phase_count += 1;
        if (static_cast<float>(phase_count) > fps * 1.5f) {
            sounds[snd_ja_in].Play(1, false);
            substate = "fade_in_ja";
            phase_count = 0;
            start_player_sparks(player_sparks, (player.tile_x - 1) * 16 * s - 8 * s,
                                (player.tile_y - 1) * 16 * s - 8 * s);
        }
        flip();
    } else if (is_statistics_phase()) {
        statistics_frame();
    } else if (substate == "fade_in_ja") {
        draw_status_bar(!draw_level_screen_with_bar());
        draw_opponents();
        draw_puffs();
        arrival_picture.x = static_cast<float>((player.tile_x - 1) * 16 * s - 4 * s);
        arrival_picture.y = static_cast<float>((player.tile_y - 1) * 16 * s - 4 * s);
        arrival_picture.ChooseBlit(phase_count);
        player_sparks.Update();
        player_sparks.Draw(spark_picture);
        phase_count += 1;
        if (phase_count > 32) substate = "";
        flip();
    } else {
        if (!quit_dialog_open && !play_paused) level_frames += 1;
        // The scene shows the positions at the start of the frame.
        // The bar's figures lie below the field, out of the player's and the
        // opponents' way: the kept still picture may bring them.
        const bool bar = draw_level_screen_with_bar();
        draw_player();
        draw_opponents();
        draw_status_bar(!bar);
        draw_score_popups();
        player_sparks.Update();
        player_sparks.Draw(spark_picture);
        draw_puffs();
        if (quit_dialog_open) {
            // Over the pause too: "No" returns to it, "Yes" leaves for the menu.
            quit_dialog_frame();
            flip();
            return;
        }
        if (play_paused) {
            // Frozen as under the quit dialog, and drawn as it is: on a panel.
            draw_pause_notice(true);
            flip();
            return;
        }
        move_opponents();
        if (check_collisions()) {
            // The game is lost: nothing of the level's end may follow in this
            // frame (no exit bonus, next level, unlock, save or statistics).
            flip();
            return;
        }
        update_exit();
        if (player.move_dir == "none")
            player_input();
        else
            early_turn_input();
        player_step();
        flip();
    }
}
