// The level in play: its working map, counters and scenery.
#pragma once
#include "gfx/sprite.h"

struct PlayMap {
    int tile[18][18];     // [x][y] working tile codes
    int variant[18][18];  // wall picture row offset: 0, 16, 32 or 48
};
extern PlayMap play_map;

extern int level_index;   // 0-based level in play
extern int fruits_left;

extern sprite background;
extern sprite wall;
extern sprite wall_shadow;

void choose_scenery();
void set_up_level();
// The level's background and walls again from picture_dir(), for the scale
// now in use (the music and the map stay as they are).
void reload_scenery();
