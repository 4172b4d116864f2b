// A private folder for the files a fuzz target hands to a reader that opens
// a path: in /dev/shm when there is one, so each run costs little.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The folder, ending in '/', made on first use and removed at exit.
const std::string &scratch_dir();
// Writes the bytes to scratch_dir() + name and returns the full path.
std::string scratch_write(const std::string &name, const uint8_t *data, size_t size);
std::string scratch_write(const std::string &name, const std::string &bytes);
void scratch_remove(const std::string &name);
// The bytes of scratch_dir() + name, empty when it cannot be read.
std::string scratch_read(const std::string &name);
// Stops the program with a message when a property the reader promises fails;
// libFuzzer records the input as a crash.
void fuzz_fail(const char *what);
#define FUZZ_CHECK(cond)                                     \
    do {                                                     \
        if (!(cond)) fuzz_fail(#cond " (" __FILE__ ")");     \
    } while (0)
