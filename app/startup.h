// Start-up and shutdown of the program.
#pragma once
#include <string>

// Paths, settings, video, random seed, frame timer; sets running. False, with
// the message written, when no video mode can be set: the game cannot go on.
bool startup(const std::string &executable_path);
// The screens before the menu: the pack indexes, the start picture until a
// key or a tap, the loading picture while load_assets runs, then the sound
// prompt. Stops early, returning true, on the quit request. False, with the
// message written, when the game cannot go on (an index or the level file
// cannot be read, or the display was lost).
bool run_start_screens();
// The same screens a pass at a time, for a host that runs one pass a frame
// (the web page): show_start_picture opens the pack indexes and shows the
// start picture (false when the game cannot go on); start_picture_pass looks
// at the input once; load_media shows the loading picture while the assets
// load (false when the game cannot go on); sound_prompt_pass draws one frame
// of the prompt, true once answered or on the quit request (after
// sound_prompt_begin).
enum class StartStep { wait, go, stop };
bool show_start_picture();
StartStep start_picture_pass();
bool load_media();
bool sound_prompt_pass();
// After the start screens: the main menu, or the quit request honoured; a
// continue save is read.
void enter_menu();
// The "Enable Sound?" question, asked until a key or a tap answers it (or
// the quit request arrives).
void sound_prompt();
// Frees the display and the back buffers and shuts SDL down.
void shutdown();

// Room a window leaves on the desktop's height for a title bar and a panel.
constexpr int window_room = 80;

// The scale the game runs at and the zoom of its first window.
struct ScaleChoice {
    int scale;
    int zoom;
};
// asked: the --scale option, 0 when not given. Without it, the largest
// picture of a scale with pictures (has_scale) and a whole zoom that fits
// the desktop: all of it for full screen, less window_room in height for a
// window. config.tll's scale when the desktop's size is unknown (0). A
// scale asked for without pictures is refused with a message naming the
// folder, and the choice made as without the option.
ScaleChoice choose_scale(int asked, int desktop_w, int desktop_h, bool fullscreen);
