/*
 * Builds the whole set in memory as pairs of file name and bytes, with sampled sounds encoded as
 * WAV and songs from a table encoded as modules.
 */
#include "tools/sndgen/sndgen.h"

namespace sndgen {

std::vector<MediaFile> generate_sound_media() {
    std::vector<MediaFile> files;
    auto wav = [&](const char *name, const std::vector<int16_t> &samples) {
        files.emplace_back(name, write_wav(samples, wav_rate));
    };
    wav("enemy_in.wav", effect_enemy_in());
    wav("dead.wav", effect_dead());
    wav("eat.wav", effect_eat());
    wav("ja_in.wav", effect_ja_in());
    wav("statistic_o.wav", effect_statistic());
    wav("odliczanie.wav", effect_countdown());
    wav("gameover2.wav", tune_gameover());
    wav("thexnd2.wav", tune_the_end());
    // Modules follow the WAV entries, so adding a WAV above shifts their positions.
    for (const NamedModule &m : module_list) files.emplace_back(m.file, write_mod(build_song(m.tune())));
    return files;
}

}  // namespace sndgen
