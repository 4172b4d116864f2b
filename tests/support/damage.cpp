/*
 * Makes broken variants of a good input in memory and puts them on disk one at a time for a reader
 * to try. The list begins in a fixed order that tests index into, and the labels carry meaning
 * too, since a cut's length is read back from its text.
 */
#include "tests/support/damage.h"

#include <cstdio>
#include <random>

std::string junk(size_t n, unsigned seed) {
    // The standard fixes this generator's output, so a seed gives the same bytes on each platform.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

std::vector<DamagedFile> damage(const std::string &good, size_t number, size_t word) {
    // Replaces the token from its first byte up to the next white space or the end of the text.
    auto replace_token = [&](size_t at, const std::string &with) {
        size_t end = good.find_first_of(" \t\r\n", at);
        if (end == std::string::npos) end = good.size();
        return good.substr(0, at) + with + good.substr(end);
    };
    std::vector<DamagedFile> cases;
    cases.push_back({"missing", false, ""});
    cases.push_back({"empty", true, ""});
    // Far more than any real file holds, yet within every reader's bound (the
    // smallest, config.tll's and cont.tll's, is 64 KB).
    cases.push_back({"oversized: 60 KB of junk after the content", true, good + " " + junk(60 << 10, 1)});
    cases.push_back({"binary junk", true, junk(4096, 2)});
    cases.push_back({"negative number", true, replace_token(number, "-2147483648")});
    cases.push_back({"huge number", true, replace_token(number, "99999999999999999999")});
    cases.push_back({"non-number", true, replace_token(number, "seven")});
    if (word != std::string::npos)
        cases.push_back({"over-long word", true, replace_token(word, std::string(100000, 'w'))});
    cases.push_back({"over-long number", true, replace_token(number, std::string(100000, '7'))});
    return cases;
}

// The stride must be at least 1, or the loop never moves on. When last reaches the size, the uncut
// file is included.
std::vector<DamagedFile> cuts(const std::string &good, size_t last, size_t stride) {
    std::vector<DamagedFile> cases;
    for (size_t n = 0; n <= last && n <= good.size(); n += stride)
        cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    return cases;
}

bool is_cut(const DamagedFile &c, size_t *length) {
    if (c.what.rfind("cut at ", 0) != 0) return false;
    // The number starts after the 7 characters of "cut at ".
    if (length) *length = std::stoul(c.what.substr(7));
    return true;
}

void write_or_remove(const ScratchDir &dir, const std::string &name, const DamagedFile &c) {
    // Removed first, so a missing case leaves no file from the case before.
    std::remove(dir.file(name).c_str());
    if (c.present) dir.write(name, c.bytes);
}
