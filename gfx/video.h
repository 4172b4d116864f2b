// The display surface, the three back buffers and the copies between them.
#pragma once

struct SDL_Surface;

extern SDL_Surface *screen;
extern SDL_Surface *screen2[3];
extern bool video_fullscreen;  // desktop choice: ask for a full-screen mode

// The desktop's window / full-screen switch. Keeps the size, the depth and the
// picture on the display; the back buffers and every picture stay usable.
// False, with the message written, when no mode can be set any more: the
// display surface is then gone and the game cannot go on.
bool toggle_fullscreen();
// True while the display surface is a full-screen mode.
bool screen_is_fullscreen();

// Starts SDL's video, the sound device and the first joystick, and sets the
// mode and the back buffers. False, with the message written, when no mode
// can be set.
bool video_open(const char *caption, int width, int height);
// The square and landscape rules for a display whose current size is given.
void apply_display_size(int current_w, int current_h);
void flip();
void screen_screen2(int n);
void screen2_screen(int n);
void screen2_screen(int n, int pos_x, int pos_y);
void screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1);
void free_screens();
