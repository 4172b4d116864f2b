// Reading pack entries whose offsets and sizes lie: the input is an index
// text, a zero byte, then the bytes of the .pak. Every entry read must be
// exactly the bytes its row names inside the .pak, or nothing at all.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/sprite.h"
#include "res/pack.h"
#include "scratch.h"

namespace {
ResourcePack pack;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const uint8_t *split = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    size_t def_size = split ? static_cast<size_t>(split - data) : size;
    const uint8_t *pak = split ? split + 1 : data + size;
    size_t pak_size = static_cast<size_t>(data + size - pak);
    scratch_write("entry.def", data, def_size);
    if (split)
        scratch_write("entry.pak", pak, pak_size);
    else
        scratch_remove("entry.pak");  // a missing .pak is one of the cases

    ReadPackIndex(pack, scratch_dir().c_str(), "entry.pak", "entry.def");
    int rows = pack.count < 4 ? pack.count : 4;
    for (int r = -1; r < rows; r++) {
        const char *name = r < 0 ? "no such entry" : pack.entries[r].name;
        int got = -1;
        unsigned char *bytes = ReadEntry(pack, name, &got);
        if (!bytes) {
            FUZZ_CHECK(got == 0);
            continue;
        }
        FUZZ_CHECK(split != nullptr);
        const PackEntry &e = pack.entries[FindEntry(pack, name)];
        FUZZ_CHECK(got == e.size && e.offset >= 0 && e.size >= 0);
        FUZZ_CHECK(static_cast<size_t>(e.offset) + static_cast<size_t>(e.size) <= pak_size);
        FUZZ_CHECK(got == 0 || std::memcmp(bytes, pak + e.offset, static_cast<size_t>(got)) == 0);
        std::free(bytes);
    }
    return 0;
}
