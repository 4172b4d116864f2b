// Replays: a file is either refused with a reason or taken; a taken file's
// input lies in order within the game's frames, and written again and read
// again gives the same replay, byte for byte.
#include <cstdint>
#include <string>

#include "app/replay_file.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    Replay r;
    std::string error;
    if (!parse_replay(text, &r, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    uint64_t frame = 0;
    for (const ReplayEvent &e : r.events) {
        FUZZ_CHECK(e.frame >= frame && e.frame <= r.frames);
        frame = e.frame;
    }
    FUZZ_CHECK(r.scale >= 1 && r.scale <= 4 && r.level >= 1 && r.level <= 60 && r.unlocked >= 0 && r.unlocked <= 5);
    for (int k : r.keys_held) FUZZ_CHECK(k >= 0 && k < 1000);
    const std::string again = replay_text(r);
    Replay back;
    FUZZ_CHECK(parse_replay(again, &back, &error));
    FUZZ_CHECK(replay_text(back) == again);
    FUZZ_CHECK(back.events.size() == r.events.size() && back.frames == r.frames && back.score == r.score);
    return 0;
}
