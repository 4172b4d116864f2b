// Sound for the sound layer's tests: effects of one constant sample, what a
// speaker mixes, and checks of the mixed samples.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hss.h"
#include "tools/sndgen/sndgen.h"

// A WAV file of `frames` samples, all `value`, at the effects' rate.
inline std::vector<uint8_t> constant_wav(int16_t value, size_t frames) {
    return sndgen::write_wav(std::vector<int16_t>(frames, value), sndgen::wav_rate);
}

// `frames` stereo frames mixed by the speaker into a buffer filled first
// with a value the mixer must overwrite.
inline std::vector<short> mix_frames(hssSpeaker &s, size_t frames) {
    std::vector<short> out(frames * 2, 12345);
    s.mix(out.data(), frames);
    return out;
}

// Whether samples [from, to) all are `value`.
inline bool all_equal(const std::vector<short> &v, short value, size_t from = 0, size_t to = SIZE_MAX) {
    for (size_t i = from; i < std::min(to, v.size()); ++i)
        if (v[i] != value) return false;
    return true;
}
