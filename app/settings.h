// Paths of the media folder and the display settings of config.tll.
#pragma once
#include <string>

extern std::string exe_dir;    // executable's folder, ending in '/', or empty
extern std::string media_dir;  // exe_dir + "media/"
extern std::string file_path;  // scratch: media_dir + the settings or save file name

extern int rotate_keys;
extern int scale;
extern int screen_width;
extern int screen_height;

void derive_paths(const std::string &executable_path);
// Reads config.tll from media_dir. A missing or unusable file is reported on
// standard error and replaced by the default 0 2 480 640.
void read_settings();
