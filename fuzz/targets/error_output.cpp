// Message text from files and scripts: what reaches the error output has no
// terminal control character and is well-formed UTF-8 without C1 controls
// or bidirectional overrides;
// every byte becomes one byte, printable text stays as it is, and cleaning
// twice changes nothing more.
#include <cstdint>
#include <string>

#include "platform/error_output.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string in(reinterpret_cast<const char *>(data), size);
    const std::string out = printable(in);
    FUZZ_CHECK(out.size() == in.size());
    FUZZ_CHECK(printable(out) == out);
    for (size_t i = 0; i < out.size();) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            FUZZ_CHECK(c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F));
            FUZZ_CHECK(c == static_cast<unsigned char>(in[i]) || c == '?');
            ++i;
            continue;
        }
        // A multi-byte character, copied from the input as it was.
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        FUZZ_CHECK(c >= 0xC2 && c <= 0xF4 && i + n <= out.size());
        FUZZ_CHECK(out.compare(i, n, in, i, n) == 0);
        FUZZ_CHECK(!(c == 0xC2 && static_cast<unsigned char>(out[i + 1]) < 0xA0));
        // No right-to-left override or isolate (U+202A-202E, U+2066-2069) gets through.
        FUZZ_CHECK(!(n == 3 && c == 0xE2 && static_cast<unsigned char>(out[i + 1]) == 0x80 &&
                     static_cast<unsigned char>(out[i + 2]) >= 0xAA && static_cast<unsigned char>(out[i + 2]) <= 0xAE));
        FUZZ_CHECK(!(n == 3 && c == 0xE2 && static_cast<unsigned char>(out[i + 1]) == 0x81 &&
                     static_cast<unsigned char>(out[i + 2]) >= 0xA6 && static_cast<unsigned char>(out[i + 2]) <= 0xA9));
        i += n;
    }
    // Quoted, the input shows whole: printable as it is, and only the bound
    // (marked) leaves bytes out.
    const std::string q = quoted(in, size + 1);
    FUZZ_CHECK(printable(q) == q);
    FUZZ_CHECK(q.size() >= in.size() + 2 && q.front() == '"' && q.back() == '"');
    return 0;
}
