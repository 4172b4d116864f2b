// Music modules handed to the sound layer from memory: a load either gives
// a module that plays and mixes, or leaves the music object silent.
#include <cstdint>
#include <vector>

#include "platform/hss.h"
#include "res/audio.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    int result = music.load(size ? bytes.data() : nullptr, true, size);
    FUZZ_CHECK((result == 0) == music.loaded());
    if (result == 0) {
        music.loop(true);
        speaker.volumeMusics(48);
        speaker.playMusic(&music, 268435456);
        std::vector<short> out(2 * 1024);
        speaker.mix(out.data(), 1024);
        speaker.stopMusics();
    }
    return 0;
}
