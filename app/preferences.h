// The player's preferences on this desktop: sound volume, mute and the
// window's scale. One small text file of the game's own, read at start and
// written whenever a value changes; config.tll is never touched.
#pragma once
#include <string>
#include <vector>

// Each value keeps the game's own behaviour at its default; a value beyond
// the first three is written only when it differs from its default, so a
// file that only the sound keys and --scale changed stays as older games
// wrote it.
struct Preferences {
    int volume = 10;    // the music's level, 0 (silent) to 10 (full); for older games the effects' too
    bool mute = false;  // sound off, whatever the volume
    int scale = 0;      // the fitted or chosen window scale, 0 = none remembered
    int effects_volume = -1;   // the effects' level 0-10; -1: the same as volume
    bool fullscreen = false;   // start in full screen
    bool early_turns = false;  // a turn pressed during a step is taken at the next tile
    bool demo_enabled = true;  // a demo plays after 30 seconds without input in the main menu
    // The bindings that differ from the game's own (platform/keys.h), one line each.
    std::vector<std::string> bindings;
    // Lines of settings this game does not know, kept as they are for the
    // game (older or newer) that wrote them.
    std::vector<std::string> unknown_lines;
};
extern Preferences preferences;

constexpr int max_volume = 10;

// preferences.txt in media_dir while the game runs from a portable folder it
// may write, else $XDG_CONFIG_HOME/orchardia/ (~/.config/orchardia/ when the
// variable is unset, empty or relative). Empty when no folder is known.
std::string preferences_path();
// Reads the file. A missing file gives the defaults silently; each bad line
// is named on standard error with its number and what is wrong, and left
// out (its setting keeps its default); the other lines count. A line of a
// setting this game does not know is kept as it is, and so is a binding's
// line (keys.NAME, pad.NAME) for take_preferences to check.
void read_preferences();
// Writes the settings this copy of the game changed since it last read or
// wrote the file: under the file's lock, the file as it is now (another copy
// may have written it) takes those settings only (the bindings as one
// setting) and is written back with the unknown lines it holds. A
// lock that cannot be taken is named and the file written all the same; a
// failure is reported on standard error.
void write_preferences();
// The file's text for the given values (each kept to its range), and the
// parser behind read_preferences: the good lines' values go to *out, each
// bad line adds "line N: what is wrong" to *faults; true when none was bad.
std::string preferences_text(const Preferences &p);
bool parse_preferences(const std::string &text, Preferences *out, std::vector<std::string> *faults);

// One setting of the file: its name, its range, and where it lives. The
// writer, the reader and their messages all take the ranges from here.
struct PreferenceSetting {
    const char *name;
    int low, high;
    bool optional;  // written only when it differs from its default
    int (*get)(const Preferences &);
    void (*set)(Preferences &, int);
};
const std::vector<PreferenceSetting> &preference_settings();

// For the window's scale: the remembered value (0 = none), and storing a
// new one (written at once when it changed).
int remembered_scale();
void remember_scale(int scale);
