// WAV effects handed to the sound layer from memory: a load either succeeds
// with samples or leaves the effect silent, and a loaded effect mixes.
#include <cstdint>
#include <vector>

#include "platform/hss.h"
#include "res/audio.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The loader gets its own copy, as it would from a pack entry.
    std::vector<uint8_t> bytes(data, data + size);
    hssSound &effect = sounds[0];
    int result = effect.load(size ? bytes.data() : nullptr, true, size);
    FUZZ_CHECK((result == 0) == (effect.frames() > 0));
    if (result == 0) {
        speaker.volumeSounds(128);
        effect.loop(size % 2 == 0);
        int number = speaker.playSound(&effect, 1);
        FUZZ_CHECK(number > 0);
        std::vector<short> out(2 * 700);
        speaker.mix(out.data(), 700);
        hssChannel *voice = speaker.channel(number);
        if (voice) voice->stop();
    }
    return 0;
}
