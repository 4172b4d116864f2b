#include "game/levels.h"

LevelSet levels;
