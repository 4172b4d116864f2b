// The asset catalogue: every picture and font loaded at start-up, and the loader.
#pragma once
#include "gfx/bitmap_font.h"
#include "gfx/sprite.h"

extern sprite title_picture;
extern sprite end_picture;
extern sprite fruits_picture;
extern sprite player_picture;
extern sprite arrival_picture;
extern sprite spark_picture;
extern sprite puff_picture;
extern sprite smoke_picture;
extern sprite exit_picture;
extern sprite opponent_pictures[10];
extern sprite status_picture;
extern sprite credits_picture;
extern sprite stats_pictures[4];

extern BitmapFont bar_font;
extern BitmapFont popup_font;
extern BitmapFont big_font;
extern BitmapFont small_font;
extern BitmapFont countdown_font;

// Packs, the start picture, the level file, every picture, font and effect,
// then the sound prompt. Returns early when the quit request arrives.
void load_assets();
// The "Enable Sound?" question, asked until a key or a tap answers it (or
// the quit request arrives); sets the volumes through SetSoundOptions.
void sound_prompt();
