// The asset catalogue: every picture and font loaded at start-up, and the loader.
#pragma once
#include <vector>

#include "gfx/bitmap_font.h"
#include "gfx/sprite.h"

extern sprite title_picture;
extern sprite end_picture;
extern sprite panel_picture;  // the desktop's text pages: a dark panel over the orchard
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

// Reads the indexes of the sound and picture packs from media_dir. False,
// with the message written, when one cannot be read.
bool open_packs();
// Loads a title picture from media_dir and shows it on the display.
void show_title(const char *name);
// The font of the sound keys' notice, loaded ahead of the rest for the start picture.
void load_notice_font();
// The level file, then every picture, font and effect. False, with the
// message written, when the level file cannot be used: every level would be
// unplayable.
bool load_assets();
// Every sprite and font the catalogue loads (res/picture_list.h).
std::vector<sprite *> catalogue_sprites();
// Every picture and font of the catalogue again from picture_dir(), for the
// scale now in use: each sprite the file it holds, frames, places and font
// metrics of the new scale. False, with the message written, when the
// picture pack of that scale cannot be read (nothing is reloaded then).
bool reload_pictures();
