// Sound layer helpers: error text, UTF-16 paths and reading whole files.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/hss_internal.h"

namespace {
std::string last_error;
}

// The pointer is good only until the next hss_set_error, which may move or overwrite the text.
const char *hss_error() { return last_error.c_str(); }

void hss_set_error(const std::string &text) { last_error = text; }

std::string hss_utf8_path(const unsigned short *path) {
    std::string out;
    if (!path) return out;
    for (size_t i = 0; path[i]; ++i) {
        unsigned long c = path[i];
        // path[i] is not 0 here, so path[i + 1] is at worst the terminator. A pair makes one code
        // point: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && path[i + 1] >= 0xDC00 && path[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (path[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC80 && c < 0xDD00) {
            out += char(c - 0xDC00);  // a lone surrogate stands for a byte that was not UTF-8
            continue;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // An unpaired surrogate outside 0xDC80-0xDCFF also comes here and is written as three
            // bytes.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool hss_read_file(const std::string &path, std::vector<unsigned char> &bytes) {
    // The largest effect or module is under 1 MB.
    std::string text, why;
    // Emptied first, so a failed read leaves nothing of an earlier file behind.
    bytes.clear();
    if (!read_file(path, 64 * 1024 * 1024, &text, &why)) {
        hss_set_error(why);
        return false;
    }
    bytes.assign(text.begin(), text.end());
    return true;
}
