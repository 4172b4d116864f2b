// Pack indexes (.def): any text gives a table of at most 1000 rows with
// terminated names, and a name lookup that stays inside it.
#include <cstdint>
#include <cstring>

#include "res/pack.h"
#include "scratch.h"

namespace {
ResourcePack pack;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    scratch_write("fuzz.def", data, size);
    std::memset(pack.entries, 0x5a, sizeof pack.entries);  // no help from a clean table
    pack.count = -7;
    ReadPackIndex(pack, scratch_dir().c_str(), "fuzz.pak", "fuzz.def");
    FUZZ_CHECK(pack.count >= 0 && pack.count <= 1000);
    for (int i = 0; i < pack.count; i++) {
        FUZZ_CHECK(std::memchr(pack.entries[i].name, '\0', sizeof pack.entries[i].name) != nullptr);
        FUZZ_CHECK(std::strcmp(pack.entries[i].name, "end") != 0);
    }
    if (pack.count > 0) {
        const char *names[] = {pack.entries[0].name, pack.entries[pack.count - 1].name, "eat.wav", "", "end"};
        for (const char *name : names) {
            int i = FindEntry(pack, name);
            FUZZ_CHECK(i >= 0 && i < pack.count);
        }
        // The first row is always compared (or is the only row): its name finds it.
        FUZZ_CHECK(FindEntry(pack, pack.entries[0].name) == 0);
    }
    return 0;
}
