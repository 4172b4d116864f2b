// The level's still picture (background, wall shadows, walls, fruits and the
// status bar's background, and in play the bar's labels and figures) kept in
// one surface of the picture's size and format, drawn again only where what
// it shows changes, and copied onto the picture in one plain blit each frame.
#pragma once

// Draws the still picture of the level in play onto the display: from the
// kept surface when it still shows the board, the pictures, the scale and
// the display's format, else drawn afresh (and kept for the next frames).
// Leaves exactly the pixels the direct drawing leaves. With bar_figures the
// kept surface holds the status bar's labels and figures too (draw_bar_figures,
// drawn after the still picture): true when they were drawn with it, false
// when the caller must draw them.
bool draw_maze_layer(bool bar_figures = false);

// Lets the kept surface go; the next draw makes it again. For a change of
// scale (the pictures, the board's places and the display change together),
// and at shutdown.
void forget_maze_layer();

// Off: every frame draws the still picture directly (tests that compare both).
extern bool maze_layer_enabled;
// Whether the last draw_maze_layer copied the kept surface rather than
// drawing directly.
bool maze_layer_used();
