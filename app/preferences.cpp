/*
 * Keeps the player's settings in a small text file, one name and value to a line, and lets several
 * running copies of the game change it without undoing each other's work. Reading parses the file
 * into the live values and a second copy of them; writing compares the two, reads the file again
 * under its lock and puts just the differences over it. One table of names, ranges and accessors
 * drives the parser, the writer and the comparison. The file has to be read before the first
 * write, which needs its values as the base to compare with.
 */
#include "app/preferences.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <sstream>

#include "app/number_text.h"
#include "app/settings.h"
#include "app/states.h"
#include "platform/error_output.h"
#include "platform/file_lock.h"
#include "platform/files.h"

Preferences preferences;

namespace {
const char *const file_name = "preferences.txt";
constexpr size_t size_limit = 64 * 1024;  // the real file is under 100 bytes
Preferences on_disk;                       // the values last read or written by this copy

int clamped(const PreferenceSetting &s, int v) { return v < s.low ? s.low : v > s.high ? s.high : v; }

// "volume 0-10, mute 0-1, scale 0-4"
std::string ranges_text() {
    std::string t;
    for (const PreferenceSetting &s : preference_settings())
        t += std::string(t.empty() ? "" : ", ") + s.name + " " + std::to_string(s.low) + "-" + std::to_string(s.high);
    return t;
}

const PreferenceSetting *setting_named(const std::string &name) {
    for (const PreferenceSetting &s : preference_settings())
        if (name == s.name) return &s;
    return nullptr;
}

// A setting's name as a game writes one: letters, digits, '_' and '.'.
bool setting_name(const std::string &name) {
    if (name.empty() || name.size() > 40) return false;
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 may be.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
    return true;
}

// The fault of one line, or an empty text when it was taken into *p (or
// holds nothing).
std::string parse_line(const std::string &line, Preferences *p) {
    std::istringstream words(line);
    std::string name, value, extra;
    // A third word is looked for so that "volume 5 6" is a fault instead of volume 5.
    words >> name >> value >> extra;
    // Blank and '#' lines are stored nowhere, so the next write drops them from the file.
    if (name.empty() || name[0] == '#') return std::string();
    const PreferenceSetting *s = setting_named(name);
    if (!s && (name.compare(0, 5, "keys.") == 0 || name.compare(0, 4, "pad.") == 0) && line.size() <= 400) {
        p->bindings.push_back(line);  // checked against the bindings by take_preferences
        return std::string();
    }
    // Just the name and the length are checked, so a misspelt "volme 5" is kept here without a
    // fault.
    if (!s && setting_name(name) && line.size() <= 400) {
        p->unknown_lines.push_back(line);  // another game's setting, kept for it as it was written
        return std::string();
    }
    if (!s) return "unknown setting " + quoted(name) + " (the settings are " + ranges_text() + ")";
    if (value.empty() || !extra.empty()) return quoted(name) + " needs one value (" + ranges_text() + ")";
    int v = 0;
    const std::string fault = whole_number_fault(value, s->low, s->high, &v);
    // The setting is untouched on a fault: "volume 3" followed by "volume 11" leaves 3, while
    // "volume 5" in its place would win.
    if (!fault.empty()) return s->name + std::string(" ") + quoted(value, 20) + " " + fault;
    s->set(*p, v);
    return std::string();
}
}  // namespace

const std::vector<PreferenceSetting> &preference_settings() {
    // The order here is the order of the lines in the file. The default of effects_volume, -1,
    // lies outside its range, so it must stay optional: clamped, it would be written as 0, which
    // is silence.
    static const std::vector<PreferenceSetting> list = {
        {"volume", 0, max_volume, false, [](const Preferences &p) { return p.volume; },
         [](Preferences &p, int v) { p.volume = v; }},
        {"mute", 0, 1, false, [](const Preferences &p) { return p.mute ? 1 : 0; },
         [](Preferences &p, int v) { p.mute = v == 1; }},
        {"scale", 0, 4, false, [](const Preferences &p) { return p.scale; },
         [](Preferences &p, int v) { p.scale = v; }},
        {"effects_volume", 0, max_volume, true, [](const Preferences &p) { return p.effects_volume; },
         [](Preferences &p, int v) { p.effects_volume = v; }},
        {"fullscreen", 0, 1, true, [](const Preferences &p) { return p.fullscreen ? 1 : 0; },
         [](Preferences &p, int v) { p.fullscreen = v == 1; }},
        {"early_turns", 0, 1, true, [](const Preferences &p) { return p.early_turns ? 1 : 0; },
         [](Preferences &p, int v) { p.early_turns = v == 1; }},
        {"demo_enabled", 0, 1, true, [](const Preferences &p) { return p.demo_enabled ? 1 : 0; },
         [](Preferences &p, int v) { p.demo_enabled = v == 1; }},
    };
    return list;
}

std::string preferences_path() {
    // A portable folder keeps its continue save beside the media, and its
    // preferences with it.
    if (save_dir.empty() && !media_dir.empty()) return media_dir + file_name;
    // The file name is appended as it is, so the folder must end in a slash, as must media_dir
    // above.
    std::string dir = user_folder("XDG_CONFIG_HOME", "/.config");
    return dir.empty() ? std::string() : dir + file_name;
}

std::string preferences_text(const Preferences &p) {
    const Preferences given;
    std::string t;
    for (const PreferenceSetting &s : preference_settings())
        if (!s.optional || s.get(p) != s.get(given))
            t += std::string(s.name) + " " + std::to_string(clamped(s, s.get(p))) + "\n";
    for (const std::string &line : p.bindings) t += line + "\n";
    for (const std::string &line : p.unknown_lines) t += line + "\n";
    return t;
}

bool parse_preferences(const std::string &text, Preferences *out, std::vector<std::string> *faults) {
    Preferences p;
    faults->clear();
    std::istringstream in(text);
    std::string line;
    // Each line counts, blank ones and comments too, so the number matches what an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string fault = parse_line(line, &p);
        if (!fault.empty()) faults->push_back("line " + std::to_string(number) + ": " + fault);
    }
    *out = p;
    return faults->empty();
}

namespace {
// The file as it is now; a missing one holds the defaults. False, with the
// file named, when it cannot be read; each bad line is named.
bool read_now(const std::string &path, Preferences *p) {
    *p = Preferences();
    std::string text, error;
    if (!read_file(path, size_limit, &text, &error)) {
        // errno is tested before report is called, which could change it. ENOTDIR, a plain file
        // where a folder should be, counts as a missing file too.
        if (errno == ENOENT || errno == ENOTDIR) return true;
        report("Ignoring the preferences %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::vector<std::string> faults;
    parse_preferences(text, p, &faults);
    for (const std::string &fault : faults)
        report("The preferences %s, %s; the line is left out\n", path.c_str(), fault.c_str());
    return true;
}
}  // namespace

void read_preferences() {
    preferences = Preferences();
    on_disk = Preferences();  // a missing file holds the defaults
    const std::string path = preferences_path();
    if (path.empty()) return;
    Preferences p;
    if (read_now(path, &p)) preferences = on_disk = p;
}

void write_preferences() {
    // start_replay puts the recorded early_turns into preferences, which would otherwise be saved
    // as the player's choice.
    if (replay_playing) return;  // a replay changes no preference
    bool changed = preferences.bindings != on_disk.bindings;
    for (const PreferenceSetting &s : preference_settings()) changed |= s.get(preferences) != s.get(on_disk);
    if (!changed) return;
    const std::string path = preferences_path();
    if (path.empty()) return;
    std::string error;
    const bool portable = save_dir.empty() && !media_dir.empty();
    if (!portable) {
        // Keeps the last slash: "/a/b/preferences.txt" gives "/a/b/".
        const std::string folder = path.substr(0, path.find_last_of('/') + 1);
        if (!make_private_folders(folder, &error)) {
            report("Couldn't write the preferences %s: %s\n", path.c_str(), error.c_str());
            return;
        }
    }
    // Taken before the file is read again: a write by another copy between that reading and the
    // replacing would be lost.
    FileLock lock(path);
    if (!lock.held()) report("The preferences %s are written without a lock: %s\n", path.c_str(), lock.why().c_str());
    // Only what this copy changed goes over what the file holds now.
    Preferences merged;
    if (!read_now(path, &merged)) merged = on_disk;
    // Say both copies read volume 10 and scale 2, and the other has since written scale 3. Volume
    // 7 set here gives volume 7 and scale 3.
    for (const PreferenceSetting &s : preference_settings())
        if (s.get(preferences) != s.get(on_disk)) s.set(merged, s.get(preferences));
    if (preferences.bindings != on_disk.bindings) merged.bindings = preferences.bindings;
    if (!replace_file(path, preferences_text(merged), &error)) {
        report("Couldn't write the preferences %s: %s\n", path.c_str(), error.c_str());
        return;
    }
    // This copy's own values, not the merged ones: with scale 3 stored here against its own 2, the
    // next write would take 2 for a change and undo the other copy's 3. The failed writes above
    // return before this, so their changes still differ and are tried again at the next call.
    on_disk = preferences;
}

int remembered_scale() { return preferences.scale; }

void remember_scale(int scale_) {
    // 0 passes and clears the remembered scale; an unchanged value costs no file access.
    if (scale_ < 0 || scale_ > 4 || scale_ == preferences.scale) return;
    preferences.scale = scale_;
    write_preferences();
}
