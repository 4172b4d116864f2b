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
// The "Enable Sound?" question, asked until a key or a tap answers it (or
// the quit request arrives).
void sound_prompt();
// Frees the display and the back buffers and shuts SDL down.
void shutdown();
