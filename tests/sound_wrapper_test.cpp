// Music and Sound over the sound layer: where they load from, the volumes
// they pass on, and stopping looping effects. The global speaker is never
// opened here; the tests mix its output by hand.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "res/audio.h"
#include "res/pack.h"
#include "tests/support/damage.h"
#include "tests/support/files.h"
#include "tests/support/sound_samples.h"
#include "tools/sndgen/sndgen.h"

namespace {

void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    write_file(path, std::string(bytes.begin(), bytes.end()));
}

// The speaker, the music, the effects and the pack index are globals shared by the tests, so each
// test starts by putting them back to silent and empty.
class SoundWrapper : public testing::Test {
protected:
    void SetUp() override {
        msx.count = 0;  // loose files unless a test reads the pack
        StopMusic();
        // Emptying each effect brings its frame count back to zero, so a length seen later can
        // only come from a load made by the test itself.
        for (Sound &s : sounds) s.load(nullptr, true, 0);
    }
    ScratchDir scratch;
    // Declared after scratch because members are initialized in declaration order. The path ends
    // in a slash, so file names are appended directly.
    const std::string dir = scratch.path();
};

// The effect is loaded once and the options change between plays, so the volume has to be taken at
// Play, not at Load. A setting of 128 is halved to 64, which gives the sample its full level of
// 6000; 32 becomes 16, a quarter of that, so 1500; 1 becomes 0 by integer division and is silent.
TEST_F(SoundWrapper, EffectVolumeIsHalvedAtEveryPlay) {
    write_bytes(dir + "beep.wav", constant_wav(6000, 300));
    sounds[snd_eat].Load(dir.c_str(), "beep.wav");
    struct Case {
        int music, sound;
        short level;
    } cases[] = {{96, 128, 6000}, {96, 64, 3000}, {0, 0, 0}, {0, 1, 0}, {96, 32, 1500}};
    for (const Case &c : cases) {
        SetSoundOptions(c.music, c.sound);
        EXPECT_EQ(music_volume, c.music);
        EXPECT_EQ(sound_volume, c.sound);
        sounds[snd_eat].Play(1, false);
        // Started even at volume 0: the prompt's "No" keeps every call.
        EXPECT_GT(sounds[snd_eat].channel, 0) << c.sound;
        // Mixing 300 frames uses up the whole effect. With fewer, its rest would be added to the
        // level of the next case.
        EXPECT_TRUE(all_equal(mix_frames(speaker, 300), c.level)) << "sound volume " << c.sound;
    }
}

TEST_F(SoundWrapper, MissingOrForeignFilesAreSilentAndNamed) {
    write_bytes(dir + "beep.wav", constant_wav(6000, 300));
    write_bytes(dir + "notes.mod", constant_wav(6000, 300));  // a WAV where a module belongs
    // A good effect goes in first, so the failed load that follows has to drop it. If the old
    // frames stayed, the Play below would be heard.
    sounds[snd_dead].Load(dir.c_str(), "beep.wav");

    // One capture spans both loads, so the text has to hold both paths.
    testing::internal::CaptureStderr();
    sounds[snd_dead].Load(dir.c_str(), "nothing.wav");
    music.Load(dir.c_str(), "notes.mod");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(dir + "nothing.wav"), std::string::npos) << err;
    EXPECT_NE(err.find(dir + "notes.mod"), std::string::npos) << err;

    // Both volumes are well above zero, so the silence below can only come from the failed loads.
    SetSoundOptions(96, 128);
    sounds[snd_dead].Play(2, false);
    music.Play();
    // Channel 0 means that no voice was started.
    EXPECT_EQ(sounds[snd_dead].channel, 0);
    EXPECT_FALSE(music.loaded());
    EXPECT_TRUE(all_equal(mix_frames(speaker, 500), 0));
}

TEST_F(SoundWrapper, OverlongPathIsRefusedNotOverrun) {
    // The name is too long even before the folder is put in front of it. The message still has to
    // carry all 300 characters, not a shortened copy.
    std::string name(300, 'x');
    testing::internal::CaptureStderr();
    sounds[snd_eat].Load(dir.c_str(), name.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(name), std::string::npos);
    EXPECT_EQ(sounds[snd_eat].frames(), 0u);
}

// A folder name is a plain string of bytes to the file system, so the loader must pass it on
// unchanged, whether or not it is valid UTF-8.
TEST_F(SoundWrapper, LooseFilesOpenWhateverBytesTheirFolderNameHolds) {
    struct Case {
        const char *what;
        // A hex escape takes in every hex digit that follows it, so the letter after one must not
        // be a to f; z ends it.
        const char *folder;
    } cases[] = {
        {"UTF-8 accent", "caf\xC3\xA9"},
        {"UTF-8 outside the 16-bit range", "clef\xF0\x9D\x84\x9E"},
        {"Latin-1 accent", "caf\xE9"},
        {"stray continuation byte", "a\x80z"},
        {"overlong encoding of zero", "a\xC0\x80z"},
        {"encoded surrogate", "a\xED\xB2\x80z"},
        {"sequence cut short", "a\xE2\x82z"},
    };
    for (const Case &c : cases) {
        const std::string folder = dir + c.folder + "/";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << c.what;
        write_bytes(folder + "beep.wav", constant_wav(6000, 300));
        // Emptied before each folder, so the 300 frames cannot be those of the folder before.
        sounds[snd_eat].load(nullptr, true, 0);
        testing::internal::CaptureStderr();
        sounds[snd_eat].Load(folder.c_str(), "beep.wav");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sounds[snd_eat].frames(), 300u) << c.what << ": " << err;
        // The load must be quiet as well as successful: a warning about the name also fails the
        // case.
        EXPECT_EQ(err, "") << c.what;
    }
}

TEST_F(SoundWrapper, PackEntriesThatCannotBeReadAreNamedByTheLoader) {
    write_bytes(dir + "beep.wav", constant_wav(6000, 300));
    // Each index line gives a name, an offset and a size. In the second case fruit.mod would run
    // from byte 5 to 1005 of a 20-byte data file, while the 10 bytes of eat.wav are there but are
    // all 7, which is no WAV, so both loads fail. The first index does not list fruit.mod at all,
    // and the message must still use the name asked for.
    struct Case {
        const char *what;
        std::string def;
    } cases[] = {
        {"the data file is missing", "eat.wav 0 10\nend 0 0\n"},
        {"the entry lies beyond the data file", "eat.wav 0 10\nfruit.mod 5 1000\nend 0 0\n"},
        {"the entry has a negative size", "eat.wav 0 -4\nfruit.mod 0 -4\nend 0 0\n"},
    };
    for (const Case &c : cases) {
        write_file(dir + "t.def", c.def);
        // Wrapping one side in std::string compares the text; two plain char pointers would
        // compare addresses.
        const bool with_data = c.what != std::string("the data file is missing");
        std::remove((dir + "t.pak").c_str());
        if (with_data) write_bytes(dir + "t.pak", std::vector<uint8_t>(20, 7));
        // With the index emptied, the next Load takes beep.wav from the folder. This has to come
        // before ReadPackIndex fills the index again.
        msx.count = 0;
        sounds[snd_eat].Load(dir.c_str(), "beep.wav");  // something to replace
        ASSERT_EQ(sounds[snd_eat].frames(), 300u);
        ReadPackIndex(msx, dir.c_str(), "t.pak", "t.def");
        // The index is filled even when its data file is missing, so the failures below happen at
        // the load and not through a return to loose files.
        ASSERT_GT(msx.count, 0);
        testing::internal::CaptureStderr();
        sounds[snd_eat].Load(dir.c_str(), "eat.wav");
        music.Load(dir.c_str(), "fruit.mod");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sounds[snd_eat].frames(), 0u) << c.what;
        EXPECT_FALSE(music.loaded()) << c.what;
        EXPECT_NE(err.find("Couldn't load eat.wav: "), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find("Couldn't load fruit.mod: "), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(dir + "t.pak"), std::string::npos) << c.what << ": " << err;
    }
    msx.count = 0;
}

// Each Play of a loop adds a voice, but the wrapper remembers only the channel of the last one.
// The constant sample makes voices countable: two give 400 + 400 = 800, one gives 400.
TEST_F(SoundWrapper, StopEndsOnlyTheLatestVoiceOfALoop) {
    write_bytes(dir + "loop.wav", constant_wav(400, 128));
    Sound &s = sounds[snd_statistic];
    s.Load(dir.c_str(), "loop.wav");
    s.Stop();  // never played: channel 0 names nothing
    SetSoundOptions(96, 128);
    s.Play(1, true);
    // Kept because the next Play overwrites s.channel, and this number is then the only way back
    // to the first voice.
    int first = s.channel;
    s.Play(1, true);
    EXPECT_NE(s.channel, first);
    // The sample has 128 frames, so 1000 frames stay level only if both voices wrap around without
    // a gap.
    EXPECT_TRUE(all_equal(mix_frames(speaker, 1000), 800));
    s.Stop();
    EXPECT_TRUE(all_equal(mix_frames(speaker, 1000), 400));
    s.Stop();  // the second voice is gone; the first keeps looping
    EXPECT_TRUE(all_equal(mix_frames(speaker, 1000), 400));
    // The wrapper can no longer reach this voice, so it is ended through the speaker by the saved
    // number.
    hssChannel *left = speaker.channel(first);
    ASSERT_NE(left, nullptr);
    left->stop();
    EXPECT_TRUE(all_equal(mix_frames(speaker, 100), 0));
}

// The expected sound comes from a second speaker that plays the same generated song at a volume
// set by hand, so the two outputs can be compared sample by sample.
TEST_F(SoundWrapper, MusicFromThePackPlaysAtHalfTheChosenVolume) {
    ReadPackIndex(msx, ORCHARDIA_MEDIA, "msx.pak", "msx.def");
    ASSERT_GT(msx.count, 0);
    sounds[snd_eat].Load(ORCHARDIA_MEDIA, "eat.wav");
    EXPECT_EQ(sounds[snd_eat].frames(), sndgen::effect_eat().size());

    SetSoundOptions(96, 128);
    music.Load(ORCHARDIA_MEDIA, "fruit.mod");
    ASSERT_TRUE(music.loaded());
    music.Play();
    std::vector<short> got = mix_frames(speaker, 22050);

    std::vector<uint8_t> bytes = sndgen::write_mod(sndgen::build_song(sndgen::tune_level1()));
    hssSpeaker other;
    hssMusic same;
    ASSERT_EQ(same.load(bytes.data(), true, bytes.size()), 0);
    // Half of the 96 given to SetSoundOptions above.
    other.volumeMusics(48);
    other.playMusic(&same, 0);
    EXPECT_EQ(got, mix_frames(other, 22050));

    // Loading another module and playing it starts that one from its beginning.
    StopMusic();
    EXPECT_TRUE(all_equal(mix_frames(speaker, 100), 0));
    music.Load(ORCHARDIA_MEDIA, "fruits5.mod");
    music.Play();
    bytes = sndgen::write_mod(sndgen::build_song(sndgen::tune_level4()));
    ASSERT_EQ(same.load(bytes.data(), true, bytes.size()), 0);
    other.playMusic(&same, 0);
    // Equal output from the first frame on shows that the new module did not take over the old
    // one's position.
    EXPECT_EQ(mix_frames(speaker, 8000), mix_frames(other, 8000));
}

TEST_F(SoundWrapper, NameMissingFromThePackFallsToTheLastEntry) {
    ReadPackIndex(msx, ORCHARDIA_MEDIA, "msx.pak", "msx.def");
    // The last entry is a module, so an effect loaded by an unknown name fails
    // and says which name it was.
    testing::internal::CaptureStderr();
    sounds[snd_eat].Load(ORCHARDIA_MEDIA, "absent.wav");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("absent.wav"), std::string::npos) << err;
    EXPECT_EQ(sounds[snd_eat].frames(), 0u);
    // The same fallback hands an unknown module name a real module, so this load succeeds.
    music.Load(ORCHARDIA_MEDIA, "absent.mod");
    EXPECT_TRUE(music.loaded());
}

// Builds a WAV file from header fields that need not make sense together. A data_length of 0
// stands for the true length; another value is written as given, while the RIFF length still
// matches the bytes present.
std::string wav_file(int format, int channels, uint32_t rate, int bits, uint32_t frames, uint32_t data_length = 0) {
    // Writes the low n bytes of v, lowest first: le(300, 2) gives 0x2C, 0x01.
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // Integer division can give 0, as for 4 bits in one channel or for no channels. The loop below
    // then writes one byte per frame, so the file still has data.
    int block = channels * bits / 8;
    std::string data;
    for (uint32_t i = 0; i < frames * static_cast<uint32_t>(block > 0 ? block : 1); i++)
        data += static_cast<char>(i * 7);
    // The byte rate is unsigned and wraps: 4000000000 * 2 is stored as 3705032704.
    std::string fmt = le(format, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) + le(bits, 2);
    std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(data_length ? data_length : data.size(), 4) + data;
    return "RIFF" + le(body.size(), 4) + body;
}

class SoundInput : public ::testing::Test {
protected:
    void SetUp() override { msx.count = 0; }  // loose files from the folder
    ScratchDir dir;
};

TEST_F(SoundInput, EffectsThatSdlCannotTakeSafelyAreRefusedByName) {
    const std::string good = wav_file(1, 1, 22050, 16, 300);
    // With no word position the list still begins with missing, empty, oversized and binary junk,
    // and the erase and the index 2 below rely on that order.
    std::vector<DamagedFile> cases = damage(good, 0, std::string::npos);
    cases.erase(cases.begin() + 4, cases.end());  // text damage means nothing in a binary file
    cases[2].bytes = good + junk(4 << 20, 4);       // oversized: junk after the data chunk
    // The good file has 44 header bytes and 600 data bytes, so this cuts it at each length from 0
    // to 643.
    for (size_t n = 0; n < good.size(); n++) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    const struct {
        const char *what;
        std::string bytes;
    } formats[] = {
        {"rate 0", wav_file(1, 1, 0, 16, 300)},
        {"rate 1", wav_file(1, 1, 1, 16, 300)},
        {"rate 4000000000", wav_file(1, 1, 4000000000u, 16, 300)},
        {"no channels", wav_file(1, 0, 22050, 16, 300)},
        {"64 channels", wav_file(1, 64, 22050, 16, 300)},
        {"12 bits", wav_file(1, 1, 22050, 12, 300)},
        {"ADPCM", wav_file(2, 1, 22050, 4, 300)},
        {"data chunk longer than the file", wav_file(1, 1, 22050, 16, 300, 0xFFFFFFF0u)},
        {"WAVE in place of the length", "RIFFWAVE" + good.substr(8)},
    };
    for (const auto &f : formats) cases.push_back({f.what, true, f.bytes});

    for (const DamagedFile &c : cases) {
        write_or_remove(dir, "fx.wav", c);
        Sound &effect = sounds[3];
        ReaderOutcome o = run_reader([&] {
            // The effect is not emptied between cases, so a refused file must also clear what the
            // oversized case loaded.
            effect.Load(dir.path().c_str(), "fx.wav");
            return effect.frames() > 0;
        });
        // Junk after the data chunk does no harm, so this case alone loads. Finding the word at
        // position 0 is a prefix test, and the replaced bytes kept their old label.
        bool should_load = c.what.rfind("oversized", 0) == 0;
        EXPECT_EQ(o.accepted, should_load) << c.what << ": " << o.message;
        if (!o.accepted) {
            EXPECT_NE(o.message.find(dir.file("fx.wav")), std::string::npos) << c.what << ": " << o.message;
        }
        // There are over 600 cases, so the first failure ends the run instead of being repeated.
        if (::testing::Test::HasFailure()) break;
    }
    // The good file itself still loads, in every shape the game uses.
    for (const std::string &ok : {good, wav_file(1, 2, 44100, 8, 50), wav_file(1, 1, 11025, 16, 50)}) {
        dir.write("fx.wav", ok);
        sounds[3].Load(dir.path().c_str(), "fx.wav");
        EXPECT_GT(sounds[3].frames(), 0u);
    }
}

TEST_F(SoundInput, ModulesLoadOrLeaveTheMusicSilentWithTheirName) {
    // A pack of its own leaves the global index empty, so music.Load below reads m.mod from the
    // folder.
    auto built = std::make_unique<ResourcePack>();
    ReadPackIndex(*built, ORCHARDIA_MEDIA, "msx.pak", "msx.def");
    int size = 0;
    unsigned char *bytes = ReadEntry(*built, "fruits6.mod", &size);
    ASSERT_NE(bytes, nullptr);
    const std::string good(reinterpret_cast<char *>(bytes), size);
    // ReadEntry hands over a buffer that the caller frees; the string above already holds a copy.
    std::free(bytes);
    ASSERT_GT(good.size(), 2000u);
    std::vector<DamagedFile> cases = damage(good, 0, std::string::npos);
    cases.erase(cases.begin() + 4, cases.end());
    // Cuts lie close together in the first 1200 bytes and far apart in the rest, which keeps the
    // number of loads small.
    for (size_t n = 0; n < 1200; n += 7) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (size_t n = 1200; n < good.size(); n += 911) cases.push_back({"cut at " + std::to_string(n), true, good.substr(0, n)});
    for (const DamagedFile &c : cases) {
        write_or_remove(dir, "m.mod", c);
        ReaderOutcome o = run_reader([&] {
            music.Load(dir.path().c_str(), "m.mod");
            return music.loaded();
        });
        // Only these three must be refused. A cut or oversized module may load or not, but a
        // refusal has to name the file.
        if (c.what == "missing" || c.what == "empty" || c.what == "binary junk") {
            EXPECT_FALSE(o.accepted) << c.what;
        }
        if (!o.accepted) {
            EXPECT_NE(o.message.find(dir.file("m.mod")), std::string::npos) << c.what << ": " << o.message;
        }
        std::vector<short> out(2 * 512);
        speaker.playMusic(&music, 268435456);
        speaker.mix(out.data(), 512);  // a loaded or a silent module both mix
        // Stopped here so that the next case does not load over a module the speaker is still
        // playing.
        speaker.stopMusics();
    }
}

}  // namespace
