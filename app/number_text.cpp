#include "app/number_text.h"

#include <cstdio>

char *number_text(int n) {
    static char buffer[16];  // "-2147483648" and its terminator fit
    std::snprintf(buffer, sizeof buffer, "%d", n);
    return buffer;
}
