/*
 * Works out where a picture goes on the display, copies it there and maps display positions back
 * to picture pixels. A Placement carries the geometry between these steps, so the copying and the
 * mapping back have to be given the same one. Copying comes in two kinds: the whole picture,
 * plain, zoomed or shrunk, or just the parts of its rows that changed, which works only unzoomed
 * and takes the display's present pixels as the record of what was shown before. Both refuse
 * surfaces whose pixel size or colour masks differ, as pixels are moved without conversion.
 */
#include "gfx/present.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "gfx/blit.h"

Placement place_picture(int pic_w, int pic_h, int area_w, int area_h) {
    Placement p;
    if (pic_w > 0 && pic_h > 0 && area_w > 0 && area_h > 0 && (pic_w > area_w || pic_h > area_h)) {
        // Larger than the area: shrunk whole, its shape kept, centred.
        const long fit_w = static_cast<long>(pic_w) * area_h / pic_h;
        // Full height is tried first, and full width is used when that comes out too wide. 1280 x
        // 720 in 800 x 600 would be 1066 wide at full height, so it becomes 800 x 450 with 75 rows
        // free above.
        if (fit_w <= area_w) {
            p.w = static_cast<int>(fit_w);
            p.h = area_h;
        } else {
            p.w = area_w;
            p.h = static_cast<int>(static_cast<long>(pic_h) * area_w / pic_w);
        }
        // The division can round a very thin side down to nothing: 2000 x 1 in 100 x 100 gives a
        // height of 0, raised to 1 here.
        if (p.w < 1) p.w = 1;
        if (p.h < 1) p.h = 1;
        p.x = (area_w - p.w) / 2;
        p.y = (area_h - p.h) / 2;
        return p;
    }
    // The largest whole zoom that fits both ways: 320 x 240 in 1000 x 800 gets 3, placed at (20,
    // 40). An empty picture skips the search, since a zero side would fit at whatever zoom. With
    // an empty area the zoom stays 1 and the offsets may be negative.
    int zoom = 1;
    if (pic_w > 0 && pic_h > 0)
        while (pic_w * (zoom + 1) <= area_w && pic_h * (zoom + 1) <= area_h) zoom++;
    p.zoom = zoom;
    p.w = pic_w * zoom;
    p.h = pic_h * zoom;
    p.x = (area_w - p.w) / 2;
    p.y = (area_h - p.h) / 2;
    return p;
}

// Bit n of `scales` allows scale n, from 1 to 4. The winner is the scale and zoom that together
// give the tallest result; when nothing fits, Fit's default values are returned.
Fit best_fit(int unit_w, int unit_h, int area_w, int area_h, unsigned scales) {
    Fit best;
    long best_h = 0;
    if (unit_w <= 0 || unit_h <= 0) return best;
    for (int scale = 1; scale <= 4; scale++) {
        const long w = static_cast<long>(unit_w) * scale, h = static_cast<long>(unit_h) * scale;
        // Larger scales only need more room, so the search can end here.
        if (w > area_w || h > area_h) break;
        if (!(scales & (1u << scale))) continue;
        int zoom = 1;
        while (w * (zoom + 1) <= area_w && h * (zoom + 1) <= area_h) zoom++;
        // With a unit of 320 x 240 in 1300 x 1000 and all four scales allowed, scale 1 at zoom 4,
        // scale 2 at zoom 2 and scale 4 at zoom 1 are all 960 high; scale 4 is taken.
        if (h * zoom >= best_h) {  // ties go to the higher scale
            best_h = h * zoom;
            best.scale = scale;
            best.zoom = zoom;
        }
    }
    return best;
}

namespace {
// Writes straight into the display's memory without clipping, so the caller must have checked that
// the zoomed rectangle fits and locked both surfaces where needed.
template <typename Pixel>
void zoom_rows(const SDL_Surface *src, const SDL_Rect &from, SDL_Surface *dst, int dx, int dy, int zoom) {
    const int row_bytes = from.w * zoom * static_cast<int>(sizeof(Pixel));
    for (int y = 0; y < from.h; y++) {
        const Pixel *in = reinterpret_cast<const Pixel *>(static_cast<const uint8_t *>(src->pixels) +
                                                          (from.y + y) * src->pitch) + from.x;
        uint8_t *first = static_cast<uint8_t *>(dst->pixels) + (dy + y * zoom) * dst->pitch;
        Pixel *out = reinterpret_cast<Pixel *>(first) + dx;
        for (int x = 0; x < from.w; x++) {
            const Pixel v = in[x];
            for (int k = 0; k < zoom; k++) *out++ = v;
        }
        // The other rows of the zoomed row are copies of the first.
        for (int k = 1; k < zoom; k++)
            std::memcpy(first + k * dst->pitch + dx * static_cast<int>(sizeof(Pixel)),
                        first + dx * static_cast<int>(sizeof(Pixel)), static_cast<size_t>(row_bytes));
    }
}

// A picture larger than the display, shrunk: each display pixel takes the
// picture pixel under it.
template <typename Pixel>
void shrink_rows(const SDL_Surface *src, SDL_Surface *dst, const Placement &at) {
    // Multiplying before dividing keeps the fraction until the end, and the pitch comes last so
    // that a whole row is addressed. Going from 720 rows to 450, the last row, 449, reads row 718,
    // still inside the picture.
    for (int y = 0; y < at.h; y++) {
        const uint8_t *in = static_cast<const uint8_t *>(src->pixels) +
                            static_cast<long>(y) * src->h / at.h * src->pitch;
        uint8_t *out =
            static_cast<uint8_t *>(dst->pixels) + (at.y + y) * dst->pitch + at.x * static_cast<int>(sizeof(Pixel));
        for (int x = 0; x < at.w; x++)
            std::memcpy(out + x * sizeof(Pixel), in + static_cast<long>(x) * src->w / at.w * sizeof(Pixel),
                        sizeof(Pixel));
    }
}

// Three-byte pixels have no integer type to be copied as, so they get their own version with byte
// offsets.
void shrink_rows_3(const SDL_Surface *src, SDL_Surface *dst, const Placement &at) {
    for (int y = 0; y < at.h; y++) {
        const uint8_t *in = static_cast<const uint8_t *>(src->pixels) +
                            static_cast<long>(y) * src->h / at.h * src->pitch;
        uint8_t *out = static_cast<uint8_t *>(dst->pixels) + (at.y + y) * dst->pitch + at.x * 3;
        for (int x = 0; x < at.w; x++) std::memcpy(out + x * 3, in + static_cast<long>(x) * src->w / at.w * 3, 3);
    }
}

void zoom_rows_3(const SDL_Surface *src, const SDL_Rect &from, SDL_Surface *dst, int dx, int dy, int zoom) {
    const int row_bytes = from.w * zoom * 3;
    for (int y = 0; y < from.h; y++) {
        const uint8_t *in = static_cast<const uint8_t *>(src->pixels) + (from.y + y) * src->pitch + from.x * 3;
        uint8_t *first = static_cast<uint8_t *>(dst->pixels) + (dy + y * zoom) * dst->pitch + dx * 3;
        uint8_t *out = first;
        for (int x = 0; x < from.w; x++, in += 3)
            for (int k = 0; k < zoom; k++, out += 3) std::memcpy(out, in, 3);
        for (int k = 1; k < zoom; k++) std::memcpy(first + k * dst->pitch, first, static_cast<size_t>(row_bytes));
    }
}
}  // namespace

bool present_picture(SDL_Surface *picture, SDL_Surface *display, const Placement &at, bool clear) {
    if (!picture || !display) return false;
    const SDL_PixelFormat *a = picture->format, *b = display->format;
    if (a->BytesPerPixel != b->BytesPerPixel || a->Rmask != b->Rmask || a->Gmask != b->Gmask ||
        a->Bmask != b->Bmask)
        return false;
    // Has to come before the copying, which it would otherwise wipe out. It blackens the borders
    // that the picture does not reach.
    if (clear) SDL_FillRect(display, nullptr, SDL_MapRGB(display->format, 0, 0, 0));
    const bool shrunk = at.w < picture->w || at.h < picture->h;
    if (at.zoom <= 1 && !shrunk) {
        // A plain copy (rows of memcpy where the formats allow), clipped as
        // SDL clips what does not fit.
        SDL_Rect dst = {static_cast<Sint16>(at.x), static_cast<Sint16>(at.y), 0, 0};
        const bool ok = blit_surface(picture, nullptr, display, &dst) == 0;
        return ok;
    }
    // Zoomed or shrunk: only ever chosen so that the whole picture fits.
    if (at.x < 0 || at.y < 0 || at.x + at.w > display->w || at.y + at.h > display->h) return false;
    if (SDL_MUSTLOCK(picture) && SDL_LockSurface(picture) < 0) return false;
    if (SDL_MUSTLOCK(display) && SDL_LockSurface(display) < 0) {
        // Gives back the lock already taken, so that failing leaves neither surface locked.
        if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
        return false;
    }
    const SDL_Rect from = {0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
    if (shrunk) {
        switch (a->BytesPerPixel) {
        case 1: shrink_rows<uint8_t>(picture, display, at); break;
        case 2: shrink_rows<uint16_t>(picture, display, at); break;
        case 3: shrink_rows_3(picture, display, at); break;
        default: shrink_rows<uint32_t>(picture, display, at); break;
        }
    } else {
        switch (a->BytesPerPixel) {
    case 1: zoom_rows<uint8_t>(picture, from, display, at.x, at.y, at.zoom); break;
    case 2: zoom_rows<uint16_t>(picture, from, display, at.x, at.y, at.zoom); break;
    case 3: zoom_rows_3(picture, from, display, at.x, at.y, at.zoom); break;
    default: zoom_rows<uint32_t>(picture, from, display, at.x, at.y, at.zoom); break;
        }
    }
    if (SDL_MUSTLOCK(display)) SDL_UnlockSurface(display);
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    return true;
}

#ifdef __EMSCRIPTEN__
bool present_changes_only = false;  // the page compares the display itself (app/page_main.cpp)
#else
bool present_changes_only = true;
#endif

namespace {
// The first byte from 0 at which two rows of n bytes differ; n when none.
size_t first_difference(const uint8_t *a, const uint8_t *b, size_t n) {
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        // One bit per byte, set where the rows differ. If only byte 5 differs the compare gives
        // 0xffdf, this becomes 0x0020, and counting its trailing zeros gives 5.
        const unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xffffu;
        if (differ) return i + static_cast<size_t>(__builtin_ctz(differ));
    }
#endif
    while (i < n && a[i] == b[i]) i++;
    return i;
}

// One past the last byte below n and from `from` on at which two rows
// differ; `from` when none.
size_t last_difference(const uint8_t *a, const uint8_t *b, size_t from, size_t n) {
    size_t j = n;
#ifdef __SSE2__
    // The bound keeps the 16 bytes loaded from reaching below `from`; what is left is compared
    // byte by byte.
    for (; j >= from + 16; j -= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + j - 16));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + j - 16));
        const unsigned differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xffffu;
        if (differ) return j - 16 + static_cast<size_t>(31 - __builtin_clz(differ)) + 1;
    }
#endif
    while (j > from && a[j - 1] == b[j - 1]) j--;
    return j;
}

// The first and one past the last byte at which two rows differ; both n
// when they are the same (which memcmp, many bytes at a time, tells first).
void differing_span(const uint8_t *a, const uint8_t *b, size_t n, size_t *first, size_t *last) {
    *first = *last = n;
    // Equal rows leave both ends at n, which the caller reads as unchanged.
    if (std::memcmp(a, b, n) == 0) return;
    *first = first_difference(a, b, n);
    *last = last_difference(a, b, *first + 1, n);
}
}  // namespace

// Copies what changed and returns the number of rectangles covering it: 0 when nothing did, -1
// with nothing copied when the surfaces or the placement do not suit. With `spans` the rows are
// not compared, so pixels outside the spans must already match on the display.
int present_changes(SDL_Surface *picture, SDL_Surface *display, const Placement &at, SDL_Rect *rects,
                    int max_rects, const int *spans) {
    if (!picture || !display || !rects || max_rects < 1) return -1;
    const SDL_PixelFormat *a = picture->format, *b = display->format;
    if (a->BytesPerPixel != b->BytesPerPixel || a->Rmask != b->Rmask || a->Gmask != b->Gmask ||
        a->Bmask != b->Bmask)
        return -1;
    if (at.zoom != 1 || at.w != picture->w || at.h != picture->h || at.x < 0 || at.y < 0 ||
        at.x + at.w > display->w || at.y + at.h > display->h)
        return -1;
    if (SDL_MUSTLOCK(picture) || SDL_MUSTLOCK(display)) return -1;
    const int bpp = a->BytesPerPixel;
    const size_t row_bytes = static_cast<size_t>(picture->w) * bpp;
    int n = 0;
    bool open = false;
    // Neighbouring changed rows form one open rectangle, from `top` down and as wide as the widest
    // reach of its rows. An unchanged row or the picture's end closes it.
    int top = 0, left = 0, right = 0;
    auto close = [&](int bottom) {
        open = false;
        SDL_Rect r = {static_cast<Sint16>(at.x + left), static_cast<Sint16>(at.y + top),
                      static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
        if (n < max_rects) {
            rects[n++] = r;
            return;
        }
        // No room: the last rectangle grows over this one.
        SDL_Rect &l = rects[n - 1];
        // With room for one rectangle, columns 5 to 20 of rows 10 to 12 and columns 100 to 110 of
        // rows 50 to 53, ends not included, become columns 5 to 110 of rows 10 to 53. The extra
        // pixels covered already match.
        const int x0 = l.x < r.x ? l.x : r.x, y0 = l.y < r.y ? l.y : r.y;
        const int x1 = l.x + l.w > r.x + r.w ? l.x + l.w : r.x + r.w;
        const int y1 = l.y + l.h > r.y + r.h ? l.y + l.h : r.y + r.h;
        l = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
             static_cast<Uint16>(y1 - y0)};
    };
    for (int y = 0; y < picture->h; y++) {
        const uint8_t *in = static_cast<const uint8_t *>(picture->pixels) + static_cast<size_t>(y) * picture->pitch;
        uint8_t *out = static_cast<uint8_t *>(display->pixels) + static_cast<size_t>(at.y + y) * display->pitch +
                       static_cast<size_t>(at.x) * bpp;
        size_t first, last;
        if (spans) {
            // The span that may differ, copied as it is; a row outside every
            // span is the same.
            const int s0 = spans[2 * y] < 0 ? 0 : spans[2 * y];
            const int s1 = spans[2 * y + 1] > picture->w ? picture->w : spans[2 * y + 1];
            first = last = row_bytes;
            if (s1 > s0) {
                first = static_cast<size_t>(s0) * bpp;
                last = static_cast<size_t>(s1) * bpp;
            }
        } else {
            differing_span(in, out, row_bytes, &first, &last);
        }
        if (first == row_bytes) {
            if (open) close(y);
            continue;
        }
        // Widens the byte span to whole pixels: at 4 bytes a pixel, bytes 6 up to 9 touch pixels 1
        // and 2, so x0 is 1 and x1 is 3.
        const int x0 = static_cast<int>(first / bpp), x1 = static_cast<int>((last + bpp - 1) / bpp);
        std::memcpy(out + static_cast<size_t>(x0) * bpp, in + static_cast<size_t>(x0) * bpp,
                    static_cast<size_t>(x1 - x0) * bpp);
        if (!open) {
            open = true;
            top = y;
            left = x0;
            right = x1;
        } else {
            if (x0 < left) left = x0;
            if (x1 > right) right = x1;
        }
    }
    // A run of changed rows that reaches the bottom has no unchanged row after it to close it.
    if (open) close(picture->h);
    return n;
}

bool display_to_picture(const Placement &at, int pic_w, int pic_h, int x, int y, int *px, int *py) {
    const int zoom = at.zoom < 1 ? 1 : at.zoom;
    const int dx = x - at.x, dy = y - at.y;
    // Tested before dividing, because -1 / 2 is 0 and would pass for the first pixel.
    if (dx < 0 || dy < 0) return false;
    int qx = dx / zoom, qy = dy / zoom;
    if (at.w > 0 && at.h > 0 && (at.w < pic_w || at.h < pic_h)) {
        // Shrunk: the picture pixel that the display pixel shows.
        if (dx >= at.w || dy >= at.h) return false;
        // The same rounding as in the shrinking copy. With 1280 x 720 shown as 800 x 450 at (0,
        // 75), display point (400, 300) gives picture pixel (640, 360).
        qx = static_cast<int>(static_cast<long>(dx) * pic_w / at.w);
        qy = static_cast<int>(static_cast<long>(dy) * pic_h / at.h);
    }
    // Beyond the right or bottom edge; as in the other failures, px and py are left untouched.
    if (qx >= pic_w || qy >= pic_h) return false;
    *px = qx;
    *py = qy;
    return true;
}
