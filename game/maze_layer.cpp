#include "game/maze_layer.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

#include "app/settings.h"
#include "game/level_setup.h"
#include "gfx/blit.h"
#include "gfx/sprite.h"
#include "gfx/video.h"
#include "res/assets.h"

bool maze_layer_enabled = true;

namespace {

// What one picture of the layer looked like when the layer was drawn: a
// picture loaded again gets a new version even at the same address.
struct PictureKey {
    const SDL_Surface *image;
    unsigned version;
    Uint32 flags, colorkey;
    Uint8 alpha;
    float frame_w, frame_h;
};

// Everything the layer's pixels depend on.
struct LayerKey {
    PictureKey pictures[5];
    int scale;
    int w, h;
    Uint8 bpp;
    Uint32 rmask, gmask, bmask, amask;
    SDL_Rect clip;
    int tile[18][18];
    int variant[18][18];
};

SDL_Surface *layer = nullptr;
bool layer_used = false;
LayerKey drawn;  // what the layer shows; meaningful while layer is not null

sprite *const layer_pictures[5] = {&background, &wall_shadow, &wall, &fruits_picture, &status_picture};

LayerKey current_key() {
    LayerKey k;
    std::memset(&k, 0, sizeof k);  // padding too: keys are compared bytewise
    for (int i = 0; i < 5; i++) {
        const sprite &p = *layer_pictures[i];
        PictureKey &pk = k.pictures[i];
        pk.image = p.image;
        pk.version = p.version;
        pk.frame_w = p.frame_w;
        pk.frame_h = p.frame_h;
        if (p.image) {
            pk.flags = p.image->flags;
            pk.colorkey = p.image->format->colorkey;
            pk.alpha = p.image->format->alpha;
        }
    }
    k.scale = scale;
    k.w = screen->w;
    k.h = screen->h;
    k.bpp = screen->format->BitsPerPixel;
    k.rmask = screen->format->Rmask;
    k.gmask = screen->format->Gmask;
    k.bmask = screen->format->Bmask;
    k.amask = screen->format->Amask;
    k.clip = screen->clip_rect;
    std::memcpy(k.tile, play_map.tile, sizeof k.tile);
    std::memcpy(k.variant, play_map.variant, sizeof k.variant);
    return k;
}

bool opaque(const sprite &p) { return !(p.image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)); }

bool frames_fit(const sprite &p) { return p.frame_w > 0.0f && static_cast<float>(p.width) >= p.frame_w; }

// The layer replaces every pixel of the picture only when the background and
// the bar's picture are opaque and cover it, and every picture is there to be
// drawn (a missing one is reported by each frame's drawing, as it always was).
bool layer_can_stand_in() {
    for (const sprite *p : layer_pictures)
        if (!p->image) return false;
    if (!frames_fit(wall) || !frames_fit(wall_shadow) || !frames_fit(fruits_picture)) return false;
    if (!opaque(background) || !opaque(status_picture)) return false;
    const int field = 240 * scale, w = screen->w, h = screen->h;
    if (background.width < w) return false;
    if (background.height >= h) return true;
    return background.height >= field && status_picture.width >= w && field + status_picture.height >= h;
}

void draw_directly() {
    const int s = scale;
    background.x = 0;
    background.y = 0;
    background.Blit();
    for (int x = 1; x <= 15; x++) {
        for (int y = 1; y <= 15; y++) {
            const int c = play_map.tile[x][y];
            const int v = play_map.variant[x][y];
            const float X = static_cast<float>((x - 1) * 16 * s);
            const float Y = static_cast<float>((y - 1) * 16 * s);
            if ((c >= 1 && c <= 15) || c == 16) {
                // Code 16 is a wall drawn with frame 0 of its row.
                const int frame = c == 16 ? 0 : c;
                wall_shadow.x = X + 2 * s;
                wall_shadow.y = Y + 2 * s;
                wall_shadow.Alpha(192);
                wall_shadow.ChooseBlit(frame);
                wall.x = X;
                wall.y = Y;
                wall.ChooseBlit(frame + v);
            } else if (c >= 100 && c <= 115) {
                fruits_picture.x = X;
                fruits_picture.y = Y;
                fruits_picture.ChooseBlit(c - 100);
            }
        }
    }
    status_picture.x = 0;
    status_picture.y = static_cast<float>(240 * s);
    status_picture.Blit();
}

// Draws the still picture into the layer within `area` (clipped further by
// the display's clip rectangle), with the sprites pointed at the layer.
void draw_into_layer(const SDL_Rect &area) {
    SDL_Rect clip = area;
    const SDL_Rect &c = screen->clip_rect;
    const int x0 = clip.x > c.x ? clip.x : c.x, y0 = clip.y > c.y ? clip.y : c.y;
    const int x1 = clip.x + clip.w < c.x + c.w ? clip.x + clip.w : c.x + c.w;
    const int y1 = clip.y + clip.h < c.y + c.h ? clip.y + clip.h : c.y + c.h;
    if (x1 <= x0 || y1 <= y0) return;
    clip = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
            static_cast<Uint16>(y1 - y0)};
    SDL_SetClipRect(layer, &clip);
    SDL_Surface *const shown = screen;
    screen = layer;
    draw_directly();
    screen = shown;
}

// The pixels a tile's pictures can touch: its wall or fruit, and the wall's
// shadow moved 2 x scale right and down.
SDL_Rect tile_area(int x, int y) {
    const int s = scale;
    float w = wall.frame_w > fruits_picture.frame_w ? wall.frame_w : fruits_picture.frame_w;
    float h = wall.frame_h > fruits_picture.frame_h ? wall.frame_h : fruits_picture.frame_h;
    if (wall_shadow.frame_w + 2 * s > w) w = wall_shadow.frame_w + 2 * s;
    if (wall_shadow.frame_h + 2 * s > h) h = wall_shadow.frame_h + 2 * s;
    return {static_cast<Sint16>((x - 1) * 16 * s), static_cast<Sint16>((y - 1) * 16 * s),
            static_cast<Uint16>(static_cast<int>(w)), static_cast<Uint16>(static_cast<int>(h))};
}

// True when the layer and `now` differ only in a few tiles of the board,
// which are then drawn again alone (a fruit eaten); tiles outside 1-15 are
// never drawn.
bool redraw_changed_tiles(const LayerKey &now) {
    if (std::memcmp(&now, &drawn, offsetof(LayerKey, tile)) != 0) return false;
    SDL_Rect areas[8];
    int n = 0;
    for (int x = 1; x <= 15; x++)
        for (int y = 1; y <= 15; y++)
            if (now.tile[x][y] != drawn.tile[x][y] || now.variant[x][y] != drawn.variant[x][y]) {
                if (n == 8) return false;
                areas[n++] = tile_area(x, y);
            }
    for (int i = 0; i < n; i++) draw_into_layer(areas[i]);
    drawn = current_key();
    return true;
}

// Draws the whole still picture into the layer, made anew in the display's
// format when its size or format changed.
bool redraw_layer() {
    const SDL_PixelFormat *f = screen->format;
    if (layer && (layer->w != screen->w || layer->h != screen->h || layer->format->BitsPerPixel != f->BitsPerPixel ||
                  layer->format->Rmask != f->Rmask || layer->format->Gmask != f->Gmask ||
                  layer->format->Bmask != f->Bmask || layer->format->Amask != f->Amask))
        forget_maze_layer();
    if (!layer) {
        layer = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                     f->Bmask, f->Amask);
        if (!layer) return false;
    }
    draw_into_layer({0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)});
    drawn = current_key();
    return true;
}

}  // namespace

void draw_maze_layer() {
    layer_used = false;
    if (!maze_layer_enabled || !screen || !layer_can_stand_in()) {
        draw_directly();
        return;
    }
    const LayerKey now = current_key();
    if (!layer || std::memcmp(&now, &drawn, sizeof now) != 0) {
        if (!(layer && redraw_changed_tiles(now)) && !redraw_layer()) {
            draw_directly();
            return;
        }
    }
    SDL_Rect at = {0, 0, 0, 0};
    layer_used = blit_surface(layer, nullptr, screen, &at) == 0;
}

bool maze_layer_used() { return layer_used; }

void forget_maze_layer() {
    if (layer) SDL_FreeSurface(layer);
    layer = nullptr;
}
