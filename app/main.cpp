// Entry point of the desktop: options, the start sequence (app/startup.h) in
// one go, the main loop, shutdown; or a replay played or checked.
// The exit status is 0 after a game ended as the player chose, 1 when the
// game could not go on (no video mode, an index or the level file missing
// or damaged, the display lost) and 2 after a usage or script error.
#include <string>

#include "app/automation.h"
#include "app/event_pump.h"
#include "app/loop.h"
#include "app/replay.h"
#include "app/startup.h"
#include "platform/exe_path.h"

int main(int argc, char **argv) {
    const int code = take_options(argc, argv);
    if (code >= 0) return code;
    const std::string exe = executable_path(argc > 0 ? argv[0] : "");
    if (!options.verify_replay.empty()) return run_replay_command(exe, options.verify_replay, true);
    if (!options.replay.empty()) return run_replay_command(exe, options.replay, false);
    const bool started = start_game(exe);
    if (started) main_loop();
    shutdown();
    if (!started) return 1;
    return display_lost() ? 1 : 0;
}
