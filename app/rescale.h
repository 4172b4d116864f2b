// Changing the scale of the running game: full screen takes the largest
// picture the desktop allows, the window its own scale again, and the game
// goes on exactly where it was.
#pragma once

// The scale whose picture is the largest that fits the whole desktop; 0 when
// the desktop's size is not known.
int fullscreen_scale();
// Asks for scale n: taken by take_requested_scale at the first frame whose
// picture is drawn afresh from the game state.
void request_scale(int n);
// Once a frame, before the screens draw: changes to the requested scale when
// no screen change is running and the screen can draw its picture anew.
// True when it changed: the frame's picture is then shown after the
// handlers, also by a page that draws without showing.
bool take_requested_scale();
// The window was resized to w x h: where the picture no longer fits, the
// largest scale whose picture fits is asked for, and where the window grows
// again, up to the scale it opened with; the zoom follows the room.
void window_resized(int w, int h);
// The scale the window opened with (start-up); a resized window takes no larger one.
void set_window_own_scale(int n);
// Changes the scale now: every picture and font of scale n is loaded in
// place of the old ones, every position in pixels is converted and the
// picture and back buffers take the new size. False, with the old scale
// kept, when there are no pictures for n or they cannot be read.
bool change_scale(int n);
// The scale and zoom the window takes when the game started in full screen
// at another scale: the first switch to the window opens it so.
void set_window_scale(int n, int zoom);
// The desktop's window / full-screen switch (F11, Alt+Enter) with the
// scale that goes with it. False when no display mode can be set any more.
bool switch_fullscreen();
