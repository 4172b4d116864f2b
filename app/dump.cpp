// The program state as name=value lines, for scripted tests.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/automation.h"
#include "app/frame_timer.h"
#include "app/gamepad.h"
#include "app/input.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/sound_keys.h"
#include "app/states.h"
#include "game/high_scores.h"
#include "game/player.h"
#include "game/round.h"
#include "game/save.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "res/audio.h"
#include "screens/high_scores.h"
#include "screens/options.h"

namespace {
void put(FILE *f, const std::string &name, int v) { std::fprintf(f, "%s=%d\n", name.c_str(), v); }
// The text goes out as it stands, with no quoting or escaping, so a value has to be free of line
// breaks for each name to keep to one line. An empty value still gives its line, ending at the
// equals sign.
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

// Takes name and text from the entry itself, so the loops in dump_game need no list of names: an
// entry added to game_globals() or level_values() turns up in the dump unasked.
void put(FILE *f, const StateValue &v) { put(f, v.name, value_text(v)); }

// The game state as game/save.cpp lists it, with the menus' cursor and the
// volumes among it.
void dump_game(FILE *f) {
    for (const StateValue &v : game_globals()) put(f, v);
    put(f, "menu_cursor", menu_cursor);
    put(f, "music_volume", music_volume);
    put(f, "sound_volume", sound_volume);
    for (const StateValue &v : level_values()) put(f, v);
    // Whether each effect's voice still plays (a looping one until it is stopped).
    for (int i = 0; i < 8; i++)
        put(f, "sound." + std::to_string(i) + ".playing", speaker.channel(sounds[i].channel) ? 1 : 0);
}

// The desktop's window state.
void dump_desktop(FILE *f) {
    put(f, "video_fullscreen", video_fullscreen ? 1 : 0);
    put(f, "screen_fullscreen", screen_is_fullscreen() ? 1 : 0);
    // Both flags follow SDL's active events, but a key or mouse press that reaches the event pump
    // also sets them, so they can read 1 with no focus event before.
    put(f, "input_focus", input_focus ? 1 : 0);
    put(f, "window_active", window_active ? 1 : 0);
    put(f, "play_frozen", play_frozen() ? 1 : 0);
    // Where the picture is shown: the display's size, the picture's corner and zoom.
    SDL_Surface *display = SDL_GetVideoSurface();
    // Fetched once, so the corner, zoom and shown size below all describe the same placement.
    const Placement at = picture_placement();
    // SDL gives a null surface while no video mode is set; the size is then written as 0 by 0.
    put(f, "display_width", display ? display->w : 0);
    put(f, "display_height", display ? display->h : 0);
    put(f, "picture_x", at.x);
    put(f, "picture_y", at.y);
    put(f, "picture_zoom", at.zoom);
    put(f, "picture_shown_width", at.w);  // below the picture's size where it is shrunk to fit
    put(f, "picture_shown_height", at.h);
    // script_before_poll counts the poll before it runs its lines: a script of "wait 5" and then a
    // dump writes polls=6.
    put(f, "polls", static_cast<int>(input_polls()));
}

// The desktop's comforts: pause, the sound control, preferences, high scores.
void dump_comforts(FILE *f) {
    put(f, "play_paused", play_paused ? 1 : 0);
    put(f, "music_paused", speaker.musicsPaused() ? 1 : 0);
    put(f, "sound_level", sound_level);
    put(f, "sound_muted", sound_muted ? 1 : 0);
    // Once the frame count has run out the value is empty, even if the old text is still in the
    // variable.
    put(f, "sound_notice", sound_notice_frames > 0 ? sound_notice : std::string());
    put(f, "preferences.volume", preferences.volume);
    put(f, "preferences.mute", preferences.mute ? 1 : 0);
    put(f, "preferences.scale", preferences.scale);
    put(f, "music_level", music_level);
    put(f, "effects_level", effects_level);
    put(f, "preferences.effects_volume", preferences.effects_volume);
    put(f, "preferences.fullscreen", preferences.fullscreen ? 1 : 0);
    put(f, "preferences.early_turns", preferences.early_turns ? 1 : 0);
    put(f, "early_turn", early_turn);
    put(f, "options.part", static_cast<int>(options_part));
    put(f, "options.line", options_line);
    put(f, "options.notice", options_notice);
    put(f, "options.waiting", capture.waiting ? 1 : 0);
    for (const std::string &line : binding_lines()) {
        // Splits at the first space only: "left a b" would become binding.left=a b. Without a
        // space, npos + 1 wraps to 0 and the whole line serves as both name and value.
        const size_t space = line.find(' ');
        put(f, "binding." + line.substr(0, space), line.substr(space + 1));
    }
    put(f, "pad_open", pad_is_open() ? 1 : 0);
    put(f, "typed_name", typed_name);
    // Opening the table from the main menu sets this to -1.
    put(f, "high_score_new", high_score_new);
    put(f, "high_scores.count", static_cast<int>(high_scores.size()));
    // Indices start at 0 and end one below the count above, as in high_score.0.score; an empty
    // table leaves just the count.
    for (size_t i = 0; i < high_scores.size(); ++i) {
        const HighScore &e = high_scores[i];
        const std::string p = "high_score." + std::to_string(i) + ".";
        put(f, p + "score", e.score);
        put(f, p + "level", e.level);
        put(f, p + "skill", e.skill);
        put(f, p + "date", e.date);
        put(f, p + "name", e.name);
    }
}

// Whether a replay plays.
void dump_replay(FILE *f) { put(f, "replay_playing", replay_playing ? 1 : 0); }
}  // namespace

// A script's dump runs before that poll fetches its event, so a key or tap pushed by the line just
// above it is still queued and does not show. Put a wait between them to see its effect.
void write_dump(const char *path) {
    // Made in memory first, so that a write that fails (a full disk) is seen
    // and nothing but a regular file is written.
    char *text = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&text, &size);
    if (!f) {
        report("dump: cannot write %s: out of memory\n", path);
        return;
    }
    dump_shell(f);
    dump_game(f);
    dump_desktop(f);
    dump_comforts(f);
    dump_replay(f);
    // Closing the stream flushes it and makes text and size final, so it has to come before
    // write_file reads them. The buffer outlives the stream.
    std::fclose(f);
    std::string why;
    // A failure is only reported; the script carries on with its next line.
    if (!write_file(path, text, size, &why)) report("dump: cannot write %s: %s\n", path, why.c_str());
    // open_memstream allocates the buffer with malloc and leaves it to the caller to free, whether
    // or not the write worked.
    std::free(text);
}
