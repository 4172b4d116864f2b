#include "res/pack.h"

#include <SDL.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ResourcePack gfx;
ResourcePack msx;

// Reads one white-space separated token, as "%s" would, but stores at most
// 31 characters. Returns 0 at the end of the file (name untouched), 1 for a
// token that fits, 2 for a longer one (consumed, name holds its start).
static int read_name(FILE *f, char (&name)[32]) {
    int c;
    do {
        c = std::getc(f);
    } while (c != EOF && std::isspace(c));
    if (c == EOF) return 0;
    size_t n = 0;
    bool too_long = false;
    while (c != EOF && !std::isspace(c)) {
        if (n < sizeof name - 1)
            name[n++] = (char)c;
        else
            too_long = true;
        c = std::getc(f);
    }
    name[n] = '\0';
    if (c != EOF) std::ungetc(c, f);
    return too_long ? 2 : 1;
}

bool ReadPackIndex(ResourcePack &pack, const char *dir, const char *pak_name, const char *def_name) {
    pack.pak_path = std::string(dir) + pak_name;
    pack.def_path = std::string(dir) + def_name;

    FILE *f = nullptr;
    if (pack.def_path.size() >= kMaxPathLength)
        std::fprintf(stderr, "Path of %d characters or more: %s\n", (int)kMaxPathLength, pack.def_path.c_str());
    else
        f = std::fopen(pack.def_path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "Couldn't load %s\n", pack.def_path.c_str());
        pack.count = 0;
        return false;
    }

    int i = 0;
    int bad_number_reported = 0;  // the first such row is reported
    while (i < 1000) {
        PackEntry &e = pack.entries[i];
        e.name[0] = '\0';
        int got = read_name(f, e.name);
        // A number that cannot be read leaves its field unchanged.
        bool numbers = std::fscanf(f, "%d", &e.offset) == 1;
        numbers = std::fscanf(f, "%d", &e.size) == 1 && numbers;
        if (!numbers && got != 0 && std::strcmp(e.name, "end") != 0 && !bad_number_reported++)
            std::fprintf(stderr, "%s: row %d (%s): offset or size is not a number\n", pack.def_path.c_str(), i + 1,
                         e.name);
        if (got == 2) {
            // The row cannot be stored: its name does not fit the table.
            std::fprintf(stderr, "%s: name longer than 31 characters ignored: %s...\n",
                         pack.def_path.c_str(), e.name);
            e.name[0] = '\0';
            continue;
        }
        if (std::strcmp(e.name, "end") == 0) break;
        i++;
    }
    pack.count = i;
    if (i == 1000) std::fprintf(stderr, "%s: no \"end\" row among the first 1000 rows\n", pack.def_path.c_str());
    std::fclose(f);
    return true;
}

int FindEntry(const ResourcePack &pack, const char *name) {
    for (int i = 0; i < pack.count - 1; i++)
        if (std::strcmp(name, pack.entries[i].name) == 0) return i;
    return pack.count - 1;
}

// Writes why an entry cannot be read to standard error and leaves the same
// text in SDL's error text for the loader's message.
static void entry_failure(const char *format, ...) {
    char text[2 * kMaxPathLength + 128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SDL_SetError("%s", text);
    std::fprintf(stderr, "%s\n", text);
}

unsigned char *ReadEntry(const ResourcePack &pack, const char *name, int *size) {
    *size = 0;
    int i = FindEntry(pack, name);
    if (i < 0) {
        entry_failure("%s lists no entries", pack.def_path.c_str());
        return nullptr;
    }
    const PackEntry &e = pack.entries[i];

    if (pack.pak_path.size() >= kMaxPathLength) {
        entry_failure("path of %d characters or more: %s", (int)kMaxPathLength, pack.pak_path.c_str());
        return nullptr;
    }
    FILE *f = std::fopen(pack.pak_path.c_str(), "rb");
    if (!f) {
        entry_failure("cannot open %s", pack.pak_path.c_str());
        return nullptr;
    }
    long file_size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) file_size = std::ftell(f);
    if (e.offset < 0 || e.size < 0 || file_size < 0 ||
        (long long)e.offset + (long long)e.size > (long long)file_size) {
        entry_failure("entry %s (offset %d, size %d) lies outside %s (%ld bytes)", e.name, e.offset,
                     e.size, pack.pak_path.c_str(), file_size);
        std::fclose(f);
        return nullptr;
    }
    if (std::fseek(f, e.offset, SEEK_SET) != 0) {
        entry_failure("cannot seek to %d in %s", e.offset, pack.pak_path.c_str());
        std::fclose(f);
        return nullptr;
    }

    // One byte more than needed, so that an empty entry still gets a buffer.
    unsigned char *data = (unsigned char *)std::malloc((size_t)e.size + 1);
    if (!data) {
        entry_failure("out of memory for entry %s (%d bytes) of %s", e.name, e.size, pack.pak_path.c_str());
        std::fclose(f);
        return nullptr;
    }

    size_t got = std::fread(data, 1, (size_t)e.size, f);
    std::fclose(f);
    if (got != (size_t)e.size) {
        entry_failure("read %d of %d bytes of entry %s from %s", (int)got, e.size, e.name,
                     pack.pak_path.c_str());
        std::free(data);
        return nullptr;
    }
    *size = e.size;
    return data;
}
