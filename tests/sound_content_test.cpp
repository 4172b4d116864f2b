// The generated sound pack: every effect decodes and behaves as its use
// needs, every module is a genuine four-channel ProTracker file that plays
// for 45 seconds or more, and the generator always gives the same bytes.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/hss.h"
#include "res/pack.h"
#include "tools/sndgen/sndgen.h"

namespace {

// Turns frame counts into seconds. Buffers hold interleaved stereo, so one second takes 2 * rate =
// 44100 shorts.
const int rate = 22050;

// Fetches one pack entry by name as an owned copy. The index is read into msx on the first call
// only; later calls reuse it. A name absent from the index fails the test without stopping it, and
// null data comes back as an empty vector, so callers check before indexing.
std::vector<uint8_t> entry(const char *name) {
    static bool read = false;
    if (!read) ReadPackIndex(msx, ORCHARDIA_MEDIA, "msx.pak", "msx.def"), read = true;
    bool listed = false;
    for (int i = 0; i < msx.count; ++i) listed = listed || std::string(msx.entries[i].name) == name;
    EXPECT_TRUE(listed) << name << " is not in msx.def";
    int size = 0;
    unsigned char *data = ReadEntry(msx, name, &size);
    std::vector<uint8_t> bytes(data, data + (data ? size : 0));
    std::free(data);
    return bytes;
}

// Level relative to full scale: 32768 gives 0 dB and 16384 about -6 dB. The floor of 1e-9 keeps
// log10 away from zero when the input is silent.
double db(double level) { return 20 * std::log10(std::max(level, 1e-9) / 32768.0); }

struct EffectCase {
    const char *name;
    bool loops;
    double min_seconds, max_seconds;
};

// The bounds are seconds and inclusive: 0.05 to 0.3 admits 1103 to 6615 frames. The loops flag
// also picks which end-of-sound checks run.
const EffectCase effect_cases[] = {
    {"enemy_in.wav", false, 0.2, 1.0},  {"dead.wav", false, 0.5, 2.0},   {"eat.wav", false, 0.05, 0.3},
    {"ja_in.wav", false, 0.3, 1.2},     {"statistic_o.wav", true, 1, 4}, {"odliczanie.wav", false, 0.05, 0.3},
    {"gameover2.wav", true, 8, 30},     {"thexnd2.wav", true, 8, 30},
};

TEST(SoundContent, EveryEffectDecodesAtAClearLevel) {
    for (const EffectCase &c : effect_cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = entry(c.name);
        hssSound sound;
        ASSERT_EQ(sound.load(bytes.data(), true, bytes.size()), 0) << hss_error();
        size_t n = sound.frames();
        EXPECT_GE(n, c.min_seconds * rate);
        EXPECT_LE(n, c.max_seconds * rate);

        hssSpeaker speaker;
        sound.loop(c.loops);
        speaker.volumeSounds(64);
        speaker.playSound(&sound, 1);
        // Room for 2 * n stereo frames, twice the effect's length, so the second half shows what
        // happens after its last frame: a repeat or silence.
        std::vector<short> out(4 * n);
        speaker.mix(out.data(), 2 * n);
        std::vector<int> left(2 * n);
        for (size_t i = 0; i < 2 * n; ++i) left[i] = out[2 * i];
        int peak = 0;
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(left[i]));
        // With the next check this confines the peak to roughly 5828 to 29204.
        EXPECT_LT(db(peak), -1.0) << "too close to clipping";
        EXPECT_GT(db(peak), -15.0) << "too quiet";

        // Step i reads left[i + 1], so i may be at most 2 * n - 2. The values are ints because a
        // difference of two shorts can exceed a short.
        auto step = [&](size_t i) { return std::abs(left[i + 1] - left[i]); };
        if (c.loops) {
            // Across the loop point the wave moves no more than it does nearby.
            int nearby = 0;
            // Takes the largest of the 127 steps around the seam, leaving out step n - 1, the seam
            // itself. It needs n of at least 65: n - 64 is unsigned, and the last step reads
            // left[n + 64].
            for (size_t i = n - 64; i < n + 64; ++i)
                if (i != n - 1) nearby = std::max(nearby, step(i));
            // Step n - 1 goes from the last frame of the first pass to the first of the second. If
            // the largest nearby step is 100, up to 208 passes; the extra 8 gives slack where the
            // wave is almost flat.
            EXPECT_LE(step(n - 1), 2 * nearby + 8) << "click at the loop point";
            for (size_t i = n; i < 2 * n; ++i) ASSERT_EQ(left[i], left[i - n]) << "the second pass differs";
        } else {
            EXPECT_LT(std::abs(left[0]), 300) << "starts with a click";
            EXPECT_LT(std::abs(left[n - 1]), 300) << "ends with a click";
            for (size_t i = n; i < 2 * n; ++i) ASSERT_EQ(left[i], 0) << "a one-shot must end";
        }
    }
}

const char *const module_names[6] = {"fruits3.mod", "fruit.mod", "fruits2.mod", "fruits4.mod", "fruits5.mod", "fruits6.mod"};

// Module files store words high byte first: 0x01 0x2C reads as 300.
unsigned be16(const std::vector<uint8_t> &b, size_t at) { return unsigned(b[at]) << 8 | b[at + 1]; }

TEST(SoundContent, ModulesAreGenuineProTrackerFiles) {
    std::set<unsigned> periods(std::begin(sndgen::pt_periods), std::end(sndgen::pt_periods));
    std::set<int> tempos;
    for (const char *name : module_names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = entry(name);
        // Fatal, because the fixed offsets below reach up to byte 1083: 20 title bytes, 31 headers
        // of 30, the song length at 950, byte 951, 128 order entries from 952 and the tag at 1080.
        ASSERT_GT(b.size(), 1084u);
        EXPECT_EQ(std::string(b.begin() + 1080, b.begin() + 1084), "M.K.");
        EXPECT_EQ(b[951], 127);
        int song_length = b[950];
        EXPECT_GE(song_length, 1);
        int highest = 0;
        // The file has no pattern count, so it follows from the highest order entry: a highest of
        // 5 means 6 patterns.
        for (int i = 0; i < 128; ++i) highest = std::max<int>(highest, b[952 + i]);
        for (int i = song_length; i < 128; ++i) EXPECT_EQ(b[952 + i], 0) << "order entry " << i;
        size_t patterns = size_t(highest) + 1, sample_bytes = 0;
        for (int s = 0; s < 31; ++s) {
            size_t at = 20 + 30 * s;
            // These header fields count 16-bit words; doubling gives bytes, the unit used for the
            // limits and the file size below.
            size_t length = 2 * be16(b, at + 22), start = 2 * be16(b, at + 26), loop = 2 * be16(b, at + 28);
            EXPECT_LE(b[at + 25], 64) << "volume of sample " << s + 1;
            EXPECT_EQ(b[at + 24], 0) << "finetune of sample " << s + 1;
            // A repeat length of one word, 2 bytes, marks a sample that does not loop.
            if (loop <= 2) {
                EXPECT_EQ(start, 0u) << "sample " << s + 1;
                EXPECT_EQ(loop, 2u) << "a sample without a loop has repeat length 1, sample " << s + 1;
            } else {
                EXPECT_GE(loop, 10u) << "sample " << s + 1;
                EXPECT_LE(start + loop, length) << "loop outside sample " << s + 1;
            }
            sample_bytes += length;
        }
        // Each pattern takes 64 rows * 4 channels * 4 bytes = 1024. Equality rules out both a
        // truncated sample and trailing bytes.
        EXPECT_EQ(b.size(), 1084 + patterns * 1024 + sample_bytes);
        for (size_t cell = 0; cell < patterns * 256; ++cell) {
            size_t at = 1084 + 4 * cell;
            // The sample number is split around the period. Bytes 11 AC 20 00 (hex) give period
            // 0x1AC = 428 and sample 0x10 | 2 = 18.
            unsigned period = (b[at] & 0x0F) << 8 | b[at + 1];
            unsigned sample = (b[at] & 0xF0) | b[at + 2] >> 4;
            if (period) {
                EXPECT_TRUE(periods.count(period)) << "period " << period << " in cell " << cell;
            }
            // Zero means the cell names no sample; numbers start at 1, so the header index is
            // sample - 1.
            if (sample) {
                EXPECT_GT(be16(b, 20 + 30 * (sample - 1) + 22), 0u) << "empty sample played";
            }
            // Row 0, third channel of pattern 0: effect F there carries the tempo. The set reaches
            // six entries only if every module has one and no two are equal.
            if (cell == 0 * 4 + 2 && (b[at + 2] & 0x0F) == 0xF) tempos.insert(b[at + 3]);
        }
    }
    EXPECT_EQ(tempos.size(), 6u) << "each tune sets a tempo of its own";
}

TEST(SoundContent, ModulesPlayFourChannelsForAtLeast45SecondsAndLoop) {
    for (const char *name : module_names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = entry(name);
        openmpt_module *m = openmpt_module_create_from_memory2(b.data(), b.size(), openmpt_log_func_silent, nullptr,
                                                               nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(openmpt_module_get_num_channels(m), 4);
        double duration = openmpt_module_get_duration_seconds(m);
        openmpt_module_destroy(m);
        EXPECT_GE(duration, 45.0);

        // Through the layer at the game's music volume, past the loop point:
        // sound in every second, never clipped.
        hssSpeaker speaker;
        hssMusic music;
        ASSERT_EQ(music.load(b.data(), true, b.size()), 0);
        music.loop(true);
        speaker.volumeMusics(48);
        speaker.playMusic(&music, 268435456);
        // The cast drops the fraction, so 45.7 gives 48 seconds, which is more than 2 seconds
        // beyond the end and must be filled by the repeat.
        size_t seconds = size_t(duration) + 3;
        std::vector<short> out(2 * rate * seconds);
        speaker.mix(out.data(), rate * seconds);
        for (size_t s = 0; s < seconds; ++s) {
            double sum = 0;
            int peak = 0;
            for (size_t i = 2 * rate * s; i < 2 * rate * (s + 1); ++i) {
                sum += double(out[i]) * out[i];
                peak = std::max(peak, std::abs(int(out[i])));
            }
            // -40 dB is an RMS of about 328, taken over both channels of this second.
            EXPECT_GT(db(std::sqrt(sum / (2 * rate))), -40.0) << "second " << s << " is silent";
            EXPECT_LT(peak, 32767) << "second " << s << " clips";
        }
    }
}

TEST(SoundContent, ModuleWriterRefusesWhatProTrackerCannotHold) {
    // A minimal valid song. Each case spoils a fresh copy in one way, and the EXPECT_NO_THROW
    // below shows that the unspoiled song is accepted, so a throw comes from the spoiled part.
    auto base = [] {
        sndgen::ModSong song;
        song.title = "t";
        sndgen::ModSample s;
        s.name = "s";
        s.data.assign(100, 10);
        song.samples.push_back(s);
        song.patterns.resize(1);
        song.order = {0};
        return song;
    };
    struct Case {
        const char *what;
        void (*spoil)(sndgen::ModSong &);
    } cases[] = {
        {"loop shorter than 10 bytes", [](sndgen::ModSong &m) { m.samples[0].loop_start = 10, m.samples[0].loop_length = 8; }},
        {"loop past the sample's end", [](sndgen::ModSong &m) { m.samples[0].loop_start = 60, m.samples[0].loop_length = 50; }},
        {"odd loop start", [](sndgen::ModSong &m) { m.samples[0].loop_start = 11, m.samples[0].loop_length = 20; }},
        {"note above B-3", [](sndgen::ModSong &m) { m.patterns[0].cells[0][0] = {1, 36, 0, 0}; }},
        {"sample 32", [](sndgen::ModSong &m) { m.patterns[0].cells[0][1] = {32, 5, 0, 0}; }},
        {"volume 65", [](sndgen::ModSong &m) { m.samples[0].volume = 65; }},
        {"order names a missing pattern", [](sndgen::ModSong &m) { m.order = {0, 1}; }},
        {"empty order list", [](sndgen::ModSong &m) { m.order.clear(); }},
        {"129 order entries", [](sndgen::ModSong &m) { m.order.assign(129, 0); }},
    };
    EXPECT_NO_THROW(sndgen::write_mod(base()));
    for (const Case &c : cases) {
        sndgen::ModSong song = base();
        c.spoil(song);
        EXPECT_THROW(sndgen::write_mod(song), std::invalid_argument) << c.what;
    }
    // An odd sample length is padded to a whole word.
    sndgen::ModSong odd = base();
    // 101 bytes become 102 in the file, stored as 51 words; offset 20 + 22 is the first sample's
    // length field.
    odd.samples[0].data.resize(101);
    std::vector<uint8_t> b = sndgen::write_mod(odd);
    EXPECT_EQ(be16(b, 20 + 22), 51u);
    EXPECT_EQ(b.size(), 1084u + 1024u + 102u);
}

// Two runs in one process expose state left over between runs; comparing with the pack exposes a
// pack that no longer matches the generator. The 14 files are the 8 effects and 6 modules named
// above.
TEST(SoundContent, GeneratorGivesTheSameBytesAsThePack) {
    std::vector<sndgen::MediaFile> first = sndgen::generate_sound_media();
    std::vector<sndgen::MediaFile> second = sndgen::generate_sound_media();
    ASSERT_EQ(first.size(), 14u);
    ASSERT_EQ(first, second);
    for (const sndgen::MediaFile &f : first) EXPECT_EQ(entry(f.first.c_str()), f.second) << f.first;
}

}  // namespace
