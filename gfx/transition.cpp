// The moving drawing methods of the screen-change effect: the slide with a
// cross-fade (type 2) and the blinds (type 9).
#include <SDL.h>

#include <cstdio>

#include "app/settings.h"
#include "gfx/fade.h"
#include "gfx/video.h"
#include "platform/error_output.h"

// Each step redraws the old picture in full and lays the new one over it, more opaque and closer
// to its final place. The offsets shrink to 0 as f and g reach param1 and param2: with param1 200
// and param1_step 8, step 10 in direction 1 puts the new picture 120 pixels down.
void fade::draw_slide() {
    int a = static_cast<int>(static_cast<float>(step) * alpha_step);
    // Without the cap the cast to Uint8 would wrap 256 to 0.
    if (a > 255) a = 255;
    int f = static_cast<int>(static_cast<float>(step) * param1_step);
    if (f > param1) f = param1;
    int g = static_cast<int>(static_cast<float>(step) * param2_step);
    if (g > param2) g = param2;

    screen2_screen(0, 0, 0);
    if (!screen2[1] || SDL_SetAlpha(screen2[1], SDL_SRCALPHA, static_cast<Uint8>(a)) < 0)
        report_repeating("Alpha error: fade::maluj() type2 or type4");

    int pos_x, pos_y;
    switch (dir) {
    case 1: pos_x = 0; pos_y = param1 - f; break;
    case 2: pos_x = 0; pos_y = f - param1; break;
    case 3: pos_x = param1 - f; pos_y = 0; break;
    case 4: pos_x = f - param1; pos_y = 0; break;
    case 5: pos_x = param2 - g; pos_y = param1 - f; break;
    case 6: pos_x = param2 - g; pos_y = f - param1; break;
    case 7: pos_x = param1 - f; pos_y = g - param2; break;
    case 8: pos_x = f - param1; pos_y = g - param2; break;
    // An unknown direction shows the old picture alone.
    default: return;
    }
    screen2_screen(1, pos_x, pos_y);
}

// Reveals the new picture in growing strips, one per band. Source and destination coordinates are
// the same, so the picture itself stays still.
void fade::draw_blinds() {
    const int W = screen_width, H = screen_height;
    int band = (dir >= 3 ? W : H) / param1;
    int s = static_cast<int>(static_cast<float>(step) * band_step);
    if (s > band) s = band;

    switch (dir) {
    case 1:
        // The extra pass covers what the division leaves over: height 480 in 7 bands gives 68
        // each, and the last 4 rows belong to i = 7.
        for (int i = 0; i <= param1; i++) screen2_screen(1, 0, i * band, 0, i * band, W, s);
        break;
    case 2:
        for (int i = 0; i < param1; i++) {
            // Strips grow upwards from the bottom of their band: with H 480, band 60 and s 20,
            // strip 1 starts at 400 and ends just above 420.
            int y = H - i * band - s;
            screen2_screen(1, 0, y, 0, y, W, s);
        }
        break;
    case 3:
        for (int i = 0; i <= param1; i++) screen2_screen(1, i * band, 0, i * band, 0, s, H);
        break;
    case 4:
        for (int i = 0; i <= param1; i++) {
            int x = W - i * band - s;
            screen2_screen(1, x, 0, x, 0, s, H);
        }
        break;
    default:
        break;
    }
}
