/*
 * Turns ints into decimal text and back; whole_number checks length and digits before it converts.
 */
#include "app/number_text.h"

#include <cstdio>
#include <cstdlib>

char *number_text(int n) {
    static char buffer[16];  // "-2147483648" and its terminator fit
    std::snprintf(buffer, sizeof buffer, "%d", n);
    return buffer;
}

bool whole_number(const std::string &word, int low, int high, int *out) {
    // Nine digits reach 999999999 at most, so atoi cannot overflow an int.
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    int v = std::atoi(word.c_str());
    if (v < low || v > high) return false;
    *out = v;
    return true;
}
