// One picture of the display's size and format kept between frames: drawn
// into by the ordinary drawing code (with `screen` pointed at it) and copied
// onto the display in one plain blit. The level's still picture
// (game/maze_layer.cpp) is kept in it. Also what a picture's and the
// display's pixels depend on, for telling when the kept picture is stale.
#pragma once
#include <cstdint>

class sprite;

// What a picture's drawing depends on besides its frame: the surface, its
// version (a picture loaded again gets a new one even at the same address),
// its colour key and alpha, and its frame size.
struct PictureLook {
    const void *image;
    unsigned version;
    uint32_t flags, colorkey;
    uint8_t alpha;
    float frame_w, frame_h;
};
// What the display's pixels depend on: its size, format and clip rectangle.
struct DisplayLook {
    int w, h;
    uint8_t bpp;
    uint32_t rmask, gmask, bmask, amask;
    int clip_x, clip_y, clip_w, clip_h;
};
// Fill in the fields only, so that a caller that cleared the whole record
// (padding too) may compare records bytewise.
void look_of(const sprite &p, PictureLook *look);
void look_of_display(DisplayLook *look);
// True when the picture has neither a colour key nor alpha: it covers what it is drawn over.
bool opaque(const sprite &p);

// A rectangle of the display, in pixels.
struct Area {
    int x, y, w, h;
};

// Makes the kept picture ready at the display's size and format, made anew
// when either changed; false when none can be made.
bool kept_picture_ready();
// Runs `draw` with `screen` pointed at the kept picture, clipped to `area`
// within the display's clip rectangle; nothing when they do not meet.
void draw_kept_picture(const Area &area, void (*draw)());
// Copies the kept picture onto the display; false when that failed.
// Where what was drawn over the picture since the kept picture was last
// copied onto it is known (below), only those parts and `changed` (the parts
// of the kept picture drawn again since) are copied, which leaves the same
// pixels; else the whole of it (always with n_changed below 0: the kept
// picture was drawn again whole).
bool show_kept_picture(const Area *changed = nullptr, int n_changed = 0);

// What was drawn over the kept picture. From show_kept_picture to the next
// flip every draw onto the picture it was copied onto is noted in cells of
// 16 x 16 pixels: blit_surface and PieceBlit note what they drew, the few
// drawings that write pixels themselves note the whole picture. Trusted at
// the next show_kept_picture only when the frame in between was noted from
// its start to its flip and nothing drew onto the picture after that flip.
struct SDL_Surface;
extern const SDL_Surface *noted_picture;  // the picture being noted; nullptr: none
void note_drawn_area(int x, int y, int w, int h);
// Something drew onto `picture` without saying where.
void note_drawn_unknown(const SDL_Surface *picture);
// A draw onto `picture` within (x, y, w, h), already clipped to it.
inline void note_drawn(const SDL_Surface *picture, int x, int y, int w, int h) {
    if (picture == noted_picture && noted_picture) note_drawn_area(x, y, w, h);
}
// The cells of this frame's noting while it lasts (else nullptr): one byte a
// cell of 16 x 16 pixels, noted_cells_w a row.
extern unsigned char *noted_cells;
extern int noted_cells_w;
// The same for a square of at most 16 pixels wholly inside the picture: one
// to four cells marked in place.
inline void note_drawn_small(const SDL_Surface *picture, int x, int y, int w, int h) {
    if (picture != noted_picture || !noted_picture) return;
    if (!noted_cells) {
        note_drawn_area(x, y, w, h);
        return;
    }
    unsigned char *row = noted_cells + (y >> 4) * noted_cells_w;
    const int c0 = x >> 4, c1 = (x + w - 1) >> 4;
    row[c0] = row[c1] = 1;
    if (((y + h - 1) >> 4) != (y >> 4)) row[noted_cells_w + c0] = row[noted_cells_w + c1] = 1;
}
// For flip, before it shows the picture: where the picture can differ from
// the last one shown, as a span of pixels [x0, x1) a row in spans (two ints a
// row of the picture); false when it may differ anywhere (then spans is
// untouched).
bool picture_changes_known(const SDL_Surface *picture, int *spans);
// For flip, after it showed the picture (`shown`: the display holds it
// whole now): the frame's noting ends.
void picture_shown(bool shown);
// Lets the kept picture go.
void forget_kept_picture();
// Whether a kept picture exists.
bool kept_picture_exists();
