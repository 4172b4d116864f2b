/*
 * Keeps the settings in memory and in a text file of name and value lines. read_preferences fills
 * the live values and a second copy of what the file holds; write_preferences compares the two and
 * leaves the disk alone while they agree. The file's place depends on save_dir and media_dir, so
 * derive_paths has to run before either.
 */
#include "app/preferences.h"

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "app/number_text.h"
#include "app/settings.h"
#include "platform/error_output.h"
#include "platform/files.h"

Preferences preferences;

namespace {
const char *const file_name = "preferences.txt";
constexpr size_t size_limit = 64 * 1024;  // the real file is under 100 bytes
Preferences on_disk;                       // the values last read or written

bool same(const Preferences &a, const Preferences &b) {
    return a.volume == b.volume && a.mute == b.mute && a.scale == b.scale;
}
}  // namespace

std::string preferences_path() {
    // A portable folder keeps its continue save beside the media, and its
    // preferences with it.
    if (save_dir.empty() && !media_dir.empty()) return media_dir + file_name;
    std::string dir = user_folder("XDG_CONFIG_HOME", "/.config");
    return dir.empty() ? std::string() : dir + file_name;
}

std::string preferences_text(const Preferences &p) {
    return "volume " + std::to_string(p.volume) + "\nmute " + (p.mute ? "1" : "0") + "\nscale " +
           std::to_string(p.scale) + "\n";
}

bool parse_preferences(const std::string &text, Preferences *out, std::string *error) {
    // Filled in a local, so a bad line leaves *out untouched and a setting the text lacks keeps
    // its default.
    Preferences p;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string name, value, extra;
        // A third word lands in extra, so "volume 5 6" is refused; a blank line leaves name empty
        // and is skipped.
        words >> name >> value >> extra;
        if (name.empty() || name[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        int v = 0;
        bool ok = !value.empty() && extra.empty();
        if (ok && name == "volume") {
            ok = whole_number(value, 0, max_volume, &v);
            p.volume = v;
        } else if (ok && name == "mute") {
            ok = whole_number(value, 0, 1, &v);
            p.mute = v == 1;
        } else if (ok && name == "scale") {
            ok = whole_number(value, 0, 4, &v);
            p.scale = v;
        } else if (ok) {
            *error = where + "unknown setting \"" + name.substr(0, 40) + "\"";
            return false;
        }
        if (!ok) {
            *error = where + "\"" + name.substr(0, 40) +
                     "\" needs one value (volume 0-10, mute 0 or 1, scale 0-4)";
            return false;
        }
    }
    *out = p;
    return true;
}

void read_preferences() {
    preferences = Preferences();
    on_disk = Preferences();  // a missing file holds the defaults
    const std::string path = preferences_path();
    if (path.empty()) return;
    std::string text, error;
    if (!read_file(path, size_limit, &text, &error)) {
        if (errno != ENOENT) report("Ignoring the preferences %s: %s\n", path.c_str(), error.c_str());
        return;
    }
    Preferences p;
    // After a damaged file both copies hold the defaults, so the file stays as it is until a value
    // differs from them.
    if (!parse_preferences(text, &p, &error)) {
        report("Ignoring the preferences %s: %s\n", path.c_str(), error.c_str());
        return;
    }
    preferences = on_disk = p;
}

void write_preferences() {
    if (same(preferences, on_disk)) return;
    const std::string path = preferences_path();
    if (path.empty()) return;
    std::string error;
    const bool portable = save_dir.empty() && !media_dir.empty();
    if (!portable) {
        // The path up to and with its last slash: "/cfg/orchardia/preferences.txt" gives
        // "/cfg/orchardia/".
        const std::string folder = path.substr(0, path.find_last_of('/') + 1);
        if (!make_private_folders(folder, &error)) {
            report("Couldn't write the preferences %s: %s\n", path.c_str(), error.c_str());
            return;
        }
    }
    if (!replace_file(path, preferences_text(preferences), &error)) {
        report("Couldn't write the preferences %s: %s\n", path.c_str(), error.c_str());
        return;
    }
    // Set only after the file was replaced: after a failure the two still differ, so the next call
    // tries again.
    on_disk = preferences;
}

int remembered_scale() { return preferences.scale; }

void remember_scale(int scale_) {
    // A scale outside 0 to 4 must not reach the file: parse_preferences would refuse it on the
    // next read, and the volume and mute with it.
    if (scale_ < 0 || scale_ > 4 || scale_ == preferences.scale) return;
    preferences.scale = scale_;
    write_preferences();
}
