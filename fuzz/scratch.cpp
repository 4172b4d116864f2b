/*
 * Keeps one temporary folder per process and caches its path. Writing, removing and reading all go
 * through scratch_dir, so whichever runs first creates the folder. Failing to create it or to
 * write a file aborts the run.
 */
#include "scratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
std::string folder;

void remove_folder() {
    if (folder.empty()) return;
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) {
    }
}
}  // namespace

const std::string &scratch_dir() {
    if (folder.empty()) {
        struct stat st;
        std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
        // A writable array, because mkdtemp replaces the X's in place with the name it made.
        char templ[256];
        std::snprintf(templ, sizeof templ, "%s/orchardia-fuzz-XXXXXX", base.c_str());
        if (!mkdtemp(templ)) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = std::string(templ) + "/";
        // Registered once, when the folder is made; abort skips exit handlers, so a failed check
        // leaves the files behind.
        std::atexit(remove_folder);
    }
    return folder;
}

std::string scratch_write(const std::string &name, const uint8_t *data, size_t size) {
    std::string path = scratch_dir() + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    // Size 0 skips fwrite, so data may then be null and the file ends up empty.
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

std::string scratch_write(const std::string &name, const std::string &bytes) {
    return scratch_write(name, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
}

// The result is ignored, so a name that does not exist is no error.
void scratch_remove(const std::string &name) { unlink((scratch_dir() + name).c_str()); }

std::string scratch_read(const std::string &name) {
    std::string text;
    FILE *f = std::fopen((scratch_dir() + name).c_str(), "rb");
    if (!f) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

void fuzz_fail(const char *what) {
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}
