#include "platform/error_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

const size_t message_limit = 8192;
const long repeat_step = 1000;
// Distinct messages whose repeats are counted; later new ones are written
// each time (no message of the game has so many forms).
const size_t tracked_messages = 4096;

std::mutex lock;
bool line_open = false;  // the last text written did not end its line

// Message text -> repeats not yet reported. Made before the exit handler is
// registered, so it is still there when the handler runs.
std::map<std::string, long> &repeats() {
    static std::map<std::string, long> table;
    return table;
}

void write_text(const std::string &text) {
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    line_open = text.back() != '\n';
}

void write_repeats(const std::string &text, long count) {
    std::string body = text;
    while (!body.empty() && body.back() == '\n') body.pop_back();
    write_text((line_open ? "\n" : "") + body + " (repeated " + std::to_string(count) + " more times)\n");
}

// Characters that draw nothing but change how the text around them shows:
// soft hyphen, zero-width spaces and joiners, the marks and overrides of
// bidirectional text, line and paragraph separators, the byte order mark,
// interlinear annotation marks and tags.
bool is_invisible(unsigned long c) {
    return c == 0xAD || c == 0x61C || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0xE0000 && c <= 0xE007F);
}

// The character of the well-formed UTF-8 sequence at p (of at most `left`
// bytes) and its length, or 0 when the bytes there are not one.
size_t utf8_sequence(const unsigned char *p, size_t left, unsigned long *character) {
    size_t n = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC2 ? 2 : 0;
    if (n == 0 || n > left || p[0] > 0xF4) return 0;
    unsigned long c = p[0] & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    static const unsigned long least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
    *character = c;
    return n;
}

// Length of the well-formed UTF-8 sequence at p that encodes a printable,
// visible character, or 0.
size_t printable_sequence(const unsigned char *p, size_t left) {
    unsigned long c = 0;
    const size_t n = utf8_sequence(p, left, &c);
    if (n == 0 || c < 0xA0 || is_invisible(c)) return 0;  // below 0xA0: the C1 control characters
    return n;
}

}  // namespace

std::string printable(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = p[i];
        if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t n = c >= 0x80 ? printable_sequence(p + i, text.size() - i) : 0) {
            out.append(text, i, n);
            i += n;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

std::string quoted(const std::string &bytes, size_t limit) {
    const size_t size = bytes.size() < limit ? bytes.size() : limit;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.data());
    std::string out = "\"";
    char code[16];
    for (size_t i = 0; i < size;) {
        const unsigned char c = p[i];
        unsigned long character = 0;
        const char *escape = c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\t' ? "\\t"
                             : c == '\r' ? "\\r" : c == 0 ? "\\0" : nullptr;
        if (escape) {
            out += escape;
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t n = c >= 0x80 ? utf8_sequence(p + i, size - i, &character) : 0) {
            if (character < 0xA0 || is_invisible(character)) {
                std::snprintf(code, sizeof code, "\\u%04lX", character);
                out += code;
            } else {
                out.append(bytes, i, n);
            }
            i += n;
        } else {
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
            ++i;
        }
    }
    out += '"';
    if (bytes.size() > size) out += "...";
    return out;
}

namespace {

// The message as it is written: formatted, cut, printable.
std::string message_text(const char *format, va_list args) {
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    if (text.size() > message_limit) {
        bool line = text.back() == '\n';
        text.resize(message_limit);
        text += line ? "... (cut)\n" : "... (cut)";
    }
    return printable(text);
}

}  // namespace

void report(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = message_text(format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(lock);
    write_text(text);
}

void report_repeating(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = message_text(format, args);
    va_end(args);

    std::lock_guard<std::mutex> hold(lock);
    std::map<std::string, long> &table = repeats();
    static bool handler = false;
    if (!handler) {
        handler = true;
        std::atexit(report_repeats);
    }
    auto it = table.find(text);
    if (it != table.end()) {
        if (++it->second == repeat_step) {
            write_repeats(text, it->second);
            it->second = 0;
        }
        return;
    }
    if (table.size() < tracked_messages) table.emplace(text, 0);
    write_text(text);
}

void report_repeats() {
    std::lock_guard<std::mutex> hold(lock);
    for (auto &entry : repeats()) {
        if (entry.second == 0) continue;
        write_repeats(entry.first, entry.second);
        entry.second = 0;
    }
}
