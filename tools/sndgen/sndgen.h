// Every sound file of the game, by file name, in the order they are packed.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/sndgen/effects.h"
#include "tools/sndgen/modules.h"
#include "tools/sndgen/wav_writer.h"

namespace sndgen {

using MediaFile = std::pair<std::string, std::vector<uint8_t>>;

std::vector<MediaFile> generate_sound_media();

}  // namespace sndgen
