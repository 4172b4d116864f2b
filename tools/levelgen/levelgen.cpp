// Writes the level file, or pictures of levels.
//
//   levelgen [--maps DIR] OUT.lvl
//   levelgen [--maps DIR] --preview N OUT.png
//   levelgen [--maps DIR] --sheet FIRST LAST OUT.png
//
// DIR holds hand-made maps named by level number (001.txt ... 100.txt).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "tools/levelgen/generate.h"
#include "tools/levelgen/preview.h"

// Returns 2 for a command line it can't use and 1 when generating or writing fails, with the
// message on stderr. Options and the output path may come in any order, because the path is
// whichever argument no option claims.
int main(int argc, char **argv) {
    std::string maps;
    int preview = 0, first = 0, last = 0;
    const char *out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--maps") == 0 && i + 1 < argc) {
            maps = argv[++i];
        } else if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            preview = std::atoi(argv[++i]);
            // atoi gives 0 for text that is not a number, so the lower bound rejects that too.
            if (preview < 1 || preview > 100) {
                std::fprintf(stderr, "levelgen: --preview takes a level number 1-100\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 2 < argc) {
            first = std::atoi(argv[++i]);
            last = std::atoi(argv[++i]);
            if (first < 1 || last > 100 || first > last) {
                std::fprintf(stderr, "levelgen: --sheet takes two level numbers 1-100, the first not above the last\n");
                return 2;
            }
        } else if (!out) {
            out = argv[i];
        } else {
            // A second path makes the call ambiguous. Clearing out sends it to the usage message
            // below, and the break keeps a later argument from setting it again.
            out = nullptr;
            break;
        }
    }
    if (!out) {
        std::fprintf(stderr, "usage: levelgen [--maps DIR] OUT.lvl\n       levelgen [--maps DIR] --preview N OUT.png\n"
                     "       levelgen [--maps DIR] --sheet FIRST LAST OUT.png\n");
        return 2;
    }
    std::unique_ptr<LevelSet> set(new LevelSet());
    std::string error;
    if (!generate_levels(maps, set.get(), &error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    // Zero means the option was not given, since the checks above let only 1 to 100 through. If
    // both picture options are given, --preview wins.
    bool ok = preview ? write_preview(*set, preview, out, &error)
              : first ? write_sheet(*set, first, last, out, &error)
                      : write_levels(out, *set, &error);
    if (!ok) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
