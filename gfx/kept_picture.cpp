#include "gfx/kept_picture.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "gfx/blit.h"
#include "gfx/sprite.h"
#include "gfx/video.h"

const SDL_Surface *noted_picture = nullptr;
unsigned char *noted_cells = nullptr;
int noted_cells_w = 0;

namespace {
SDL_Surface *kept = nullptr;
bool kept_new = false;  // made since it was last copied onto the picture

// The noting of what is drawn over the kept picture (kept_picture.h).
constexpr int cell = 16;
int noted_w = 0, noted_h = 0, cells_w = 0, cells_h = 0;
std::vector<unsigned char> drawn_now;     // cells drawn on since the kept picture was copied
std::vector<unsigned char> drawn_before;  // cells drawn on in the frame shown last
std::vector<unsigned char> restored;      // cells the copy of this frame put back
bool noting = false;        // from the copy to the flip
bool now_unknown = false;   // something drew this frame without saying where
bool whole_copy = false;    // this frame's copy was whole
bool before_known = false;  // drawn_before holds all that the last picture shown has over the kept one

// Marks the cells that (x, y, w, h) touches; a particle's square touches one
// to four.
inline void mark_cells(std::vector<unsigned char> &cells, int x, int y, int w, int h) {
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + w > noted_w ? noted_w : x + w, y1 = y + h > noted_h ? noted_h : y + h;
    if (x1 <= x0 || y1 <= y0) return;
    x0 /= cell;
    y0 /= cell;
    x1 = (x1 - 1) / cell;
    y1 = (y1 - 1) / cell;
    unsigned char *row = cells.data() + static_cast<size_t>(y0) * cells_w;
    for (int r = y0; r <= y1; r++, row += cells_w)
        for (int c = x0; c <= x1; c++) row[c] = 1;
}

bool whole_clip(const SDL_Surface *s) {
    return s->clip_rect.x == 0 && s->clip_rect.y == 0 && s->clip_rect.w == s->w && s->clip_rect.h == s->h;
}

// Copies the kept picture's cells in `cells` onto the picture, a run of
// cells side by side in one copy a row.
void copy_cells(const std::vector<unsigned char> &cells) {
    const int bpp = screen->format->BytesPerPixel;
    for (int r = 0; r < cells_h; r++) {
        const unsigned char *row = &cells[static_cast<size_t>(r) * cells_w];
        const int y0 = r * cell, y1 = y0 + cell > noted_h ? noted_h : y0 + cell;
        for (int c = 0; c < cells_w;) {
            if (!row[c]) {
                c++;
                continue;
            }
            int end = c;
            while (end < cells_w && row[end]) end++;
            const int x0 = c * cell, x1 = end * cell > noted_w ? noted_w : end * cell;
            const size_t bytes = static_cast<size_t>(x1 - x0) * bpp;
            for (int y = y0; y < y1; y++)
                std::memcpy(static_cast<Uint8 *>(screen->pixels) + static_cast<size_t>(y) * screen->pitch + x0 * bpp,
                            static_cast<const Uint8 *>(kept->pixels) + static_cast<size_t>(y) * kept->pitch +
                                x0 * bpp,
                            bytes);
            c = end;
        }
    }
}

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
        kept_new = true;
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

bool show_kept_picture(const Area *changed, int n_changed) {
    if (!kept || !screen) return false;
    // Only the parts drawn over since the last copy, where the whole of that
    // frame was noted, nothing drew after its flip, and the copy would be a
    // plain one of the whole picture.
    const bool parts = before_known && n_changed >= 0 && !kept_new &&
                       noted_picture == screen && noted_w == screen->w && noted_h == screen->h &&
                       same_format(kept, screen) && !SDL_MUSTLOCK(kept) && !SDL_MUSTLOCK(screen) &&
                       whole_clip(screen) && !(kept->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA));
    if (parts) {
        restored = drawn_before;
        for (int i = 0; i < n_changed; i++)
            mark_cells(restored, changed[i].x, changed[i].y, changed[i].w, changed[i].h);
        copy_cells(restored);
    } else {
        SDL_Rect at = {0, 0, 0, 0};
        if (blit_surface(kept, nullptr, screen, &at) != 0) {
            noted_picture = nullptr;
            noted_cells = nullptr;
            noting = false;
            before_known = false;
            return false;
        }
    }
    noted_picture = screen;
    noted_w = screen->w;
    noted_h = screen->h;
    cells_w = (noted_w + cell - 1) / cell;
    cells_h = (noted_h + cell - 1) / cell;
    drawn_now.assign(static_cast<size_t>(cells_w) * cells_h, 0);
    noted_cells = drawn_now.data();
    noted_cells_w = cells_w;
    noting = true;
    whole_copy = !parts;
    // A copy under a clip rectangle leaves the rest as it was: nothing
    // known of what lies there.
    now_unknown = !whole_clip(screen) || !same_format(kept, screen);
    before_known = false;
    kept_new = false;
    return true;
}

void note_drawn_area(int x, int y, int w, int h) {
    if (!noting) {
        before_known = false;
        return;
    }
    mark_cells(drawn_now, x, y, w, h);
}

void note_drawn_unknown(const SDL_Surface *picture) {
    if (!picture || picture != noted_picture) return;
    // The picture may not even be the one the cells were counted for.
    noted_cells = nullptr;
    if (noting)
        now_unknown = true;
    else
        before_known = false;
}

bool picture_changes_known(const SDL_Surface *picture, int *spans) {
    if (!noting || now_unknown || whole_copy || !picture || picture != noted_picture || picture->w != noted_w ||
        picture->h != noted_h)
        return false;
    for (int r = 0; r < cells_h; r++) {
        const size_t at = static_cast<size_t>(r) * cells_w;
        int first = -1, last = -1;
        for (int c = 0; c < cells_w; c++)
            if (drawn_now[at + c] | restored[at + c]) {
                if (first < 0) first = c;
                last = c;
            }
        const int x0 = first < 0 ? 0 : first * cell;
        const int x1 = first < 0 ? 0 : ((last + 1) * cell > noted_w ? noted_w : (last + 1) * cell);
        const int y0 = r * cell, y1 = y0 + cell > noted_h ? noted_h : y0 + cell;
        for (int y = y0; y < y1; y++) {
            spans[2 * y] = x0;
            spans[2 * y + 1] = x1;
        }
    }
    return true;
}

void picture_shown(bool shown) {
    before_known = shown && noting && !now_unknown;
    if (before_known) drawn_before.swap(drawn_now);
    noting = false;
    noted_cells = nullptr;
}

void forget_kept_picture() {
    if (kept) SDL_FreeSurface(kept);
    kept = nullptr;
    noted_picture = nullptr;
    noted_cells = nullptr;
    noting = false;
    before_known = false;
}

bool kept_picture_exists() { return kept != nullptr; }
