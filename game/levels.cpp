/*
 * Reads the level file as whitespace-separated tokens: a header word, then for each of 100 levels
 * a label, 17 rows of three integers and 256 tile codes. load_levels fetches the whole text,
 * Parser draws numbers through TokenReader and checks them as they arrive, and the first fault
 * ends the run with a message. Tokens after the last level are not looked at.
 */
#include "game/levels.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/files.h"

LevelSet levels;

namespace {

// The real file is about 90 KB; anything far beyond is not a level file. The
// bound holds every token too.
const size_t level_file_limit = 4 * 1024 * 1024;

// Hands out the whitespace-separated tokens of the file's text in order.
class TokenReader {
public:
    explicit TokenReader(const std::string &text) : text_(text) {}

    // Next token into *out; false at the end of the text.
    bool next(std::string *out) {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
        if (pos_ == text_.size()) return false;
        size_t start = pos_;
        while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
        *out = text_.substr(start, pos_ - start);
        return true;
    }

private:
    static bool is_space(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    // A reference, not a copy: the text given to the constructor must outlive the reader, as the
    // local in load_levels does.
    const std::string &text_;
    size_t pos_ = 0;
};

// An optionally signed decimal integer that fills the whole token and fits an int.
bool parse_int(const std::string &token, int *value) {
    const char *s = token.c_str();
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    // A lone sign has no digits and is refused.
    if (s[i] == '\0') return false;
    for (size_t j = i; s[j] != '\0'; ++j) {
        if (s[j] < '0' || s[j] > '9') return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number. Where long is no wider than int, ERANGE is the only sign of overflow.
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX || *end != '\0') return false;
    *value = static_cast<int>(v);
    return true;
}

std::string shown(const std::string &token) {
    if (token.size() <= 40) return "\"" + token + "\"";
    return "\"" + token.substr(0, 40) + "...\" (" + std::to_string(token.size()) + " characters)";
}

const char *point_row_name(int row) {
    // The buffer is shared between calls, so a caller must use or copy an opponent row's name
    // before asking for another. Row 2 is slot 0.
    static char buf[32];
    if (row == 0) return "player row";
    if (row == 1) return "exit row";
    if (row == 16) return "last point row";
    std::snprintf(buf, sizeof buf, "opponent slot %d", row - 2);
    return buf;
}

class Parser {
public:
    Parser(const std::string &text, const std::string &path) : in_(text), path_(path) {}

    bool run(LevelSet *out, std::string *error) {
        std::string token;
        if (!in_.next(&token)) return fail(error, "the file is empty: the header word is missing");
        for (int level = 0; level < 100; ++level) {
            level_ = level;
            // The label's content is ignored, but it has to be consumed, or it would be taken for
            // the player's x.
            if (!in_.next(&token)) return fail(error, "the file ends before the level label");
            for (int row = 0; row < 17; ++row) {
                int *p = out->points[level][row];
                static const char *const col_names[3] = {"x", "y", "kind"};
                for (int col = 0; col < 3; ++col) {
                    char what[64];
                    std::snprintf(what, sizeof what, "%s, %s", point_row_name(row), col_names[col]);
                    if (!read_int(&p[col], what, error)) return false;
                }
                // Checked once all three numbers are in, because the kind decides whether x and y
                // matter.
                if (!check_point_row(row, p, error)) return false;
            }
            for (int x = 0; x < 16; ++x) {
                for (int y = 0; y < 16; ++y) {
                    char what[64];
                    std::snprintf(what, sizeof what, "tile code of column %d, row %d", x, y);
                    if (!read_int(&out->grid[level][x][y], what, error)) return false;
                }
            }
        }
        return true;
    }

private:
    bool read_int(int *value, const char *what, std::string *error) {
        std::string token;
        if (!in_.next(&token)) return fail(error, std::string("the file ends where the ") + what + " should be");
        if (!parse_int(token, value)) {
            return fail(error, std::string("the ") + what + " is " + shown(token) + ", not a whole number");
        }
        return true;
    }

    bool check_point_row(int row, const int *p, std::string *error) {
        // A kind of 0 or below is an empty slot; above 10 there is no such kind.
        if (row >= 2 && row <= 15 && p[2] > 10) {
            // The speed and chase tables have ten entries and are indexed with kind - 1, so 11
            // would read past their end.
            return fail(error, std::string(point_row_name(row)) + ": kind " + std::to_string(p[2]) +
                                   " is above 10");
        }
        // Row 16 and empty slots pass with any coordinates. For the others 1-15 is required
        // because is_open treats 0 and 16 as border.
        bool placed = row == 0 || row == 1 || (row <= 15 && p[2] > 0);
        if (!placed) return true;
        for (int col = 0; col < 2; ++col) {
            if (p[col] < 1 || p[col] > 15) {
                return fail(error, std::string(point_row_name(row)) + ": " + (col == 0 ? "x" : "y") +
                                       " coordinate " + std::to_string(p[col]) + " is outside 1-15");
            }
        }
        return true;
    }

    bool fail(std::string *error, const std::string &what) {
        if (error) {
            *error = path_ + ": ";
            // level_ stays -1 until the first level begins, so a missing header is reported
            // without a level number.
            if (level_ >= 0) *error += "level " + std::to_string(level_ + 1) + " (counting from 1): ";
            *error += what;
        }
        return false;
    }

    TokenReader in_;
    std::string path_;
    int level_ = -1;
};

}  // namespace

bool load_levels(const char *dir, const char *name, std::string *error) {
    // The two parts are joined as they are, so dir must bring its own trailing separator; a null
    // pointer counts as empty text.
    std::string path = std::string(dir ? dir : "") + (name ? name : "");
    std::string text, why;
    if (!read_file(path, level_file_limit, &text, &why)) {
        if (error) *error = path + ": cannot open the level file: " + why;
        return false;
    }
    // Parse into a scratch copy so that a damaged file leaves the levels in memory untouched.
    std::unique_ptr<LevelSet> scratch(new LevelSet());
    Parser parser(text, path);
    bool ok = parser.run(scratch.get(), error);
    // A byte copy is enough because LevelSet holds only int arrays; a member such as std::string
    // would break it.
    if (ok) std::memcpy(&levels, scratch.get(), sizeof levels);
    return ok;
}
