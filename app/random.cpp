#include "app/random.h"

#include <cstdlib>

namespace {
RandomPosition position;

#ifdef __GLIBC__
// The C library's generator, the one rand() draws from, held here and drawn
// through its reentrant form: rand() takes a lock for every number, which
// cost more than the number (the particles draw hundreds a frame). A state
// of 128 bytes is the kind rand() uses, so a seed gives the same numbers.
char state_bytes[128];
random_data state;
bool seeded = false;

void seed_state(unsigned seed) {
    initstate_r(seed, state_bytes, sizeof state_bytes, &state);
    seeded = true;
}

int next_number() {
    // Unseeded, the numbers are seed 1's, as rand()'s are.
    if (!seeded) seed_state(1);
    int32_t r;
    random_r(&state, &r);
    return r;
}
#else
void seed_state(unsigned seed) { std::srand(seed); }
int next_number() { return std::rand(); }
#endif
}  // namespace

void seed_random(unsigned seed) {
    seed_state(seed);
    position = {seed, 0};
}

int random_number() {
    position.draws++;
    return next_number();
}

RandomPosition random_position() { return position; }

void restore_random(const RandomPosition &at) {
    seed_random(at.seed);
    for (uint64_t i = 0; i < at.draws; i++) next_number();
    position = at;
}
