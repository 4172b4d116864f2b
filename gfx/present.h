// Showing the game's picture on the display: where it goes (centred, zoomed
// by a whole number, black around it), the choice of scale and zoom for an
// area, the copy itself and the way back from a display point to the picture.
#pragma once

struct SDL_Surface;
struct SDL_Rect;

// The picture's place on the display: its top-left corner and zoom. The
// shown size is the picture's size times the zoom, or less where the
// picture is shrunk to fit.
struct Placement {
    int x = 0, y = 0;
    int w = 0, h = 0;  // shown size
    int zoom = 1;
};

// The largest whole zoom (at least 1) of a pic_w x pic_h picture that fits
// area_w x area_h, centred. A picture larger than the area is shrunk to the
// largest size of its shape that fits (zoom 1, w and h below the picture's),
// so that it is always shown whole.
Placement place_picture(int pic_w, int pic_h, int area_w, int area_h);

// A scale and a zoom of it.
struct Fit {
    int scale = 0;  // 0 when not even scale 1 fits
    int zoom = 1;
};

// The scale 1-4 and whole zoom whose picture (unit_w x unit_h at scale 1,
// times scale times zoom) is the largest that fits area_w x area_h; of two
// equally large, the higher scale, which is drawn sharper. Only the scales
// whose bit is set in `scales` (bit n for scale n) are taken.
Fit best_fit(int unit_w, int unit_h, int area_w, int area_h, unsigned scales = 0x1e);

// Copies the picture onto the display at the placement, every pixel
// repeated zoom x zoom times (or, shrunk, the pixel under each display
// pixel); both surfaces share one pixel format. With
// clear set, first paints the whole display black. Returns false when a
// surface cannot be locked or the formats differ.
bool present_picture(SDL_Surface *picture, SDL_Surface *display, const Placement &at, bool clear);

// The unzoomed copy of what changed: compares each row of the picture with
// the display's pixels under it and copies only the span of a row that
// differs, so that the display ends up byte for byte as a whole copy leaves
// it. Writes into `rects` the display's rectangles that changed (rows that
// differ, side by side, make one; beyond max_rects the last takes in the
// rest) and returns how many; 0 when nothing changed. -1 when it cannot:
// a zoomed or shrunk picture, a picture not wholly on the display, other
// formats or a surface that must be locked (present_picture then).
// With `spans` (two ints a row of the picture, [x0, x1)) the caller knows
// that the rest is as the display shows it, and those pixels are copied
// without comparing: reading the display (shared with the X server) cost
// more than copying what did not change. The rectangles then take in the
// spans.
int present_changes(SDL_Surface *picture, SDL_Surface *display, const Placement &at, SDL_Rect *rects,
                    int max_rects, const int *spans = nullptr);
// Off: flip copies the whole picture every time (the benchmark's run as the
// game drew before).
extern bool present_changes_only;

// The picture pixel under a display point; false when the point lies
// outside the picture (on the black around it).
bool display_to_picture(const Placement &at, int pic_w, int pic_h, int x, int y, int *px, int *py);
