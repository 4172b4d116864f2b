// What the window manager is told about the game's X11 window beyond what
// SDL 1.2 tells it: the smallest size, the title in both encodings, the icon
// as pixels, and the place and maximised state kept across full screen.
// Everything here does nothing where the display is not X11.
#pragma once
#include <string>

struct SDL_Surface;

// The window may not be made smaller than w x h (WM_NORMAL_HINTS); taken
// again after each mode set, which rewrites the hints.
void x11_set_min_size(int w, int h);
// WM_NAME in Latin-1 (a dash it cannot hold becomes a hyphen) and
// _NET_WM_NAME in UTF-8.
void x11_set_title(const std::string &utf8);
// Keeps the icon's pixels for _NET_WM_ICON, set now and after each mode set.
void x11_keep_icon(SDL_Surface *icon);
// Sets again what a mode set took away: the smallest size (windowed only),
// the title and the icon.
void x11_window_reapply(bool fullscreen);

// Where the window stands on the desktop: its top-left corner inside any
// frame, and whether it is maximised.
struct WindowPlace {
    bool known = false;
    int x = 0, y = 0;
    bool maximised_horz = false, maximised_vert = false;
};
WindowPlace x11_window_place();
// Ends the window's maximised state and waits a moment for the window
// manager to put it back: true with the place and size it then has.
bool x11_unmaximise(WindowPlace *place, int *w, int *h);
// Puts the window back at a place read before (after leaving full screen).
void x11_restore_place(const WindowPlace &place);
