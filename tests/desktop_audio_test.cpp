// The audio device's buffer: short enough that an effect is heard at once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/hss.h"
#include "platform/hss_internal.h"

namespace {

TEST(DesktopAudio, DeviceBufferIsAtMost1024Samples) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(0), 0);
    EXPECT_EQ(hss_buffer_samples(), 0u) << "no device yet";
    {
        hssSpeaker speaker;
        ASSERT_EQ(speaker.open(22050, 16, true, 1, 16), 0) << SDL_GetError();
        EXPECT_GT(hss_buffer_samples(), 0u);
        EXPECT_LE(hss_buffer_samples(), 1024u);
    }
    EXPECT_EQ(hss_buffer_samples(), 0u) << "closed with the speaker";
    SDL_Quit();
}

}  // namespace
