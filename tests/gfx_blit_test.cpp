// The game's own blend loops against SDL's blitters, at 16 and 32 bits: for
// every alpha value and every pair of channel values, then for random pixels and rectangles
// (clipped at every edge), both must leave the same bytes on the target.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "tests/support/video_fixture.h"

namespace {

SDL_Surface *make_565(int w, int h) { return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xf800, 0x07e0, 0x001f, 0); }
SDL_Surface *make_rgb32(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0);
}
// Red in the low byte: the channels' order must not matter.
SDL_Surface *make_bgr32(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0);
}
SDL_Surface *make_argb(int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
}

// Blits src onto a copy of `target` once through SDL and once through
// blit_surface, and compares the results and the rectangles written back.
void expect_same(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst, const std::vector<Uint8> &target,
                 SDL_Rect at, const char *what) {
    SDL_Rect sr1, sr2, dr1 = at, dr2 = at;
    if (srcrect) sr1 = sr2 = *srcrect;
    set_surface_bytes(dst, target);
    blit_own_loops = false;
    int r1 = blit_surface(src, srcrect ? &sr1 : nullptr, dst, &dr1);
    blit_own_loops = true;
    std::vector<Uint8> by_sdl = surface_bytes(dst);
    set_surface_bytes(dst, target);
    int r2 = blit_surface(src, srcrect ? &sr2 : nullptr, dst, &dr2);
    std::vector<Uint8> own = surface_bytes(dst);
    ASSERT_EQ(r1, r2) << what;
    ASSERT_EQ(dr1.x, dr2.x) << what;
    ASSERT_EQ(dr1.y, dr2.y) << what;
    ASSERT_EQ(dr1.w, dr2.w) << what;
    ASSERT_EQ(dr1.h, dr2.h) << what;
    const size_t bpp = dst->format->BytesPerPixel;
    for (size_t i = 0; i < own.size(); i += bpp) {
        unsigned mine = 0, sdl = 0;
        for (size_t b = 0; b < bpp; b++) {
            mine |= static_cast<unsigned>(own[i + b]) << 8 * b;
            sdl |= static_cast<unsigned>(by_sdl[i + b]) << 8 * b;
        }
        ASSERT_EQ(mine, sdl) << what << ": pixel " << i / bpp << " (byte " << i << " of the rows)";
    }
}

// Every 8-bit source value against every target value in each channel
// (row y holds source value y against target values 0-255; each channel of
// a pair differs, and the fourth bytes are random), then random pixels in
// the last row. SDL's 16-bit pitch keeps 32-bit rows under 16384 pixels.
void fill_pairs32(SDL_Surface *src, SDL_Surface *dst, std::mt19937 &rng) {
    for (int y = 0; y < src->h; y++) {
        Uint32 *s = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(src->pixels) + y * src->pitch);
        Uint32 *d = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(dst->pixels) + y * dst->pitch);
        for (Uint32 b = 0; b < 256; b++) {
            if (y == 256) {
                s[b] = static_cast<Uint32>(rng());
                d[b] = static_cast<Uint32>(rng());
                continue;
            }
            const Uint32 a = static_cast<Uint32>(y);
            s[b] = (static_cast<Uint32>(rng()) & 0xff000000) | a | (255 - a) << 8 | (a ^ 0x5a) << 16;
            d[b] = (static_cast<Uint32>(rng()) & 0xff000000) | b | (255 - b) << 8 | (b ^ 0x5a) << 16;
        }
    }
}

// Row 0 pairs every 6-bit green source value with every destination value,
// and so every 5-bit red and blue pair too; row 1 holds random pixels.
void fill_pairs(SDL_Surface *src, SDL_Surface *dst, std::mt19937 &rng) {
    Uint16 *s = static_cast<Uint16 *>(src->pixels), *d = static_cast<Uint16 *>(dst->pixels);
    for (int i = 0; i < 4096; i++) {
        int a = i >> 6, b = i & 63;
        s[i] = static_cast<Uint16>(((a >> 1) << 11) | (a << 5) | (a & 31));
        d[i] = static_cast<Uint16>(((b >> 1) << 11) | (b << 5) | (b & 31));
    }
    s = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(src->pixels) + src->pitch);
    d = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(dst->pixels) + dst->pitch);
    for (int i = 0; i < 4096; i++) {
        s[i] = static_cast<Uint16>(rng());
        d[i] = static_cast<Uint16>(rng());
    }
}

TEST(Blit, SurfaceAlphaOn565MatchesSdlForEveryAlpha) {
    std::mt19937 rng(1);
    SDL_Surface *src = make_565(4096, 2), *dst = make_565(4096, 2);
    fill_pairs(src, dst, rng);
    std::vector<Uint8> target = surface_bytes(dst);
    for (int alpha = 0; alpha <= 255; alpha++) {
        SDL_SetAlpha(src, SDL_SRCALPHA, static_cast<Uint8>(alpha));
        expect_same(src, nullptr, dst, target, {0, 0, 0, 0}, ("surface alpha " + std::to_string(alpha)).c_str());
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

TEST(Blit, ColourKeyWithSurfaceAlphaMatchesSdlForEveryAlpha) {
    std::mt19937 rng(2);
    SDL_Surface *src = make_565(4096, 2), *dst = make_565(4096, 2);
    fill_pairs(src, dst, rng);
    std::vector<Uint8> target = surface_bytes(dst);
    // Keyed pixels must stay as they were: key one value of each row.
    const Uint16 key = static_cast<Uint16 *>(src->pixels)[100];
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, key);
    for (int alpha = 0; alpha <= 255; alpha++) {
        SDL_SetAlpha(src, SDL_SRCALPHA, static_cast<Uint8>(alpha));
        expect_same(src, nullptr, dst, target, {0, 0, 0, 0}, ("key and alpha " + std::to_string(alpha)).c_str());
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// The 32-bit loops for every alpha, with and without a colour key, in both
// orders of the channels.
TEST(Blit, SurfaceAlphaAndKeyOn32BitsMatchSdlForEveryAlpha) {
    for (auto make : {make_rgb32, make_bgr32}) {
        std::mt19937 rng(6);
        SDL_Surface *src = make(256, 257), *dst = make(256, 257);
        fill_pairs32(src, dst, rng);
        const std::vector<Uint8> target = surface_bytes(dst);
        const std::string order = src->format->Rshift == 0 ? "BGR" : "RGB";
        for (int alpha = 0; alpha <= 255; alpha++) {
            SDL_SetColorKey(src, 0, 0);
            SDL_SetAlpha(src, SDL_SRCALPHA, static_cast<Uint8>(alpha));
            expect_same(src, nullptr, dst, target, {0, 0, 0, 0},
                        (order + " surface alpha " + std::to_string(alpha)).c_str());
            SDL_SetColorKey(src, SDL_SRCCOLORKEY, static_cast<Uint32 *>(src->pixels)[300]);
            expect_same(src, nullptr, dst, target, {0, 0, 0, 0},
                        (order + " key and alpha " + std::to_string(alpha)).c_str());
            if (HasFatalFailure()) break;
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

// A colour key alone and a plain copy at 32 bits, on random pixels (random
// fourth bytes too) with the key sprinkled among them.
TEST(Blit, ColourKeyAndCopyOn32BitsMatchSdl) {
    std::mt19937 rng(7);
    SDL_Surface *src = make_rgb32(4096, 3), *dst = make_rgb32(4096, 3);
    for (SDL_Surface *p : {src, dst})
        for (int i = 0; i < p->pitch * p->h / 4; i++) static_cast<Uint32 *>(p->pixels)[i] = static_cast<Uint32>(rng());
    Uint32 *sp = static_cast<Uint32 *>(src->pixels);
    for (int i = 0; i < 4096 * 3; i += 3) sp[i] = 0x00ff00ff;
    sp[1] = 0xaaff00ff;  // the key's colour with another fourth byte is not the key
    const std::vector<Uint8> target = surface_bytes(dst);
    expect_same(src, nullptr, dst, target, {0, 0, 0, 0}, "copy");
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0x00ff00ff);
    expect_same(src, nullptr, dst, target, {0, 0, 0, 0}, "key");
    SDL_SetAlpha(src, SDL_SRCALPHA, 255);
    expect_same(src, nullptr, dst, target, {5, 1, 0, 0}, "key with opaque alpha");
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// A colour key alone, and a key with opaque surface alpha (drawn as the key
// alone), on random pixels with the key value sprinkled among them.
TEST(Blit, ColourKeyMatchesSdl) {
    std::mt19937 rng(5);
    SDL_Surface *src = make_565(4096, 2), *dst = make_565(4096, 2);
    fill_pairs(src, dst, rng);
    Uint16 *s = static_cast<Uint16 *>(src->pixels);
    for (int i = 0; i < 4096; i += 3) s[i] = 0xf81f;
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, 0xf81f);
    expect_same(src, nullptr, dst, surface_bytes(dst), {0, 0, 0, 0}, "key");
    SDL_SetAlpha(src, SDL_SRCALPHA, 255);
    expect_same(src, nullptr, dst, surface_bytes(dst), {3, 1, 0, 0}, "key with opaque alpha");
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// ARGB onto a 32-bit display of the same order: every alpha (a row each)
// with every pair of 8-bit channel values and random fourth bytes on the
// target, then a colour key on such a picture, which changes nothing.
TEST(Blit, PixelAlphaOn32BitsMatchesSdlForEveryAlpha) {
    std::mt19937 rng(8);
    SDL_Surface *src = make_argb(4096, 256), *dst = make_rgb32(4096, 256);
    for (int a = 0; a < 256; a++) {
        Uint32 *s = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(src->pixels) + a * src->pitch);
        Uint32 *d = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(dst->pixels) + a * dst->pitch);
        for (Uint32 i = 0; i < 4096; i++) {
            const Uint32 sv = i < 256 * 8 ? i / 8 : static_cast<Uint32>(rng()) & 255;
            const Uint32 dv = i < 256 * 8 ? (i * 37) & 255 : static_cast<Uint32>(rng()) & 255;
            s[i] = static_cast<Uint32>(a) << 24 | sv << 16 | (255 - sv) << 8 | (sv ^ 0x33);
            d[i] = (static_cast<Uint32>(rng()) & 0xff000000) | dv << 16 | (dv ^ 0x77) << 8 | (255 - dv);
        }
    }
    expect_same(src, nullptr, dst, surface_bytes(dst), {0, 0, 0, 0}, "32-bit pixel alpha");
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, static_cast<Uint32 *>(src->pixels)[5]);
    expect_same(src, nullptr, dst, surface_bytes(dst), {0, 0, 0, 0}, "32-bit pixel alpha with a key");
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

TEST(Blit, PixelAlphaFromArgbMatchesSdlForEveryAlpha) {
    std::mt19937 rng(3);
    // Each row: one alpha value, the colour pairs of the rows above in 8 bits.
    SDL_Surface *src = make_argb(4096, 256), *dst = make_565(4096, 256);
    for (int a = 0; a < 256; a++) {
        Uint32 *s = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(src->pixels) + a * src->pitch);
        Uint16 *d = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(dst->pixels) + a * dst->pitch);
        for (int i = 0; i < 4096; i++) {
            Uint32 c = i < 2048 ? static_cast<Uint32>(i >> 3) * 0x010101u : static_cast<Uint32>(rng()) & 0xffffff;
            s[i] = static_cast<Uint32>(a) << 24 | c;
            d[i] = i < 2048 ? static_cast<Uint16>((i & 7) * 0x1111) : static_cast<Uint16>(rng());
        }
    }
    expect_same(src, nullptr, dst, surface_bytes(dst), {0, 0, 0, 0}, "pixel alpha");
    // A colour key on such a picture changes nothing: the alpha channel rules.
    SDL_SetColorKey(src, SDL_SRCCOLORKEY, static_cast<Uint32 *>(src->pixels)[5]);
    expect_same(src, nullptr, dst, surface_bytes(dst), {0, 0, 0, 0}, "pixel alpha with a key");
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// Rectangles of every kind: inside, across each edge, beyond the target,
// negative source positions, empty, and a target clip rectangle; on a 16-bit
// and on a 32-bit target.
TEST(Blit, ClippingMatchesSdl) {
    for (auto make : {make_565, make_rgb32}) {
        std::mt19937 rng(4);
        SDL_Surface *argb = make_argb(40, 30), *keyed = make(40, 30), *plain = make(40, 30);
        SDL_Surface *key_only = make(40, 30), *copy = make(40, 30);
        SDL_Surface *dst = make(64, 48);
        const std::string depth = std::to_string(dst->format->BitsPerPixel) + " bits, ";
        for (SDL_Surface *s : {argb, keyed, plain, key_only, copy, dst}) {
            Uint8 *p = static_cast<Uint8 *>(s->pixels);
            for (int i = 0; i < s->pitch * s->h; i++) p[i] = static_cast<Uint8>(rng());
        }
        auto first = [](SDL_Surface *s, int i) {
            return s->format->BytesPerPixel == 2 ? static_cast<Uint16 *>(s->pixels)[i]
                                                 : static_cast<Uint32 *>(s->pixels)[i];
        };
        SDL_SetColorKey(keyed, SDL_SRCCOLORKEY, first(keyed, 0));
        SDL_SetAlpha(keyed, SDL_SRCALPHA, 192);
        SDL_SetAlpha(plain, SDL_SRCALPHA, 77);
        SDL_SetColorKey(key_only, SDL_SRCCOLORKEY, first(key_only, 1));
        std::vector<Uint8> target = surface_bytes(dst);
        std::uniform_int_distribution<int> pos(-50, 70), size(0, 50);
        for (int round = 0; round < 3000; round++) {
            if (round % 500 == 0) {
                SDL_Rect clip = {static_cast<Sint16>(round / 500 * 3), static_cast<Sint16>(round / 500 * 2),
                                 static_cast<Uint16>(64 - round / 100), static_cast<Uint16>(48 - round / 150)};
                SDL_SetClipRect(dst, round == 0 ? nullptr : &clip);
            }
            SDL_Surface *const sources[5] = {argb, keyed, plain, key_only, copy};
            SDL_Surface *src = sources[round % 5];
            SDL_Rect sr = {static_cast<Sint16>(pos(rng)), static_cast<Sint16>(pos(rng)),
                           static_cast<Uint16>(size(rng)), static_cast<Uint16>(size(rng))};
            SDL_Rect at = {static_cast<Sint16>(pos(rng)), static_cast<Sint16>(pos(rng)), 0, 0};
            expect_same(src, round % 7 == 0 ? nullptr : &sr, dst, target, at,
                        (depth + "round " + std::to_string(round)).c_str());
            if (HasFatalFailure()) break;
        }
        for (SDL_Surface *s : {argb, keyed, plain, key_only, copy, dst}) SDL_FreeSurface(s);
    }
}

// Plain copies (no alpha, or opaque alpha) and the cases left to SDL:
// a 32-bit target, a missing surface.
TEST(Blit, OtherCasesGoToSdl) {
    SDL_Surface *src = make_565(8, 8), *dst32 = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_Surface *dst = make_565(8, 8);
    std::memset(src->pixels, 0x5a, src->pitch * src->h);
    SDL_SetAlpha(src, SDL_SRCALPHA, 255);
    expect_same(src, nullptr, dst, surface_bytes(dst), {1, 1, 0, 0}, "opaque");
    SDL_SetAlpha(src, 0, 255);
    expect_same(src, nullptr, dst, surface_bytes(dst), {2, 2, 0, 0}, "no alpha");
    SDL_SetAlpha(src, SDL_SRCALPHA, 100);
    SDL_Rect at = {0, 0, 0, 0};
    std::memset(dst32->pixels, 0, dst32->pitch * dst32->h);
    EXPECT_EQ(blit_surface(src, nullptr, dst32, &at), 0);
    EXPECT_NE(static_cast<Uint32 *>(dst32->pixels)[0], 0u) << "the 32-bit target was drawn by SDL";
    EXPECT_EQ(blit_surface(nullptr, nullptr, dst, &at), -1) << "a missing surface is an error, as in SDL";
    for (SDL_Surface *s : {src, dst32, dst}) SDL_FreeSurface(s);
}

// PieceBlit against blit_surface through SDL with the piece's alpha set on
// the picture: pieces of every size the particles use (and ones wide enough
// for the eight-pixel loops) inside, across each edge and corner, beyond the
// target, cut partly or wholly outside the picture, under a clip rectangle;
// at 16 and 32 bits, for opaque, keyed and alpha-channel pictures.
TEST(Blit, PiecesMatchSdlAtEveryEdge) {
    struct Piece {
        int sx, sy, w, h, x, y;
        const char *what;
    };
    const Piece pieces[] = {
        {0, 0, 3, 3, 10, 10, "inside"},        {3, 0, 3, 3, -1, 5, "across the left edge"},
        {0, 3, 3, 3, -2, -2, "across a corner"}, {0, 0, 3, 3, 63, 20, "across the right edge"},
        {6, 6, 3, 3, 30, 47, "across the bottom"}, {0, 0, 3, 3, 62, 46, "across the far corner"},
        {0, 0, 3, 3, -3, 10, "just off the left"}, {0, 0, 3, 3, 64, 10, "just off the right"},
        {0, 0, 3, 3, 10, 48, "just off the bottom"}, {0, 0, 3, 3, 10, -3, "just off the top"},
        {0, 0, 2, 2, 31, 0, "two pixels at the top"}, {8, 0, 10, 10, 50, 40, "ten pixels across two edges"},
        {0, 0, 12, 5, -4, 2, "wide, across the left"}, {36, 0, 8, 4, 5, 5, "partly beyond the picture's side"},
        {0, 28, 4, 4, 5, 5, "partly beyond the picture's bottom"}, {0, 40, 4, 4, 5, 5, "wholly below the picture"},
        {0, 0, 40, 30, -20, -10, "the whole picture across a corner"}, {0, 0, 0, 3, 5, 5, "empty"},
        {-2, -1, 4, 4, 8, 8, "from before the picture's corner"}, {0, 0, 3, 3, -32000, 5, "far off"},
        // The squares drawn unrolled when wholly inside: at each edge of the
        // target and of the clip rectangle from inside, and one pixel over.
        {4, 2, 2, 2, 12, 14, "two pixels inside"}, {0, 0, 3, 3, 61, 45, "in the far corner"},
        {0, 0, 2, 2, 0, 46, "in the near bottom corner"}, {37, 27, 3, 3, 5, 6, "from the picture's far corner"},
        {38, 28, 2, 2, 23, 34, "in the clip's far corner"}, {0, 0, 3, 3, 22, 33, "in the clip's far corner"},
        {0, 0, 3, 3, 23, 33, "one over the clip's right"}, {0, 0, 2, 2, 5, 5, "one over the clip's top"},
        {38, 0, 3, 3, 10, 10, "one beyond the picture's side"}, {0, 28, 3, 3, 10, 10, "one below the picture"},
        {0, 0, 3, 2, 10, 10, "three by two"},
    };
    const SDL_Rect clips[] = {{0, 0, 64, 48}, {5, 6, 20, 30}};
    const int alphas[] = {0, 1, 77, 128, 131, 254, 255};
    for (auto make : {make_565, make_rgb32}) {
        std::mt19937 rng(5);
        SDL_Surface *argb = make_argb(40, 30), *keyed = make(40, 30), *plain = make(40, 30);
        SDL_Surface *dst = make(64, 48);
        for (SDL_Surface *s : {argb, keyed, plain, dst}) {
            Uint8 *p = static_cast<Uint8 *>(s->pixels);
            for (int i = 0; i < s->pitch * s->h; i++) p[i] = static_cast<Uint8>(rng());
        }
        // Every alpha byte of the alpha channel, opaque and clear among them.
        for (int i = 0; i < 40 * 30; i++)
            static_cast<Uint8 *>(argb->pixels)[i * 4 + 3] = static_cast<Uint8>(i % 3 == 0 ? 255 * (i % 2) : i);
        const Uint32 key = dst->format->BytesPerPixel == 2 ? static_cast<Uint16 *>(keyed->pixels)[1]
                                                           : static_cast<Uint32 *>(keyed->pixels)[1];
        SDL_SetColorKey(keyed, SDL_SRCCOLORKEY, key);
        const std::vector<Uint8> target = surface_bytes(dst);
        const std::string depth = std::to_string(dst->format->BitsPerPixel) + " bits, ";
        const char *names[] = {"alpha channel", "keyed", "opaque"};
        SDL_Surface *sources[] = {argb, keyed, plain};
        for (int k = 0; k < 3; k++) {
            SDL_Surface *src = sources[k];
            for (const SDL_Rect &clip : clips)
                for (int alpha : alphas)
                    for (const Piece &c : pieces) {
                        const std::string what = depth + names[k] + ", alpha " + std::to_string(alpha) + ", clip " +
                                                 std::to_string(clip.x) + ": " + c.what;
                        SDL_Rect area = clip;
                        SDL_SetClipRect(dst, &area);
                        set_surface_bytes(dst, target);
                        SDL_SetAlpha(src, SDL_SRCALPHA, static_cast<Uint8>(alpha));
                        blit_own_loops = false;
                        SDL_Rect from = {static_cast<Sint16>(c.sx), static_cast<Sint16>(c.sy),
                                         static_cast<Uint16>(c.w), static_cast<Uint16>(c.h)};
                        SDL_Rect at = {static_cast<Sint16>(c.x), static_cast<Sint16>(c.y), 0, 0};
                        ASSERT_EQ(blit_surface(src, &from, dst, &at), 0) << what;
                        blit_own_loops = true;
                        const std::vector<Uint8> by_sdl = surface_bytes(dst);
                        set_surface_bytes(dst, target);
                        // Started with another alpha on the picture: each piece's own counts.
                        SDL_SetAlpha(src, SDL_SRCALPHA, static_cast<Uint8>(255 - alpha));
                        PieceBlit blit;
                        ASSERT_TRUE(blit.Start(src, dst)) << what;
                        blit.Draw(c.sx, c.sy, c.w, c.h, c.x, c.y, static_cast<Uint8>(alpha));
                        ASSERT_EQ(src->format->alpha, 255 - alpha) << what << ": the picture's alpha is left";
                        ASSERT_TRUE(surface_bytes(dst) == by_sdl) << what;
                        // The same piece in a list.
                        set_surface_bytes(dst, target);
                        const PieceBlit::Piece one = {c.sx, c.sy, c.x, c.y, static_cast<unsigned char>(alpha)};
                        blit.DrawAll(&one, 1, c.w, c.h);
                        ASSERT_TRUE(surface_bytes(dst) == by_sdl) << what << ", in a list";
                    }
            // The whole table of one size in one list, over each other, with
            // alphas in turn: as drawing them one by one in that order.
            for (int side : {2, 3}) {
                SDL_Rect area = clips[1];
                SDL_SetClipRect(dst, &area);
                SDL_SetAlpha(src, SDL_SRCALPHA, 100);
                std::vector<PieceBlit::Piece> list;
                for (const Piece &c : pieces)
                    for (int dx : {0, 1})
                        list.push_back({c.sx, c.sy, c.x + dx, c.y + dx,
                                        static_cast<unsigned char>(alphas[list.size() % 7])});
                PieceBlit blit;
                ASSERT_TRUE(blit.Start(src, dst));
                set_surface_bytes(dst, target);
                for (const PieceBlit::Piece &p : list) blit.Draw(p.sx, p.sy, side, side, p.x, p.y, p.alpha);
                const std::vector<Uint8> one_by_one = surface_bytes(dst);
                set_surface_bytes(dst, target);
                blit.DrawAll(list.data(), static_cast<int>(list.size()), side, side);
                ASSERT_TRUE(surface_bytes(dst) == one_by_one) << depth << names[k] << ", " << side << " x " << side;
            }
        }
        for (SDL_Surface *s : {argb, keyed, plain, dst}) SDL_FreeSurface(s);
    }
}

// The particles' squares side by side over every pair of channel values
// (as the every-alpha tests lay them out, one square of 2 x 2 or 3 x 3 at a
// time: the one-pixel steps, which those tests' rows of eight do not reach),
// keyed or not, at every alpha: as SDL blends the whole picture.
TEST(Blit, PiecesBlendEveryPairAsSdlForEveryAlpha) {
    for (auto make : {make_565, make_rgb32, make_bgr32}) {
        std::mt19937 rng(8);
        const bool wide = make != make_565;
        const int n = wide ? 258 : 66;  // whole squares of either size
        SDL_Surface *src = make(n, n), *dst = make(n, n);
        if (wide) {
            fill_pairs32(src, dst, rng);
        } else {
            // Source value y against target value x, 6 bits of green and so 5 of red and blue.
            for (int y = 0; y < n; y++)
                for (int x = 0; x < n; x++) {
                    const int a = y & 63, b = x & 63;
                    Uint16 *s = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(src->pixels) + y * src->pitch);
                    Uint16 *d = reinterpret_cast<Uint16 *>(static_cast<Uint8 *>(dst->pixels) + y * dst->pitch);
                    s[x] = static_cast<Uint16>(((a >> 1) << 11) | (a << 5) | (a & 31));
                    d[x] = static_cast<Uint16>(((b >> 1) << 11) | (b << 5) | (b & 31));
                }
        }
        const Uint32 key = wide ? static_cast<Uint32 *>(src->pixels)[300] : static_cast<Uint16 *>(src->pixels)[70];
        const std::vector<Uint8> target = surface_bytes(dst);
        const std::string kind = wide ? (src->format->Rshift == 0 ? "BGR" : "RGB") : "565";
        for (int alpha = 0; alpha <= 255; alpha++)
            for (bool keyed : {false, true}) {
                SDL_SetColorKey(src, keyed ? SDL_SRCCOLORKEY : 0, key);
                SDL_SetAlpha(src, SDL_SRCALPHA, static_cast<Uint8>(alpha));
                set_surface_bytes(dst, target);
                blit_own_loops = false;
                SDL_Rect at = {0, 0, 0, 0};
                ASSERT_EQ(blit_surface(src, nullptr, dst, &at), 0);
                blit_own_loops = true;
                const std::vector<Uint8> by_sdl = surface_bytes(dst);
                for (int side : {2, 3}) {
                    set_surface_bytes(dst, target);
                    PieceBlit pieces;
                    ASSERT_TRUE(pieces.Start(src, dst));
                    for (int y = 0; y < n; y += side)
                        for (int x = 0; x < n; x += side)
                            pieces.Draw(x, y, side, side, x, y, static_cast<unsigned char>(alpha));
                    const std::vector<Uint8> own = surface_bytes(dst);
                    size_t first = 0;
                    while (first < own.size() && own[first] == by_sdl[first]) first++;
                    ASSERT_EQ(first, own.size()) << kind << (keyed ? " keyed" : "") << ", alpha " << alpha << ", "
                                                 << side << " x " << side << ": pixel "
                                                 << first % dst->pitch / dst->format->BytesPerPixel << ", "
                                                 << first / dst->pitch;
                }
            }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
}

// Where blit_surface would go to SDL, PieceBlit does not start: the caller
// then draws each piece through blit_surface.
TEST(Blit, PiecesStartOnlyWhereTheGamesLoopsDraw) {
    SDL_Surface *src = make_565(8, 8), *dst = make_565(8, 8);
    SDL_Surface *dst8 = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
    PieceBlit blit;
    SDL_SetAlpha(src, 0, 255);
    EXPECT_FALSE(blit.Start(src, dst)) << "no surface alpha flag";
    SDL_SetAlpha(src, SDL_SRCALPHA, 100);
    EXPECT_TRUE(blit.Start(src, dst));
    EXPECT_FALSE(blit.Start(src, dst8)) << "an 8-bit target";
    EXPECT_FALSE(blit.Start(src, src)) << "the picture onto itself";
    EXPECT_FALSE(blit.Start(nullptr, dst)) << "no picture";
    SDL_LockSurface(dst);
    EXPECT_FALSE(blit.Start(src, dst)) << "a locked target";
    SDL_UnlockSurface(dst);
    blit_own_loops = false;
    EXPECT_FALSE(blit.Start(src, dst)) << "the game's loops off";
    blit_own_loops = true;
    for (SDL_Surface *s : {src, dst, dst8}) SDL_FreeSurface(s);
}

}  // namespace
