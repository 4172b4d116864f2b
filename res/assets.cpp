#include "res/assets.h"

sprite title_picture;
sprite end_picture;
sprite fruits_picture;
sprite player_picture;
sprite arrival_picture;
sprite spark_picture;
sprite puff_picture;
sprite smoke_picture;
sprite exit_picture;
sprite opponent_pictures[10];
sprite status_picture;
sprite credits_picture;
sprite stats_pictures[4];

BitmapFont bar_font;
BitmapFont popup_font;
BitmapFont big_font;
BitmapFont small_font;
BitmapFont countdown_font;
