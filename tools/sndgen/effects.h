// The game's sound effects and its two looping WAV tunes, synthesised at
// 22050 Hz mono.
#pragma once
#include <cstdint>
#include <vector>

namespace sndgen {

constexpr int wav_rate = 22050;

std::vector<int16_t> effect_eat();
std::vector<int16_t> effect_enemy_in();
std::vector<int16_t> effect_dead();
std::vector<int16_t> effect_ja_in();
std::vector<int16_t> effect_countdown();
std::vector<int16_t> effect_statistic();
std::vector<int16_t> tune_gameover();
std::vector<int16_t> tune_the_end();

}  // namespace sndgen
