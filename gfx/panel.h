// A panel behind a dialog that is drawn over a busy scene.
#pragma once

struct SDL_Surface;

// Darkens the pixels of the rectangle (x, y, w, h) to a quarter of their brightness
// and draws a light frame `frame` pixels wide just inside it, so that texts
// printed on it read over any picture. The rectangle is clipped to the
// surface; an 8-bit surface gets the frame only.
void draw_panel(SDL_Surface *surface, int x, int y, int w, int h, int frame);
