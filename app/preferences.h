// The player's preferences on this desktop: sound volume, mute and the
// window's scale. One small text file of the game's own, read at start and
// written whenever a value changes; config.tll is never touched.
#pragma once
#include <string>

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
// Reads the file. A missing file gives the defaults silently; a damaged one
// is named on standard error with what is wrong and ignored.
void read_preferences();
// Writes the file when the values differ from those last read or written;
// a failure is reported on standard error.
void write_preferences();
// The file's text for the given values, and the parser behind read_preferences.
std::string preferences_text(const Preferences &p);
bool parse_preferences(const std::string &text, Preferences *out, std::string *error);

// For the window's scale: the remembered value (0 = none), and storing a
// new one (written at once when it changed).
int remembered_scale();
void remember_scale(int scale);
