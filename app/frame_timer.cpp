#include "app/frame_timer.h"

#include <SDL.h>

FrameTimer frame_timer;
bool fast_frames = false;

namespace {
uint32_t sdl_ticks() { return SDL_GetTicks(); }
void sdl_sleep(uint32_t ms) { SDL_Delay(ms); }
uint32_t (*ticks_now)() = sdl_ticks;
void (*sleep_for)(uint32_t) = sdl_sleep;
}  // namespace

void set_timer_hooks(uint32_t (*ticks)(), void (*sleep)(uint32_t)) {
    ticks_now = ticks ? ticks : sdl_ticks;
    sleep_for = sleep ? sleep : sdl_sleep;
}

void set_period(unsigned ms) {
    frame_timer.period = ms;
    frame_timer.rate = static_cast<int32_t>(1000.0f / static_cast<float>(ms));
}

void start() { frame_timer.deadline = ticks_now() + frame_timer.period; }

void wait_frame() {
    uint32_t now = ticks_now();
    if (frame_timer.deadline > now) {
        uint32_t wait = frame_timer.deadline - now;
        if (wait > frame_timer.period) {
            // The deadline is too far ahead (an early wake-up or a wrapped
            // counter): sleep one period and restart the cadence from now.
            wait = frame_timer.period;
            frame_timer.deadline = now + frame_timer.period;
        } else {
            frame_timer.deadline += frame_timer.period;
        }
        if (!fast_frames) sleep_for(wait);
    } else {
        // Late or exactly on time: no sleep, and no shorter frames later.
        frame_timer.deadline = now + frame_timer.period;
    }
}

int rate() { return frame_timer.rate; }
