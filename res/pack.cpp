#include "res/pack.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/error_output.h"
#include "platform/files.h"

ResourcePack gfx;
ResourcePack msx;

namespace {
// A real index is under 2 KB, and 1000 rows of 31-character names fit in
// 60 KB. A real data file is under 3 MB, its largest stored file under 1 MB.
const size_t index_limit = 1024 * 1024;
const long long pak_limit = 1024LL * 1024 * 1024;
const size_t entry_limit = 64 * 1024 * 1024;

// Reads one white-space separated token, as "%s" would, but stores at most
// 31 characters. Returns 0 at the end of the file (name untouched), 1 for a
// token that fits, 2 for a longer one (consumed, name holds its start).
int read_name(FILE *f, char (&name)[32]) {
    int c;
    do {
        c = std::getc(f);
    } while (c != EOF && std::isspace(c));
    if (c == EOF) return 0;
    size_t n = 0;
    bool too_long = false;
    while (c != EOF && !std::isspace(c)) {
        if (n < sizeof name - 1)
            name[n++] = static_cast<char>(c);
        else
            too_long = true;
        c = std::getc(f);
    }
    name[n] = '\0';
    if (c != EOF) std::ungetc(c, f);
    return too_long ? 2 : 1;
}
}  // namespace

bool ReadPackIndex(ResourcePack &pack, const char *dir, const char *pak_name, const char *def_name) {
    pack.pak_path = std::string(dir) + pak_name;
    pack.def_path = std::string(dir) + def_name;

    std::string text, why;
    FILE *f = nullptr;
    bool missing = false;
    if (read_file(pack.def_path, index_limit, &text, &why)) {
        f = memory_stream(text);
        if (!f) why = "out of memory";
    } else {
        missing = errno == ENOENT;
    }
    if (!f) {
        if (!missing) report("%s: %s\n", pack.def_path.c_str(), why.c_str());
        report("Couldn't load %s\n", pack.def_path.c_str());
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
            report("%s: row %d (%s): offset or size is not a number\n", pack.def_path.c_str(), i + 1,
                         e.name);
        if (got == 2) {
            // The row cannot be stored: its name does not fit the table.
            report("%s: name longer than 31 characters ignored: %s...\n",
                         pack.def_path.c_str(), e.name);
            e.name[0] = '\0';
            continue;
        }
        if (std::strcmp(e.name, "end") == 0) break;
        i++;
    }
    pack.count = i;
    if (i == 1000) report("%s: no \"end\" row among the first 1000 rows\n", pack.def_path.c_str());
    std::fclose(f);
    return true;
}

int FindEntry(const ResourcePack &pack, const char *name) {
    for (int i = 0; i < pack.count - 1; i++)
        if (std::strcmp(name, pack.entries[i].name) == 0) return i;
    return pack.count - 1;
}

namespace {
// Writes why an entry cannot be read to standard error and leaves the same
// text in SDL's error text for the loader's message.
void entry_failure(const char *format, ...) __attribute__((format(printf, 1, 2)));
void entry_failure(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    SDL_SetError("%s", text.c_str());
    report("%s\n", text.c_str());
}
}  // namespace

unsigned char *ReadEntry(const ResourcePack &pack, const char *name, int *size) {
    *size = 0;
    int i = FindEntry(pack, name);
    if (i < 0) {
        entry_failure("%s lists no entries", pack.def_path.c_str());
        return nullptr;
    }
    const PackEntry &e = pack.entries[i];

    std::string why;
    long long file_size = -1;
    FILE *f = open_regular_file(pack.pak_path, &file_size, &why);
    if (!f) {
        entry_failure("cannot open %s: %s", pack.pak_path.c_str(), why.c_str());
        return nullptr;
    }
    if (file_size > pak_limit) {
        entry_failure("cannot open %s: larger than %lld bytes", pack.pak_path.c_str(), pak_limit);
        std::fclose(f);
        return nullptr;
    }
    if (e.offset < 0 || e.size < 0 || file_size < 0 ||
        static_cast<long long>(e.offset) + static_cast<long long>(e.size) > file_size) {
        entry_failure("entry %s (offset %d, size %d) lies outside %s (%lld bytes)", e.name, e.offset,
                     e.size, pack.pak_path.c_str(), file_size);
        std::fclose(f);
        return nullptr;
    }
    if (static_cast<size_t>(e.size) > entry_limit) {
        entry_failure("entry %s of %s is larger than %zu bytes", e.name, pack.pak_path.c_str(), entry_limit);
        std::fclose(f);
        return nullptr;
    }
    if (std::fseek(f, e.offset, SEEK_SET) != 0) {
        entry_failure("cannot seek to %d in %s", e.offset, pack.pak_path.c_str());
        std::fclose(f);
        return nullptr;
    }

    // One byte more than needed, so that an empty entry still gets a buffer.
    unsigned char *data = reinterpret_cast<unsigned char *>(std::malloc(static_cast<size_t>(e.size) + 1));
    if (!data) {
        entry_failure("out of memory for entry %s (%d bytes) of %s", e.name, e.size, pack.pak_path.c_str());
        std::fclose(f);
        return nullptr;
    }

    size_t got = std::fread(data, 1, static_cast<size_t>(e.size), f);
    std::fclose(f);
    if (got != static_cast<size_t>(e.size)) {
        entry_failure("read %d of %d bytes of entry %s from %s", static_cast<int>(got), e.size, e.name,
                     pack.pak_path.c_str());
        std::free(data);
        return nullptr;
    }
    *size = e.size;
    return data;
}
