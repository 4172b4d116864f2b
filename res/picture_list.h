// The picture catalogue, one row per picture file the game reads, in the
// order of the picture pack. Included where the rows are needed, with
// PICTURE and FONT defined as the includer wants them:
//   PICTURE(file, format, width, height, frame_width, frame_height, frames, loaded_into, x, y)
//   FONT(file, format, metrics_file, space_width, line_height, loaded_into)
// Sizes and places are design pixels (times the scale). loaded_into is the
// sprite the catalogue loads at start and again at another scale, at place
// (x, y), with its frames set when the picture is a sheet of frames; nullptr
// for the pictures the screens load themselves (start pictures, credits
// pages, level scenery). A font's sizes come from its metrics file.
// res/assets.cpp loads them; tools/gfxgen/CMakeLists.txt reads the file
// names of the rows to pack what the generator draws; the picture test
// checks every row against the pack.
// Formats: jpeg; png (with alpha); bmp_key (palettised, the top-left colour
// transparent); bmp (palettised, opaque).
PICTURE("donate.jpg", jpeg, 240, 320, 240, 320, 1, nullptr, 0, 0)
PICTURE("loading.jpg", jpeg, 240, 320, 240, 320, 1, nullptr, 0, 0)
PICTURE("tytulowa.jpg", jpeg, 240, 320, 240, 320, 1, &title_picture, 0, 0)
PICTURE("thexnd.jpg", jpeg, 240, 320, 240, 320, 1, &end_picture, 0, 0)
PICTURE("code.jpg", jpeg, 240, 320, 240, 320, 1, &credits_picture, 0, 0)
PICTURE("gfx.jpg", jpeg, 240, 320, 240, 320, 1, nullptr, 0, 0)
PICTURE("msx.jpg", jpeg, 240, 320, 240, 320, 1, nullptr, 0, 0)
PICTURE("panel.jpg", jpeg, 240, 320, 240, 320, 1, &panel_picture, 0, 0)
PICTURE("level_stats.jpg", jpeg, 240, 320, 240, 320, 1, &stats_pictures[0], 0, 0)
PICTURE("level_stats4.jpg", jpeg, 240, 320, 240, 320, 1, &stats_pictures[3], 0, 0)
PICTURE("level_stats2.png", png, 240, 30, 240, 30, 1, &stats_pictures[1], 0, 210)
PICTURE("level_stats3.png", png, 222, 240, 222, 240, 1, &stats_pictures[2], 18, 0)
PICTURE("back1.jpg", jpeg, 240, 240, 240, 240, 1, nullptr, 0, 0)
PICTURE("back2.jpg", jpeg, 240, 240, 240, 240, 1, nullptr, 0, 0)
PICTURE("back3.jpg", jpeg, 240, 240, 240, 240, 1, nullptr, 0, 0)
PICTURE("back4.jpg", jpeg, 240, 240, 240, 240, 1, nullptr, 0, 0)
PICTURE("back5.jpg", jpeg, 240, 240, 240, 240, 1, nullptr, 0, 0)
PICTURE("back6.jpg", jpeg, 240, 240, 240, 240, 1, nullptr, 0, 0)
PICTURE("back7.jpg", jpeg, 240, 240, 240, 240, 1, nullptr, 0, 0)
PICTURE("back_x1.jpg", jpeg, 240, 80, 240, 80, 1, &status_picture, 0, 0)
PICTURE("mur0.bmp", bmp_key, 256, 64, 16, 16, 64, nullptr, 0, 0)
PICTURE("mur1.bmp", bmp_key, 256, 64, 16, 16, 64, nullptr, 0, 0)
PICTURE("mur2.bmp", bmp_key, 256, 64, 16, 16, 64, nullptr, 0, 0)
PICTURE("mur3.bmp", bmp_key, 256, 64, 16, 16, 64, nullptr, 0, 0)
PICTURE("mur4.bmp", bmp_key, 256, 64, 16, 16, 64, nullptr, 0, 0)
PICTURE("mur5.bmp", bmp_key, 256, 64, 16, 16, 64, nullptr, 0, 0)
PICTURE("mur0c.bmp", bmp_key, 256, 16, 16, 16, 16, nullptr, 0, 0)
PICTURE("mur1c.bmp", bmp_key, 256, 16, 16, 16, 16, nullptr, 0, 0)
PICTURE("mur2c.bmp", bmp_key, 256, 16, 16, 16, 16, nullptr, 0, 0)
PICTURE("mur3c.bmp", bmp_key, 256, 16, 16, 16, 16, nullptr, 0, 0)
PICTURE("mur4c.bmp", bmp_key, 256, 16, 16, 16, 16, nullptr, 0, 0)
PICTURE("mur5c.bmp", bmp_key, 256, 16, 16, 16, 16, nullptr, 0, 0)
PICTURE("fruits.png", png, 256, 16, 16, 16, 16, &fruits_picture, 0, 0)
PICTURE("ja.png", png, 256, 16, 16, 16, 16, &player_picture, 0, 0)
PICTURE("ja_in.png", png, 792, 24, 24, 24, 33, &arrival_picture, 0, 0)
PICTURE("exit.png", png, 1200, 24, 24, 24, 50, &exit_picture, 0, 0)
PICTURE("part.png", png, 8, 2, 2, 2, 4, &puff_picture, 0, 0)
PICTURE("smoke.png", png, 40, 10, 10, 10, 4, &smoke_picture, 0, 0)
PICTURE("part2.bmp", bmp, 3, 3, 3, 3, 1, &spark_picture, 0, 0)
PICTURE("enemy_cos2.png", png, 256, 16, 16, 16, 16, &opponent_pictures[0], 0, 0)
PICTURE("enemy_zolw.png", png, 256, 16, 16, 16, 16, &opponent_pictures[1], 0, 0)
PICTURE("enemy_cos4.png", png, 256, 16, 16, 16, 16, &opponent_pictures[2], 0, 0)
PICTURE("enemy.png", png, 256, 16, 16, 16, 16, &opponent_pictures[3], 0, 0)
PICTURE("enemy_cos.png", png, 256, 16, 16, 16, 16, &opponent_pictures[4], 0, 0)
PICTURE("enemy_gasienica.png", png, 256, 16, 16, 16, 16, &opponent_pictures[5], 0, 0)
PICTURE("enemy_glizda.png", png, 256, 16, 16, 16, 16, &opponent_pictures[6], 0, 0)
PICTURE("enemy_pajak.png", png, 256, 16, 16, 16, 16, &opponent_pictures[7], 0, 0)
PICTURE("enemy_tugrys.png", png, 256, 16, 16, 16, 16, &opponent_pictures[8], 0, 0)
PICTURE("enemy_zuk.png", png, 256, 16, 16, 16, 16, &opponent_pictures[9], 0, 0)
FONT("BahamasHeavy22.png", png, "BahamasHeavy22.txt", 6, 0, &bar_font)
FONT("chalk14bold.bmp", bmp_key, "chalk14bold.txt", 4, 0, &popup_font)
FONT("MaszynaAEG28Bold.bmp", bmp_key, "MaszynaAEG28Bold.txt", 9, 23, &big_font)
FONT("MaszynaAEG16Bold.bmp", bmp_key, "MaszynaAEG16Bold.txt", 5, 19, &small_font)
FONT("BNJinx100.bmp", bmp_key, "BNJinx100.txt", 5, 0, &countdown_font)
