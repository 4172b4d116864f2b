// Entry point: options, start-up, the asset loader, the main loop, shutdown.
#include "app/automation.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/startup.h"
#include "app/states.h"
#include "game/save.h"
#include "gfx/video.h"
#include "platform/exe_path.h"
#include "res/assets.h"

int main(int argc, char **argv) {
    int code = parse_options(argc, argv);
    if (code >= 0) return code;
    if (!options.script.empty() && !script_load(options.script)) return 2;
    fast_frames = options.fast;
    video_fullscreen = options.fullscreen;

    startup(executable_path(argc > 0 ? argv[0] : ""));
    input_reset();
    load_assets();

    unlocked_levels = 0;
    if (input.quit == 1) {
        running = false;  // the window was closed during the start screens
    } else if (save_exists()) {
        load_game();
    }
    StateName = "init_intro";
    main_loop();
    shutdown();
    return 0;
}
