// Damaged copies of a good input file, the same kinds of damage for every
// reader: missing, empty, oversized, binary junk, a negative, huge or
// non-number where a number stands, an over-long word or number, and the
// file cut short.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/files.h"

// Bytes from a fixed generator: the same for the same seed.
std::string junk(size_t n, unsigned seed);

// One damaged file: its bytes, or no file at all.
struct DamagedFile {
    std::string what;
    bool present = true;
    std::string bytes;
};

// The damage built from one good file. `number` and `word` are byte
// positions of a number and a word token in it (std::string::npos: no word).
// In this order: missing, empty, oversized (60 KB of junk after the content),
// binary junk, negative number, huge number, non-number, over-long word
// (when there is one), over-long number.
std::vector<DamagedFile> damage(const std::string &good, size_t number, size_t word);
// The good file cut after 0, 1, ... bytes up to `last` (inclusive), every
// `stride` bytes.
std::vector<DamagedFile> cuts(const std::string &good, size_t last, size_t stride = 1);
// The byte count of a case made by cuts().
bool is_cut(const DamagedFile &c, size_t *length = nullptr);

// Puts the damaged file in place as `name` in the folder (or removes it).
void write_or_remove(const ScratchDir &dir, const std::string &name, const DamagedFile &c);

// What a reader wrote to standard error while `reader` ran, and its answer.
struct ReaderOutcome {
    bool accepted = false;
    std::string message;
};
template <typename F>
ReaderOutcome run_reader(F reader);

#include <gtest/gtest.h>

template <typename F>
ReaderOutcome run_reader(F reader) {
    ReaderOutcome o;
    testing::internal::CaptureStderr();
    o.accepted = reader();
    o.message = testing::internal::GetCapturedStderr();
    return o;
}
