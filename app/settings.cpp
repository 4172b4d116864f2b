#include "app/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/error_output.h"
#include "platform/files.h"

// Set by the build from the install layouts: the data folder of the prefix,
// and for each layout the executable's folder name and the data folder
// relative to it.
#ifndef ORCHARDIA_INSTALLED_MEDIA
#define ORCHARDIA_INSTALLED_MEDIA "/usr/local/share/orchardia/media/"
#endif
#ifndef ORCHARDIA_BIN_NAME
#define ORCHARDIA_BIN_NAME "bin"
#endif
#ifndef ORCHARDIA_MEDIA_FROM_BIN
#define ORCHARDIA_MEDIA_FROM_BIN "../share/orchardia/media/"
#endif
#ifndef ORCHARDIA_GAMES_BIN_NAME
#define ORCHARDIA_GAMES_BIN_NAME "games"
#endif
#ifndef ORCHARDIA_MEDIA_FROM_GAMES_BIN
#define ORCHARDIA_MEDIA_FROM_GAMES_BIN "../share/games/orchardia/"
#endif

std::string exe_dir;
std::string media_dir;
std::string file_path;
std::string save_dir;

int rotate_keys = 0;
int scale = 0;
int screen_width = 0;
int screen_height = 0;
bool landscape = false;
int config_scale = 0;
int config_width = 0;
int config_height = 0;
namespace {
std::string picture_subfolder;  // "" or "scaleN/" inside media_dir
}

std::string picture_dir() { return media_dir + picture_subfolder; }

namespace {
bool is_folder(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The last name in a folder path: "games" for "/usr/games/".
std::string folder_name(std::string folder) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder.substr(folder.find_last_of('/') + 1);  // npos + 1 is 0
}

// The folder with "." and ".." resolved, ending in '/'.
std::string resolved_folder(const std::string &path) {
    char *resolved = realpath(path.c_str(), nullptr);  // of any length
    if (!resolved) return path;
    std::string r = resolved;
    std::free(resolved);
    if (r.empty() || r.back() != '/') r += '/';
    return r;
}
}  // namespace

std::string user_folder(const char *variable, const char *under_home) {
    std::string base;
    const char *value = std::getenv(variable);
    if (value && value[0] == '/') {
        base = value;
    } else {
        const char *home = std::getenv("HOME");
        std::string h = home && home[0] ? home : "";
        if (h.empty())
            if (const passwd *pw = getpwuid(getuid())) h = pw->pw_dir ? pw->pw_dir : "";
        if (h.empty()) return std::string();
        base = h + under_home;
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base == "/") base.clear();
    return base + "/orchardia/";
}

std::string user_save_dir() { return user_folder("XDG_DATA_HOME", "/.local/share"); }

void derive_paths(const std::string &executable_path) {
    size_t slash = executable_path.find_last_of('/');
    exe_dir = slash == std::string::npos ? std::string() : executable_path.substr(0, slash + 1);
    media_dir = exe_dir + "media/";
    save_dir.clear();
    if (is_folder(media_dir)) {
        // The portable folder. Its save stays beside the media unless the
        // folder cannot be written (a read-only disk).
        if (access(media_dir.c_str(), W_OK) != 0) save_dir = user_save_dir();
        return;
    }
    // A layout's relative folder counts only beside a folder of its name, so
    // that /usr/games/orchardia never takes the media of an install in /usr/bin.
    const std::string bin_name = folder_name(exe_dir);
    const struct {
        const char *bin_name, *media_from_bin;
    } layouts[] = {{ORCHARDIA_BIN_NAME, ORCHARDIA_MEDIA_FROM_BIN},
                   {ORCHARDIA_GAMES_BIN_NAME, ORCHARDIA_MEDIA_FROM_GAMES_BIN}};
    std::vector<std::string> installed;
    for (const auto &layout : layouts)
        if (!exe_dir.empty() && bin_name == layout.bin_name) installed.push_back(exe_dir + layout.media_from_bin);
    installed.push_back(ORCHARDIA_INSTALLED_MEDIA);
    for (const std::string &folder : installed) {
        if (!is_folder(folder)) continue;
        media_dir = resolved_folder(folder);
        save_dir = user_save_dir();
        return;
    }
}

namespace {
// The file holds four numbers; anything longer is not a settings file.
const size_t settings_limit = 64 * 1024;

// Reads up to four integers the way "%d %d %d %d" does: white space is
// skipped, the scan stops at the first item that is not a number. A number
// outside the int range stops the scan too. Returns how many were read.
int scan_settings(const std::string &text, int *values) {
    const char *p = text.c_str();
    int n = 0;
    while (n < 4) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) p++;
        char *end;
        errno = 0;
        long v = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L) break;
        values[n++] = static_cast<int>(v);
        p = end;
    }
    return n;
}
}  // namespace

void read_settings() {
    file_path = media_dir + "config.tll";
    rotate_keys = scale = screen_width = screen_height = 0;
    std::string problem, text;
    if (!read_file(file_path, settings_limit, &text, &problem)) {
        problem = "cannot be read (" + problem + ")";
    } else {
        int values[4] = {0, 0, 0, 0};
        int n = scan_settings(text, values);
        rotate_keys = values[0];
        scale = values[1];
        screen_width = values[2];
        screen_height = values[3];
        // The scales the game has pictures for, and sizes far above any
        // display's, so that no size or position computed from them overflows.
        if (n < 4)
            problem = "does not hold four numbers";
        else if (scale < 1 || scale > 4)
            problem = "gives a scale outside 1-4";
        else if (screen_width < 1 || screen_height < 1 || screen_width > 8192 || screen_height > 8192)
            problem = "gives a width or height outside 1-8192";
    }
    if (!problem.empty()) {
        // Without usable settings nothing would be drawn at all.
        report("%s %s; using 0 2 480 640\n", file_path.c_str(), problem.c_str());
        rotate_keys = 0;
        scale = 2;
        screen_width = 480;
        screen_height = 640;
    }
    config_scale = scale;
    config_width = screen_width;
    config_height = screen_height;
    picture_subfolder.clear();
}

namespace {
std::string scale_subfolder(int n) { return n == config_scale ? std::string() : "scale" + std::to_string(n) + "/"; }
}  // namespace

std::string scale_folder(int n) { return media_dir + scale_subfolder(n); }

std::string scale_fault(int n) {
    if (n == config_scale) return std::string();
    if (n < 1 || n > 4) return "there is no scale " + std::to_string(n);
    // The picture pack's index and data, as regular files the game may read.
    for (const char *name : {"gfx.def", "gfx.pak"}) {
        const std::string path = scale_folder(n) + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return path + " cannot be read: " + std::strerror(errno);
        if (!S_ISREG(st.st_mode)) return path + " is not a regular file";
        if (access(path.c_str(), R_OK) != 0) return path + " cannot be read: " + std::strerror(errno);
    }
    return std::string();
}

bool has_scale(int n) { return scale_fault(n).empty(); }

void use_scale(int n) {
    if (n < 1 || config_scale < 1) return;
    scale = n;
    screen_width = static_cast<int>(static_cast<long long>(config_width) * n / config_scale);
    screen_height = static_cast<int>(static_cast<long long>(config_height) * n / config_scale);
    if (screen_width < 1) screen_width = 1;
    if (screen_height < 1) screen_height = 1;
    picture_subfolder = scale_subfolder(n);
}
