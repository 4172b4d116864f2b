/*
 * Synthesises the game's sound effects and two looping tunes as 16-bit samples. Each public
 * function sizes a signal, lets its voices add themselves into it, and passes it to a last step
 * that scales the loudest point to a chosen peak. Gains inside a sound therefore set only the
 * balance between its voices, not the final loudness. The tunes take a longer path: text for
 * chords, melody, bass and drums is turned into timed notes, which are played by the small
 * instruments defined here.
 */
#include "tools/sndgen/effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/sndgen/synth.h"

namespace sndgen {

namespace {
// A float signal; loops wrap every tail round to the start so the end runs
// straight into the beginning.
struct Signal {
    std::vector<double> v;
    // Decides two things: whether add wraps or drops samples outside the signal, and whether
    // finish leaves out the fade.
    bool circular = false;
    explicit Signal(double seconds, bool loop = false)
        : v(static_cast<size_t>(std::lround(seconds * wav_rate))), circular(loop) {}
    // In a loop, index -1 of 100 becomes 99 and 105 becomes 5; the extra + n is needed because %
    // keeps the minus sign. In a one-shot, anything outside is dropped, so a voice may safely run
    // past the end.
    void add(long i, double x) {
        long n = static_cast<long>(v.size());
        if (circular) {
            v[static_cast<size_t>(((i % n) + n) % n)] += x;
        } else if (i >= 0 && i < n) {
            v[static_cast<size_t>(i)] += x;
        }
    }
};

// Scales to `peak` and converts; a one-shot gets a short fade at its end.
std::vector<int16_t> finish(Signal &s, double peak) {
    double top = 0;
    for (double x : s.v) top = std::max(top, std::fabs(x));
    // A silent signal keeps a gain of 0 rather than dividing by zero.
    double g = top > 0 ? peak / top : 0;
    std::vector<int16_t> out(s.v.size());
    size_t fade = s.circular ? 0 : std::min<size_t>(110, s.v.size());
    for (size_t i = 0; i < s.v.size(); ++i) {
        double x = s.v[i] * g;
        size_t left = s.v.size() - i;
        // The fade covers the last 110 samples, or the whole signal if it is shorter. The factor
        // starts at 109/110 and reaches exactly 0 on the last sample, so the sound does not stop
        // with a click.
        if (left <= fade) x *= double(left - 1) / double(fade);
        out[i] = static_cast<int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
    }
    return out;
}

// A tone whose frequency follows hz(t) and level env(t), with harmonics.
template <typename Hz, typename Env>
void add_tone(Signal &s, double start, double seconds, Hz hz, Env env, const std::vector<double> &amps) {
    // Phase is counted in cycles and grows by the current frequency over the sample rate. Adding
    // it up step by step keeps the wave unbroken while the pitch moves; working it out as hz(t) *
    // t would bend a glide wrongly. Both hz and env get the time since the note's start, not since
    // the signal's.
    double phase = 0;
    long first = std::lround(start * wav_rate);
    long count = std::lround(seconds * wav_rate);
    for (long i = 0; i < count; ++i) {
        double t = double(i) / wav_rate;
        s.add(first + i, env(t) * harmonics_at(amps, phase));
        phase += hz(t) / wav_rate;
        phase -= std::floor(phase);
    }
}

// Instruments for the tunes, each a note of `hz` lasting `held` seconds.
void bell(Signal &s, double start, double held, double hz, double gain) {
    // Partials at whole multiples so that pitch stays clear; high ones die first.
    const double partials[4][3] = {{1, 1.0, 1.2}, {2, 0.45, 0.5}, {3, 0.22, 0.3}, {4, 0.12, 0.15}};
    // The bell rings on after its note: even a very short one sounds for 1.1 seconds.
    double tail = std::max(held, 0.2) + 0.9;
    for (const auto &p : partials) {
        // The time in seconds in which this partial falls to about 37% (1/e).
        double decay = p[2];
        add_tone(s, start, tail, [&](double) { return hz * p[0]; },
                 [&](double t) { return gain * p[1] * std::min(1.0, t * 400) * std::exp(-t / decay); }, {1.0});
    }
}

void pad(Signal &s, double start, double held, double hz, double gain) {
    const std::vector<double> amps = {1.0, 0.45, 0.25, 0.12, 0.06};
    // Two copies 0.3% below and above the pitch beat slowly against each other. At 200 Hz they
    // sound at 199.4 and 200.6, about 1.2 beats a second. Each has half the gain, so together they
    // reach the level asked for.
    for (double detune : {0.997, 1.003}) {
        add_tone(s, start, held + 0.35, [&](double) { return hz * detune; },
                 [&](double t) {
                     double a = std::min(1.0, t / 0.12);
                     // After the held time the level dies away. The extra 0.35 seconds is 3.5 time
                     // constants, which leaves about 3% at the cut.
                     double r = t > held ? std::exp(-(t - held) / 0.1) : 1.0;
                     return 0.5 * gain * a * r;
                 },
                 amps);
    }
}

void bass_note(Signal &s, double start, double held, double hz, double gain) {
    add_tone(s, start, held + 0.05, [&](double) { return hz; },
             [&](double t) {
                 double a = std::min(1.0, t * 300);
                 // A straight release over exactly the 0.05 seconds added to the length, so the
                 // note ends at zero.
                 double r = t > held ? std::max(0.0, 1.0 - (t - held) / 0.05) : 1.0;
                 // Gives the note a pluck: it starts at full level and settles towards 55%.
                 return gain * a * r * (0.55 + 0.45 * std::exp(-t / 0.15));
             },
             {1.0, 0.5, 0.2, 0.08});
}

void marimba(Signal &s, double start, double hz, double gain) {
    add_tone(s, start, 0.5, [&](double) { return hz; },
             [&](double t) { return gain * std::min(1.0, t * 600) * std::exp(-t / 0.09); }, {1.0});
    // The strike of the mallet: two octaves up, quieter, and gone six times as fast as the main
    // tone.
    add_tone(s, start, 0.1, [&](double) { return hz * 4; },
             [&](double t) { return gain * 0.3 * std::min(1.0, t * 600) * std::exp(-t / 0.015); }, {1.0});
}

// The pitch drops from 138 Hz towards 48 Hz within a few hundredths of a second, which gives the
// thump.
void soft_kick(Signal &s, double start, double gain) {
    add_tone(s, start, 0.3, [](double t) { return 48 + 90 * std::exp(-t / 0.03); },
             [&](double t) { return gain * std::min(1.0, t * 1000) * std::exp(-t / 0.12); }, {1.0});
}

void noise_hit(Signal &s, double start, double seconds, double decay, double gain, uint32_t seed) {
    Rng rng(seed);
    long first = std::lround(start * wav_rate);
    double prev = 0;
    for (long i = 0; i < std::lround(seconds * wav_rate); ++i) {
        double n = rng.uniform();
        double hp = n - prev;  // bright: keeps the top of the spectrum
        prev = n;
        double ramp = std::min(1.0, double(i) / 12);  // no click at the onset
        s.add(first + i, gain * 0.5 * ramp * hp * std::exp(-(double(i) / wav_rate) / decay));
    }
}

// A looping tune: chords per bar, a melody line, a bass line and light drums.
struct WavTune {
    // A beat is four steps, so a 16-step bar holds four beats.
    double bpm;
    std::string chords;
    std::string melody;
    std::string bass;   // one 16-step pattern per bar: R root, F fifth, O octave, '-' hold, '.' rest
    std::string drums;  // one 16-step pattern: k kick, s snare, h hat
    double melody_gain, pad_gain, bass_gain, drum_gain;
};
Signal render_tune(const WavTune &tune) {
    std::vector<Chord> chords = parse_chords(tune.chords);
    // Length of one step in seconds: 120 bpm gives 0.125, and so a bar of 2 seconds.
    double step = 60.0 / tune.bpm / 4;
    Signal s(step * 16 * chords.size(), true);
    for (const Note &n : parse_line(tune.melody))
        if (n.pitch >= 0) bell(s, n.start * step, n.length * step, midi_hz(n.pitch), tune.melody_gain);
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord &c = chords[bar];
        double t0 = bar * 16 * step;
        int root = 48 + c.root;
        // Lifts low roots an octave so that the chords stay in a narrow range: roots 0 to 11 end
        // up between 52 and 63, with 0 going to 60 and 4 staying at 52.
        if (root < 52) root += 12;
        for (int k = 0; k < 4; ++k)
            pad(s, t0, 16 * step - 0.05, midi_hz(root + chord_intervals[c.kind][k]), tune.pad_gain * (k == 0 ? 1.0 : 0.7));
        int broot = 36 + c.root;
        for (int i = 0; i < 16; ++i) {
            // The bass and drum strings are read at positions 0 to 15 in every bar, so both need
            // 16 characters.
            char ch = tune.bass[i];
            if (ch != 'R' && ch != 'F' && ch != 'O') continue;
            // Counts the step itself plus the holds after it, so "R---" lasts 4 steps. A hold
            // never carries over into the next bar.
            int len = 1;
            while (i + len < 16 && tune.bass[i + len] == '-') ++len;
            // F lies 7 semitones above the root and O 12.
            int pitch = broot + (ch == 'F' ? 7 : ch == 'O' ? 12 : 0);
            // Stopping 20 ms early means the 50 ms release runs only 30 ms into the next step.
            bass_note(s, t0 + i * step, len * step - 0.02, midi_hz(pitch), tune.bass_gain);
        }
        for (int i = 0; i < 16; ++i) {
            double t = t0 + i * step;
            if (tune.drums[i] == 'k') soft_kick(s, t, tune.drum_gain);
            // Seeding by step gives each step of the bar its own noise, and the same step gets the
            // same seed in every bar.
            if (tune.drums[i] == 's') noise_hit(s, t, 0.2, 0.05, tune.drum_gain * 0.6, 77 + i);
            if (tune.drums[i] == 'h') noise_hit(s, t, 0.06, 0.012, tune.drum_gain * 0.35, 1234 + i);
        }
    }
    return s;
}
}  // namespace

std::vector<int16_t> effect_eat() {
    // A quick upward chirp with a crisp front: a bite.
    Signal s(0.12);
    // Rises from 620 to 2020 Hz in the first 50 ms and then stays there, while the level is
    // already falling.
    add_tone(s, 0, 0.12, [](double t) { return 620 + 1400 * std::min(1.0, t / 0.05); },
             [](double t) { return std::min(1.0, t * 800) * std::exp(-t / 0.035); }, {1.0, 0.3, 0.15});
    noise_hit(s, 0, 0.02, 0.004, 0.6, 9);
    return finish(s, 0.55);
}

std::vector<int16_t> effect_enemy_in() {
    // A puff of smoke: noise swept down through a resonant low-pass, and a low thud.
    Signal s(0.5);
    Rng rng(4242);
    double lp = 0, bp = 0;
    for (size_t i = 0; i < s.v.size(); ++i) {
        double t = double(i) / wav_rate;
        // The cutoff falls from 2700 Hz towards 200 Hz, so the noise grows duller as it fades.
        double cutoff = 2500 * std::exp(-t / 0.15) + 200;
        double f = 2 * std::sin(pi * cutoff / wav_rate);
        // One step of a state-variable filter. hp uses the old lp and bp, then bp is updated, and
        // lp takes the new bp, so the order must stay. The 0.5 is the damping; a smaller value
        // would ring more sharply.
        double hp = rng.uniform() - lp - 0.5 * bp;
        bp += f * hp;
        lp += f * bp;
        double env = std::min(1.0, t / 0.02) * std::exp(-t / 0.12);
        // The band output is what is heard; lp serves only as feedback.
        s.v[i] += 0.6 * bp * env;
    }
    add_tone(s, 0, 0.35, [](double t) { return 260 * std::exp(-t / 0.2); },
             [](double t) { return 0.5 * std::min(1.0, t * 300) * std::exp(-t / 0.08); }, {1.0, 0.3});
    return finish(s, 0.6);
}

std::vector<int16_t> effect_dead() {
    // Three falling sighs and a long slide down.
    Signal s(1.4);
    const double steps[3] = {587.3, 523.3, 466.2};
    // The zeros silence the even harmonics, and the odd ones fall off roughly as 1/n, which gives
    // a hollow, square-like tone.
    const std::vector<double> amps = {1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14};
    for (int k = 0; k < 3; ++k) {
        double f0 = steps[k];
        // Each sigh sinks by 6%. They start 0.2 seconds apart but last 0.22, so one fades out
        // under the start of the next.
        add_tone(s, 0.2 * k, 0.22, [=](double t) { return f0 * (1 - 0.06 * t / 0.22); },
                 [](double t) { return std::min(1.0, t * 200) * (t < 0.16 ? 1.0 : std::max(0.0, (0.22 - t) / 0.06)); },
                 amps);
    }
    // Slides two octaves, from 440 to 110 Hz, with a 3% wobble seven times a second. It starts at
    // 0.6 and lasts 0.8, which fills the signal exactly.
    add_tone(s, 0.6, 0.8, [](double t) { return 440 * std::pow(0.25, t / 0.8) * (1 + 0.03 * std::sin(2 * pi * 7 * t)); },
             [](double t) { return std::min(1.0, t * 200) * (1 - t / 0.8); }, amps);
    return finish(s, 0.42);
}

std::vector<int16_t> effect_ja_in() {
    // The player materialising: a rising sparkle of bell notes over a swell.
    Signal s(0.9);
    const int notes[8] = {72, 76, 79, 84, 88, 91, 96, 100};
    // The bells would ring past the 0.9 seconds; add drops the rest and the fade in finish smooths
    // the cut.
    for (int k = 0; k < 8; ++k) bell(s, 0.05 * k, 0.05, midi_hz(notes[k]), 0.5 - 0.03 * k);
    add_tone(s, 0, 0.6, [](double t) { return 300 + 900 * t; },
             [](double t) { return 0.35 * std::sin(pi * std::min(1.0, t / 0.6)); }, {1.0, 0.5, 0.25});
    return finish(s, 0.5);
}

std::vector<int16_t> effect_countdown() {
    // One woodblock tick.
    Signal s(0.12);
    add_tone(s, 0, 0.12, [](double) { return 1250; }, [](double t) { return std::min(1.0, t * 3000) * std::exp(-t / 0.025); },
             {1.0});
    // 3130 Hz is about 2.5 times the main tone, not a whole multiple, so the tick sounds like
    // struck wood rather than a clear note.
    add_tone(s, 0, 0.05, [](double) { return 3130; }, [](double t) { return 0.4 * std::min(1.0, t * 3000) * std::exp(-t / 0.008); },
             {1.0});
    noise_hit(s, 0, 0.01, 0.002, 0.5, 31);
    return finish(s, 0.4);
}

std::vector<int16_t> effect_statistic() {
    // A light marimba figure over a soft pulse, one bar, looping.
    Signal s(2.0, true);
    std::vector<Note> line = parse_line(
        "C5:1 E5:1 G5:1 C6:1 E5:1 G5:1 C6:1 E6:1 F5:1 A5:1 C6:1 F6:1 E6:1 C6:1 G5:1 E5:1");
    double step = 2.0 / 16;
    // Every fourth note is louder to mark the beat. The line has no rests, so the pitch needs no
    // check here. The last note starts at 1.875 seconds and its tail wraps round to the start.
    for (const Note &n : line) marimba(s, n.start * step, midi_hz(n.pitch), n.start % 4 == 0 ? 0.9 : 0.6);
    bass_note(s, 0, 0.9, midi_hz(48), 0.5);
    bass_note(s, 1.0, 0.9, midi_hz(53), 0.5);
    return finish(s, 0.35);
}

std::vector<int16_t> tune_gameover() {
    // Four bars of 3 seconds make a 12-second loop. Each melody bar must add up to 16 steps, or
    // the tune drifts away from the chords.
    WavTune t{80,
              "Am F Dm E7",
              "E5:4 D5:2 C5:2 B4:4 A4:4 | C5:4 A4:4 F4:8 | D5:4 F5:4 A5:4 G5:2 F5:2 | E5:8 G#4:4 B4:4",
              "R-------F-------",
              "k.......s.......",
              0.55, 0.22, 0.5, 0.25};
    Signal s = render_tune(t);
    return finish(s, 0.5);
}

std::vector<int16_t> tune_the_end() {
    // Eight bars of 2 seconds make a 16-second loop. The closing rest fills the last melody bar up
    // to 16 steps.
    WavTune t{120,
              "G C D G Em C D7 G",
              "D5:2 G5:2 B5:2 D6:6 B5:2 D6:2 | E6:4 C6:4 G5:4 E5:4 | F#5:4 A5:4 D6:4 C6:2 A5:2 | B5:8 G5:4 D5:4 |"
              " E5:2 G5:2 B5:2 E6:6 D6:2 B5:2 | C6:4 E6:4 G6:4 E6:4 | D6:4 C6:4 A5:4 F#5:4 | G5:12 r:4",
              "R---R-O-F---R-O-",
              "k.h.s.h.k.h.s.hh",
              0.5, 0.16, 0.45, 0.35};
    Signal s = render_tune(t);
    return finish(s, 0.5);
}

}  // namespace sndgen
