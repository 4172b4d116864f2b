// cont.tll: a file is either refused, leaving the game as it was and kept
// aside whole as cont.tll.bad, or taken; a taken file holds exactly 449
// values with every figure within its tile, and saved again and loaded again
// gives the same file; the file written to disk is that same text, and the
// save leaves no other file beside it.
#include <dirent.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/settings.h"
#include "game/levels.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/save.h"
#include "scratch.h"

namespace {
int files_beside_the_save() {
    int n = 0;
    if (DIR *d = opendir(scratch_dir().c_str())) {
        while (dirent *e = readdir(d)) n += std::string(e->d_name).rfind("cont.tll.", 0) == 0;
        closedir(d);
    }
    return n;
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
    scratch_write("cont.tll", data, size);
    const std::string before = save_text();
    if (!load_game()) {
        FUZZ_CHECK(save_text() == before);
        const std::string bytes(reinterpret_cast<const char *>(data), size);
        const std::string aside = scratch_read("cont.tll.bad");
        // Kept aside whole, or left where it was when it could not be read at all.
        FUZZ_CHECK(scratch_read("cont.tll") == bytes ? aside.empty() : aside == bytes);
        scratch_remove("cont.tll.bad");
        return 0;
    }
    FUZZ_CHECK(std::abs(player.offset_x) < 32 && std::abs(player.offset_y) < 32);
    for (int s = 0; s < 14; s += 2)
        FUZZ_CHECK(std::fabs(opponents[s].offset_x) < 32 && std::fabs(opponents[s].offset_y) < 32);
    size_t values = 0;
    for (size_t i = 0; i < size; ++i)
        values += !std::isspace(data[i]) && (i == 0 || std::isspace(data[i - 1]));
    FUZZ_CHECK(values == 449);
    const std::string first = save_text();
    save_game();
    FUZZ_CHECK(scratch_read("cont.tll") == first);
    FUZZ_CHECK(files_beside_the_save() == 0);
    FUZZ_CHECK(load_game());
    FUZZ_CHECK(save_text() == first);
    return 0;
}
