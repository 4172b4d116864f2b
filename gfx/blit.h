// A drop-in for SDL_UpperBlit that draws the plain, colour-keyed and blended
// pictures the game uses most with loops of its own, writing exactly the
// pixels SDL's own blitters write: on a 16-bit RGB565 display, and on a
// 32-bit one (8 bits a channel) for pictures in its own format or with an
// alpha channel added. Every other case goes to SDL_UpperBlit.
#pragma once

struct SDL_Surface;
struct SDL_Rect;

// Same arguments, clipping, result and dstrect update as SDL_UpperBlit.
int blit_surface(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect);

// Turns the loops off (every blit goes to SDL), for tests that compare both.
extern bool blit_own_loops;
