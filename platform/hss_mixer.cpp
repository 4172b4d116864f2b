// The mixer: the module and every effect voice summed into 16-bit stereo.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>

#include "platform/hss_internal.h"

namespace {

int16_t saturate(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

// Renders up to `frames` module frames into speaker.scratch; returns how many
// came out. A module that has ended (without looping) is dropped.
size_t render_music(hssSpeaker::Impl &s, size_t frames) {
    if (!s.music || !s.music->module) {
        s.music = nullptr;
        return 0;
    }
    if (s.scratch.size() < frames * 2) s.scratch.resize(frames * 2);
    size_t done = 0;
    while (done < frames) {
        size_t got = openmpt_module_read_interleaved_stereo(s.music->module, static_cast<int32_t>(s.rate),
                                                              frames - done, s.scratch.data() + done * 2);
        if (got == 0) {
            s.music = nullptr;
            break;
        }
        done += got;
    }
    return done;
}

}  // namespace

void hss_mix(hssSpeaker::Impl &s, int16_t *out, size_t frames) {
    // Work in blocks so the accumulator stays on the stack.
    const size_t block = 512;
    int32_t acc[block * 2];
    const int32_t mvol = static_cast<int32_t>(std::min<unsigned>(s.music_volume, hss_max_volume));
    const int32_t svol = static_cast<int32_t>(std::min<unsigned>(s.sound_volume, hss_max_volume));
    while (frames > 0) {
        size_t n = std::min(frames, block);
        std::memset(acc, 0, sizeof(int32_t) * n * 2);

        // The module keeps playing at volume 0 so that it stays in time.
        size_t got = s.music_paused ? 0 : render_music(s, n);
        for (size_t i = 0; i < got * 2; ++i) acc[i] = s.scratch[i] * mvol;

        for (unsigned v = 0; v < s.voice_count; ++v) {
            hssVoice &voice = s.voices[v];
            if (!voice.sound) continue;
            const std::vector<int16_t> &data = voice.sound->samples;
            size_t length = data.size() / 2;
            size_t i = 0;
            while (i < n) {
                if (voice.pos >= length) {
                    if (voice.loop && length > 0) {
                        voice.pos = 0;
                    } else {
                        voice = hssVoice();
                        break;
                    }
                }
                size_t take = std::min(n - i, length - voice.pos);
                const int16_t *src = data.data() + voice.pos * 2;
                int32_t *dst = acc + i * 2;
                for (size_t k = 0; k < take * 2; ++k) dst[k] += src[k] * svol;
                voice.pos += take;
                i += take;
            }
            // A finished one-shot frees its voice as soon as its last frame is out.
            if (voice.sound && !voice.loop && voice.pos >= length) voice = hssVoice();
        }

        for (size_t i = 0; i < n * 2; ++i) out[i] = saturate(acc[i] >> 6);
        out += n * 2;
        frames -= n;
    }
}
