// The fixed-rate frame timer. All comparisons are unsigned 32-bit so that
// the millisecond counter may wrap.
#pragma once
#include <cstdint>

struct FrameTimer {
    uint32_t period;    // frame length in ms
    uint32_t deadline;  // tick count at which the current frame ends
    int32_t rate;       // frames per second derived from period
};
extern FrameTimer frame_timer;

void set_period(unsigned ms);
void start();
void wait_frame();
int rate();

// Automation and tests: with fast_frames set, wait_frame keeps its
// arithmetic but never sleeps. The tick source and the sleep can be replaced.
extern bool fast_frames;
void set_timer_hooks(uint32_t (*ticks)(), void (*sleep)(uint32_t ms));
