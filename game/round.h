// The play handler "gra" with its phases, and the level scene.
#pragma once
#include "gfx/particles.h"

extern int score;
// Adds points to the score, which stops at INT_MAX instead of overflowing.
void add_points(int points);
extern int lives;
extern int level_frames;
extern int exit_countdown;
extern int phase_count;
extern bool quit_dialog_open;
extern bool play_paused;  // P or Pause froze play as the quit dialog does
// Pauses or resumes play and the music with it.
void set_play_paused(bool paused);
// The pause's panel over the field ("Paused", with the keys that go on and open
// the options when asked).
constexpr int pause_box_x = 50, pause_box_y = 88, pause_box_w = 140, pause_box_h = 80;  // design pixels
void draw_pause_notice(bool with_hint);
// Called every pass with whether play stands still because the window is in
// the background: on the way there the music is held and "Paused" shown
// over the picture, as P does; on the way back both go again.
void show_background_pause(bool frozen);
// Drops what the background pause kept, without drawing (a new game state).
void forget_background_pause();
// True when the last frame drawn of the pause had its "O: options" line tapped.
bool pause_options_tapped();

struct PuffSlot {
    int frames_left;
    ParticleEmitter emitter;
};
extern PuffSlot puffs[14];
extern ParticleEmitter exit_smoke;
extern ParticleEmitter player_sparks;
extern ParticleEmitter fountains[2];

void play_frame();
// False in the one frame of play that draws nothing (the opponents' appearance starts).
bool play_draws_afresh();
// True while play_frame runs the level itself (no fade, arrival or statistics).
bool play_is_live();
void draw_level_screen();
// The same with the status bar's labels and figures over it: true when they
// came with the kept still picture, so that draw_status_bar(false) adds only
// the rest; false when draw_status_bar must draw them.
bool draw_level_screen_with_bar();
void draw_puffs();
void start_puff(int x, int y);   // in the first free puff slot; dropped when all are busy
// True when a touch with no life left has ended the game (the game-over screen is entered).
bool check_collisions();
void update_exit();
void start_fireworks();
bool boxes_touch(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh);
