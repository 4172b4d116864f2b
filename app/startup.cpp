#include "app/startup.h"

#include <SDL.h>

#include <cstdlib>

#include "app/automation.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/save.h"
#include "gfx/video.h"

void startup(const std::string &executable_path) {
    derive_paths(executable_path);
    read_settings();
    video_open("Orchardia", screen_width, screen_height);
    std::srand(options.has_seed ? options.seed : SDL_GetTicks());
    set_period(1000 / fps);
    start();
    running = true;
}

void main_pass() {
    input_poll();
    if (input.quit == 1 && running) {
        save_on_quit();  // closing the window keeps a level in play
        running = false;
    }
    // While the window is in the background the level stands still where it
    // is: no handler runs, so nothing moves and no frame of play is counted.
    // The picture stays on the display.
    if (!play_frozen()) dispatch_states();
    wait_frame();
    fps = rate();
}

void main_loop() {
    while (running) main_pass();
}

void shutdown() {
    SDL_FreeSurface(screen);
    screen = nullptr;
    free_screens();
    SDL_Quit();
}
