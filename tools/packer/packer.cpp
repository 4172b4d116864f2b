// Writes a resource pack: the index (.def) and the data file (.pak).
//
//   packer INDEX.def DATA.pak [FILE...]
//
// Each FILE is stored under its base name. With no files the index holds only
// its end row, which makes the game read loose files from the media folder.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/packer/pack_writer.h"

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: packer INDEX.def DATA.pak [FILE...]\n");
        return 2;
    }
    std::vector<std::string> files(argv + 3, argv + argc);
    std::string error;
    if (!write_pack(argv[1], argv[2], files, &error)) {
        std::fprintf(stderr, "packer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
