#include "game/statistics.h"

int rounds_since_bonus = 0;
