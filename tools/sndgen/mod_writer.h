// A four-channel ProTracker module ("M.K."), written so that any player
// takes it as genuine: 31 samples, 128 order entries, periods of C-1 to B-3.
#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace sndgen {

// Periods of C-1 .. B-3 at finetune 0; a note is an index 0..35 into this.
inline const uint16_t pt_periods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

struct ModSample {
    std::string name;
    std::vector<int8_t> data;
    int volume = 64;
    size_t loop_start = 0;   // bytes
    size_t loop_length = 0;  // bytes; 0 for a sample that plays once
};

struct ModCell {
    int sample = 0;  // 1..31, 0 for none
    int note = -1;   // 0..35, -1 for none
    int effect = 0;
    int param = 0;
};

struct ModPattern {
    ModCell cells[64][4];
};

struct ModSong {
    std::string title;
    std::vector<ModSample> samples;  // at most 31
    std::vector<ModPattern> patterns;
    std::vector<int> order;          // 1..128 entries
};
// Throws std::invalid_argument for anything a ProTracker file cannot hold.
std::vector<uint8_t> write_mod(const ModSong &song);

}  // namespace sndgen
