// Prints what mixing costs: one second of a level module plus three effects
// (one of them looping), as a share of one second of real time.
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/hss.h"
#include "tools/sndgen/sndgen.h"

int main() {
    std::vector<uint8_t> module = sndgen::write_mod(sndgen::build_song(sndgen::tune_level2()));
    std::vector<uint8_t> eat = sndgen::write_wav(sndgen::effect_eat(), sndgen::wav_rate);
    std::vector<uint8_t> tick = sndgen::write_wav(sndgen::effect_countdown(), sndgen::wav_rate);
    std::vector<uint8_t> loop = sndgen::write_wav(sndgen::effect_statistic(), sndgen::wav_rate);

    hssSpeaker speaker;  // not opened: mixed by hand below
    hssMusic music;
    hssSound effects[3];
    if (music.load(module.data(), true, module.size()) < 0 || effects[0].load(eat.data(), true, eat.size()) < 0 ||
        effects[1].load(tick.data(), true, tick.size()) < 0 || effects[2].load(loop.data(), true, loop.size()) < 0) {
        std::fprintf(stderr, "bench_mix: cannot load the material: %s\n", hss_error());
        return 1;
    }
    music.loop(true);
    effects[2].loop(true);
    speaker.volumeMusics(48);
    speaker.volumeSounds(64);
    speaker.playMusic(&music, 0);
    speaker.playSound(&effects[2], 1);

    const size_t rate = 22050, block = 512, seconds = 30;
    std::vector<short> out(block * 2);
    auto start = std::chrono::steady_clock::now();
    for (size_t done = 0; done < rate * seconds; done += block) {
        // Keep the two one-shots sounding all the time, as a busy level would.
        if (done % (rate / 8) < block) {
            speaker.playSound(&effects[0], 1);
            speaker.playSound(&effects[1], 2);
        }
        speaker.mix(out.data(), block);
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double share = elapsed / seconds;
    std::printf("mixing one second of music + 3 effects at %zu Hz: %.3f ms, %.3f%% of a second\n", rate, share * 1000,
                share * 100);
    return 0;
}
