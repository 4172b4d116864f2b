// Paths of the media folder and the display settings of config.tll.
#pragma once
#include <string>

extern std::string exe_dir;    // executable's folder, ending in '/', or empty
extern std::string media_dir;  // the media folder in use, ending in '/' (see derive_paths)
extern std::string file_path;  // scratch: the folder + the settings or save file name
// Folder of the continue save, ending in '/'; empty while the save lives in
// media_dir (a writable portable folder).
extern std::string save_dir;

extern int rotate_keys;
extern int scale;
extern int screen_width;
extern int screen_height;
// Set by the video mode when the display is wider than tall; turns the direction keys.
extern bool landscape;
// config.tll's scale, width and height as the file gives them: the media
// folder's own pictures are drawn for that scale.
extern int config_scale;
extern int config_width;
extern int config_height;
// The folder of the pictures and font metrics of the scale in use, ending in
// '/': media_dir for config.tll's scale, media_dir + "scaleN/" for another.
std::string picture_dir();

// Finds the media folder for the executable at this path: media/ beside it
// (the portable game folder) when that folder exists, else the installed data
// folder (../share/orchardia/media/ from an executable in bin/,
// ../share/games/orchardia/ from one in games/, then the one of the prefix the
// game was built for); when none exists, media/ beside it.
// Saves go to media_dir while that is a portable folder the user may write,
// else to user_save_dir().
void derive_paths(const std::string &executable_path);
// The game's folder under a base-directory variable: $variable/orchardia/, or
// the home folder + under_home + "/orchardia/" when the variable is unset,
// empty or not an absolute path; empty when no home folder is known.
std::string user_folder(const char *variable, const char *under_home);
// user_folder("XDG_DATA_HOME", "/.local/share").
std::string user_save_dir();
// Reads config.tll from media_dir. A missing or unusable file is reported on
// standard error and replaced by the default 0 2 480 640. Sets scale and the
// picture size to the file's.
void read_settings();
// The folder of the pictures drawn for scale n (see picture_dir).
std::string scale_folder(int n);
// True when the pictures for scale n can be read: config.tll's own scale,
// or a scale folder holding the picture pack (gfx.def and gfx.pak) as
// regular files the game may read.
bool has_scale(int n);
// Why the pictures of scale n cannot be read ("/g/media/scale3/gfx.def
// cannot be read: No such file or directory"), or an empty text.
std::string scale_fault(int n);
// Runs at scale n: the picture is config.tll's width and height, which are
// given at config.tll's scale, converted to n; picture_dir follows.
void use_scale(int n);
