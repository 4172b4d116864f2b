#include "app/sound_keys.h"

#include <SDL.h>

#include "app/input.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/states.h"
#include "gfx/panel.h"
#include "gfx/video.h"
#include "res/assets.h"
#include "res/audio.h"
#include "screens/options.h"

int sound_notice_frames = 0;
std::string sound_notice;

namespace {
void changed(int music, int effects, bool muted, bool by_mute_key) {
    set_sound_levels(music, effects, muted);
    keep_sound_levels();
    if (sound_muted)
        sound_notice = "Sound off";
    else if (by_mute_key)
        sound_notice = "Sound on";
    else
        sound_notice = "Volume " + std::to_string(sound_level);
    sound_notice_frames = fps * 3 / 2;
}
}  // namespace

void sound_keys_frame() {
    // Letters are the name being typed there.
    if (current_state() == State::name_entry) return;
    if (take_key(key_mute)) changed(music_level, effects_level, !sound_muted, true);
    // A volume key also turns a muted sound on, and takes both levels one step
    // from the louder of them.
    if (take_key(key_louder)) changed(sound_level + 1, sound_level + 1, false, false);
    if (take_key(key_softer)) changed(sound_level - 1, sound_level - 1, false, false);
}

void draw_sound_notice() {
    if (sound_notice_frames <= 0 || !screen) return;
    --sound_notice_frames;
    // The strip under the notice is put back after presenting, so a screen
    // that does not redraw every frame shows no trace of it later.
    flip_with_overlay(0, 22 * scale, [&] {
        const int style = small_font.style;
        small_font.style = 1;
        // On the pop-ups' panel, so that it reads over any picture.
        const int panel_w = small_font.TextWidth(sound_notice.c_str()) + 16 * scale;
        draw_panel(screen, (screen->w - panel_w) / 2, 0, panel_w, 21 * scale, scale);
        small_font.y = static_cast<float>(2 * scale);
        small_font.Print(sound_notice.c_str(), 1, 0, 0);
        small_font.style = style;
    });
    // The notice's last frame: the picture without it goes on show.
    if (sound_notice_frames == 0) flip();
}
