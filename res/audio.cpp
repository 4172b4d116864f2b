#include "res/audio.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "res/pack.h"

// Created in this order and destroyed in reverse, so the output outlives
// the music and the effects.
hssSpeaker speaker;
Music music;
Sound sounds[8];
int music_volume = 0;
int sound_volume = 0;

namespace {

// UTF-8 text as a null-terminated UTF-16 string; a stray byte stands for itself.
std::vector<unsigned short> widen(const char *text) {
    std::vector<unsigned short> out;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        unsigned long c = *p;
        int more = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0xF8) more = 0;
        bool ok = true;
        for (int i = 1; i <= more; ++i) ok = ok && (p[i] & 0xC0) == 0x80;
        if (more && ok) {
            c &= 0x3F >> more;
            for (int i = 1; i <= more; ++i) c = (c << 6) | (p[i] & 0x3F);
            p += more + 1;
        } else {
            ++p;
        }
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
    char path[256];
    int length = std::snprintf(path, sizeof path, "%s%s", dir, name);
    if (length < 0 || length >= static_cast<int>(sizeof path)) {
        target.load(nullptr, true, 0);
        std::fprintf(stderr, "Couldn't load %s%s: path too long\n", dir, name);
        return;
    }
    if (msx.count == 0) {
        std::vector<unsigned short> wide = widen(path);
        if (target.load(wide.data()) < 0) std::fprintf(stderr, "Couldn't load %s: %s\n", path, hss_error());
        return;
    }
    int size = 0;
    unsigned char *data = ReadEntry(msx, name, &size);
    // ReadEntry has reported its own failure; the load of nothing clears the object.
    int result = target.load(data, true, data && size > 0 ? static_cast<size_t>(size) : 0);
    std::free(data);
    if (result < 0 && data) std::fprintf(stderr, "Couldn't load %s: %s\n", name, hss_error());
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

void SetSoundOptions(int music_volume_, int sound_volume_) {
    music_volume = music_volume_;
    sound_volume = sound_volume_;
}
