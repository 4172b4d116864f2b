// A RIFF WAV file: 16-bit PCM, mono, little-endian.
#pragma once
#include <cstdint>
#include <vector>

namespace sndgen {

std::vector<uint8_t> write_wav(const std::vector<int16_t> &samples, uint32_t rate);

}  // namespace sndgen
