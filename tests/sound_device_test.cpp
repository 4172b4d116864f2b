// The speaker on a real SDL audio driver. The dummy driver runs in real
// time, so this stays one short check, plus the failure to open.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>

#include "platform/hss.h"
#include "tools/sndgen/sndgen.h"

namespace {

TEST(SoundDevice, UnknownDriverLeavesASilentSpeakerThatTakesEveryCall) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    hssSpeaker speaker;
    EXPECT_EQ(speaker.open(22050, 16, true, 1, 16), -1);
    EXPECT_FALSE(speaker.is_open());
    std::vector<uint8_t> wav = sndgen::write_wav(sndgen::effect_eat(), sndgen::wav_rate);
    std::vector<uint8_t> mod = sndgen::write_mod(sndgen::build_song(sndgen::tune_title()));
    hssSound sound;
    hssMusic music;
    EXPECT_EQ(sound.load(wav.data(), true, wav.size()), 0);
    EXPECT_EQ(music.load(mod.data(), true, mod.size()), 0);
    speaker.volumeMusics(48);
    speaker.volumeSounds(64);
    speaker.playMusic(&music, 268435456);
    int n = speaker.playSound(&sound, 1);
    EXPECT_GT(n, 0);
    hssChannel *c = speaker.channel(n);
    ASSERT_NE(c, nullptr);
    c->stop();
    EXPECT_EQ(speaker.channel(n), nullptr);
    speaker.stopMusics();
}

TEST(SoundDevice, DummyDriverPlaysMusicAndEffects) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    {
        hssSpeaker speaker;
        ASSERT_EQ(speaker.open(22050, 16, true, 1, 16), 0) << SDL_GetError();
        EXPECT_TRUE(speaker.is_open());
        std::vector<uint8_t> wav = sndgen::write_wav(sndgen::effect_eat(), sndgen::wav_rate);
        std::vector<uint8_t> mod = sndgen::write_mod(sndgen::build_song(sndgen::tune_title()));
        hssSound eat;
        hssMusic music;
        ASSERT_EQ(eat.load(wav.data(), true, wav.size()), 0);
        ASSERT_EQ(music.load(mod.data(), true, mod.size()), 0);
        music.loop(true);
        speaker.playMusic(&music, 268435456);
        int n = speaker.playSound(&eat, 1);
        ASSERT_NE(speaker.channel(n), nullptr);
        // The device's thread mixes: the short effect runs out on its own.
        Uint32 start = SDL_GetTicks();
        while (speaker.channel(n) && SDL_GetTicks() - start < 3000) SDL_Delay(20);
        EXPECT_EQ(speaker.channel(n), nullptr) << "the device never consumed the effect";
        // Reloading while the device plays it is safe.
        ASSERT_EQ(music.load(mod.data(), true, mod.size()), 0);
        speaker.playMusic(&music, 268435456);
        SDL_Delay(100);
    }
    SDL_Quit();
}

}  // namespace
