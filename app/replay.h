// Replays in the running game: every game from "New game" or "Continue" to
// its end is recorded (app/replay_record.h, app/replay_file.h); a replay is
// played back in the window (--replay, the high scores' entries, the title
// screen's demo) or headless to check its score (--verify-replay).
#pragma once
#include <string>

union SDL_Event;

enum class ReplayUse {
    window,  // --replay FILE: the program ends with it
    watch,   // an entry of the high scores: back to the table
    demo,    // the title screen's demo: back to the main menu
    verify,  // --verify-replay FILE: headless, as fast as the machine goes
    opened,  // a file opened on the web page: played as --replay plays it, then back to the main menu
};

// The main loop's hooks: before the pass's poll, and after its handlers ran
// (`frozen`: play stood still in it).
void replay_pass_begin();
void replay_pass_end(bool frozen);
// The event pump's: true while a replay plays; the pass's recorded input,
// fed once the pass's own event is taken; and that event, which only steers
// the playback (Escape or "X" leaves, P pauses, F or a long tap plays fast).
bool replay_active();
void feed_replay_pass();
void replay_control(const SDL_Event &event);
// The main loop runs no pass while a replay is paused: true when this frame
// was taken by the pause.
bool replay_paused_frame();

// Starts playing the file. False, with *error saying why, when it cannot be
// played; the game is then as it was.
bool start_replay(const std::string &path, ReplayUse use, std::string *error);
// How the last playback ended.
struct ReplayResult {
    int score = 0;
    int level = 1;
    bool as_recorded = false;  // ended in the frame and the way the file says
    bool left = false;         // left by the player before the end
};
ReplayResult last_replay_result();
// --replay FILE and --verify-replay FILE: the whole program; its exit status.
int run_replay_command(const std::string &executable, const std::string &path, bool verify);
