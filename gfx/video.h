// The game's picture, the display it is shown on, the three back buffers and
// the copies between them.
#pragma once
#include <functional>
#include <string>

#include "gfx/present.h"

struct SDL_Surface;

// The game's picture, screen_width x screen_height: everything draws here,
// and flip() shows it on the display (window or full screen).
extern SDL_Surface *screen;

// The three back buffers, of the picture's size and format, indexed like an
// array. Buffer 2, which no screen of the game draws into, is made (black)
// on its first use after video_open or resize_picture rather than with them,
// so that it takes no memory until something uses it.
class BackBuffers {
public:
    // Buffer n, made first when it is buffer 2 and still owed.
    SDL_Surface *&operator[](int n);
    // Buffer n as it is, never made here.
    SDL_Surface *made(int n) const { return buffers[n]; }
    // Owes buffer 2: it is made on its first use.
    void owe_last() { last_owed = true; }
    void forget_owed() { last_owed = false; }

    // Each buffer through operator[], as a loop over an array sees them.
    struct Iterator {
        BackBuffers *of;
        int n;
        SDL_Surface *&operator*() const { return (*of)[n]; }
        Iterator &operator++() {
            n++;
            return *this;
        }
        bool operator!=(const Iterator &o) const { return n != o.n; }
    };
    Iterator begin() { return {this, 0}; }
    Iterator end() { return {this, 3}; }

private:
    SDL_Surface *buffers[3] = {nullptr, nullptr, nullptr};
    bool last_owed = false;
};
extern BackBuffers screen2;
extern bool video_fullscreen;  // desktop choice: full screen rather than a window

// Starts SDL's video, the sound device, and learns the
// desktop's size; video_open does it when it has not been done.
void video_init();
// The desktop's size before the game set a mode; 0 when the driver does not
// tell (the dummy driver).
int desktop_width();
int desktop_height();
// Gives the desktop's size where the driver does not tell it (the dummy
// driver of the benchmark); full screen then takes this size.
void set_desktop_size(int w, int h);
// The depth to ask for where the driver tells none (the dummy driver, which
// the benchmark runs at 32 bits too); 0, the default, asks for 16.
void set_untold_depth(int bpp);

// Opens the display for a picture of width x height: a resizable window of
// the picture times zoom, or, with video_fullscreen set, the whole desktop
// at its own resolution. Makes the picture and the back buffers. False, with
// the message written, when no mode can be set.
bool video_open(const char *caption, int width, int height, int zoom = 1);
// The desktop's window / full-screen switch. Keeps the picture, the back
// buffers and every picture loaded; only the display changes. False, with
// the message written, when no mode can be set any more: the display is then
// gone and the game cannot go on.
bool toggle_fullscreen();
// Makes the picture and the back buffers width x height (the running game
// changed its scale), black, in the display's format; the display stays as
// it is and shows the new picture centred. False, with the message written,
// when they cannot be made: the old ones are kept then.
bool resize_picture(int width, int height);
// The window's size, kept while full screen; set_window_size gives the size
// the next switch from full screen opens the window at.
int window_width();
int window_height();
void set_window_size(int w, int h);
// True while the display is full screen.
bool screen_is_fullscreen();
// The desktop resized the window to w x h. False, as toggle_fullscreen.
bool video_resized(int w, int h);
// The desktop uncovered the window: show the picture whole again.
void video_exposed();
// Where the picture is shown on the display.
Placement picture_placement();
// The picture pixel under a display point (a mouse position); false on the
// black around the picture.
bool display_point(int x, int y, int *px, int *py);
// Sets the window's title; does nothing when it is already this one.
void set_window_title(const std::string &title);

// The square and landscape rules for a display whose current size is given.
void apply_display_size(int current_w, int current_h);
void flip();
// Draws `draw` over the picture's rows `top` to `top + height`, shows the
// picture, then puts those rows back: a notice seen for one frame leaves no
// trace on a screen that does not redraw.
void flip_with_overlay(int top, int height, const std::function<void()> &draw);
void screen_screen2(int n);
void screen2_screen(int n);
void screen2_screen(int n, int pos_x, int pos_y);
void screen2_screen(int n, int pos_x, int pos_y, int x, int y, int x1, int y1);
void free_screens();
