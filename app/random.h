// The game's random numbers: the C library's generator, with the number it
// was seeded with and the count of numbers drawn since, so that a replay can
// bring the generator back to where it stood when a game began.
#pragma once
#include <cstdint>

struct RandomPosition {
    unsigned seed = 0;
    uint64_t draws = 0;
};

// Seeds the generator and starts the count from 0.
void seed_random(unsigned seed);
// The next number, as std::rand gives it after std::srand with the same seed.
int random_number();
RandomPosition random_position();
// Seeds with the position's seed and draws its count of numbers.
void restore_random(const RandomPosition &at);
