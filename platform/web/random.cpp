// rand() and srand() computed as the desktop's C library (glibc) computes
// them, so that a seed gives the page the same game as the desktop: the
// additive feedback generator r[i] = r[i-3] + r[i-31] over a table seeded by
// the minimal standard generator, its first 310 outputs dropped.
#include <cstdint>
#include <cstdlib>

namespace {
int32_t table[31];
int front = 3;  // the oldest value, r[i-31]; r[i-3] sits 3 places before it in the ring of 31

void seed_table(unsigned seed) {
    int32_t r[31];
    r[0] = static_cast<int32_t>(seed == 0 ? 1 : seed);
    for (int i = 1; i < 31; i++) {
        // 16807 * r[i-1] % 2147483647 without overflow.
        const int32_t hi = r[i - 1] / 127773, lo = r[i - 1] % 127773;
        int32_t word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        r[i] = word;
    }
    for (int i = 0; i < 31; i++) table[i] = r[i];
    front = 3;
}

int32_t next() {
    // table holds the last 31 values; the oldest at front.
    const int oldest = front, third = (front + 28) % 31;
    const uint32_t v = static_cast<uint32_t>(table[oldest]) + static_cast<uint32_t>(table[third]);
    table[oldest] = static_cast<int32_t>(v);
    front = (front + 1) % 31;
    return static_cast<int32_t>(v >> 1);
}

bool seeded = false;
}  // namespace

extern "C" {
void srand(unsigned seed) {
    seed_table(seed);
    for (int i = 0; i < 310; i++) next();
    seeded = true;
}

int rand(void) {
    if (!seeded) srand(1);
    return next();
}
}
