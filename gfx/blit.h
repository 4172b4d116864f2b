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

// Pieces of one picture drawn onto one surface one after another, each
// exactly as blit_surface draws it with the picture's surface alpha set to
// the piece's own, without setting it: the formats are checked once, not
// once a piece, and small pieces take the loops' one-pixel steps inline
// (the particles draw hundreds of pieces of a few pixels a frame).
class PieceBlit {
public:
    // False where blit_surface would leave the pair to SDL, or the picture
    // has no surface alpha flag (SDL_SetAlpha with SDL_SRCALPHA): then each
    // piece is drawn by setting its alpha and calling blit_surface.
    bool Start(SDL_Surface *src, SDL_Surface *dst);
    // As blit_surface(src, {sx, sy, w, h}, dst, {x, y}) with src's surface
    // alpha `alpha`, clipped the same way (dst's clip rectangle as it is
    // now). Only after Start returned true.
    void Draw(int sx, int sy, int w, int h, int x, int y, unsigned char alpha);
    // A piece of the picture at (sx, sy) drawn at (x, y) with surface alpha
    // `alpha`.
    struct Piece {
        int sx, sy, x, y;
        unsigned char alpha;
    };
    // Draws n pieces of w x h in turn, each as Draw does; squares of 2 x 2
    // and 3 x 3 in one loop with the formats and the clip rectangle read
    // once.
    void DrawAll(const Piece *pieces, int n, int w, int h);

private:
    // A piece through the clipping of blit_surface.
    void DrawClipped(const Piece &p, int w, int h);
    SDL_Surface *src_ = nullptr, *dst_ = nullptr;
    int plain_ = 0, blended_ = 0;  // the loops for an opaque surface alpha, and for any other
};
