// The recorder's log: the game's input as it enters the input record, pass by
// pass. The input record notes each event here; the session (app/replay.cpp)
// says when a game's log begins and ends.
#pragma once
#include <cstdint>
#include <vector>

enum class ReplayOp {
    key_down,     // a: the game's key code
    key_up,
    stylus_down,  // a, b: the picture position
    stylus_up,
    frozen,       // play stands still from this pass on (the window in the background)
    thawed,       // and goes on
    scale,        // a: the scale the game changed to in this pass
};

struct ReplayEvent {
    uint64_t frame = 0;  // the pass it came in, 0 being the pass the game began in
    ReplayOp op = ReplayOp::key_down;
    int a = 0, b = 0;
};

// An event of input taken in the pass running now.
void note_replay_event(ReplayOp op, int a, int b);
// A new pass begins: the events noted so far belong to the one before.
void note_replay_pass();
// The log begins with the events of the pass running now, as its frame 0.
void begin_replay_log();
// Ends the log and hands it over; nothing is noted until the next begin.
std::vector<ReplayEvent> end_replay_log();
bool replay_log_running();
// The frame of the pass running now within the log.
uint64_t replay_log_frame();
// Whether an event of input came in the pass running now.
bool replay_pass_had_input();
// While set (a replay plays), events are not noted at all.
void mute_replay_notes(bool muted);
