// The output device: SDL audio, the voices, and the calls the game makes.
#include <SDL.h>
#include <libopenmpt/libopenmpt.h>

#include <climits>
#include <cstdio>

#include "platform/error_output.h"
#include "platform/hss_internal.h"

namespace {

hssSpeaker::Impl *live_speakers = nullptr;  // every constructed speaker
unsigned output_rate = 22050;
unsigned buffer_samples = 0;  // sample frames per device buffer, 0 while closed

void audio_callback(void *userdata, Uint8 *stream, int len) {
    // SDL holds the audio lock around this call.
    auto *s = static_cast<hssSpeaker::Impl *>(userdata);
    // len counts bytes and a 16-bit stereo frame takes 4, so a 2048-byte buffer asks for 512
    // frames.
    hss_mix(*s, reinterpret_cast<int16_t *>(stream), static_cast<size_t>(len) / 4);
}

}  // namespace

// SDL 1.2 has one audio device, and its lock is the only one the callback
// honours. Without an open device both calls do nothing.
void hss_lock() { SDL_LockAudio(); }
void hss_unlock() { SDL_UnlockAudio(); }

unsigned hss_output_rate() { return output_rate; }

unsigned hss_buffer_samples() { return buffer_samples; }

// Walks all live speakers, because one module or effect may be playing on several. Resetting the
// whole voice also frees its slot for playSound.
void hss_detach(const hssMusic::Impl *music, const hssSound::Impl *sound) {
    for (hssSpeaker::Impl *s = live_speakers; s; s = s->next_speaker) {
        if (music && s->music == music) s->music = nullptr;
        if (!sound) continue;
        for (hssVoice &v : s->voices)
            if (v.sound == sound) v = hssVoice();
    }
}

hssSpeaker::hssSpeaker() : impl(new Impl) {
    // Each channel object belongs to one voice slot for good; owner lets its stop() reach the
    // voices.
    for (hssChannel &c : impl->channels) c.owner = this;
    impl->next_speaker = live_speakers;
    live_speakers = impl;
}

hssSpeaker::~hssSpeaker() {
    // The device is closed before impl is unlinked and deleted: the callback mixes from impl, and
    // would read freed memory if it still ran.
    if (impl->device_open) {
        SDL_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        buffer_samples = 0;
    }
    // p points at the link itself, so the first speaker and a later one are unlinked the same way.
    for (Impl **p = &live_speakers; *p; p = &(*p)->next_speaker) {
        if (*p == impl) {
            *p = impl->next_speaker;
            break;
        }
    }
    delete impl;
}

int hssSpeaker::open(unsigned rate, unsigned bits, bool stereo, unsigned music_channels, unsigned sound_channels) {
    (void)music_channels;  // one module plays at a time
    // A second open leaves the running device as it is and ignores the new arguments.
    if (impl->device_open) return 0;
    if (rate < 8000 || rate > 96000) rate = 22050;
    if (bits != 16 || !stereo)
        report("Sound output is 16-bit stereo; %u-bit %s requested\n", bits, stereo ? "stereo" : "mono");
    hss_lock();
    impl->rate = rate;
    // Kept within 1 to 32, since this count bounds every loop over the fixed voices array: 0
    // becomes 1 and 40 becomes 32.
    impl->voice_count = sound_channels == 0 ? 1 : (sound_channels > hss_max_voices ? hss_max_voices : sound_channels);
    hss_unlock();
    // Set even if the device then fails to open. hssSound::load converts to this rate once, while
    // loading, so effects loaded before this call keep the earlier rate.
    output_rate = rate;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        report("Couldn't initialize SDL audio: %s\n", SDL_GetError());
        return -1;
    }
    SDL_AudioSpec want = {};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = hss_buffer_request;
    want.callback = audio_callback;
    want.userdata = impl;
    // Without an "obtained" format SDL converts to whatever the hardware takes.
    if (SDL_OpenAudio(&want, nullptr) < 0) {
        report("Couldn't open audio: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    // SDL writes the buffer size the device took back into `want`.
    buffer_samples = want.samples;
    impl->device_open = true;
    // SDL opens the device paused; the callback starts to run only from here.
    SDL_PauseAudio(0);
    return 0;
}

bool hssSpeaker::is_open() const { return impl->device_open; }

void hssSpeaker::volumeMusics(unsigned volume) {
    hss_lock();
    impl->music_volume = volume > hss_max_volume ? hss_max_volume : volume;
    hss_unlock();
}

void hssSpeaker::volumeSounds(unsigned volume) {
    hss_lock();
    impl->sound_volume = volume > hss_max_volume ? hss_max_volume : volume;
    hss_unlock();
}

int hssSpeaker::playMusic(hssMusic *music, unsigned) {
    if (!music) {
        stopMusics();
        return -1;
    }
    hss_lock();
    int result = -1;
    impl->music_paused = false;
    if (music->impl->module) {
        // Rewound under the lock, because the callback may be rendering this very module.
        openmpt_module_set_position_seconds(music->impl->module, 0.0);
        impl->music = music->impl;
        result = 0;
    } else {
        // An empty module still ends whatever was playing.
        impl->music = nullptr;
    }
    hss_unlock();
    return result;
}

void hssSpeaker::pauseMusics(bool paused) {
    hss_lock();
    impl->music_paused = paused;
    hss_unlock();
}

bool hssSpeaker::musicsPaused() const { return impl->music_paused; }

void hssSpeaker::stopMusics() {
    hss_lock();
    impl->music = nullptr;
    impl->music_paused = false;
    hss_unlock();
}

int hssSpeaker::playSound(hssSound *sound, unsigned) {
    if (!sound || sound->impl->samples.empty()) return 0;
    hss_lock();
    hssVoice *slot = nullptr;
    // Takes the first free slot; the test of slot ends the search.
    for (unsigned v = 0; v < impl->voice_count && !slot; ++v)
        if (!impl->voices[v].sound) slot = &impl->voices[v];
    if (!slot) {
        // Take over the one-shot closest to its end.
        double best = -1;
        for (unsigned v = 0; v < impl->voice_count; ++v) {
            hssVoice &voice = impl->voices[v];
            // Looping voices are never taken over. If all of them loop, slot stays null and the
            // result is 0.
            if (voice.loop) continue;
            // Closeness is the share already played, not the frames left: 9000 of 10000 (0.9) is
            // taken before 300 of 400 (0.75). The divisor is not 0, as empty effects are turned
            // away above.
            double done = double(voice.pos) / double(voice.sound->samples.size() / 2);
            if (done > best) {
                best = done;
                slot = &voice;
            }
        }
    }
    int number = 0;
    if (slot) {
        number = impl->next_number;
        // Starts again at 1 after INT_MAX, so a number is always positive and 0 can mean that
        // nothing started.
        impl->next_number = impl->next_number == INT_MAX ? 1 : impl->next_number + 1;
        slot->sound = sound->impl;
        slot->pos = 0;
        // Copied when the voice starts, so a later hssSound::loop does not change a voice already
        // playing.
        slot->loop = sound->impl->loop;
        slot->number = number;
    }
    hss_unlock();
    return number;
}

hssChannel *hssSpeaker::channel(int number) {
    if (number <= 0) return nullptr;
    hssChannel *found = nullptr;
    hss_lock();
    for (unsigned v = 0; v < impl->voice_count; ++v) {
        if (impl->voices[v].sound && impl->voices[v].number == number) {
            // The object is the slot's own, not a new one: asking later for another voice in this
            // slot rewrites its number.
            found = &impl->channels[v];
            found->number = number;
            break;
        }
    }
    hss_unlock();
    return found;
}

void hssSpeaker::mix(short *out, size_t frames) {
    // hss_mix takes no lock itself; the callback already runs under SDL's.
    hss_lock();
    hss_mix(*impl, out, frames);
    hss_unlock();
}

void hssChannel::stop() {
    if (!owner || number <= 0) return;
    hss_lock();
    hssSpeaker::Impl &s = *owner->impl;
    // Looked up by number under the lock, since the callback may have freed the voice or playSound
    // may have reused its slot since the channel was handed out.
    for (unsigned v = 0; v < s.voice_count; ++v)
        if (s.voices[v].sound && s.voices[v].number == number) s.voices[v] = hssVoice();
    hss_unlock();
}
