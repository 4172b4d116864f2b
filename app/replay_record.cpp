/*
 * Collects input events in a one-pass buffer until a log begins, then in the log itself, stamped
 * with a counter that each new pass advances.
 */
#include "app/replay_record.h"

namespace {
std::vector<ReplayEvent> this_pass;  // the pass running now, before a log begins
std::vector<ReplayEvent> log;
bool running = false;
bool muted = false;
bool had_input = false;
uint64_t frame = 0;
}  // namespace

void note_replay_event(ReplayOp op, int a, int b) {
    // Set before the mute check, so replay_pass_had_input still answers while notes are muted.
    had_input = true;
    if (muted) return;
    ReplayEvent e;
    e.frame = running ? frame : 0;
    e.op = op;
    e.a = a;
    e.b = b;
    (running ? log : this_pass).push_back(e);
}

void note_replay_pass() {
    this_pass.clear();
    had_input = false;
    if (running) frame++;
}

void begin_replay_log() {
    // These events were stamped 0 when noted, so they need no renumbering.
    log = this_pass;
    this_pass.clear();
    frame = 0;
    running = true;
}

std::vector<ReplayEvent> end_replay_log() {
    running = false;
    std::vector<ReplayEvent> out;
    out.swap(log);
    return out;
}

bool replay_log_running() { return running; }

bool replay_pass_had_input() { return had_input; }

uint64_t replay_log_frame() { return frame; }

void mute_replay_notes(bool m) { muted = m; }
