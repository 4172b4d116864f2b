/*
 * Turns note and chord text into numbers, and harmonic amplitudes into waveform values. Lines and
 * chords both get their pitches from parse_note, so the spelling of notes is decided in one place.
 * An unknown name or a bar of the wrong length throws std::invalid_argument.
 */
#include "tools/sndgen/synth.h"

namespace sndgen {

double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

int parse_note(const std::string &text) {
    // Semitones above C. A and B have the largest values because the octave number changes at C.
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G') throw std::invalid_argument("bad note " + text);
    int note = steps[text[0] - 'A'];
    size_t i = 1;
    if (i < text.size() && text[i] == '#') note++, i++;
    else if (i < text.size() && text[i] == 'b') note--, i++;
    if (i >= text.size()) throw std::invalid_argument("note without octave " + text);
    int octave = std::stoi(text.substr(i));
    // The accidental may cross the octave: "Cb4" gives -1 + 60 = 59, the same as "B3".
    return note + 12 * (octave + 1);
}

std::vector<Note> parse_line(const std::string &text, int bar_steps) {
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
            // Only the last entry grows, while pos still advances below, so the held steps count
            // towards the new bar. "C4:16 | ~:4 E4:12" yields C4 with length 20 and E4 starting at
            // 20.
            notes.back().length += length;
        } else {
            notes.push_back({name == "r" ? -1 : parse_note(name), pos, length});
        }
        pos += length;
    }
    // The last bar may omit its "|". After a closing one nothing is pending, and a second check
    // would reject the empty bar.
    if (pos != bar_start) close_bar();
    return notes;
}

Chord parse_chord(const std::string &name) {
    // parse_note insists on an octave, so one is added and % 12 removes it again: "Bb" becomes
    // "Bb4", 70, then 10.
    int root = parse_note(name.substr(0, name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1) + "4") % 12;
    std::string rest = name.substr(name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1);
    int kind = rest == "" ? 0 : rest == "m" ? 1 : rest == "7" ? 2 : rest == "m7" ? 3 : -1;
    if (kind < 0) throw std::invalid_argument("bad chord " + name);
    return {root, kind};
}

std::vector<Chord> parse_chords(const std::string &text) {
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

double harmonics_at(const std::vector<double> &amps, double phase, double brightness) {
    double v = 0;
    // The fundamental keeps its level at k = 0; a brightness of 0.5 halves the second harmonic and
    // quarters the third.
    for (size_t k = 0; k < amps.size(); ++k)
        v += amps[k] * std::pow(brightness, double(k)) * std::sin(2 * pi * double(k + 1) * phase);
    return v;
}

double peak_of(const std::vector<double> &amps) {
    double peak = 0;
    // Phase 1 repeats phase 0, so the scan stops one step short of it.
    for (int i = 0; i < 512; ++i) peak = std::fmax(peak, std::fabs(harmonics_at(amps, i / 512.0)));
    return peak;
}

}  // namespace sndgen
