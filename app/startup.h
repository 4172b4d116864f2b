#pragma once
#include <string>

// Paths, settings, video, random seed, frame timer; sets running.
void startup(const std::string &executable_path);
// Frees the display and the back buffers and shuts SDL down.
void shutdown();
// One pass per frame while running is true.
void main_loop();
// One pass of the loop: the input poll, the screen state's handlers (none
// while play is frozen in the background), the frame wait.
void main_pass();
