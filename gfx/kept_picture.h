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
bool show_kept_picture();
// Lets the kept picture go.
void forget_kept_picture();
// Whether a kept picture exists.
bool kept_picture_exists();
