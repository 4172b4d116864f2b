// Resource packs: a text index (.def) of name, offset and size, and the data file (.pak).
#pragma once
#include <cstddef>
#include <string>

struct PackEntry {
    char name[32];
    int offset;
    int size;
};

struct ResourcePack {
    std::string pak_path;
    std::string def_path;
    PackEntry entries[1000];
    int count;
};

extern ResourcePack gfx;
extern ResourcePack msx;

// Reads the index. False, with "Couldn't load" and the path written, when the
// index cannot be opened; the pack then lists nothing.
bool ReadPackIndex(ResourcePack &pack, const char *dir, const char *pak_name, const char *def_name);
// Index of the entry for name; the last entry when no other matches.
int FindEntry(const ResourcePack &pack, const char *name);
// The stored file's bytes in a new buffer the caller frees with free(); its
// length in *size. Null when the pack lists nothing, the .pak cannot be
// opened, the entry lies outside it or cannot be read in full: the reason,
// naming the file, is then written to standard error and left in
// SDL_GetError() for the loader's own message; running out of memory for
// the buffer is such a reason too.
unsigned char *ReadEntry(const ResourcePack &pack, const char *name, int *size);
