#include "game/round.h"

int score = 0;
int lives = 0;
int level_frames = 0;
int exit_countdown = 0;
int phase_count = 0;
bool quit_dialog_open = false;

PuffSlot puffs[14];
ParticleEmitter exit_smoke;
ParticleEmitter player_sparks;
ParticleEmitter fountains[2];
