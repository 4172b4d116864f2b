#include "app/settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::string exe_dir;
std::string media_dir;
std::string file_path;

int rotate_keys = 0;
int scale = 0;
int screen_width = 0;
int screen_height = 0;

void derive_paths(const std::string &executable_path) {
    size_t slash = executable_path.find_last_of('/');
    exe_dir = slash == std::string::npos ? std::string() : executable_path.substr(0, slash + 1);
    media_dir = exe_dir + "media/";
}

namespace {
// Reads up to four integers the way "%d %d %d %d" does: white space is
// skipped, the scan stops at the first item that is not a number. A number
// outside the int range stops the scan too. Returns how many were read.
int scan_settings(FILE *f, int *values) {
    std::string text;  // the whole file: white space may run on for any length
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, got);
    const char *p = text.c_str();
    int n = 0;
    while (n < 4) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
        char *end;
        errno = 0;
        long v = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L) break;
        values[n++] = static_cast<int>(v);
        p = end;
    }
    return n;
}
}  // namespace

void read_settings() {
    file_path = media_dir + "config.tll";
    rotate_keys = scale = screen_width = screen_height = 0;
    const char *problem = nullptr;
    FILE *f = std::fopen(file_path.c_str(), "rb");
    if (!f) {
        problem = "cannot be opened";
    } else {
        int values[4] = {0, 0, 0, 0};
        int n = scan_settings(f, values);
        std::fclose(f);
        rotate_keys = values[0];
        scale = values[1];
        screen_width = values[2];
        screen_height = values[3];
        if (n < 4)
            problem = "does not hold four numbers";
        else if (scale < 1)
            problem = "gives a scale below 1";
        else if (screen_width < 1 || screen_height < 1)
            problem = "gives a width or height below 1";
    }
    if (problem) {
        // Without usable settings nothing would be drawn at all.
        std::fprintf(stderr, "%s %s; using 0 2 480 640\n", file_path.c_str(), problem);
        rotate_keys = 0;
        scale = 2;
        screen_width = 480;
        screen_height = 640;
    }
}
