// Pack indexes and entries: lookups with the last-entry fallback, the end
// row, entries that lie about the data file, over-long names and paths, and
// the exit codes of a missing index and of running out of memory.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "res/pack.h"
#include "tests/support/damage.h"
#include "tests/support/video_fixture.h"

// GCC tells of AddressSanitizer by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORCHARDIA_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ORCHARDIA_ASAN)
// A failed allocation must come back as null here, as it does without the
// sanitizer, so that the out-of-memory path can be seen.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

// Checks how a pack index is read into a ResourcePack and how entries are then fetched from the
// data file beside it. Most tests write both files to a scratch folder, call ReadPackIndex() to
// fill the table of names, offsets and sizes, and then ask FindEntry() or ReadEntry() for a name.
// The index reader takes rows apart without comparing them with the data file; offsets and sizes
// are checked when an entry is read. A refused entry gives null, a size of 0 and a message on
// stderr, while a buffer that is returned belongs to the caller, who releases it with std::free().
std::unique_ptr<ResourcePack> new_pack() {
    // Zero-filled like the global packs before start-up.
    auto pack = std::make_unique<ResourcePack>();
    for (PackEntry &e : pack->entries) e = PackEntry{};
    pack->count = 0;
    return pack;
}

// The text is built from the reported size, not up to a zero byte, so an entry of any content
// compares whole. "<null>" keeps a refused entry apart from an empty one, which gives "".
std::string entry_text(const ResourcePack &pack, const char *name) {
    int size = -1;
    unsigned char *data = ReadEntry(pack, name, &size);
    if (!data) return "<null>";
    std::string text(reinterpret_cast<const char *>(data), static_cast<size_t>(size));
    std::free(data);
    return text;
}

TEST(PackIndex, LookupsFallBackToTheLastEntryAndCaseMatters) {
    ScratchDir dir;
    dir.write("t.def", "a 0 3\nb 3 4\nc 7 5\nend 0 0\n");
    dir.write("t.pak", "AAABBBBCCCCC");
    auto pack = new_pack();
    ReadPackIndex(*pack, dir.path().c_str(), "t.pak", "t.def");
    EXPECT_EQ(pack->pak_path, dir.file("t.pak"));
    EXPECT_EQ(pack->def_path, dir.file("t.def"));
    ASSERT_EQ(pack->count, 3);

    // A name that is not listed gets the last entry, here index 2. Upper-case names count as not
    // listed, and so do the empty name and "end", which closes the table without being an entry.
    struct Case {
        const char *name;
        int index;
        const char *bytes;
    } cases[] = {
        {"a", 0, "AAA"},   {"b", 1, "BBBB"}, {"c", 2, "CCCCC"}, {"x", 2, "CCCCC"},
        {"A", 2, "CCCCC"}, {"B", 2, "CCCCC"}, {"", 2, "CCCCC"},  {"end", 2, "CCCCC"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FindEntry(*pack, c.name), c.index) << c.name;
        EXPECT_EQ(entry_text(*pack, c.name), c.bytes) << c.name;
    }
}

TEST(PackIndex, OneEntryServesEveryNameAndEndNeedsNoNumbers) {
    ScratchDir dir;
    // Offset 2 and size 3 cut "PNG" out of "xxPNGyy". The end row here has neither numbers nor a
    // line break after it and must still be recognised.
    dir.write("t.def", "only.png 2 3\nend");
    dir.write("t.pak", "xxPNGyy");
    auto pack = new_pack();
    ReadPackIndex(*pack, dir.path().c_str(), "t.pak", "t.def");
    ASSERT_EQ(pack->count, 1);
    for (const char *name : {"only.png", "other.bmp", "ONLY.PNG"}) {
        EXPECT_EQ(FindEntry(*pack, name), 0) << name;
        EXPECT_EQ(entry_text(*pack, name), "PNG") << name;
    }
}

TEST(PackIndex, RowsAreTokensSeparatedByAnyWhiteSpace) {
    ScratchDir dir;
    // Line breaks mean no more than spaces: the row for "two" is spread over three lines, one of
    // them ended by a carriage return and line feed. Its offset 1 and size 2 pick "22" out of
    // "1223".
    dir.write("t.def", "  one\t0 1 two\n\n1\r\n2\tthree 3 1\nend\n0 0\n");
    dir.write("t.pak", "1223");
    auto pack = new_pack();
    ReadPackIndex(*pack, dir.path().c_str(), "t.pak", "t.def");
    ASSERT_EQ(pack->count, 3);
    EXPECT_STREQ(pack->entries[1].name, "two");
    EXPECT_EQ(pack->entries[1].offset, 1);
    EXPECT_EQ(pack->entries[1].size, 2);
    EXPECT_EQ(entry_text(*pack, "two"), "22");
}

TEST(PackIndex, AnIndexOfOnlyTheEndRowSelectsLooseFiles) {
    ScratchDir dir;
    dir.write("t.def", "end 0 0\n");
    auto pack = new_pack();
    // A count left from an earlier index must not survive, or old rows would still be found.
    pack->count = 7;  // whatever it held before
    ReadPackIndex(*pack, dir.path().c_str(), "t.pak", "t.def");
    EXPECT_EQ(pack->count, 0);
}

TEST(PackIndex, WithoutAnEndRowAThousandRowsAreTaken) {
    ScratchDir dir;
    std::string index;
    // Five rows more than the table takes. Rows 0 to 999 are kept, so the last one is n999, and
    // the rest are dropped.
    for (int i = 0; i < 1005; i++) index += "n" + std::to_string(i) + " " + std::to_string(i) + " 1\n";
    dir.write("t.def", index);
    dir.write("short.def", "a 0 1\nb 1 1\n");
    auto pack = new_pack();
    ReadPackIndex(*pack, dir.path().c_str(), "t.pak", "t.def");
    EXPECT_EQ(pack->count, 1000);
    EXPECT_STREQ(pack->entries[999].name, "n999");
    EXPECT_EQ(pack->entries[999].offset, 999);

    // An index that ends without its end row, after a whole row or inside
    // one, says so.
    dir.write("cut.def", "a.wav 0 4\nb.mod 4");
    auto cut_pack = new_pack();
    ReaderOutcome cut = run_reader([&] {
        ReadPackIndex(*cut_pack, dir.path().c_str(), "t.pak", "cut.def");
        return true;
    });
    EXPECT_EQ(cut_pack->count, 1000);
    EXPECT_NE(cut.message.find("no \"end\" row"), std::string::npos) << cut.message;
    auto short_pack = new_pack();
    ReaderOutcome whole = run_reader([&] {
        ReadPackIndex(*short_pack, dir.path().c_str(), "t.pak", "short.def");
        return true;
    });
    EXPECT_NE(whole.message.find("no \"end\" row"), std::string::npos) << whole.message;
    // Without an end row the count is 1000 even though two rows were read. The unused rows have
    // empty names, listed names are still found, and the fallback for an unknown name becomes the
    // blank row 999.
    EXPECT_EQ(short_pack->count, 1000);
    EXPECT_STREQ(short_pack->entries[2].name, "");
    EXPECT_EQ(FindEntry(*short_pack, "b"), 1);
    EXPECT_EQ(FindEntry(*short_pack, "zz"), 999);
}

TEST(PackIndex, AnOverLongNameIsRefusedWithoutTouchingItsNeighbours) {
    ScratchDir dir;
    // 31 characters is the longest name accepted. The row with 40 is dropped whole, and the rows
    // before and after it must keep their names, offsets and sizes.
    std::string longest(31, 'k');
    std::string too_long(40, 'q');
    dir.write("t.def", "a 0 1\n" + too_long + " 1 1\n" + longest + " 1 2\nend 0 0\n");
    dir.write("t.pak", "ABC");
    auto pack = new_pack();
    testing::internal::CaptureStderr();
    ReadPackIndex(*pack, dir.path().c_str(), "t.pak", "t.def");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(dir.file("t.def")), std::string::npos) << err;
    EXPECT_NE(err.find("longer than 31"), std::string::npos) << err;
    ASSERT_EQ(pack->count, 2);
    EXPECT_STREQ(pack->entries[0].name, "a");
    EXPECT_EQ(pack->entries[0].offset, 0);
    EXPECT_EQ(pack->entries[0].size, 1);
    EXPECT_STREQ(pack->entries[1].name, longest.c_str());
    EXPECT_EQ(pack->entries[1].offset, 1);
    EXPECT_EQ(pack->entries[1].size, 2);
    EXPECT_EQ(entry_text(*pack, too_long.c_str()), "BC");  // absent: the fallback
}

TEST(PackEntries, EntriesThatLieOrAMissingDataFileGiveNoBytes) {
    ScratchDir dir;
    dir.write("t.pak", "0123456789");
    // The data file has 10 bytes. "8 3" would end at 11, "11 0" is empty but starts beyond the
    // end, and 2147483647 plus 5 does not fit a 32-bit int, so a plain sum would wrap round and
    // look small. The last case has a sound row but no data file.
    struct Case {
        const char *row;
        const char *pak;
        const char *why;
    } cases[] = {
        {"e -1 4", "t.pak", "outside"},       {"e 2 -3", "t.pak", "outside"},
        {"e 8 3", "t.pak", "outside"},        {"e 11 0", "t.pak", "outside"},
        {"e 2147483647 5", "t.pak", "outside"}, {"e 0 3", "none.pak", "cannot open"},
    };
    for (const Case &c : cases) {
        dir.write("t.def", std::string(c.row) + "\nend 0 0\n");
        auto pack = new_pack();
        ReadPackIndex(*pack, dir.path().c_str(), c.pak, "t.def");
        ASSERT_EQ(pack->count, 1);
        // size starts at a value that no case could give, so the 0 checked below shows that
        // ReadEntry() sets it on failure too.
        int size = 99;
        testing::internal::CaptureStderr();
        unsigned char *data = ReadEntry(*pack, "e", &size);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(data, nullptr) << c.row;
        std::free(data);
        EXPECT_EQ(size, 0) << c.row;
        EXPECT_NE(err.find(dir.file(c.pak)), std::string::npos) << c.row << ": " << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.row << ": " << err;
        // The reason has to be in SDL's error text as well as on stderr.
        EXPECT_NE(std::string(SDL_GetError()).find(c.why), std::string::npos) << c.row;
    }
}

TEST(PackEntries, EntriesAtTheEdgesOfTheDataFileAreRead) {
    ScratchDir dir;
    dir.write("t.pak", "0123456789");
    dir.write("t.def", "whole 0 10\nlast 9 1\nempty 10 0\nend\n");
    auto pack = new_pack();
    ReadPackIndex(*pack, dir.path().c_str(), "t.pak", "t.def");
    EXPECT_EQ(entry_text(*pack, "whole"), "0123456789");
    EXPECT_EQ(entry_text(*pack, "last"), "9");
    int size = 5;
    // An empty entry may start exactly at the end of the file. It gives a pointer that is not null
    // with size 0, so null is left to mean failure.
    unsigned char *data = ReadEntry(*pack, "empty", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    std::free(data);
}

TEST(PackEntries, APackThatListsNothingGivesNoBytes) {
    // With a count of 0 there is no last entry to fall back to; count - 1 would be -1, so this has
    // to be refused before any row is used.
    auto pack = new_pack();
    pack->pak_path = "/nonexistent/x.pak";
    int size = 3;
    testing::internal::CaptureStderr();
    unsigned char *data = ReadEntry(*pack, "a", &size);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
}

using PackDeathTest = ::testing::Test;

TEST(PackIndex, AMissingIndexIsReportedToTheCaller) {
    ScratchDir dir;
    std::string def = dir.file("missing.def");
    auto pack = new_pack();
    // The old count must be cleared on failure too, otherwise lookups would go on using rows of an
    // index that was not read.
    pack->count = 5;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadPackIndex(*pack, dir.path().c_str(), "gfx.pak", "missing.def"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't load " + def + "\n");
    EXPECT_EQ(pack->count, 0) << "a pack without its index lists nothing";
}

// No path length is too long for an index or a data file (a deep game folder).
TEST(PackIndex, AnIndexAndADataFileOfAnyPathLengthAreRead) {
    ScratchDir dir;
    for (size_t length : {255, 256, 1000, 4000}) {
        // The file names have 5 characters, so the whole path comes out at exactly the wanted
        // length: 250 + 5 = 255 for the first. 255 and 256 lie on either side of a common buffer
        // size.
        const std::string folder = dir.folder_of_length(length - 5);
        std::ofstream(folder + "x.def") << "a 0 1\nend\n";
        std::ofstream(folder + "x.pak") << "A";
        auto pack = new_pack();
        ASSERT_TRUE(ReadPackIndex(*pack, folder.c_str(), "x.pak", "x.def")) << length;
        EXPECT_EQ(pack->count, 1) << length;
        int size = 0;
        unsigned char *data = ReadEntry(*pack, "a", &size);
        ASSERT_NE(data, nullptr) << length;
        EXPECT_EQ(size, 1);
        EXPECT_EQ(data[0], 'A');
        std::free(data);
    }
}

TEST_F(PackDeathTest, RunningOutOfMemoryForAnEntryIsReportedLikeAnUnreadableEntry) {
    ScratchDir dir;
    // A sparse data file of 60 MB holding one entry as large (the most an
    // entry may hold is 64 MB).
    const long big = 60L * 1000 * 1000;
    FILE *f = std::fopen(dir.file("big.pak").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Writing one byte at the last position gives the file its full length without storing 60 MB.
    ASSERT_EQ(std::fseek(f, big - 1, SEEK_SET), 0);
    std::fputc('z', f);
    std::fclose(f);
    dir.write("big.def", "huge 0 " + std::to_string(big) + "\nend\n");
    auto pack = new_pack();
    ReadPackIndex(*pack, dir.path().c_str(), "big.pak", "big.def");
    ASSERT_EQ(pack->count, 1);
    // The memory limit is set in the child process that EXPECT_EXIT starts, so the other tests are
    // not affected. The child may grow by 16 MB beyond what it already uses, too little for an
    // entry of 60 MB, and exits with 0 only if it got null and a size of 0.
    EXPECT_EXIT(
        {
            // Leave the child less address space than the entry needs.
            long pages = 0;
            FILE *statm = std::fopen("/proc/self/statm", "r");
            if (statm) {
                // The first number in statm is the size of the whole address space in pages. If it
                // cannot be read, 0 pages leave a limit of 16 MB, which is still less than the
                // entry needs.
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = (rlim_t)pages * 4096 + 16L * 1024 * 1024;
            setrlimit(RLIMIT_AS, &limit);
            int size = 7;
            unsigned char *data = ReadEntry(*pack, "huge", &size);
            std::exit(data == nullptr && size == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^out of memory for entry huge \\(" + std::to_string(big) + " bytes\\) of " + dir.file("big.pak") + "\n$");
}

TEST(PackIndex, DamagedOrCutIndexesTakeAtMostAThousandRowsAndNameTheIndex) {
    ScratchDir dir;
    auto pack = std::make_unique<ResourcePack>();
    const std::string good = "a.wav 0 4\nb.mod 4 3\nc.png 7 2\nend 0 0\n";
    // The position passed is that of the 4 in the first row, so the number cases damage the size
    // of a.wav.
    std::vector<DamagedFile> cases = damage(good, good.find(" 4\n") + 1, 0);
    cases.erase(cases.begin());  // a missing index ends the program: below
    // Cuts at every length from 0 up to the whole index, 39 cases in all.
    for (size_t n = 0; n <= good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (const DamagedFile &c : cases) {
        write_or_remove(dir, "x.def", c);
        ReaderOutcome o = run_reader([&] {
            ReadPackIndex(*pack, dir.path().c_str(), "x.pak", "x.def");
            return pack->count >= 0 && pack->count <= 3;
        });
        EXPECT_GE(pack->count, 0) << c.what;
        // The limit is 1000 and not 3, because an index that has lost its end row fills the whole
        // table.
        EXPECT_LE(pack->count, 1000) << c.what;
        // The numbers are checked where an entry is read; here the rows are
        // only taken apart. Every other kind of damage names the index.
        const std::string end_row = "a.wav 0 4\nb.mod 4 3\nc.png 7 2\nend";
        bool cut = c.what.rfind("cut at ", 0) == 0;
        // The text up to and including "end" is 33 characters long, so cuts at 33 to 38 still
        // close the table and must pass without a message. Damaged numbers pass too, since they
        // still read as rows here.
        bool whole = (cut && c.bytes.size() >= end_row.size()) || c.what.rfind("oversized", 0) == 0 ||
                     c.what == "negative number" || c.what == "huge number" || c.what == "over-long number";
        if (whole) {
            EXPECT_EQ(pack->count, 3) << c.what;
            EXPECT_EQ(o.message, "") << c.what;
        } else {
            EXPECT_NE(o.message.find(dir.file("x.def")), std::string::npos) << c.what << ": " << o.message;
        }
        // Stops at the first failing case, so that one fault is not reported again for each of the
        // cases after it.
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(PackEntries, LyingEntriesInADataFileCutAnywhereGiveNothingAndNameIt) {
    ScratchDir dir;
    const std::string pak = "0123456789abcdef";
    auto pack = std::make_unique<ResourcePack>();
    struct Row {
        const char *row;
        bool readable;
    } rows[] = {
        {"in 2 5", true},           {"empty 16 0", true},     {"past 12 5", false},         {"negative -1 3", false},
        {"minus -3 -1", false},     {"long 0 17", false},     {"huge 2147483647 1", false}, {"wrap 5 2147483647", false},
    };
    std::string def;
    for (const Row &r : rows) def += std::string(r.row) + "\n";
    // A sound last row, so that a lookup that missed its name would fall back to it and show up as
    // wrong bytes.
    def += "last 0 1\nend 0 0\n";
    dir.write("p.def", def);
    // The index is read once, before there is a data file. Since p.pak changes with each n,
    // ReadEntry() has to go by the file as it is at that moment.
    ReadPackIndex(*pack, dir.path().c_str(), "p.pak", "p.def");
    ASSERT_EQ(pack->count, 9);
    // The data file cut at every position: each entry is either exactly its
    // bytes or nothing, with the reason naming the data file.
    for (size_t n = 0; n <= pak.size() + 1; n++) {
        if (n <= pak.size())
            dir.write("p.pak", pak.substr(0, n));
        else
            std::remove(dir.file("p.pak").c_str());
        for (int i = 0; i < 8; i++) {
            // An entry fits when its end lies within the n bytes present: "in 2 5" is readable
            // from n = 7 on, and "empty 16 0" only at n = 16. In the last round n is 17, which
            // stands for no file at all. The readable flag is tested before the casts, so negative
            // numbers do not reach the sum.
            int offset = pack->entries[i].offset, length = pack->entries[i].size;
            bool fits =
                n <= pak.size() && rows[i].readable && static_cast<size_t>(offset) + static_cast<size_t>(length) <= n;
            int size = -1;
            testing::internal::CaptureStderr();
            unsigned char *bytes = ReadEntry(*pack, pack->entries[i].name, &size);
            std::string message = testing::internal::GetCapturedStderr();
            if (fits) {
                ASSERT_NE(bytes, nullptr) << rows[i].row << " in " << n << " bytes: " << message;
                EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes), size), pak.substr(offset, length))
                    << rows[i].row;
            } else {
                EXPECT_EQ(bytes, nullptr) << rows[i].row << " in " << n << " bytes";
                EXPECT_EQ(size, 0) << rows[i].row;
                EXPECT_NE(message.find(dir.file("p.pak")), std::string::npos) << rows[i].row << ": " << message;
            }
            std::free(bytes);
        }
    }
}

// An entry far larger than any real one (here 100 MB of a sparse data file)
// is refused before any memory is taken for it, and so is a data file far
// larger than any real one (3 GB).
TEST(PackIndex, AnEntryOrADataFileBeyondItsLimitIsRefusedAtOnce) {
    ScratchDir dir;
    // Each case goes over one limit while staying under the other. An entry of 104857600 bytes
    // exceeds 67108864 in a data file still below 1073741824, and the second asks for a mere 100
    // bytes from a file of 3 GB.
    struct Case {
        long long pak_size, entry_size;
        std::string message;
    } cases[] = {
        {100LL << 20, 100LL << 20, "entry huge of " + dir.file("big.pak") + " is larger than 67108864 bytes\n"},
        {3LL << 30, 100, "cannot open " + dir.file("big.pak") + ": larger than 1073741824 bytes\n"},
    };
    for (const Case &c : cases) {
        // truncate() needs a file that exists, so an empty one is written first and then stretched
        // without taking up disk space.
        dir.write("big.pak", "");
        ASSERT_EQ(truncate(dir.file("big.pak").c_str(), c.pak_size), 0);
        dir.write("big.def", "huge 0 " + std::to_string(c.entry_size) + "\nend\n");
        auto pack = new_pack();
        ASSERT_TRUE(ReadPackIndex(*pack, dir.path().c_str(), "big.pak", "big.def"));
        int size = 7;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadEntry(*pack, "huge", &size), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(size, 0);
    }
}

}  // namespace
