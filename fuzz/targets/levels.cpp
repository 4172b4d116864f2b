// data.lvl: a file is taken whole, with every point row inside the tables,
// or refused with a message naming the file while the levels in memory
// stay as they were.
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/levels.h"
#include "scratch.h"

namespace {
std::unique_ptr<LevelSet> before(new LevelSet());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string path = scratch_write("data.lvl", data, size);
    std::memcpy(before.get(), &levels, sizeof levels);
    std::string error;
    bool ok = load_levels(scratch_dir().c_str(), "data.lvl", &error);
    if (!ok) {
        FUZZ_CHECK(error.compare(0, path.size(), path) == 0);
        FUZZ_CHECK(std::memcmp(before.get(), &levels, sizeof levels) == 0);
        return 0;
    }
    for (int l = 0; l < 100; l++) {
        for (int row = 0; row < 2; row++)
            FUZZ_CHECK(levels.points[l][row][0] >= 1 && levels.points[l][row][0] <= 15 &&
                       levels.points[l][row][1] >= 1 && levels.points[l][row][1] <= 15);
        for (int row = 2; row < 16; row++) {
            int kind = levels.points[l][row][2];
            FUZZ_CHECK(kind >= 0 && kind <= 10);
            if (kind > 0)
                FUZZ_CHECK(levels.points[l][row][0] >= 1 && levels.points[l][row][0] <= 15 &&
                           levels.points[l][row][1] >= 1 && levels.points[l][row][1] <= 15);
        }
    }
    return 0;
}
