// iconv between UTF-8 and UTF-8 only, in place of the C library's: the
// page's locale is always UTF-8 (the browser's language with ".UTF-8"), so
// the game's one conversion (whether a title fits the locale's character
// set) is that, and the C library's tables of the other character sets
// were a tenth of the page's program. The text is checked as the C
// library checks UTF-8: no overlong forms, surrogates or code points past
// U+10FFFF.
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include <iconv.h>

namespace {
// The one conversion there is; its address is the descriptor.
int utf8_to_utf8;

bool is_utf8(const char *name) {
    std::string plain;
    for (; *name; name++)
        if (std::isalnum(static_cast<unsigned char>(*name)))
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(*name)));
    return plain == "utf8";
}

// The length of the character at p, of left bytes: 0 when it is not
// UTF-8, -1 when it goes on past the end.
int char_length(const unsigned char *p, size_t left) {
    const unsigned c = p[0];
    if (c < 0x80) return 1;
    int n;
    unsigned low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;   // no overlong form
        if (c == 0xED) high = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;   // no overlong form
        if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (int i = 1; i < n; i++) {
        if (static_cast<size_t>(i) >= left) return -1;
        const unsigned b = p[i];
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 0;
    }
    return n;
}
}  // namespace

extern "C" {
iconv_t iconv_open(const char *to, const char *from) {
    if (!is_utf8(to) || !is_utf8(from)) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    return &utf8_to_utf8;
}

size_t iconv(iconv_t cd, char **in, size_t *in_left, char **out, size_t *out_left) {
    if (cd != &utf8_to_utf8) {
        errno = EBADF;
        return static_cast<size_t>(-1);
    }
    if (!in || !*in) return 0;  // back to the initial state, which UTF-8 has no other than
    while (*in_left > 0) {
        const int n = char_length(reinterpret_cast<const unsigned char *>(*in), *in_left);
        if (n <= 0) {
            errno = n == 0 ? EILSEQ : EINVAL;
            return static_cast<size_t>(-1);
        }
        if (static_cast<size_t>(n) > *out_left) {
            errno = E2BIG;
            return static_cast<size_t>(-1);
        }
        std::memcpy(*out, *in, static_cast<size_t>(n));
        *in += n;
        *out += n;
        *in_left -= static_cast<size_t>(n);
        *out_left -= static_cast<size_t>(n);
    }
    return 0;
}

int iconv_close(iconv_t) { return 0; }
}
