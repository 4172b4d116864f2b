/*
 * Turns an int into decimal text and digit-only words back into range-checked ints; both parsers
 * write *out only on success.
 */
#include "app/number_text.h"

#include <cstdio>
#include <cstdlib>

// Every call overwrites the same buffer, so copy the text before calling again.
char *number_text(int n) {
    static char buffer[16];  // "-2147483648" and its terminator fit
    std::snprintf(buffer, sizeof buffer, "%d", n);
    return buffer;
}

bool whole_number(const std::string &word, int low, int high, int *out) {
    // Nine digits, at most 999999999, keep atoi within int; leading zeros count, so 0000000007 is
    // refused.
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    int v = std::atoi(word.c_str());
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

std::string whole_number_fault(const std::string &word, int low, int high, int *out) {
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return "is not a whole number";
    const size_t first = word.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? "0" : word.substr(first);
    const std::string outside = "is outside " + std::to_string(low) + "-" + std::to_string(high);
    // Leading zeros are gone by now, so 0000000007 is judged as 7.
    if (digits.size() > 10) return outside;
    const long long v = std::atoll(digits.c_str());
    if (v < low || v > high) return outside;
    *out = static_cast<int>(v);
    return std::string();
}
