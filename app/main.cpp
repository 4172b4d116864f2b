// Entry point: options, start-up, the start screens, the main loop, shutdown.
// The exit status is 0 after a game ended as the player chose, 1 when the
// game could not go on (no video mode, an index or the level file missing
// or damaged, the display lost) and 2 after a usage or script error.
#include "app/automation.h"
#include "app/event_pump.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/loop.h"
#include "app/preferences.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/save.h"
#include "gfx/video.h"
#include "platform/exe_path.h"
#include "res/audio.h"

int main(int argc, char **argv) {
    int code = parse_options(argc, argv);
    if (code >= 0) return code;
    if (!options.script.empty() && !script_load(options.script)) return 2;
    fast_frames = options.fast;
    video_fullscreen = options.fullscreen;

    if (!startup(executable_path(argc > 0 ? argv[0] : ""))) {
        shutdown();
        return 1;
    }
    input_reset();
    event_pump_reset();
    if (!run_start_screens()) {
        shutdown();
        return 1;
    }
    enter_menu();
    main_loop();
    shutdown();
    return display_lost() ? 1 : 0;
}
