// The sound layer's mixer, driven directly without an audio device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/hss.h"
#include "tests/support/files.h"
#include "tests/support/sound_samples.h"
#include "tools/sndgen/sndgen.h"

namespace {

const size_t rate = 22050;

std::vector<uint8_t> module_bytes(sndgen::Tune (*tune)()) { return sndgen::write_mod(sndgen::build_song(tune())); }

// The bytes are taken by value and die on return, so the tests play objects whose source buffer is
// gone. A failed ASSERT here leaves only this helper, not the calling test.
void load(hssSound &s, std::vector<uint8_t> bytes) { ASSERT_EQ(s.load(bytes.data(), true, bytes.size()), 0) << hss_error(); }
void load(hssMusic &m, std::vector<uint8_t> bytes) { ASSERT_EQ(m.load(bytes.data(), true, bytes.size()), 0) << hss_error(); }

// Root mean square over all samples of both channels; v must not be empty. Products are formed as
// doubles, so long buffers do not overflow.
double rms(const std::vector<short> &v) {
    double sum = 0;
    for (short s : v) sum += double(s) * s;
    return std::sqrt(sum / v.size());
}

// The module alone, rendered by a speaker of its own.
std::vector<short> music_alone(const std::vector<uint8_t> &bytes, unsigned volume, size_t frames) {
    // A new speaker and music for every call make the render start at the module's beginning,
    // which lets callers compare it sample by sample. The speaker is declared first, so it is
    // destroyed after the music.
    hssSpeaker speaker;
    hssMusic music;
    EXPECT_EQ(music.load(const_cast<uint8_t *>(bytes.data()), true, bytes.size()), 0);
    music.loop(true);
    speaker.volumeMusics(volume);
    speaker.playMusic(&music, 268435456);
    return mix_frames(speaker, frames);
}

TEST(SoundMixer, ModuleAndTwoEffectsAddUp) {
    std::vector<uint8_t> mod = module_bytes(sndgen::tune_level1);
    hssSpeaker speaker;
    hssMusic music;
    hssSound eat, tick;
    load(music, mod);
    load(eat, sndgen::write_wav(sndgen::effect_eat(), sndgen::wav_rate));
    load(tick, sndgen::write_wav(sndgen::effect_countdown(), sndgen::wav_rate));
    music.loop(true);
    speaker.volumeMusics(48);
    speaker.volumeSounds(64);
    speaker.playMusic(&music, 268435456);
    EXPECT_GT(speaker.playSound(&eat, 1), 0);
    EXPECT_GT(speaker.playSound(&tick, 2), 0);
    size_t frames = rate / 2;
    std::vector<short> both = mix_frames(speaker, frames);
    EXPECT_GT(rms(both), 300.0);

    // Take the module away again: what is left is the two effects, sample by sample.
    std::vector<short> alone = music_alone(mod, 48, frames);
    std::vector<int16_t> e = sndgen::effect_eat(), t = sndgen::effect_countdown();
    size_t checked = 0;
    // Effects at volume 64 keep their stored level, so their raw samples can be added to the music
    // directly; past its end an effect adds nothing.
    for (size_t i = 0; i < frames; ++i) {
        int expect = alone[2 * i] + (i < e.size() ? e[i] : 0) + (i < t.size() ? t[i] : 0);
        // Sums outside the 16-bit range are skipped, since the mixer saturates there and the plain
        // sum no longer applies.
        if (expect < -32768 || expect > 32767) continue;
        ASSERT_NEAR(both[2 * i], expect, 2) << "frame " << i;
        ++checked;
    }
    // Keeps the skip above from hollowing out the test: of 11025 frames, at least 9923 must really
    // have been compared.
    EXPECT_GT(checked, frames * 9 / 10);
}

TEST(SoundMixer, EffectVolumeScalesTheLevel) {
    // Level is 8000 * volume / 64, so 16 gives 2000 and 128 doubles it. Volume 1000 gives the same
    // 16000 as 128, which shows the cap.
    struct Case {
        unsigned volume;
        short level;  // of a constant 8000 effect
    } cases[] = {{0, 0}, {16, 2000}, {32, 4000}, {64, 8000}, {128, 16000}, {1000, 16000}};
    for (const Case &c : cases) {
        hssSpeaker speaker;
        hssSound s;
        load(s, constant_wav(8000, 400));
        speaker.volumeSounds(c.volume);
        speaker.playSound(&s, 1);
        std::vector<short> out = mix_frames(speaker, 400);
        EXPECT_TRUE(all_equal(out, c.level)) << "volume " << c.volume << " gave " << out[0];
    }
}

// Two voices of 30000 add up to 60000, which must clamp to 32767; wrapped to 16 bits it would be
// -5536. The first mix uses up all 100 frames of the positive pair, so the negative pair plays
// alone.
TEST(SoundMixer, SaturatesInsteadOfWrapping) {
    hssSpeaker speaker;
    hssSound a, b;
    load(a, constant_wav(30000, 100));
    load(b, constant_wav(-30000, 100));
    speaker.playSound(&a, 1);
    speaker.playSound(&a, 1);
    EXPECT_TRUE(all_equal(mix_frames(speaker, 100), 32767));
    speaker.playSound(&b, 1);
    speaker.playSound(&b, 1);
    EXPECT_TRUE(all_equal(mix_frames(speaker, 100), -32768));
}

TEST(SoundMixer, MusicVolumeZeroIsExactSilenceAndHalfIsHalf) {
    std::vector<uint8_t> mod = module_bytes(sndgen::tune_level2);
    size_t frames = rate;
    std::vector<short> full = music_alone(mod, 48, frames);
    std::vector<short> half = music_alone(mod, 24, frames);
    std::vector<short> none = music_alone(mod, 0, frames);
    // Guards the comparison below, which two silent renders would also pass.
    EXPECT_GT(rms(full), 500.0);
    EXPECT_TRUE(all_equal(none, 0));
    // The tolerance covers rounding: a full sample of 101 halves to 50.5, and 50 or 51 are both
    // accepted.
    for (size_t i = 0; i < full.size(); ++i) ASSERT_NEAR(half[i], full[i] / 2.0, 1.0) << "sample " << i;
}

TEST(SoundMixer, LoopingEffectRunsUntilItsChannelStops) {
    hssSpeaker speaker;
    hssSound loop, once, other;
    load(loop, constant_wav(1000, 100));
    load(once, constant_wav(100, 150));
    // Long enough to outlast both mixes, 1000 + 500 frames, so it shows that stopping the loop
    // leaves other voices alone.
    load(other, constant_wav(20, 5000));
    loop.loop(true);
    int looping = speaker.playSound(&loop, 1);
    int single = speaker.playSound(&once, 1);
    int lasting = speaker.playSound(&other, 1);
    ASSERT_GT(looping, 0);

    // Ten times the loop's length: still there; the one-shot ended after 150 frames.
    std::vector<short> out = mix_frames(speaker, 1000);
    // The range counts shorts: 0 to 300 is 150 stereo frames. While all three voices sound the sum
    // is 1000 + 100 + 20 = 1120; after the one-shot ends it is 1020.
    EXPECT_TRUE(all_equal(out, 1120, 0, 300));
    EXPECT_TRUE(all_equal(out, 1020, 300));
    EXPECT_EQ(speaker.channel(single), nullptr);
    ASSERT_NE(speaker.channel(looping), nullptr);

    // Stopping takes effect at once: the number is already dead on the next line, before any
    // further mixing.
    speaker.channel(looping)->stop();
    EXPECT_EQ(speaker.channel(looping), nullptr);
    EXPECT_NE(speaker.channel(lasting), nullptr);
    EXPECT_TRUE(all_equal(mix_frames(speaker, 500), 20));
}

TEST(SoundMixer, LoopingEffectPlayedTwiceStopsOneVoiceAtATime) {
    hssSpeaker speaker;
    hssSound loop;
    load(loop, constant_wav(500, 64));
    loop.loop(true);
    // Each play gets a voice and number of its own, even for the same sound. Two voices give 2 *
    // 500 = 1000, and stopping one must leave exactly 500.
    int first = speaker.playSound(&loop, 1);
    int second = speaker.playSound(&loop, 1);
    EXPECT_NE(first, second);
    EXPECT_TRUE(all_equal(mix_frames(speaker, 200), 1000));
    ASSERT_NE(speaker.channel(second), nullptr);
    speaker.channel(second)->stop();
    EXPECT_TRUE(all_equal(mix_frames(speaker, 200), 500));
    ASSERT_NE(speaker.channel(first), nullptr);
    speaker.channel(first)->stop();
    EXPECT_TRUE(all_equal(mix_frames(speaker, 200), 0));
}

TEST(SoundMixer, StaleChannelNumbersAreHarmless) {
    hssSpeaker speaker;
    hssSound shortfx, loop;
    load(shortfx, constant_wav(300, 50));
    load(loop, constant_wav(700, 80));
    int finished = speaker.playSound(&shortfx, 1);
    // 100 frames outlast the 50-frame effect, so its number goes stale by running out, while the
    // next one goes stale through stop().
    mix_frames(speaker, 100);
    int stopped = speaker.playSound(&shortfx, 1);
    hssChannel *old = speaker.channel(stopped);
    ASSERT_NE(old, nullptr);
    old->stop();

    // The freed voice goes to a looping effect; the old handle must not touch it.
    loop.loop(true);
    int now = speaker.playSound(&loop, 1);
    // A second stop through the handle from before the voice was freed. The loop must survive it,
    // as the lookup of its number and the level of 700 below confirm.
    old->stop();
    struct Case {
        int number;
        const char *what;
    } cases[] = {{0, "zero"}, {-5, "negative"}, {finished, "finished"}, {stopped, "stopped"}, {now + 1000, "never used"}};
    for (const Case &c : cases) EXPECT_EQ(speaker.channel(c.number), nullptr) << c.what;
    ASSERT_NE(speaker.channel(now), nullptr);
    EXPECT_TRUE(all_equal(mix_frames(speaker, 300), 700));
}

TEST(SoundMixer, FullVoicesGiveWayOnlyForOneShots) {
    hssSpeaker speaker;  // 16 effect voices until opened otherwise
    hssSound loop, once;
    load(loop, constant_wav(10, 100));
    load(once, constant_wav(1, 1000));
    loop.loop(true);
    std::vector<int> loops;
    // 15 loops and the one-shot below fill all 16 voices, so the next play has to displace
    // something.
    for (int i = 0; i < 15; ++i) loops.push_back(speaker.playSound(&loop, 1));
    int first_once = speaker.playSound(&once, 1);
    mix_frames(speaker, 10);
    int second_once = speaker.playSound(&once, 1);  // takes over the first one-shot
    EXPECT_GT(second_once, 0);
    EXPECT_EQ(speaker.channel(first_once), nullptr);
    for (int n : loops) EXPECT_NE(speaker.channel(n), nullptr);
    // 15 * 10 + 1 = 151: one one-shot on top of the loops. Had the first one kept sounding, the
    // sum would be 152.
    EXPECT_TRUE(all_equal(mix_frames(speaker, 50), 151));

    hssSpeaker full;
    for (int i = 0; i < 16; ++i) ASSERT_GT(full.playSound(&loop, 1), 0);
    // With loops in every voice nothing may be displaced, so the play is refused with 0 and the
    // level stays at 16 * 10 = 160.
    EXPECT_EQ(full.playSound(&once, 1), 0);
    EXPECT_TRUE(all_equal(mix_frames(full, 50), 160));
}

TEST(SoundMixer, LoadingReplacesTheModule) {
    std::vector<uint8_t> a = module_bytes(sndgen::tune_title), b = module_bytes(sndgen::tune_level4);
    hssSpeaker speaker;
    hssMusic music;
    load(music, a);
    music.loop(true);
    speaker.volumeMusics(64);
    speaker.playMusic(&music, 268435456);
    // Moves well into the first module, so that the reload happens during playback and without a
    // stopMusics call.
    mix_frames(speaker, 3000);
    load(music, b);
    speaker.playMusic(&music, 268435456);
    std::vector<short> got = mix_frames(speaker, rate);
    // Exact equality with a fresh render means nothing of the old module's sound or position
    // carries over, and that the volume of 64 survives the reload.
    EXPECT_EQ(got, music_alone(b, 64, rate));
    EXPECT_NE(got, music_alone(a, 64, rate));
}

TEST(SoundMixer, PlayingAgainRestartsTheModule) {
    std::vector<uint8_t> mod = module_bytes(sndgen::tune_level5);
    hssSpeaker speaker;
    hssMusic music;
    load(music, mod);
    speaker.volumeMusics(64);
    speaker.playMusic(&music, 268435456);
    std::vector<short> first = mix_frames(speaker, 5000);
    // Moves the position on to frame 12000; the next play must go back to frame 0 to reproduce the
    // first 5000 frames.
    mix_frames(speaker, 7000);
    speaker.playMusic(&music, 268435456);
    EXPECT_EQ(mix_frames(speaker, 5000), first);
    speaker.stopMusics();
    EXPECT_TRUE(all_equal(mix_frames(speaker, 1000), 0));
}

TEST(SoundMixer, FailedLoadsLeaveTheObjectSilent) {
    std::vector<uint8_t> mod = module_bytes(sndgen::tune_level3);
    std::vector<uint8_t> wav = constant_wav(4000, 200);
    std::vector<uint8_t> junk(3000);
    // A fixed pattern, the same on every run: 11, 48, 85 and so on, modulo 256.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = uint8_t(i * 37 + 11);
    // 30 bytes end inside the 44-byte header of a plain WAV file, before any sample data.
    std::vector<uint8_t> cut_wav(wav.begin(), wav.begin() + 30);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}}, {"junk", junk}, {"cut WAV", cut_wav}, {"the other kind", {}}};
    for (const Case &c : cases) {
        hssSpeaker speaker;
        hssMusic music;
        hssSound sound;
        // Both objects first load good data, so the failed loads below must also clear what was
        // there before.
        load(music, mod);
        load(sound, wav);
        std::vector<uint8_t> for_music = c.bytes, for_sound = c.bytes;
        // This case has empty bytes in the table; here each loader gets the other's valid format
        // instead.
        if (std::string(c.what) == "the other kind") for_music = wav, for_sound = mod;
        EXPECT_EQ(music.load(for_music.empty() ? nullptr : for_music.data(), true, for_music.size()), -1) << c.what;
        EXPECT_EQ(sound.load(for_sound.empty() ? nullptr : for_sound.data(), true, for_sound.size()), -1) << c.what;
        EXPECT_STRNE(hss_error(), "") << c.what;
        EXPECT_FALSE(music.loaded()) << c.what;
        EXPECT_EQ(sound.frames(), 0u) << c.what;
        speaker.volumeMusics(64);
        // The two refusals differ: playMusic returns -1, while playSound returns 0, which is not a
        // valid channel number.
        EXPECT_EQ(speaker.playMusic(&music, 268435456), -1) << c.what;
        EXPECT_EQ(speaker.playSound(&sound, 1), 0) << c.what;
        EXPECT_TRUE(all_equal(mix_frames(speaker, 2000), 0)) << c.what;
    }
}

TEST(SoundMixer, ReloadingAPlayingEffectDropsItsVoices) {
    hssSpeaker speaker;
    hssSound s;
    load(s, constant_wav(900, 100));
    s.loop(true);
    int n = speaker.playSound(&s, 1);
    // One and a half passes of the 100-frame loop, so the voice is in mid-sound when its data is
    // replaced.
    mix_frames(speaker, 150);
    load(s, constant_wav(50, 10));
    EXPECT_EQ(speaker.channel(n), nullptr);
    // Silence rather than 50: the reload ends the old voice and does not start the new data.
    EXPECT_TRUE(all_equal(mix_frames(speaker, 100), 0));
}

TEST(SoundMixer, EffectsFromFilesAndDestroyedWhilePlaying) {
    hssSpeaker speaker;
    ScratchDir dir;
    const std::string path = dir.file("mixer_tone.wav");
    std::vector<uint8_t> bytes = constant_wav(-1234, 300);
    write_file(path, std::string(bytes.begin(), bytes.end()));
    // The file overload of load takes a zero-terminated string of 16-bit units, so each character
    // of the path is widened and a 0 appended.
    std::vector<unsigned short> wide(path.begin(), path.end());
    wide.push_back(0);
    {
        // The sound lives only in this block while the speaker outlives it. It is destroyed with
        // its loop still playing, and the mix after the block must be silent.
        hssSound s;
        ASSERT_EQ(s.load(wide.data()), 0) << hss_error();
        EXPECT_EQ(s.frames(), 300u);
        s.loop(true);
        speaker.playSound(&s, 1);
        EXPECT_TRUE(all_equal(mix_frames(speaker, 400), -1234));
    }
    EXPECT_TRUE(all_equal(mix_frames(speaker, 400), 0));
    // With the file gone, the same path serves as the missing-file case below.
    std::remove(path.c_str());
    hssSound missing;
    EXPECT_EQ(missing.load(wide.data()), -1);
    EXPECT_EQ(missing.frames(), 0u);
}

}  // namespace
