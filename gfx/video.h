// The display surface, the three back buffers and the copies between them.
#pragma once

struct SDL_Surface;

extern SDL_Surface *screen;
extern SDL_Surface *screen2[3];
extern bool landscape;
extern bool video_fullscreen;  // desktop choice: ask for a full-screen mode

void video_open(const char *caption, int width, int height);
// The square and landscape rules for a display whose current size is given.
void apply_display_size(int current_w, int current_h);
void flip();
void screen_screen2(int n);
void screen2_screen(int n);
void screen2_screen(int n, int pos_x, int pos_y);
void screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1);
void free_screens();
