/*
 * Holds the pictures and fonts as globals and fills them, and the sound effects, from the media
 * folders. open_packs comes before load_assets if the sounds are to come from their pack, because
 * sound loading looks names up in the index it reads. load_assets brings in the level file and the
 * rest at start-up, and reload_pictures repeats the picture part after a change of scale. Both go
 * through load_pictures, which derives frame sizes, offsets and font metrics from the current
 * scale.
 */
#include "res/assets.h"

#include <cstdio>
#include <string>

#include "app/settings.h"
#include "game/levels.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "res/audio.h"
#include "res/pack.h"

sprite title_picture;
sprite end_picture;
sprite panel_picture;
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

namespace {
// The position here is the index in opponent_pictures, so reordering the names changes which
// picture an opponent number gets.
const char *const opponent_files[10] = {
    "enemy_cos2.png", "enemy_zolw.png",      "enemy_cos4.png",   "enemy.png",        "enemy_cos.png",
    "enemy_gasienica.png", "enemy_glizda.png", "enemy_pajak.png", "enemy_tugrys.png", "enemy_zuk.png",
};

// Same order as SoundId in res/audio.h: entry 5, odliczanie.wav, is what snd_countdown plays.
// Moving a name means moving its enumerator too.
const char *const sound_files[8] = {
    "enemy_in.wav", "dead.wav", "eat.wav", "ja_in.wav", "statistic_o.wav", "odliczanie.wav", "gameover2.wav", "thexnd2.wav",
};

// size is given for scale 1: a size of 16 at scale 2 makes a frame of 32 by 32.
void set_frame(sprite &s, int size) {
    s.frame_w = static_cast<float>(size * scale);
    s.frame_h = static_cast<float>(size * scale);
}

// space_w and line_h are also given for scale 1; a line_h of 0 stays 0 at every scale.
void load_font(BitmapFont &font, const char *picture, const char *metrics, bool alpha, int space_w, int line_h) {
    const std::string folder = picture_dir();
    const char *dir = folder.c_str();
    font.Load(dir, picture, true, alpha);
    font.LoadMetrics(dir, metrics, space_w * scale, line_h * scale);
}

// The catalogue's fixed pictures and fonts from picture_dir().
void load_pictures() {
    // The named string keeps the pointer below valid through all the loads.
    const std::string picture_folder = picture_dir();
    const char *pictures = picture_folder.c_str();
    fruits_picture.Load(pictures, "fruits.png", true, true);
    set_frame(fruits_picture, 16);
    player_picture.Load(pictures, "ja.png", true, true);
    set_frame(player_picture, 16);
    arrival_picture.Load(pictures, "ja_in.png", true, true);
    set_frame(arrival_picture, 24);
    spark_picture.Load(pictures, "part2.bmp", false, false);
    puff_picture.Load(pictures, "part.png", true, true);
    set_frame(puff_picture, 2);
    smoke_picture.Load(pictures, "smoke.png", true, true);
    set_frame(smoke_picture, 10);
    exit_picture.Load(pictures, "exit.png", true, true);
    set_frame(exit_picture, 24);

    for (int i = 0; i < 10; i++) opponent_pictures[i].Load(pictures, opponent_files[i], true, true);
    for (sprite &p : opponent_pictures) set_frame(p, 16);

    status_picture.Load(pictures, "back_x1.jpg", false, false);

    load_font(bar_font, "BahamasHeavy22.png", "BahamasHeavy22.txt", true, 6, 0);
    load_font(popup_font, "chalk14bold.bmp", "chalk14bold.txt", false, 4, 0);
    load_font(big_font, "MaszynaAEG28Bold.bmp", "MaszynaAEG28Bold.txt", false, 9, 23);
    load_font(small_font, "MaszynaAEG16Bold.bmp", "MaszynaAEG16Bold.txt", false, 5, 19);
    load_font(countdown_font, "BNJinx100.bmp", "BNJinx100.txt", false, 5, 0);

    title_picture.Load(pictures, "tytulowa.jpg", false, false);

    credits_picture.Load(pictures, "code.jpg", false, false);
    stats_pictures[0].Load(pictures, "level_stats.jpg", false, false);
    stats_pictures[1].Load(pictures, "level_stats2.png", true, true);
    // The offset depends on the scale, so each reload sets it again: 210 becomes 420 at scale 2.
    stats_pictures[1].y = static_cast<float>(210 * scale);
    stats_pictures[2].Load(pictures, "level_stats3.png", true, true);
    stats_pictures[2].x = static_cast<float>(18 * scale);
    stats_pictures[3].Load(pictures, "level_stats4.jpg", false, false);
}

}  // namespace

void show_title(const char *name) {
    title_picture.Load(picture_dir().c_str(), name, false, false);
    title_picture.Blit();
    flip();
}

bool open_packs() {
    // The pictures and font metrics are those of the scale in use; sounds
    // and levels are the same at every scale.
    const std::string pictures = picture_dir();
    // If the sound index cannot be read, the picture index is not tried and gfx stays as it was.
    return ReadPackIndex(msx, media_dir.c_str(), "msx.pak", "msx.def") &&
           ReadPackIndex(gfx, pictures.c_str(), "gfx.pak", "gfx.def");
}

bool reload_pictures() {
    const std::string pictures = picture_dir();
    // Read before any sprite is touched, so a failure leaves the loaded pictures and fonts as they
    // were, although gfx itself then lists nothing.
    if (!ReadPackIndex(gfx, pictures.c_str(), "gfx.pak", "gfx.def")) return false;
    // load_pictures does not cover these two, so they are reloaded here.
    end_picture.Reload(pictures.c_str());
    panel_picture.Reload(pictures.c_str());
    // The title and credits pictures hold whichever page was last loaded.
    const std::string title_page = title_picture.file, credits_page = credits_picture.file;
    load_pictures();
    // load_pictures has just put the default pages back. If credits_picture held gfx.jpg, it now
    // holds code.jpg, the names differ, and gfx.jpg is loaded again at the new scale.
    if (title_page != title_picture.file) title_picture.Load(pictures.c_str(), title_page.c_str(), false, false);
    if (credits_page != credits_picture.file)
        credits_picture.Load(pictures.c_str(), credits_page.c_str(), false, false);
    return true;
}

bool load_assets() {
    const char *dir = media_dir.c_str();
    const std::string picture_folder = picture_dir();
    const char *pictures = picture_folder.c_str();
    end_picture.Load(pictures, "thexnd.jpg", false, false);
    panel_picture.Load(pictures, "panel.jpg", false, false);

    // A damaged level file would make every level unplayable: stop here.
    std::string error;
    if (!load_levels(dir, "data.lvl", &error)) {
        report("%s\n", error.c_str());
        return false;
    }

    load_pictures();

    // A sound that fails to load is reported and stays silent; start-up still succeeds.
    for (int i = 0; i < 8; i++) sounds[i].Load(dir, sound_files[i]);
    return true;
}
