// Script files of the --script option: a file is taken whole or refused
// with a message; reading it twice gives the same answer.
#include <cstdint>
#include <cstdio>

#include "app/automation.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string path = scratch_write("script.txt", data, size);
    bool first = script_load(path);
    bool second = script_load(path);
    FUZZ_CHECK(first == second);
    script_load(scratch_write("empty.txt", ""));  // leaves no commands behind for the next input
    return 0;
}
