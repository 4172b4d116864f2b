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
void draw_puffs();
void start_puff(int x, int y);   // in the first free puff slot; dropped when all are busy
// True when a touch with no life left has ended the game (the game-over screen is entered).
bool check_collisions();
void update_exit();
void start_fireworks();
bool boxes_touch(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh);
