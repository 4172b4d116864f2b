// Building blocks for the generated sounds: a fixed pseudo-random source,
// note names, and the sample shapes the modules and effects are made of.
#pragma once
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace sndgen {

constexpr double pi = 3.14159265358979323846;

// xorshift32: the same numbers on every run and every machine.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double uniform() { return (next() >> 8) * (2.0 / 16777216.0) - 1.0; }  // -1 .. 1
};

// The frequency of a MIDI pitch, A4 (69) at 440 Hz.
double midi_hz(double note);

// "C4" = 60, "F#5" = 78, "Bb3" = 58.
int parse_note(const std::string &text);

struct Note {
    int pitch;   // MIDI number, -1 for a rest
    int start;   // in steps (sixteenth notes)
    int length;  // in steps
};

// A line of "pitch:steps" tokens ("r" rests), bars split by "|". Each bar
// must fill `bar_steps`; a bar starting with "~:n" holds the previous note on.
std::vector<Note> parse_line(const std::string &text, int bar_steps = 16);

// Chord names: "C", "Am", "G7", "Dm7", "Bb", "F#m".
struct Chord {
    int root;  // pitch class 0..11
    int kind;  // 0 major, 1 minor, 2 dominant seventh, 3 minor seventh
};

Chord parse_chord(const std::string &name);
// Chord names separated by spaces, one per bar.
std::vector<Chord> parse_chords(const std::string &text);

// Just-intonation ratios of each chord kind (root, third, fifth, top) and the
// number of root cycles after which all of them line up again.
inline const double chord_ratios[4][4] = {
    {1.0, 5.0 / 4, 3.0 / 2, 2.0},
    {1.0, 6.0 / 5, 3.0 / 2, 2.0},
    {1.0, 5.0 / 4, 3.0 / 2, 7.0 / 4},
    {1.0, 6.0 / 5, 3.0 / 2, 9.0 / 5},
};
inline const int chord_period_cycles[4] = {4, 5, 4, 5};
inline const int chord_intervals[4][4] = {{0, 4, 7, 12}, {0, 3, 7, 12}, {0, 4, 7, 10}, {0, 3, 7, 10}};

// A sample of 8-bit values from a function over [0, count).
template <typename F>
std::vector<int8_t> sample8(size_t count, F f) {
    std::vector<int8_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        double v = std::round(f(i) * 127.0);
        out[i] = static_cast<int8_t>(v > 127 ? 127 : v < -127 ? -127 : v);
    }
    return out;
}

// One cycle of a waveform given by its harmonic amplitudes, at phase 0..1.
double harmonics_at(const std::vector<double> &amps, double phase, double brightness = 1.0);

// The largest magnitude of that waveform over one cycle.
double peak_of(const std::vector<double> &amps);

}  // namespace sndgen
