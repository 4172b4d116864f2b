#include "game/level_setup.h"

PlayMap play_map;
int level_index = 0;
int fruits_left = 0;
sprite background;
sprite wall;
sprite wall_shadow;
