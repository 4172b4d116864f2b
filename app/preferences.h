// The player's preferences on this desktop: sound volume, mute and the
// window's scale. One small text file of the game's own, read at start and
// written whenever a value changes; config.tll is never touched.
#pragma once
#include <string>
#include <vector>

struct Preferences {
    int volume = 10;    // 0 (silent) to 10 (the game's full volume)
    bool mute = false;  // sound off, whatever the volume
    int scale = 0;      // the fitted or chosen window scale, 0 = none remembered
};
extern Preferences preferences;

constexpr int max_volume = 10;

// preferences.txt in media_dir while the game runs from a portable folder it
// may write, else $XDG_CONFIG_HOME/orchardia/ (~/.config/orchardia/ when the
// variable is unset, empty or relative). Empty when no folder is known.
std::string preferences_path();
// Reads the file. A missing file gives the defaults silently; each bad line
// is named on standard error with its number and what is wrong, and left
// out (its setting keeps its default); the other lines count.
void read_preferences();
// Writes the settings this copy of the game changed since it last read or
// wrote the file: under the file's lock, the file as it is now (another copy
// may have written it) takes those settings only and is written back. A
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
    int (*get)(const Preferences &);
    void (*set)(Preferences &, int);
};
const std::vector<PreferenceSetting> &preference_settings();

// For the window's scale: the remembered value (0 = none), and storing a
// new one (written at once when it changed).
int remembered_scale();
void remember_scale(int scale);
