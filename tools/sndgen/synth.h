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

inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// "C4" = 60, "F#5" = 78, "Bb3" = 58.
inline int parse_note(const std::string &text) {
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') throw std::invalid_argument("bad note " + text);
    int note = steps[text[0] - 'A'];
    size_t i = 1;
    if (i < text.size() && text[i] == '#') note++, i++;
    else if (i < text.size() && text[i] == 'b') note--, i++;
    if (i >= text.size()) throw std::invalid_argument("note without octave " + text);
    int octave = std::stoi(text.substr(i));
    return note + 12 * (octave + 1);
}

struct Note {
    int pitch;   // MIDI number, -1 for a rest
    int start;   // in steps (sixteenth notes)
    int length;  // in steps
};

// A line of "pitch:steps" tokens ("r" rests), bars split by "|". Each bar
// must fill `bar_steps`; a bar starting with "~:n" holds the previous note on.
inline std::vector<Note> parse_line(const std::string &text, int bar_steps = 16) {
    std::vector<Note> notes;
    int pos = 0, bar_start = 0;
    size_t i = 0;
    auto close_bar = [&]() {
        if (pos - bar_start != bar_steps)
            throw std::invalid_argument("bar at step " + std::to_string(bar_start) + " holds " +
                                        std::to_string(pos - bar_start) + " steps: " + text);
        bar_start = pos;
    };
    while (i < text.size()) {
        if (text[i] == ' ') { ++i; continue; }
        if (text[i] == '|') { close_bar(); ++i; continue; }
        size_t end = text.find_first_of(" |", i);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(i, end - i);
        i = end;
        size_t colon = token.find(':');
        if (colon == std::string::npos) throw std::invalid_argument("token without length " + token);
        std::string name = token.substr(0, colon);
        int length = std::stoi(token.substr(colon + 1));
        if (name == "~") {
            if (notes.empty()) throw std::invalid_argument("hold with nothing to hold");
            notes.back().length += length;
        } else {
            notes.push_back({name == "r" ? -1 : parse_note(name), pos, length});
        }
        pos += length;
    }
    if (pos != bar_start) close_bar();
    return notes;
}

// Chord names: "C", "Am", "G7", "Dm7", "Bb", "F#m".
struct Chord {
    int root;  // pitch class 0..11
    int kind;  // 0 major, 1 minor, 2 dominant seventh, 3 minor seventh
};

inline Chord parse_chord(const std::string &name) {
    int root = parse_note(name.substr(0, name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1) + "4") % 12;
    std::string rest = name.substr(name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1);
    int kind = rest == "" ? 0 : rest == "m" ? 1 : rest == "7" ? 2 : rest == "m7" ? 3 : -1;
    if (kind < 0) throw std::invalid_argument("bad chord " + name);
    return {root, kind};
}

inline std::vector<Chord> parse_chords(const std::string &text) {
    std::vector<Chord> out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') { ++i; continue; }
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        out.push_back(parse_chord(text.substr(i, end - i)));
        i = end;
    }
    return out;
}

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
inline double harmonics_at(const std::vector<double> &amps, double phase, double brightness = 1.0) {
    double v = 0;
    for (size_t k = 0; k < amps.size(); ++k)
        v += amps[k] * std::pow(brightness, double(k)) * std::sin(2 * pi * double(k + 1) * phase);
    return v;
}

inline double peak_of(const std::vector<double> &amps) {
    double peak = 0;
    for (int i = 0; i < 512; ++i) peak = std::fmax(peak, std::fabs(harmonics_at(amps, i / 512.0)));
    return peak;
}

}  // namespace sndgen
