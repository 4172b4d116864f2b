// cont.tll: a file is either refused, leaving the game as it was, or taken;
// a taken file, saved again and loaded again, gives the same file, and the
// file written to disk is that same text.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/settings.h"
#include "game/levels.h"
#include "game/save.h"
#include "scratch.h"

namespace {
std::string read_all(const std::string &path) {
    std::string text;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // No pictures or tunes in the folder: the level set-up reports and goes on.
    media_dir = scratch_dir();
    scale = 2;
    // Opponent slots of even number walk in every level, so both the walking
    // and the empty-slot checks of the reader are reached.
    for (int l = 0; l < 100; l++) {
        levels.points[l][0][0] = levels.points[l][0][1] = 8;
        levels.points[l][1][0] = levels.points[l][1][1] = 2;
        for (int s = 0; s < 14; s++) {
            levels.points[l][2 + s][0] = 1 + s;
            levels.points[l][2 + s][1] = 3;
            levels.points[l][2 + s][2] = s % 2 == 0 ? 1 + (s / 2) % 10 : 0;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = scratch_write("cont.tll", data, size);
    const std::string before = save_text();
    if (!load_game()) {
        FUZZ_CHECK(save_text() == before);
        FUZZ_CHECK(read_all(path) == std::string(reinterpret_cast<const char *>(data), size));
        return 0;
    }
    const std::string first = save_text();
    save_game();
    FUZZ_CHECK(read_all(path) == first);
    FUZZ_CHECK(load_game());
    FUZZ_CHECK(save_text() == first);
    return 0;
}
