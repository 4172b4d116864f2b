#include "res/assets.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/settings.h"
#include "game/levels.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "res/audio.h"
#include "res/pack.h"

// The pictures only some screens show are kept compact: the pages of the
// whole screen's size, the statistics and the countdown's font take memory
// in the display's format only while a screen draws them.
constexpr sprite::Keeping compact = sprite::Keeping::compact;
sprite title_picture(compact);
sprite end_picture(compact);
sprite panel_picture(compact);
sprite fruits_picture;
sprite player_picture;
sprite arrival_picture;
sprite spark_picture;
sprite puff_picture;
sprite smoke_picture;
sprite exit_picture;
sprite opponent_pictures[10];
sprite status_picture;
sprite credits_picture(compact);
sprite stats_pictures[4] = {sprite(compact), sprite(compact), sprite(compact), sprite(compact)};

BitmapFont bar_font;
BitmapFont popup_font;
BitmapFont big_font;
BitmapFont small_font;
BitmapFont countdown_font(compact);

namespace {
// Same order as SoundId in res/audio.h: entry 5, odliczanie.wav, is what snd_countdown plays.
// Moving a name means moving its enumerator too.
const char *const sound_files[8] = {
    "enemy_in.wav", "dead.wav", "eat.wav", "ja_in.wav", "statistic_o.wav", "odliczanie.wav", "gameover2.wav", "thexnd2.wav",
};

// How a picture's format is loaded: with its top-left colour transparent,
// with its alpha channel.
enum class Format { jpeg, png, bmp_key, bmp };
bool color_keyed(Format f) { return f == Format::png || f == Format::bmp_key; }
bool has_alpha(Format f) { return f == Format::png; }

struct CataloguePicture {
    const char *file;
    Format format;
    int frame_w, frame_h, frames;
    sprite *loaded_into;
    int x, y;
};
struct CatalogueFont {
    const char *file;
    Format format;
    const char *metrics;
    int space_w, line_h;
    BitmapFont *loaded_into;
};

#define PICTURE(file, format, w, h, fw, fh, frames, into, x, y) {file, Format::format, fw, fh, frames, into, x, y},
#define FONT(file, format, metrics, space_w, line_h, into)
const CataloguePicture pictures[] = {
#include "res/picture_list.h"
};
#undef PICTURE
#undef FONT
#define PICTURE(file, format, w, h, fw, fh, frames, into, x, y)
#define FONT(file, format, metrics, space_w, line_h, into) {file, Format::format, metrics, space_w, line_h, into},
const CatalogueFont fonts[] = {
#include "res/picture_list.h"
};
#undef PICTURE
#undef FONT

void load_font(const CatalogueFont &f, const char *dir) {
    f.loaded_into->Load(dir, f.file, color_keyed(f.format), has_alpha(f.format));
    f.loaded_into->LoadMetrics(dir, f.metrics, f.space_w * scale, f.line_h * scale);
}

// The catalogue's pictures and fonts from picture_dir(). At start each
// loads its catalogue file; again (another scale) each loads the file it
// holds, which for the title and credits pictures is the page last shown.
void load_pictures(bool again) {
    const std::string folder = picture_dir();
    const char *dir = folder.c_str();
    for (const CataloguePicture &p : pictures) {
        sprite *s = p.loaded_into;
        if (!s) continue;
        if (again && !s->file.empty())
            s->Reload(dir);
        else
            s->Load(dir, p.file, color_keyed(p.format), has_alpha(p.format));
        if (p.frames > 1) {
            s->frame_w = static_cast<float>(p.frame_w * scale);
            s->frame_h = static_cast<float>(p.frame_h * scale);
        }
        if (p.x) s->x = static_cast<float>(p.x * scale);
        if (p.y) s->y = static_cast<float>(p.y * scale);
    }
    for (const CatalogueFont &f : fonts) load_font(f, dir);
}

}  // namespace

void load_notice_font() {
    const std::string folder = picture_dir();
    for (const CatalogueFont &f : fonts)
        if (f.loaded_into == &small_font) load_font(f, folder.c_str());
}

std::vector<sprite *> catalogue_sprites() {
    std::vector<sprite *> all;
    for (const CataloguePicture &p : pictures)
        if (p.loaded_into) all.push_back(p.loaded_into);
    for (const CatalogueFont &f : fonts) all.push_back(f.loaded_into);
    return all;
}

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
    if (!ReadPackIndex(gfx, pictures.c_str(), "gfx.pak", "gfx.def")) return false;
    load_pictures(true);
    return true;
}

bool load_assets() {
    const char *dir = media_dir.c_str();
    // A damaged level file would make every level unplayable: stop here.
    std::string error;
    if (!load_levels(dir, "data.lvl", &error)) {
        report("%s\n", error.c_str());
        return false;
    }

    load_pictures(false);

    for (int i = 0; i < 8; i++) sounds[i].Load(dir, sound_files[i]);
    return true;
}
