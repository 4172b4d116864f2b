#include "app/random.h"

#include <cstdlib>

namespace {
RandomPosition position;
}  // namespace

void seed_random(unsigned seed) {
    std::srand(seed);
    position = {seed, 0};
}

int random_number() {
    position.draws++;
    return std::rand();
}

RandomPosition random_position() { return position; }

void restore_random(const RandomPosition &at) {
    seed_random(at.seed);
    for (uint64_t i = 0; i < at.draws; i++) std::rand();
    position = at;
}
