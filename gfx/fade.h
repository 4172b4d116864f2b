// The one screen-change effect and the protocol around it.
#pragma once
#include <cstdint>

struct SDL_Surface;

class fade {
public:
    fade();
    void Start(int kind, int steps);
    int maluj();

    int step = 1;
    float alpha_step = 0, param1_step = 0, param2_step = 0, band_step = 0;
    int color[3] = {0, 0, 0};
    int done = 0;
    int steps = 1;
    int type = 1;
    int dir = 1;
    int param1 = 1;
    int param2 = 1;
    bool started = false;  // Start was called

private:
    void reset();
    void draw_slide();   // type 2
    void draw_blinds();  // type 9
};
extern fade screen_fade;

// Keeps the old picture in back buffer 0, draws the new one with draw into
// back buffer 1, restores the old one and starts the fade; substate = phase.
void change_screen(void (*draw)(), int kind, int steps, const char *phase);
// One frame of a running change; moves substate on when the fade is done.
void advance_fade(const char *next_phase);

// True from the start of a change until its last step is drawn.
bool fade_running();

uint32_t map_rgb(int r, int g, int b);
void put_pixel(int x, int y, uint32_t color, SDL_Surface *surface);
// Sets every pixel (x, y) with x < w and y < h inside the surface to color.
void fill_pixels(SDL_Surface *surface, int w, int h, uint32_t color);
void lock_surface(SDL_Surface *surface);
void unlock_surface(SDL_Surface *surface);
