#include "gfx/blit.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "gfx/kept_picture.h"

bool blit_own_loops = true;

namespace {

// Eight pixels at a time: the same arithmetic as the loops' one-pixel
// steps, lane by lane in 32 bits, so the results are bit for bit the same.
// On x86-64 each loop is built twice, for AVX2 (eight 32-bit lanes in one
// instruction) and for the baseline, and the processor's kind picks one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BLEND_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define BLEND_LOOP
#endif
// One row of a loop: inlined into the rectangle's loop (below), which is
// the one built twice, so that a small picture costs one call, not one a row.
#define ROW_LOOP inline __attribute__((always_inline))

typedef uint16_t u16x8 __attribute__((vector_size(16)));
typedef uint32_t u32x8 __attribute__((vector_size(32)));

inline __attribute__((always_inline)) u32x8 load8(const uint16_t *p) {
    u16x8 v;
    __builtin_memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, u32x8);
}
inline __attribute__((always_inline)) u32x8 load8(const uint32_t *p) {
    u32x8 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline __attribute__((always_inline)) void store8(uint16_t *p, u32x8 v) {
    u16x8 n = __builtin_convertvector(v, u16x8);
    __builtin_memcpy(p, &n, sizeof n);
}

// 8 bits per channel in the low three bytes of a 32-bit pixel, no alpha
// channel: what a 24- or 32-bit desktop gives (red, green and blue in some
// order).
bool is_rgb32(const SDL_PixelFormat *f) {
    return f->BytesPerPixel == 4 && f->Amask == 0 && (f->Rmask | f->Gmask | f->Bmask) == 0x00ffffff &&
           f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 && f->Rshift % 8 == 0 && f->Gshift % 8 == 0 &&
           f->Bshift % 8 == 0;
}

bool same_rgb(const SDL_PixelFormat *a, const SDL_PixelFormat *b) {
    return a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask;
}

bool is_565(const SDL_PixelFormat *f) {
    return f->BytesPerPixel == 2 && f->Rmask == 0xf800 && f->Gmask == 0x07e0 && f->Bmask == 0x001f && f->Amask == 0;
}

// 8-bit ARGB with blue in the low byte, as SDL_DisplayFormatAlpha makes it
// for an RGB565 display.
bool is_argb(const SDL_PixelFormat *f) {
    return f->BytesPerPixel == 4 && f->Amask == 0xff000000 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 &&
           f->Bmask == 0x000000ff;
}

enum class Mode { none, copy, key, key_alpha, surface_alpha, pixel_alpha };

// Which of the loops below draws this pair, with SDL's choice of blitter:
// surface alpha counts only when it is not opaque, a source with an alpha
// channel blends per pixel whatever its colour key, and run-length coded
// or lockable surfaces are left to SDL. Plain copies are rows of memcpy:
// SDL's own copy is slow on narrow strips (the blinds) of some widths.
// `alpha`: whether the source blends (its surface alpha set and not opaque,
// or an alpha channel).
Mode mode_with(const SDL_Surface *src, const SDL_Surface *dst, bool alpha) {
    if (!blit_own_loops) return Mode::none;
    const bool wide = is_rgb32(dst->format);
    if (!wide && !is_565(dst->format)) return Mode::none;
    if ((src->flags | dst->flags) & (SDL_RLEACCEL | SDL_RLEACCELOK | SDL_HWSURFACE | SDL_ASYNCBLIT)) return Mode::none;
    if (SDL_MUSTLOCK(src) || SDL_MUSTLOCK(dst)) return Mode::none;
    const bool key = (src->flags & SDL_SRCCOLORKEY) != 0;
    if (wide) {
        // 32 bits: pictures in the display's own format, or with an alpha
        // channel in the fourth byte and the display's order of colours.
        if (!same_rgb(src->format, dst->format)) return Mode::none;
        if (src->format->BytesPerPixel == 4 && src->format->Amask == 0xff000000)
            return alpha ? Mode::pixel_alpha : Mode::none;
        if (!is_rgb32(src->format)) return Mode::none;
    } else {
        if (is_argb(src->format)) return alpha ? Mode::pixel_alpha : Mode::none;
        if (!is_565(src->format)) return Mode::none;
    }
    if (alpha) return key ? Mode::key_alpha : Mode::surface_alpha;
    return key ? Mode::key : Mode::copy;
}

Mode mode_for(const SDL_Surface *src, const SDL_Surface *dst) {
    const bool alpha = (src->flags & SDL_SRCALPHA) && (src->format->alpha != SDL_ALPHA_OPAQUE || src->format->Amask);
    return mode_with(src, dst, alpha);
}

// Colour key alone: every pixel but the key's is copied.
ROW_LOOP void copy_key(const uint16_t *s, uint16_t *d, int w, uint32_t key) {
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        u32x8 sp = load8(s + i), dp = load8(d + i);
        u32x8 keyed = (u32x8)(sp == key);
        store8(d + i, (keyed & dp) | (~keyed & sp));
    }
    for (; i < w; i++)
        if (s[i] != key) d[i] = s[i];
}

// Colour key with surface alpha: each channel widened to 8 bits by a shift,
// blended as d + ((s - d) * a + 255 >> 8) in unsigned arithmetic (the
// bits that wraps into fall outside the pixel), narrowed back.
ROW_LOOP void blend_key_alpha(const uint16_t *s, uint16_t *d, int w, uint32_t key, unsigned a) {
    if (a == 0) return;
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        u32x8 sp = load8(s + i), dp = load8(d + i);
        u32x8 sr = (sp >> 11) << 3, sg = ((sp >> 5) & 63) << 2, sb = (sp & 31) << 3;
        u32x8 dr = (dp >> 11) << 3, dg = ((dp >> 5) & 63) << 2, db = (dp & 31) << 3;
        dr = (((sr - dr) * a + 255) >> 8) + dr;
        dg = (((sg - dg) * a + 255) >> 8) + dg;
        db = (((sb - db) * a + 255) >> 8) + db;
        u32x8 out = (((dr >> 3) << 11) | ((dg >> 2) << 5) | (db >> 3)) & 0xffff;
        u32x8 keyed = (u32x8)(sp == key);
        store8(d + i, (keyed & dp) | (~keyed & out));
    }
    // One pixel at a time the same blend as s * a + d * (256 - a) + 255 >> 8,
    // which never goes below 0 (what wraps above lies outside the 16 bits
    // kept): red and blue widened side by side in one word, green alone.
    const unsigned na = 256 - a;
    for (; i < w; i++) {
        const uint32_t sp = s[i];
        if (sp == key) continue;
        const uint32_t dp = d[i];
        const uint32_t srb = (sp >> 11) << 19 | (sp & 31) << 3, drb = (dp >> 11) << 19 | (dp & 31) << 3;
        const uint32_t rb = (srb * a + drb * na + 0x00ff00ff) >> 8;
        const uint32_t g = ((sp >> 5 & 63) * a * 4 + (dp >> 5 & 63) * na * 4 + 255) >> 8;
        d[i] = static_cast<uint16_t>((rb >> 19 & 31) << 11 | (g >> 2) << 5 | (rb & 255) >> 3);
    }
}

// Surface alpha without a key: the three channels side by side in one
// 32-bit word (green moved to the high half), blended with 5-bit alpha;
// alpha 128 is the average of the two pixels.
ROW_LOOP void blend_surface_alpha(const uint16_t *s, uint16_t *d, int w, unsigned alpha) {
    if (alpha == 128) {
        for (int i = 0; i < w; i++) {
            uint32_t sp = s[i], dp = d[i];
            d[i] = static_cast<uint16_t>((((sp & 0xf7de) + (dp & 0xf7de)) >> 1) + (sp & dp & 0x0821));
        }
        return;
    }
    unsigned a = alpha >> 3;
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        u32x8 sp = load8(s + i), dp = load8(d + i);
        sp = (sp | sp << 16) & 0x07e0f81f;
        dp = (dp | dp << 16) & 0x07e0f81f;
        dp += (sp - dp) * a >> 5;
        dp &= 0x07e0f81f;
        store8(d + i, (dp | dp >> 16) & 0xffff);
    }
    for (; i < w; i++) {
        uint32_t sp = s[i], dp = d[i];
        sp = (sp | sp << 16) & 0x07e0f81f;
        dp = (dp | dp << 16) & 0x07e0f81f;
        dp += (sp - dp) * a >> 5;
        dp &= 0x07e0f81f;
        d[i] = static_cast<uint16_t>(dp | dp >> 16);
    }
}

// Per-pixel alpha from 8-bit ARGB: 5-bit alpha, opaque pixels copied, the
// others blended in the same packed form.
ROW_LOOP void blend_pixel_alpha(const uint32_t *s, uint16_t *d, int w) {
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        u32x8 sp = load8(s + i), dp = load8(d + i);
        u32x8 a = sp >> 27;
        u32x8 opaque = (sp >> 8 & 0xf800) + (sp >> 5 & 0x7e0) + (sp >> 3 & 0x1f);
        u32x8 sq = ((sp & 0xfc00) << 11) + (sp >> 8 & 0xf800) + (sp >> 3 & 0x1f);
        u32x8 dq = (dp | dp << 16) & 0x07e0f81f;
        dq += (sq - dq) * a >> 5;
        dq &= 0x07e0f81f;
        u32x8 mixed = (dq | dq >> 16) & 0xffff;
        u32x8 none = (u32x8)(a == 0), full = (u32x8)(a == 31);
        store8(d + i, (none & dp) | (full & opaque) | (~(none | full) & mixed));
    }
    for (; i < w; i++) {
        uint32_t sp = s[i];
        unsigned a = sp >> 27;
        if (a == 0) continue;
        if (a == 31) {
            d[i] = static_cast<uint16_t>((sp >> 8 & 0xf800) + (sp >> 5 & 0x7e0) + (sp >> 3 & 0x1f));
            continue;
        }
        uint32_t dp = d[i];
        sp = ((sp & 0xfc00) << 11) + (sp >> 8 & 0xf800) + (sp >> 3 & 0x1f);
        dp = (dp | dp << 16) & 0x07e0f81f;
        dp += (sp - dp) * a >> 5;
        dp &= 0x07e0f81f;
        d[i] = static_cast<uint16_t>(dp | dp >> 16);
    }
}

// The same at 32 bits, red, green and blue a byte each at the shifts given.
struct Shifts {
    unsigned r, g, b;
};

// Colour key alone: SDL compares the whole pixel with the key and writes
// the three channels again, so the fourth byte of a copied pixel is 0.
ROW_LOOP void copy_key(const uint32_t *s, uint32_t *d, int w, uint32_t key) {
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        u32x8 sp = load8(s + i), dp = load8(d + i);
        u32x8 keyed = (u32x8)(sp == key);
        u32x8 out = (keyed & dp) | (~keyed & (sp & 0x00ffffff));
        __builtin_memcpy(d + i, &out, sizeof out);
    }
    for (; i < w; i++)
        if (s[i] != key) d[i] = s[i] & 0x00ffffff;
}

// Colour key with surface alpha: d + ((s - d) * a + 255 >> 8) per channel
// in unsigned 32-bit arithmetic, put together by the channels' shifts; what
// a channel that blended downwards carries past its byte lands where SDL's
// arithmetic puts it (the blue of an RGB pixel sets bit 24), or falls out.
ROW_LOOP void blend_key_alpha(const uint32_t *s, uint32_t *d, int w, uint32_t key, unsigned a, Shifts sh) {
    if (a == 0) return;
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        u32x8 sp = load8(s + i), dp = load8(d + i);
        u32x8 sr = sp >> sh.r & 255, sg = sp >> sh.g & 255, sb = sp >> sh.b & 255;
        u32x8 dr = dp >> sh.r & 255, dg = dp >> sh.g & 255, db = dp >> sh.b & 255;
        dr = (((sr - dr) * a + 255) >> 8) + dr;
        dg = (((sg - dg) * a + 255) >> 8) + dg;
        db = (((sb - db) * a + 255) >> 8) + db;
        u32x8 out = (dr << sh.r) | (dg << sh.g) | (db << sh.b);
        u32x8 keyed = (u32x8)(sp == key);
        out = (keyed & dp) | (~keyed & out);
        __builtin_memcpy(d + i, &out, sizeof out);
    }
    // One pixel at a time the same blend as s * a + d * (256 - a) + 255 >> 8
    // for each byte, the outer two side by side in one word (each sum stays
    // within 16 bits); the byte at shift 0 that blends downwards by more than
    // the rounding takes back sets bit 24 as the wrapped arithmetic does, the
    // others carry out of the pixel.
    const uint32_t na = 256 - a;
    for (; i < w; i++) {
        const uint32_t sp = s[i];
        if (sp == key) continue;
        const uint32_t dp = d[i];
        const uint32_t rb = ((sp & 0xff00ff) * a + (dp & 0xff00ff) * na + 0x00ff00ff) >> 8 & 0xff00ff;
        const uint32_t g = ((sp & 0xff00) * a + (dp & 0xff00) * na + 0xff00) >> 8 & 0xff00;
        const int down = (static_cast<int>(dp & 255) - static_cast<int>(sp & 255)) * static_cast<int>(a);
        d[i] = rb | g | (down > 255 ? 0x01000000u : 0u);
    }
}

// Per-pixel alpha from the fourth byte: transparent pixels skipped, opaque
// ones copied with the target's fourth byte kept, the others blended as
// surface alpha is (below) with the target's fourth byte kept.
ROW_LOOP void blend_pixel_alpha(const uint32_t *s, uint32_t *d, int w) {
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        u32x8 sp = load8(s + i), dp = load8(d + i);
        u32x8 a = sp >> 24;
        u32x8 s1 = sp & 0xff00ff, d1 = dp & 0xff00ff;
        d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
        u32x8 s2 = sp & 0xff00, d2 = dp & 0xff00;
        d2 = (d2 + ((s2 - d2) * a >> 8)) & 0xff00;
        u32x8 mixed = d1 | d2 | (dp & 0xff000000);
        u32x8 opaque = (sp & 0x00ffffff) | (dp & 0xff000000);
        u32x8 none = (u32x8)(a == 0), full = (u32x8)(a == 255);
        u32x8 out = (none & dp) | (full & opaque) | (~(none | full) & mixed);
        __builtin_memcpy(d + i, &out, sizeof out);
    }
    for (; i < w; i++) {
        const uint32_t sp = s[i], dp = d[i], a = sp >> 24;
        if (a == 0) continue;
        if (a == 255) {
            d[i] = (sp & 0x00ffffff) | (dp & 0xff000000);
            continue;
        }
        uint32_t s1 = sp & 0xff00ff, d1 = dp & 0xff00ff;
        d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
        uint32_t s2 = sp & 0xff00, d2 = dp & 0xff00;
        d2 = (d2 + ((s2 - d2) * a >> 8)) & 0xff00;
        d[i] = d1 | d2 | (dp & 0xff000000);
    }
}

// Surface alpha without a key: the outer channels side by side and the
// middle one alone, each blended as d + ((s - d) * alpha >> 8) in unsigned
// 32-bit arithmetic and masked; the fourth byte is set. Alpha 128 is the
// average of the two pixels.
ROW_LOOP void blend_surface_alpha(const uint32_t *s, uint32_t *d, int w, unsigned alpha) {
    if (alpha == 128) {
        for (int i = 0; i < w; i++)
            d[i] = ((((s[i] & 0x00fefefe) + (d[i] & 0x00fefefe)) >> 1) + (s[i] & d[i] & 0x00010101)) | 0xff000000;
        return;
    }
    int i = 0;
    for (; i + 8 <= w; i += 8) {
        u32x8 sp = load8(s + i), dp = load8(d + i);
        u32x8 s1 = sp & 0xff00ff, d1 = dp & 0xff00ff;
        d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
        u32x8 s2 = sp & 0xff00, d2 = dp & 0xff00;
        d2 = (d2 + ((s2 - d2) * alpha >> 8)) & 0xff00;
        u32x8 out = d1 | d2 | 0xff000000;
        __builtin_memcpy(d + i, &out, sizeof out);
    }
    for (; i < w; i++) {
        const uint32_t sp = s[i], dp = d[i];
        uint32_t s1 = sp & 0xff00ff, d1 = dp & 0xff00ff;
        d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
        uint32_t s2 = sp & 0xff00, d2 = dp & 0xff00;
        d2 = (d2 + ((s2 - d2) * alpha >> 8)) & 0xff00;
        d[i] = d1 | d2 | 0xff000000;
    }
}

// The loops over a whole rectangle: rows of `w` pixels, `h` of them, each
// of the row loops above.
#define EACH_ROW(S, D, call)                                              \
    for (int row = 0; row < h; row++, sp += spitch, dp += dpitch) {      \
        const S *s = reinterpret_cast<const S *>(sp);                     \
        D *d = reinterpret_cast<D *>(dp);                                 \
        call;                                                             \
    }

BLEND_LOOP void copy_key_rect16(const Uint8 *sp, int spitch, Uint8 *dp, int dpitch, int w, int h, uint32_t key) {
    EACH_ROW(uint16_t, uint16_t, copy_key(s, d, w, key))
}
BLEND_LOOP void key_alpha_rect16(const Uint8 *sp, int spitch, Uint8 *dp, int dpitch, int w, int h, uint32_t key,
                                 unsigned a) {
    EACH_ROW(uint16_t, uint16_t, blend_key_alpha(s, d, w, key, a))
}
BLEND_LOOP void surface_alpha_rect16(const Uint8 *sp, int spitch, Uint8 *dp, int dpitch, int w, int h,
                                     unsigned alpha) {
    EACH_ROW(uint16_t, uint16_t, blend_surface_alpha(s, d, w, alpha))
}
BLEND_LOOP void pixel_alpha_rect16(const Uint8 *sp, int spitch, Uint8 *dp, int dpitch, int w, int h) {
    EACH_ROW(uint32_t, uint16_t, blend_pixel_alpha(s, d, w))
}
BLEND_LOOP void copy_key_rect32(const Uint8 *sp, int spitch, Uint8 *dp, int dpitch, int w, int h, uint32_t key) {
    EACH_ROW(uint32_t, uint32_t, copy_key(s, d, w, key))
}
BLEND_LOOP void key_alpha_rect32(const Uint8 *sp, int spitch, Uint8 *dp, int dpitch, int w, int h, uint32_t key,
                                 unsigned a, Shifts sh) {
    EACH_ROW(uint32_t, uint32_t, blend_key_alpha(s, d, w, key, a, sh))
}
BLEND_LOOP void surface_alpha_rect32(const Uint8 *sp, int spitch, Uint8 *dp, int dpitch, int w, int h,
                                     unsigned alpha) {
    EACH_ROW(uint32_t, uint32_t, blend_surface_alpha(s, d, w, alpha))
}
BLEND_LOOP void pixel_alpha_rect32(const Uint8 *sp, int spitch, Uint8 *dp, int dpitch, int w, int h) {
    EACH_ROW(uint32_t, uint32_t, blend_pixel_alpha(s, d, w))
}

// The same for the small pieces of PieceBlit, built once for the baseline
// and inlined: on rows under eight pixels only the one-pixel steps run, and
// a call through the processor's choice would cost more than the pixels.
#define SMALL_ROWS(S, D, call)                                            \
    for (int row = 0; row < h; row++, sp += spitch, dp += dpitch) {      \
        const S *s = reinterpret_cast<const S *>(sp);                     \
        D *d = reinterpret_cast<D *>(dp);                                 \
        call;                                                             \
    }
#undef EACH_ROW

// The clipping of SDL_UpperBlit: the source rectangle to the source, then
// the destination to its clip rectangle. Leaves the rectangle drawn in
// *dstrect and its source corner in *sx, *sy; false when nothing is left
// (dstrect's size then 0).
inline __attribute__((always_inline)) bool clip_blit(const SDL_Surface *src, const SDL_Rect *srcrect,
                                                     const SDL_Rect &clip, SDL_Rect *dstrect, int *sx_out,
                                                     int *sy_out) {
    int sx, sy, w, h;
    if (srcrect) {
        sx = srcrect->x;
        w = srcrect->w;
        if (sx < 0) {
            w += sx;
            dstrect->x -= sx;
            sx = 0;
        }
        if (src->w - sx < w) w = src->w - sx;
        sy = srcrect->y;
        h = srcrect->h;
        if (sy < 0) {
            h += sy;
            dstrect->y -= sy;
            sy = 0;
        }
        if (src->h - sy < h) h = src->h - sy;
    } else {
        sx = sy = 0;
        w = src->w;
        h = src->h;
    }
    int dx = clip.x - dstrect->x;
    if (dx > 0) {
        w -= dx;
        dstrect->x += dx;
        sx += dx;
    }
    dx = dstrect->x + w - clip.x - clip.w;
    if (dx > 0) w -= dx;
    int dy = clip.y - dstrect->y;
    if (dy > 0) {
        h -= dy;
        dstrect->y += dy;
        sy += dy;
    }
    dy = dstrect->y + h - clip.y - clip.h;
    if (dy > 0) h -= dy;
    if (w <= 0 || h <= 0) {
        dstrect->w = dstrect->h = 0;
        return false;
    }
    dstrect->w = static_cast<Uint16>(w);
    dstrect->h = static_cast<Uint16>(h);
    *sx_out = sx;
    *sy_out = sy;
    return true;
}

// Draws the clipped rectangle `at` from (sx, sy) of src with the loops of
// `mode` and the surface alpha `alpha`; `small`: the inlined one-pixel steps
// instead of the processor's build.
inline __attribute__((always_inline)) void draw_rect(Mode mode, const SDL_Surface *src, int sx, int sy,
                                                     SDL_Surface *dst, const SDL_Rect &at, Uint8 alpha,
                                                     bool small) {
    const int sbpp = src->format->BytesPerPixel, dbpp = dst->format->BytesPerPixel;
    const Uint8 *sp = static_cast<const Uint8 *>(src->pixels) + sy * src->pitch + sx * sbpp;
    Uint8 *dp = static_cast<Uint8 *>(dst->pixels) + at.y * dst->pitch + at.x * dbpp;
    const Uint32 key = src->format->colorkey;
    const int spitch = src->pitch, dpitch = dst->pitch;
    const int w = at.w, h = at.h;
    if (mode == Mode::copy) {
        for (int row = 0; row < h; row++, sp += spitch, dp += dpitch)
            std::memcpy(dp, sp, static_cast<size_t>(w) * static_cast<size_t>(dbpp));
        return;
    }
    if (dbpp == 4) {
        const Shifts sh = {src->format->Rshift, src->format->Gshift, src->format->Bshift};
        switch (mode) {
        case Mode::key:
            if (small)
                SMALL_ROWS(uint32_t, uint32_t, copy_key(s, d, w, key))
            else
                copy_key_rect32(sp, spitch, dp, dpitch, w, h, key);
            break;
        case Mode::key_alpha:
            if (small)
                SMALL_ROWS(uint32_t, uint32_t, blend_key_alpha(s, d, w, key, alpha, sh))
            else
                key_alpha_rect32(sp, spitch, dp, dpitch, w, h, key, alpha, sh);
            break;
        case Mode::surface_alpha:
            if (small)
                SMALL_ROWS(uint32_t, uint32_t, blend_surface_alpha(s, d, w, alpha))
            else
                surface_alpha_rect32(sp, spitch, dp, dpitch, w, h, alpha);
            break;
        case Mode::pixel_alpha:
            if (small)
                SMALL_ROWS(uint32_t, uint32_t, blend_pixel_alpha(s, d, w))
            else
                pixel_alpha_rect32(sp, spitch, dp, dpitch, w, h);
            break;
        case Mode::copy:
        case Mode::none:
            break;
        }
        return;
    }
    switch (mode) {
    case Mode::key:
        if (small)
            SMALL_ROWS(uint16_t, uint16_t, copy_key(s, d, w, key))
        else
            copy_key_rect16(sp, spitch, dp, dpitch, w, h, key);
        break;
    case Mode::key_alpha:
        if (small)
            SMALL_ROWS(uint16_t, uint16_t, blend_key_alpha(s, d, w, key, alpha))
        else
            key_alpha_rect16(sp, spitch, dp, dpitch, w, h, key, alpha);
        break;
    case Mode::surface_alpha:
        if (small)
            SMALL_ROWS(uint16_t, uint16_t, blend_surface_alpha(s, d, w, alpha))
        else
            surface_alpha_rect16(sp, spitch, dp, dpitch, w, h, alpha);
        break;
    case Mode::pixel_alpha:
        if (small)
            SMALL_ROWS(uint32_t, uint16_t, blend_pixel_alpha(s, d, w))
        else
            pixel_alpha_rect16(sp, spitch, dp, dpitch, w, h);
        break;
    case Mode::copy:
    case Mode::none:
        break;
    }
}

// A piece of exactly W x H pixels that lies wholly inside the picture and
// the target's clip rectangle (so clip_blit would leave it as it is), drawn
// with the one-pixel steps unrolled: the particles' squares of 2 x 2 and
// 3 x 3 pixels.
template <int W, int H>
inline __attribute__((always_inline)) void draw_fixed(Mode mode, const Uint8 *sp, int spitch, Uint8 *dp,
                                                      int dpitch, uint32_t key, Uint8 alpha, bool wide,
                                                      const Shifts &sh) {
    constexpr int w = W, h = H;
    if (wide) {
        switch (mode) {
        case Mode::copy: SMALL_ROWS(uint32_t, uint32_t, for (int i = 0; i < w; i++) d[i] = s[i]) break;
        case Mode::key: SMALL_ROWS(uint32_t, uint32_t, copy_key(s, d, w, key)) break;
        case Mode::key_alpha: SMALL_ROWS(uint32_t, uint32_t, blend_key_alpha(s, d, w, key, alpha, sh)) break;
        case Mode::surface_alpha: SMALL_ROWS(uint32_t, uint32_t, blend_surface_alpha(s, d, w, alpha)) break;
        case Mode::pixel_alpha: SMALL_ROWS(uint32_t, uint32_t, blend_pixel_alpha(s, d, w)) break;
        case Mode::none: break;
        }
        return;
    }
    switch (mode) {
    case Mode::copy: SMALL_ROWS(uint16_t, uint16_t, for (int i = 0; i < w; i++) d[i] = s[i]) break;
    case Mode::key: SMALL_ROWS(uint16_t, uint16_t, copy_key(s, d, w, key)) break;
    case Mode::key_alpha: SMALL_ROWS(uint16_t, uint16_t, blend_key_alpha(s, d, w, key, alpha)) break;
    case Mode::surface_alpha: SMALL_ROWS(uint16_t, uint16_t, blend_surface_alpha(s, d, w, alpha)) break;
    case Mode::pixel_alpha: SMALL_ROWS(uint32_t, uint16_t, blend_pixel_alpha(s, d, w)) break;
    case Mode::none: break;
    }
}
#undef SMALL_ROWS

// Squares of N x N wholly inside the picture and the clip rectangle drawn
// as PieceBlit::Draw draws them, the rest handed back to `other`; Wide: a
// 32-bit target.
template <int N, bool Wide, typename Other>
void draw_squares(Mode plain, Mode blended, const SDL_Surface *src, SDL_Surface *dst, const PieceBlit::Piece *pieces,
                  int n, Other other) {
    const SDL_Rect clip = dst->clip_rect;
    const int x_lo = clip.x, y_lo = clip.y, x_hi = clip.x + clip.w - N, y_hi = clip.y + clip.h - N;
    const int sx_hi = src->w - N, sy_hi = src->h - N;
    const SDL_PixelFormat *f = src->format;
    const int sbpp = f->BytesPerPixel, spitch = src->pitch, dpitch = dst->pitch;
    constexpr int dbpp = Wide ? 4 : 2;
    const Uint8 *spx = static_cast<const Uint8 *>(src->pixels);
    Uint8 *dpx = static_cast<Uint8 *>(dst->pixels);
    const Shifts sh = {f->Rshift, f->Gshift, f->Bshift};
    const uint32_t key = f->colorkey;
    for (int i = 0; i < n; i++) {
        const PieceBlit::Piece &p = pieces[i];
        if (p.sx < 0 || p.sy < 0 || p.sx > sx_hi || p.sy > sy_hi || p.x < x_lo || p.y < y_lo || p.x > x_hi ||
            p.y > y_hi) {
            other(p);
            continue;
        }
        const Mode mode = p.alpha == SDL_ALPHA_OPAQUE ? plain : blended;
        draw_fixed<N, N>(mode, spx + p.sy * spitch + p.sx * sbpp, spitch, dpx + p.y * dpitch + p.x * dbpp, dpitch,
                         key, p.alpha, Wide, sh);
        note_drawn_small(dst, p.x, p.y, N, N);
    }
}

}  // namespace

int blit_surface(SDL_Surface *src, SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect) {
    SDL_Rect full = {0, 0, 0, 0};
    if (!dstrect) dstrect = &full;
    const Mode mode = !src || !dst || src->locked || dst->locked || src == dst ? Mode::none : mode_for(src, dst);
    if (mode == Mode::none) {
        // SDL leaves in dstrect what it drew, as the loops below do.
        const int r = SDL_UpperBlit(src, srcrect, dst, dstrect);
        if (dst) note_drawn(dst, dstrect->x, dstrect->y, dstrect->w, dstrect->h);
        return r;
    }
    int sx, sy;
    if (clip_blit(src, srcrect, dst->clip_rect, dstrect, &sx, &sy)) {
        draw_rect(mode, src, sx, sy, dst, *dstrect, src->format->alpha, false);
        note_drawn(dst, dstrect->x, dstrect->y, dstrect->w, dstrect->h);
    }
    return 0;
}

bool PieceBlit::Start(SDL_Surface *src, SDL_Surface *dst) {
    src_ = dst_ = nullptr;
    if (!src || !dst || src->locked || dst->locked || src == dst || !(src->flags & SDL_SRCALPHA)) return false;
    const Mode blended = mode_with(src, dst, true);
    if (blended == Mode::none) return false;
    // An alpha channel blends whatever the surface alpha.
    const Mode plain = src->format->Amask ? blended : mode_with(src, dst, false);
    src_ = src;
    dst_ = dst;
    blended_ = static_cast<int>(blended);
    plain_ = static_cast<int>(plain);
    return true;
}

void PieceBlit::DrawAll(const Piece *pieces, int n, int w, int h) {
    const bool square = w == h && (w == 2 || w == 3);
    if (!square) {
        for (int i = 0; i < n; i++) DrawClipped(pieces[i], w, h);
        return;
    }
    const Mode plain = static_cast<Mode>(plain_), blended = static_cast<Mode>(blended_);
    auto other = [&](const Piece &p) { DrawClipped(p, w, h); };
    const bool wide = dst_->format->BytesPerPixel == 4;
    if (w == 3) {
        if (wide)
            draw_squares<3, true>(plain, blended, src_, dst_, pieces, n, other);
        else
            draw_squares<3, false>(plain, blended, src_, dst_, pieces, n, other);
    } else {
        if (wide)
            draw_squares<2, true>(plain, blended, src_, dst_, pieces, n, other);
        else
            draw_squares<2, false>(plain, blended, src_, dst_, pieces, n, other);
    }
}

void PieceBlit::Draw(int sx, int sy, int w, int h, int x, int y, unsigned char alpha) {
    const Piece piece = {sx, sy, x, y, alpha};
    DrawAll(&piece, 1, w, h);
}

void PieceBlit::DrawClipped(const Piece &p, int w, int h) {
    const Mode mode = static_cast<Mode>(p.alpha == SDL_ALPHA_OPAQUE ? plain_ : blended_);
    SDL_Rect from = {static_cast<Sint16>(p.sx), static_cast<Sint16>(p.sy), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_Rect at = {static_cast<Sint16>(p.x), static_cast<Sint16>(p.y), 0, 0};
    int fx, fy;
    if (clip_blit(src_, &from, dst_->clip_rect, &at, &fx, &fy)) {
        draw_rect(mode, src_, fx, fy, dst_, at, p.alpha, at.w < 8);
        note_drawn(dst_, at.x, at.y, at.w, at.h);
    }
}
