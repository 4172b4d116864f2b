#include "res/audio.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/error_output.h"
#include "res/pack.h"

// Created in this order and destroyed in reverse, so the output outlives
// the effects and the music.
hssSpeaker speaker;
Sound sounds[8];
Music music;
int music_volume = 0;
int sound_volume = 0;

namespace {

// UTF-8 text as a null-terminated UTF-16 string. A byte that is not part of
// a well-formed sequence becomes the lone surrogate 0xDC00 + byte, which the
// sound layer turns back into that byte, so any file name opens as given.
std::vector<unsigned short> widen(const char *text) {
    static const unsigned long least[4] = {0, 0x80, 0x800, 0x10000};  // no overlong forms
    std::vector<unsigned short> out;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        unsigned long c = *p;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        bool ok = c < 0x80 || (c >= 0xC2 && c <= 0xF4);
        for (int i = 1; ok && i <= more; ++i) ok = (p[i] & 0xC0) == 0x80;
        if (ok && more) {
            unsigned long v = c & (0x3F >> more);
            for (int i = 1; i <= more; ++i) v = (v << 6) | (p[i] & 0x3F);
            ok = v >= least[more] && v <= 0x10FFFF && (v < 0xD800 || v >= 0xE000);
            c = v;
        }
        if (!ok) {
            out.push_back(static_cast<unsigned short>(0xDC00 + *p));
            ++p;
            continue;
        }
        p += more + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<unsigned short>(0xD800 + (c >> 10)));
            out.push_back(static_cast<unsigned short>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<unsigned short>(c));
        }
    }
    out.push_back(0);
    return out;
}

// Loads `name` into `target` from the msx pack, or from the loose file
// dir + name when the pack lists nothing. A failure leaves `target` silent
// and says which file it was.
template <typename Target>
void load_from_media(Target &target, const char *dir, const char *name) {
    if (msx.count == 0) {
        const std::string path = std::string(dir) + name;
        std::vector<unsigned short> wide = widen(path.c_str());
        if (target.load(wide.data()) < 0) report("Couldn't load %s: %s\n", path.c_str(), hss_error());
        return;
    }
    int size = 0;
    unsigned char *data = ReadEntry(msx, name, &size);
    // Without bytes the load of nothing clears the object; ReadEntry left
    // its reason in SDL's error text.
    const bool got_bytes = data != nullptr;
    int result = target.load(data, true, got_bytes && size > 0 ? static_cast<size_t>(size) : 0);
    std::free(data);
    if (result < 0) report("Couldn't load %s: %s\n", name, got_bytes ? hss_error() : SDL_GetError());
}

}  // namespace

void Music::Load(const char *dir, const char *name) { load_from_media<hssMusic>(*this, dir, name); }

void Music::Play() {
    loop(true);
    speaker.volumeMusics(static_cast<unsigned>(music_volume / 2));
    speaker.playMusic(this, 268435456);
}

void StopMusic() { speaker.stopMusics(); }

void Sound::Load(const char *dir, const char *name) { load_from_media<hssSound>(*this, dir, name); }

void Sound::Play(unsigned play_param, bool loop) {
    speaker.volumeSounds(static_cast<unsigned>(sound_volume / 2));
    hssSound::loop(loop);
    channel = speaker.playSound(this, play_param);
}

void Sound::Stop() {
    hssChannel *voice = speaker.channel(channel);
    if (voice) voice->stop();
}

int sound_level = 10;
int music_level = 10;
int effects_level = 10;
bool sound_muted = false;

namespace {
// The prompt's volumes, which the level scales.
int full_music = 96, full_sound = 128;

void apply_level() {
    music_volume = sound_muted ? 0 : full_music * music_level / 10;
    sound_volume = sound_muted ? 0 : full_sound * effects_level / 10;
    speaker.volumeMusics(static_cast<unsigned>(music_volume / 2));
    speaker.volumeSounds(static_cast<unsigned>(sound_volume / 2));
}
}  // namespace

void SetSoundOptions(int music_volume_, int sound_volume_) {
    sound_muted = music_volume_ == 0 && sound_volume_ == 0;
    if (!sound_muted) {
        full_music = music_volume_;
        full_sound = sound_volume_;
    }
    music_volume = music_volume_ * music_level / 10;
    sound_volume = sound_volume_ * effects_level / 10;
}

void set_sound(int level, bool muted) { set_sound_levels(level, level, muted); }

void set_sound_levels(int music, int effects, bool muted) {
    music_level = music < 0 ? 0 : music > 10 ? 10 : music;
    effects_level = effects < 0 ? 0 : effects > 10 ? 10 : effects;
    sound_level = music_level > effects_level ? music_level : effects_level;
    sound_muted = muted;
    apply_level();
}

void pause_music(bool paused) { speaker.pauseMusics(paused); }
