// Writes the game's sound effects and music modules into a folder.
//
//   sndgen OUT_DIR
#include <cstdio>
#include <exception>
#include <string>

#include "tools/sndgen/sndgen.h"

// Returns 2 for a wrong argument count, 1 when generating or writing fails, and 0 once every file
// is closed. OUT_DIR must already exist, because fopen creates files but not folders.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sndgen OUT_DIR\n");
        return 2;
    }
    try {
        for (const auto &file : sndgen::generate_sound_media()) {
            std::string path = std::string(argv[1]) + "/" + file.first;
            FILE *f = std::fopen(path.c_str(), "wb");
            if (!f || std::fwrite(file.second.data(), 1, file.second.size(), f) != file.second.size()) {
                std::fprintf(stderr, "sndgen: cannot write %s\n", path.c_str());
                if (f) std::fclose(f);
                return 1;
            }
            // Buffered bytes may reach the disk only on closing, so a full disk can show up here
            // after fwrite has succeeded.
            if (std::fclose(f) != 0) {
                std::fprintf(stderr, "sndgen: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sndgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
