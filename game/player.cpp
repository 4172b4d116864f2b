#include "game/player.h"

Player player = {0, 4, 0, 0, 0, 0, 0, "none", "none"};
ScorePopup *score_popups = nullptr;
int last_fruit = 0;
int fruit_chain = 0;
int level_steps = 0;
