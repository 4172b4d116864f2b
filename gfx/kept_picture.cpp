#include "gfx/kept_picture.h"

#include <SDL.h>

#include "gfx/blit.h"
#include "gfx/sprite.h"
#include "gfx/video.h"

namespace {
SDL_Surface *kept = nullptr;

bool same_format(const SDL_Surface *a, const SDL_Surface *b) {
    const SDL_PixelFormat *f = a->format, *g = b->format;
    return a->w == b->w && a->h == b->h && f->BitsPerPixel == g->BitsPerPixel && f->Rmask == g->Rmask &&
           f->Gmask == g->Gmask && f->Bmask == g->Bmask && f->Amask == g->Amask;
}
}  // namespace

void look_of(const sprite &p, PictureLook *look) {
    look->image = p.image;
    look->version = p.version;
    look->frame_w = p.frame_w;
    look->frame_h = p.frame_h;
    if (p.image) {
        look->flags = p.image->flags;
        look->colorkey = p.image->format->colorkey;
        look->alpha = p.image->format->alpha;
    }
}

void look_of_display(DisplayLook *look) {
    look->w = screen->w;
    look->h = screen->h;
    look->bpp = screen->format->BitsPerPixel;
    look->rmask = screen->format->Rmask;
    look->gmask = screen->format->Gmask;
    look->bmask = screen->format->Bmask;
    look->amask = screen->format->Amask;
    look->clip_x = screen->clip_rect.x;
    look->clip_y = screen->clip_rect.y;
    look->clip_w = screen->clip_rect.w;
    look->clip_h = screen->clip_rect.h;
}

bool opaque(const sprite &p) { return !(p.image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)); }

bool kept_picture_ready() {
    if (kept && !same_format(kept, screen)) forget_kept_picture();
    if (!kept) {
        const SDL_PixelFormat *f = screen->format;
        kept = SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, f->BitsPerPixel, f->Rmask, f->Gmask,
                                    f->Bmask, f->Amask);
    }
    return kept != nullptr;
}

void draw_kept_picture(const Area &area, void (*draw)()) {
    const SDL_Rect &c = screen->clip_rect;
    const int x0 = area.x > c.x ? area.x : c.x, y0 = area.y > c.y ? area.y : c.y;
    const int x1 = area.x + area.w < c.x + c.w ? area.x + area.w : c.x + c.w;
    const int y1 = area.y + area.h < c.y + c.h ? area.y + area.h : c.y + c.h;
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect clip = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
                     static_cast<Uint16>(y1 - y0)};
    SDL_SetClipRect(kept, &clip);
    SDL_Surface *const shown = screen;
    screen = kept;
    draw();
    screen = shown;
}

bool show_kept_picture() {
    SDL_Rect at = {0, 0, 0, 0};
    return blit_surface(kept, nullptr, screen, &at) == 0;
}

void forget_kept_picture() {
    if (kept) SDL_FreeSurface(kept);
    kept = nullptr;
}

bool kept_picture_exists() { return kept != nullptr; }
