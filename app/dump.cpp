// The program state as name=value lines, for scripted tests.
#include <cstdio>
#include <string>

#include "app/automation.h"
#include "app/frame_timer.h"
#include "app/input.h"
#include "app/settings.h"
#include "app/states.h"
#include "game/level_setup.h"
#include "game/opponents.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"
#include "game/statistics.h"
#include "gfx/video.h"
#include "res/audio.h"

namespace {
void put(FILE *f, const std::string &name, int v) { std::fprintf(f, "%s=%d\n", name.c_str(), v); }
void put(FILE *f, const std::string &name, float v) {
    std::fprintf(f, "%s=%f\n", name.c_str(), static_cast<double>(v));
}
void put(FILE *f, const std::string &name, const std::string &v) {
    std::fprintf(f, "%s=%s\n", name.c_str(), v.c_str());
}

void dump_shell(FILE *f) {
    put(f, "StateName", StateName);
    put(f, "substate", substate);
    put(f, "running", running ? 1 : 0);
    put(f, "fps", fps);
    put(f, "scale", scale);
    put(f, "screen_width", screen_width);
    put(f, "screen_height", screen_height);
    put(f, "rotate_keys", rotate_keys);
    put(f, "landscape", landscape ? 1 : 0);
    put(f, "media_dir", media_dir);
    put(f, "input.press_x", input.press_x);
    put(f, "input.press_y", input.press_y);
    put(f, "input.click_x", input.click_x);
    put(f, "input.click_y", input.click_y);
    put(f, "input.stylus_down", input.stylus_down);
    put(f, "input.last_key_down", input.last_key_down);
    put(f, "input.last_key_up", input.last_key_up);
    put(f, "input.hold_off", input.hold_off);
    put(f, "input.hold_off_frames", input.hold_off_frames);
    put(f, "input.quit", input.quit);
    put(f, "unlocked_levels", unlocked_levels);
    put(f, "save_exists", save_exists() ? 1 : 0);
}

void dump_game(FILE *f) {
    put(f, "level_index", level_index);
    put(f, "score", score);
    put(f, "lives", lives);
    put(f, "rounds_since_bonus", rounds_since_bonus);
    put(f, "level_frames", level_frames);
    put(f, "level_steps", level_steps);
    put(f, "fruits_left", fruits_left);
    put(f, "last_fruit", last_fruit);
    put(f, "fruit_chain", fruit_chain);
    put(f, "exit_countdown", exit_countdown);
    put(f, "phase_count", phase_count);
    put(f, "quit_dialog_open", quit_dialog_open ? 1 : 0);
    put(f, "menu_cursor", menu_cursor);
    put(f, "music_volume", music_volume);
    put(f, "sound_volume", sound_volume);

    put(f, "player.anim_frame", player.anim_frame);
    put(f, "player.anim_div", player.anim_div);
    put(f, "player.tile_x", player.tile_x);
    put(f, "player.tile_y", player.tile_y);
    put(f, "player.offset_x", player.offset_x);
    put(f, "player.offset_y", player.offset_y);
    put(f, "player.blink", player.blink);
    put(f, "player.move_dir", player.move_dir);
    put(f, "player.anim_dir", player.anim_dir);

    for (int i = 0; i < 14; i++) {
        const std::string p = "opponent." + std::to_string(i) + ".";
        const Opponent &o = opponents[i];
        put(f, p + "tile_x", o.tile_x);
        put(f, p + "tile_y", o.tile_y);
        put(f, p + "offset_x", o.offset_x);
        put(f, p + "offset_y", o.offset_y);
        put(f, p + "dir", o.dir);
        put(f, p + "anim_frame", o.anim_frame);
        put(f, p + "kind", opponent_kind(i));
    }
    for (int k = 0; k < 10; k++) {
        put(f, "kind_speed." + std::to_string(k), kind_speed[k]);
        put(f, "kind_chase." + std::to_string(k), kind_chase[k]);
    }
    for (int x = 0; x < 18; x++)
        for (int y = 0; y < 18; y++)
            put(f, "tile." + std::to_string(x) + "." + std::to_string(y), play_map.tile[x][y]);
}

// The desktop's window state.
void dump_desktop(FILE *f) {
    put(f, "video_fullscreen", video_fullscreen ? 1 : 0);
    put(f, "screen_fullscreen", screen_is_fullscreen() ? 1 : 0);
    put(f, "input_focus", input_focus ? 1 : 0);
    put(f, "window_active", window_active ? 1 : 0);
    put(f, "play_frozen", play_frozen() ? 1 : 0);
}
}  // namespace

void write_dump(const char *path) {
    FILE *f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "dump: cannot write %s\n", path);
        return;
    }
    dump_shell(f);
    dump_game(f);
    dump_desktop(f);
    std::fclose(f);
}
