// config.tll: whatever the file holds, the settings end up usable (the file's
// own values or the default 0 2 480 640): a scale of 1-4 and a size of 1-8192,
// never a zero or negative one, nor one whose layout overflows.
#include <cstdint>

#include "app/settings.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    media_dir = scratch_dir();
    scratch_write("config.tll", data, size);
    read_settings();
    FUZZ_CHECK(scale >= 1 && scale <= 4);
    FUZZ_CHECK(screen_width >= 1 && screen_height >= 1 && screen_width <= 8192 && screen_height <= 8192);
    FUZZ_CHECK(file_path == media_dir + "config.tll");
    return 0;
}
