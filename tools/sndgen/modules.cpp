/*
 * Builds the instruments and lays the composed tunes out as four-channel songs. Each tune function
 * returns a Tune made of Sections, and build_song parses their chord and melody strings, fills one
 * long list of rows and cuts it into patterns of 64. The instruments are synthesised afresh for
 * each song, and their order in the sample list must agree with the sample numbers the cells use.
 * Text that does not fit, such as a melody of the wrong length or a pitch out of range, throws
 * std::invalid_argument. The table at the end ties file names to tune functions.
 */
#include "tools/sndgen/modules.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "tools/sndgen/synth.h"

namespace sndgen {

namespace {
// A looping tone: `attack_cycles` cycles falling from full level and
// brightness to `sustain` and `bright_end`, then `loop_cycles` steady cycles.
ModSample tone_sample(const std::string &name, int cycle, const std::vector<double> &amps, int attack_cycles,
                             double sustain, double bright_end, int loop_cycles, int volume) {
    size_t attack = size_t(attack_cycles) * cycle, total = attack + size_t(loop_cycles) * cycle;
    double scale = 0.95 / peak_of(amps);
    ModSample s;
    s.name = name;
    s.volume = volume;
    s.data = sample8(total, [&](size_t i) {
        double e = 0;
        if (i < attack) {
            double t = double(i) / attack;
            // Runs from exactly 1 at the first sample down to 0 where the loop begins, so level
            // and brightness arrive at their steady values without a step. Halfway through it is
            // about 0.12, which with a sustain of 0.7 gives a level of about 0.74.
            e = (std::exp(-4 * t) - std::exp(-4.0)) / (1 - std::exp(-4.0));
        }
        double level = sustain + (1 - sustain) * e;
        double bright = bright_end + (1 - bright_end) * e;
        // Six samples of rise from zero keep the start from clicking.
        double ramp = std::min(1.0, double(i) / 6);
        return scale * ramp * level * harmonics_at(amps, double(i % cycle) / cycle, bright);
    });
    // Loop points count bytes, and each sample is one byte. The bass has 24 attack cycles of 64,
    // so its loop starts at 1536 and is 128 long. Holding whole cycles, the loop wraps at the
    // phase it started from.
    s.loop_start = attack;
    s.loop_length = total - attack;
    return s;
}

// A tone that dies away and plays once (plucked and struck sounds).
ModSample decay_sample(const std::string &name, int cycle, const std::vector<double> &amps, size_t length,
                              double decay, double bright_decay, int volume) {
    double scale = 0.95 / peak_of(amps);
    ModSample s;
    s.name = name;
    s.volume = volume;
    // Both decay constants are in samples, not seconds, so the sound dies faster on higher notes.
    // The loop length stays 0, which write_mod takes as a sample that plays once.
    s.data = sample8(length, [&](size_t i) {
        double t = double(i);
        double ramp = std::min(1.0, t / 4);
        // The last 64 samples fade in a straight line, so whatever is left of the tone does not
        // stop abruptly.
        double fade = std::min(1.0, double(length - i) / 64);
        double bright = 0.35 + 0.65 * std::exp(-t / bright_decay);
        return scale * ramp * fade * std::exp(-t / decay) * harmonics_at(amps, double(i % cycle) / cycle, bright);
    });
    return s;
}

// A chord in just intonation whose loop spans the cycles after which all its
// notes meet again, so the loop is seamless.
ModSample chord_sample(const std::string &name, int kind, int volume) {
    const int cycle = 32;
    size_t loop = size_t(chord_period_cycles[kind]) * cycle;
    // Rounds 1400 samples up to a whole number of loops. A loop of 128 gives 11 loops, or 1408
    // samples.
    size_t attack = loop * ((1400 + loop - 1) / loop);
    const double weights[4] = {1.0, 0.8, 0.8, 0.55};
    ModSample s;
    s.name = name;
    s.volume = volume;
    auto voice = [&](size_t i) {
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            double ph = chord_ratios[kind][k] * double(i) / cycle;
            v += weights[k] * (std::sin(2 * pi * ph) + 0.3 * std::sin(4 * pi * ph) + 0.1 * std::sin(6 * pi * ph));
        }
        return v;
    };
    double peak = 0;
    // One loop is enough to find the peak, since the voice repeats after it.
    for (size_t i = 0; i < loop; ++i) peak = std::max(peak, std::fabs(voice(i)));
    s.data = sample8(attack + loop, [&](size_t i) {
        double t = double(i) / attack;
        // The level rises over the first quarter of the attack and swells by up to a quarter
        // around its middle. The sine is back at zero when the loop begins, so the level joins the
        // steady 1.0 smoothly. At most the result is 0.78 * 1.25 = 0.975, which stays below full
        // scale.
        double env = i < attack ? std::min(1.0, t * 4) * (1.0 + 0.25 * std::sin(pi * std::min(1.0, t))) : 1.0;
        return 0.78 * env * voice(i) / peak;
    });
    s.loop_start = attack;
    s.loop_length = loop;
    return s;
}

ModSample kick_sample() {
    ModSample s;
    s.name = "kick";
    s.volume = 64;
    double phase = 0;
    Rng rng(11);
    // The callback advances the phase and the noise on each call, so it relies on being called
    // once per sample in rising order. The length comes to 5303 samples, an odd number that
    // write_mod pads.
    s.data = sample8(size_t(0.32 * drum_rate), [&](size_t i) {
        double t = i / drum_rate;
        double v = std::sin(2 * pi * phase) * std::exp(-t / 0.13) + 0.25 * rng.uniform() * std::exp(-t / 0.003);
        // The pitch falls from 164 Hz towards 44 Hz. Adding up the phase step by step keeps the
        // wave continuous while the frequency changes; computing it from t and the current
        // frequency would not.
        phase += (44 + 120 * std::exp(-t / 0.025)) / drum_rate;
        return 0.95 * std::min(1.0, t * 4000) * v;
    });
    return s;
}

ModSample snare_sample() {
    ModSample s;
    s.name = "snare";
    s.volume = 44;
    Rng rng(12);
    double prev = 0, low = 0;
    // Two decaying tones at 190 and 330 Hz make the body. The noise is split by two simple
    // filters, a running average for the dull part and a difference from the previous value for
    // the bright part, so the order of calls matters here as well.
    s.data = sample8(size_t(0.24 * drum_rate), [&](size_t i) {
        double t = i / drum_rate;
        double n = rng.uniform();
        low += 0.5 * (n - low);
        double hp = n - 0.6 * prev;
        prev = n;
        double body = std::sin(2 * pi * 190 * t) * std::exp(-t / 0.035) + 0.5 * std::sin(2 * pi * 330 * t) * std::exp(-t / 0.02);
        return std::min(1.0, t * 4000) * (0.5 * body + 0.55 * (hp * 0.7 + low * 0.3) * std::exp(-t / 0.065));
    });
    return s;
}

ModSample hat_sample(bool open) {
    ModSample s;
    s.name = open ? "open hat" : "hat";
    s.volume = open ? 22 : 24;
    Rng rng(open ? 14 : 13);
    double prev = 0;
    // The open hat differs from the closed one in its noise seed, its volume, its length of 0.3
    // instead of 0.06 seconds and this slower decay.
    double decay = open ? 0.08 : 0.014;
    s.data = sample8(size_t((open ? 0.3 : 0.06) * drum_rate), [&](size_t i) {
        double t = i / drum_rate;
        double n = rng.uniform();
        // The difference of neighbouring noise values removes the low frequencies, and halving it
        // keeps the result within the range of the noise.
        double hp = (n - prev) * 0.5;
        prev = n;
        return 0.95 * std::min(1.0, t * 8000) * hp * std::exp(-t / decay);
    });
    return s;
}

ModSample lead_sample(const std::string &name, LeadKind kind, int volume) {
    // Every melody instrument uses a 16-sample cycle, which lead_base depends on. Changing it
    // would put the melody out of tune with the bass and chords.
    const int c = 16;
    switch (kind) {
    case lead_square: return tone_sample(name, c, {1, 0.08, 0.33, 0, 0.2, 0, 0.1}, 64, 0.7, 0.75, 4, volume);
    case lead_pluck: return decay_sample(name, c, {1, 0.6, 0.35, 0.2, 0.12, 0.06, 0.03}, 4096, 900, 300, volume);
    case lead_saw: return tone_sample(name, c, {1, 0.5, 0.33, 0.25, 0.2, 0.16, 0.14}, 48, 0.75, 0.7, 4, volume);
    case lead_ocarina: return tone_sample(name, c, {1, 0.12, 0.05}, 96, 0.85, 0.9, 4, volume);
    case lead_hollow: return tone_sample(name, c, {1, 0, 0.45, 0, 0.18, 0, 0.08}, 48, 0.65, 0.8, 4, volume);
    case lead_pulse: return tone_sample(name, c, {1, 0.7, 0.33, 0, 0.2, 0.23, 0.14}, 40, 0.7, 0.7, 4, volume);
    case lead_bell: return decay_sample(name, c, {1, 0.1, 0.05, 0.35, 0, 0, 0.1}, 6144, 1500, 250, volume);
    }
    return {};
}

// Turns a pitch into a note index for pt_periods. Pitch 76 on base 60 gives 16; a pitch outside
// the three octaves throws, with `what` naming the part at fault.
int pt_note(int pitch, int base, const std::string &what) {
    int idx = pitch - base;
    if (idx < 0 || idx > 35) throw std::invalid_argument(what + ": pitch " + std::to_string(pitch) + " out of range");
    return idx;
}
}  // namespace

ModSong build_song(const Tune &tune) {
    ModSong song;
    song.title = tune.title;
    // The order must match the smp_ numbers, which start at 1: kick is 1, bass 5, the two leads 6
    // and 7, and the chords 8 to 11 in the order of their kinds.
    song.samples = {kick_sample(), snare_sample(), hat_sample(false), hat_sample(true),
                    tone_sample("bass", 64, {1, 0.55, 0.3, 0.18, 0.1, 0.05}, 24, 0.6, 0.55, 2, 44),
                    lead_sample("lead", tune.lead, tune.lead_volume),
                    lead_sample("lead 2", tune.lead2, tune.lead2_volume),
                    chord_sample("major", 0, 30), chord_sample("minor", 1, 30),
                    chord_sample("seventh", 2, 30), chord_sample("minor seventh", 3, 30)};

    // All rows of the tune, then cut into patterns.
    std::vector<std::array<ModCell, 4>> rows;
    for (const Section &sec : tune.sections) {
        std::vector<Chord> chords = parse_chords(sec.chords);
        std::vector<Note> melody = parse_line(sec.melody);
        size_t base = rows.size();
        // The last note must end exactly with the last bar. Eight chords need 128 steps, and this
        // check also keeps the melody loop below from writing past the rows.
        if (melody.empty() || melody.back().start + melody.back().length != int(chords.size()) * 16)
            throw std::invalid_argument("melody and chords differ in length in " + tune.title);
        rows.resize(base + chords.size() * 16);
        for (size_t bar = 0; bar < chords.size(); ++bar) {
            const Chord &c = chords[bar];
            // The last bar plays the fill if there is one. The step strings are read at positions
            // 0 to 15, so each needs 16 characters.
            const std::string &drums = bar + 1 == chords.size() && !sec.fill.empty() ? sec.fill : sec.drums;
            int chord_pitch = chord_base + c.root;
            // Moves low chords up an octave so that they keep clear of the bass: root 3 gives 51
            // and becomes 63, while root 4 stays at 52.
            if (chord_pitch < 52) chord_pitch += 12;
            for (int step = 0; step < 16; ++step) {
                auto &row = rows[base + bar * 16 + step];
                switch (drums[step]) {
                // Note 24 is C-3 with period 214, the rate the drums were synthesised for; another
                // note would change their pitch and length.
                case 'k': row[0] = {smp_kick, 24, 0, 0}; break;
                case 's': row[0] = {smp_snare, 24, 0, 0}; break;
                case 'h': row[0] = {smp_hat, 24, 0, 0}; break;
                case 'o': row[0] = {smp_open_hat, 24, 0, 0}; break;
                default: break;
                }
                char b = sec.bass[step];
                // The third comes from the chord's kind, so one bass pattern fits major and minor
                // bars alike. Any other character gives -1 and starts no note.
                int interval = b == 'R' ? 0 : b == 'T' ? chord_intervals[c.kind][1] : b == 'F' ? 7 : b == 'O' ? 12 : -1;
                // A '.' becomes effect 0xC with parameter 0, which sets the volume to zero. A '-'
                // leaves the cell empty, so the note before it rings on.
                if (interval >= 0) row[1] = {smp_bass, pt_note(bass_base + c.root + interval, bass_base, "bass"), 0, 0};
                else if (b == '.') row[1] = {0, -1, 0xC, 0};
                char x = sec.comp[step];
                if (x == 'X') row[2] = {smp_chord_major + c.kind, pt_note(chord_pitch, chord_base, "chord"), 0, 0};
                else if (x == '.') row[2] = {0, -1, 0xC, 0};
            }
        }
        for (const Note &n : melody) {
            auto &first = rows[base + n.start][3];
            if (n.pitch < 0) {
                first = {0, -1, 0xC, 0};
                continue;
            }
            // Only the first step carries the note. In a six-step note, steps 3 to 5 carry effect
            // 4, first with 0x33 and then with 0, which keeps the vibrato settings already in
            // force.
            first = {sec.lead, pt_note(n.pitch + tune.transpose, lead_base, tune.title + " melody"), 0, 0};
            // Long notes get a gentle vibrato once they have sounded a while.
            if (n.length >= 6)
                for (int k = 3; k < n.length; ++k) rows[base + n.start + k][3] = {0, -1, 4, k == 3 ? 0x33 : 0};
        }
    }
    if (rows.size() % 64) throw std::invalid_argument(tune.title + ": length is not whole patterns");
    // Effect 0xF sets the tempo for values of 32 and above, while smaller ones would change the
    // speed. It takes the place of any effect the chord channel had on the first row.
    rows[0][2].effect = 0xF;
    rows[0][2].param = tune.tempo;

    // Identical patterns are stored once and named again in the order list.
    for (size_t p = 0; p < rows.size() / 64; ++p) {
        ModPattern pat;
        for (int r = 0; r < 64; ++r)
            for (int ch = 0; ch < 4; ++ch) pat.cells[r][ch] = rows[p * 64 + r][ch];
        // Comparing raw bytes works because a cell is four ints with no padding. In "green bounce"
        // the second section returns at the end, so the order becomes 0 1 2 3 4 5 2 3 with six
        // patterns stored.
        int found = -1;
        for (size_t q = 0; q < song.patterns.size() && found < 0; ++q)
            if (std::memcmp(&song.patterns[q], &pat, sizeof pat) == 0) found = int(q);
        if (found < 0) {
            found = int(song.patterns.size());
            song.patterns.push_back(pat);
        }
        song.order.push_back(found);
    }
    return song;
}

// Title and menus: C major, cheerful and open.
Tune tune_title() {
    Section a{"C Am F G7 C Am Dm7 G7",
              "E5:4 G5:4 C6:6 B5:2 | A5:4 E5:4 C5:8 | F5:3 G5:1 A5:4 C6:4 A5:4 | G5:8 r:4 D5:2 F5:2 |"
              " E5:4 G5:4 C6:4 E6:4 | D6:2 C6:2 B5:2 A5:2 E5:8 | F5:4 A5:4 C6:4 A5:2 F5:2 | G5:6 F5:2 D5:4 B4:4",
              "R---F---O---F---", "X-------X-----..", "k...h...s...h...", "k...h...s.s.s.ss"};
    Section b{"F G Em Am F G C G7",
              "A5:2 A5:2 C6:4 A5:4 F5:4 | G5:2 G5:2 B5:4 G5:4 D5:4 | E5:4 G5:4 B5:6 A5:2 | C6:8 A5:4 r:4 |"
              " A5:4 C6:4 F6:4 E6:2 D6:2 | D6:4 B5:4 G5:4 A5:2 B5:2 | C6:4 G5:4 E5:4 G5:4 | F5:4 D5:4 B4:4 G4:4",
              "R-R-O-R-F-R-O-R-", "..X-..X-..X-..X-", "k.h.s.h.k.h.s.h.", "k.h.s.h.k.s.s.so"};
    // The variations are copies, so the first two sections keep their own patterns when these are
    // changed.
    Section a2 = a, b2 = b;
    a2.lead = smp_lead2;
    a2.drums = "k.h.s.h.k.h.s.h.";
    a2.comp = "X--X--X-..X-X---";
    b2.bass = "R--R--F-O--R-F--";
    // At six ticks a row and 2.5/118 seconds a tick, the 32 bars last about 65 seconds.
    return {"orchard morning", 118, lead_square, lead_bell, 40, 50, {a, b, a2, b2}};
}

// Level tune 1: G major, bouncy.
Tune tune_level1() {
    Section a{"G Em C D7 G Em Am7 D7",
              "D5:2 G5:2 r:2 G5:2 B5:2 r:2 A5:2 G5:2 | E5:2 G5:2 r:2 G5:2 B5:4 A5:4 | C6:2 B5:2 A5:2 G5:2 E5:4 G5:4 |"
              " F#5:4 A5:4 D5:4 r:4 | D5:2 G5:2 r:2 G5:2 B5:2 r:2 D6:2 B5:2 | E6:4 D6:2 B5:2 G5:4 E5:4 |"
              " C6:2 B5:2 A5:2 G5:2 A5:4 C6:4 | B5:2 A5:2 F#5:2 A5:2 D6:8",
              "R.O.R.O.F.O.R.O.", "..X...X...X...X.", "k.hhs.h.k.hhs.h.", "k.hhs.h.s.s.ssss"};
    Section b{"C D Bm Em C D7 G G",
              "E6:6 D6:2 C6:4 G5:4 | F#5:6 G5:2 A5:8 | B5:4 D6:4 F#6:4 D6:4 | E6:8 B5:4 G5:4 |"
              " C6:4 E6:4 G6:4 E6:4 | D6:4 C6:4 A5:4 F#5:4 | G5:4 B5:4 D6:6 B5:2 | G5:8 r:4 D5:4",
              "R-R-F-R-O-R-F-R-", "X-----X-----X---", "k.h.s.hkk.h.s.ho", "k.h.s.hks.s.ssoo"};
    b.lead = smp_lead2;
    Section a2 = a;
    a2.comp = "X--X--X-..X-X---";
    // The -12 plays only the melody an octave below the written notes; bass and chords stay where
    // they are.
    return {"green bounce", 136, lead_pluck, lead_square, 54, 38, {a, b, a2, b}, -12};
}

// Level tune 2: A minor, driving.
Tune tune_level2() {
    Section a{"Am F C G Am F G E7",
              "A5:3 A5:3 C6:2 E6:4 D6:2 C6:2 | C6:3 A5:3 F5:2 A5:4 C6:4 | G5:3 G5:3 E5:2 G5:4 C6:2 B5:2 |"
              " B5:6 A5:2 G5:4 D5:4 | A5:3 A5:3 C6:2 E6:4 G6:2 E6:2 | F6:4 E6:2 D6:2 C6:4 A5:4 |"
              " B5:3 C6:3 D6:2 B5:4 G5:4 | G#5:8 E5:4 B4:4",
              "R-R-R-O-R-R-F-R-", "X--X--X---X--X--", "k.hks.hkk.hks.hh", "k.hks.hks.sss.ss"};
    Section b{"Dm Am F E7 Dm Am E7 Am",
              "D6:4 F6:4 A5:4 D6:4 | C6:4 E6:4 A5:8 | A5:2 C6:2 F6:4 E6:2 D6:2 C6:4 | B5:4 G#5:4 E5:4 G#5:4 |"
              " F5:4 A5:4 D6:4 F6:4 | E6:4 C6:4 A5:4 C6:4 | B5:4 D6:4 G#5:4 B5:4 | A5:8 r:4 E5:4",
              "R-O-R-O-R-O-F-O-", "X-------X-------", "k.h.s.hok.h.s.ho", "k.h.s.hok.s.ssss"};
    Section a2 = a, b2 = b;
    a2.lead = smp_lead2;
    b2.comp = "..X-..X-..X-..X-";
    return {"orchard run", 150, lead_saw, lead_square, 40, 42, {a, b, a2, b2}};
}

// Level tune 3: F major, relaxed.
Tune tune_level3() {
    Section a{"F Dm7 Bb C7 F Dm7 Gm7 C7",
              "A4:4 C5:4 F5:6 E5:2 | D5:4 F5:4 A5:8 | Bb5:4 A5:2 G5:2 F5:4 D5:4 | E5:8 G5:4 C5:4 |"
              " A4:4 C5:4 F5:4 A5:4 | C6:6 A5:2 F5:8 | G5:4 Bb5:4 D6:4 C6:2 Bb5:2 | A5:4 G5:4 E5:4 C5:4",
              "R-----F-O-----F-", "X-------X-------", "k.....h.s.....h.", "k.....h.s...s.s."};
    Section b{"Bb C7 Am7 Dm7 Gm7 C7 F F",
              "D6:6 C6:2 Bb5:4 F5:4 | E5:6 F5:2 G5:8 | C6:4 A5:4 E5:4 G5:4 | F5:8 r:4 A5:4 |"
              " Bb5:4 D6:4 F6:4 D6:4 | E6:4 C6:4 G5:4 Bb5:4 | A5:6 G5:2 F5:4 C5:4 | F5:8 r:4 C5:4",
              "R---T---F---O---", "..X---..X---X---", "k..hh.h.s..hh.h.", "k..hh.h.s..hs.so"};
    b.lead = smp_lead2;
    Section a2 = a;
    // Only the first seven bars change, because the copy keeps its fill for the eighth.
    a2.drums = "k..hh.h.s..hh.h.";
    return {"lazy afternoon", 104, lead_ocarina, lead_bell, 48, 50, {a, b, a2, b}};
}

// Level tune 4: D minor, sneaking.
Tune tune_level4() {
    // The dots in the bass cut each note after one step, which makes the line short and detached.
    Section a{"Dm Dm Bb A7 Gm Dm A7 Dm",
              "D5:2 r:2 F5:2 r:2 A5:4 G#5:2 A5:2 | D6:4 C6:2 A5:2 F5:4 r:4 | Bb5:2 r:2 A5:2 r:2 G5:4 F5:2 G5:2 |"
              " A5:4 C#6:4 E5:4 r:4 | G5:2 r:2 Bb5:2 r:2 D6:4 C6:2 Bb5:2 | A5:4 F5:4 D5:8 |"
              " E5:2 F5:2 G5:2 A5:2 C#6:4 E6:4 | D6:8 r:8",
              "R.R.F.R.O.R.F.R.", "X.....X.....X...", "k..h..h.s..h.kh.", "k..h..h.s..hs.ss"};
    Section b{"Bb C Am Dm Gm A7 Dm A7",
              "F5:4 Bb5:4 D6:6 C6:2 | C6:4 G5:4 E5:8 | E5:4 A5:4 C6:6 B5:2 | A5:8 F5:4 D5:4 |"
              " Bb5:4 G5:4 D6:4 Bb5:4 | A5:4 C#6:4 E6:4 G6:4 | F6:4 E6:2 D6:2 A5:4 F5:4 | E5:4 G5:4 A5:8",
              "R---F---O---F---", "X-------X-------", "k..h..h.s..h..h.", "k..h..h.s.s.s.so"};
    Section a2 = a, b2 = b;
    a2.lead = smp_lead2;
    b2.comp = "X--X--X---X--X--";
    return {"shadow chase", 126, lead_hollow, lead_pluck, 44, 50, {a, b, a2, b2}};
}

// Level tune 5: B flat major, fast and bright.
Tune tune_level5() {
    Section a{"Bb Gm Eb F7 Bb Gm Cm7 F7",
              "F5:2 Bb5:2 D6:2 F6:2 D6:4 Bb5:4 | G5:2 Bb5:2 D6:2 G6:2 F6:4 D6:4 | Eb6:2 D6:2 C6:2 Bb5:2 G5:4 Bb5:4 |"
              " A5:4 C6:4 F5:4 r:4 | F5:2 Bb5:2 D6:2 F6:2 G6:4 F6:4 | D6:4 Bb5:2 G5:2 D6:4 Bb5:4 |"
              " C6:2 Eb6:2 G6:2 Eb6:2 C6:4 Bb5:4 | A5:4 F5:4 C6:8",
              "R-O-R-O-F-O-R-O-", "..X-..X-..X-..X-", "k.h.s.h.k.h.s.hh", "k.h.s.h.k.s.ssss"};
    Section b{"Eb F Dm Gm Eb F7 Bb Bb",
              "G6:6 F6:2 Eb6:4 Bb5:4 | A5:6 Bb5:2 C6:8 | D6:4 F6:4 A5:4 D6:4 | Bb5:8 G5:4 r:4 |"
              " Eb6:4 G6:4 Bb6:4 G6:4 | F6:4 Eb6:4 C6:4 A5:4 | Bb5:4 D6:4 F6:4 D6:4 | Bb5:8 r:4 F5:4",
              "R-R-O-R-R-R-O-F-", "X-----X-----X---", "k.hks.h.k.hks.ho", "k.hks.h.s.s.ssoo"};
    b.lead = smp_lead2;
    Section a2 = a;
    a2.bass = "R--R--F-O--R-F--";
    return {"berry rush", 160, lead_pulse, lead_saw, 46, 40, {a, b, a2, b}, -12};
}

// File numbers do not follow level numbers: fruits3.mod holds the title tune, and level tune 3 is
// in fruits4.mod.
const NamedModule module_list[6] = {
    {"fruits3.mod", tune_title},  {"fruit.mod", tune_level1},   {"fruits2.mod", tune_level2},
    {"fruits4.mod", tune_level3}, {"fruits5.mod", tune_level4}, {"fruits6.mod", tune_level5},
};


}  // namespace sndgen
