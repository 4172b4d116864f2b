// The six music modules: synthesised instruments and composed tunes, laid
// out as four-channel ProTracker patterns.
//
// Channels: 0 drums, 1 bass, 2 chords, 3 melody. One step is one row, a bar
// is 16 rows, a pattern holds four bars; speed stays 6, the tempo sets the pace.
#pragma once
#include <string>
#include <vector>

#include "tools/sndgen/mod_writer.h"

namespace sndgen {

// Rate a sample plays at on note C-3, where the drums are played.
constexpr double drum_rate = 3546895.0 / 214;

// Sample numbers (1-based, as in the pattern data).
enum { smp_kick = 1, smp_snare, smp_hat, smp_open_hat, smp_bass, smp_lead, smp_lead2,
       smp_chord_major, smp_chord_minor, smp_chord_dom7, smp_chord_min7 };

// The MIDI pitch each pitched sample sounds at note C-1: a cycle of 64
// samples (bass), 32 (chords) and 16 (melody) at C-1's rate.
constexpr int bass_base = 36, chord_base = 48, lead_base = 60;

// The melody instruments.
enum LeadKind { lead_square, lead_pluck, lead_saw, lead_ocarina, lead_hollow, lead_pulse, lead_bell };

// One stretch of a tune. Every bar takes the section's patterns; the last
// bar may take a drum fill instead.
struct Section {
    std::string chords;  // one chord per bar
    std::string melody;  // pitch:steps tokens, bars split by '|'
    std::string bass;    // 16 steps: R root, T third, F fifth, O octave, '-' hold, '.' silence
    std::string comp;    // 16 steps of the chord channel: X strike, '-' hold, '.' silence
    std::string drums;   // 16 steps: k kick, s snare, h hat, o open hat, '.' nothing
    std::string fill;    // drums of the section's last bar ("" for the same)
    int lead = smp_lead;
};

struct Tune {
    std::string title;
    int tempo;
    LeadKind lead, lead2;
    int lead_volume, lead2_volume;
    std::vector<Section> sections;
    int transpose = 0;  // semitones added to the melody as written
};

// Lays a tune out as a module: its instruments, patterns and order.
ModSong build_song(const Tune &tune);

// ---- The tunes ----

// Title and menus: C major, cheerful and open.
Tune tune_title();
// Level tune 1: G major, bouncy.
Tune tune_level1();
// Level tune 2: A minor, driving.
Tune tune_level2();
// Level tune 3: F major, relaxed.
Tune tune_level3();
// Level tune 4: D minor, sneaking.
Tune tune_level4();
// Level tune 5: B flat major, fast and bright.
Tune tune_level5();

struct NamedModule {
    const char *file;
    Tune (*tune)();
};

// The modules by file name, in the order they are packed.
extern const NamedModule module_list[6];

}  // namespace sndgen
