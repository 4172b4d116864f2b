#include "gfx/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/video.h"
#include "res/pack.h"

sprite::~sprite() {
    if (image) SDL_FreeSurface(image);
    image = nullptr;
}

int sprite::Load(const char *dir, const char *name, bool color_key, bool alpha) {
    char path[kMaxPathLength];
    if (std::strlen(dir) + std::strlen(name) >= sizeof path) {
        std::fprintf(stderr, "Couldn't load %s: %s\n", name, "path of 256 characters or more");
        return -1;
    }
    std::strcpy(path, dir);
    std::strcat(path, name);

    SDL_Surface *loaded = nullptr;
    if (gfx.count == 0) {
        loaded = IMG_Load(path);
    } else {
        int size = 0;
        unsigned char *data = ReadEntry(gfx, name, &size);
        if (data) {
            SDL_RWops *rw = SDL_RWFromMem(data, size);
            if (rw) {
                loaded = IMG_Load_RW(rw, 0);
                SDL_RWclose(rw);
            }
            std::free(data);
        }
    }
    if (!loaded) {
        std::fprintf(stderr, "Couldn't load %s: %s\n", name, SDL_GetError());
        return -1;
    }

    // Palettised pictures: the top-left pixel's colour is the transparent one.
    if (color_key && loaded->format->palette) {
        if (SDL_MUSTLOCK(loaded)) SDL_LockSurface(loaded);
        Uint8 key = *(Uint8 *)loaded->pixels;
        if (SDL_MUSTLOCK(loaded)) SDL_UnlockSurface(loaded);
        SDL_SetColorKey(loaded, SDL_SRCCOLORKEY, key);
    }

    if (image) SDL_FreeSurface(image);
    image = alpha ? SDL_DisplayFormatAlpha(loaded) : SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (!image) {
        std::fprintf(stderr, "Couldn't convert image: %s\n", SDL_GetError());
        return -1;
    }
    width = image->w;
    height = image->h;
    frame_w = (float)width;
    frame_h = (float)height;
    return 0;
}

void sprite::Blit() {
    SDL_Rect dst;
    dst.x = (Sint16)(int)x;
    dst.y = (Sint16)(int)y;
    dst.w = dst.h = 0;
    if (SDL_UpperBlit(image, nullptr, screen, &dst) < 0)
        std::fprintf(stderr, "Blit error: sprite::Blit()\n");
}

void sprite::ChooseBlit(int number) {
    if (number < 0) return;
    if (!(frame_w > 0.0f) || (float)width < frame_w) {
        // No picture, or a frame wider than it: no frame can be cut out.
        std::fprintf(stderr, "Blit error: sprite::ChooseBlit(int number)\n");
        return;
    }
    int columns = (int)((float)width / frame_w);
    int column = number % columns;
    int row = number / columns;
    SDL_Rect src;
    src.x = (Sint16)(int)((float)column * frame_w);
    src.y = (Sint16)(int)((float)row * frame_h);
    src.w = (Uint16)(int)frame_w;
    src.h = (Uint16)(int)frame_h;
    SDL_Rect dst;
    dst.x = (Sint16)(int)x;
    dst.y = (Sint16)(int)y;
    dst.w = dst.h = 0;
    if (SDL_UpperBlit(image, &src, screen, &dst) < 0)
        std::fprintf(stderr, "Blit error: sprite::ChooseBlit(int number)\n");
}

void sprite::BlitPart(int px, int py, int x1, int y1) {
    SDL_Rect src;
    src.x = (Sint16)px;
    src.y = (Sint16)py;
    src.w = (Uint16)x1;
    src.h = (Uint16)y1;
    SDL_Rect dst;
    dst.x = (Sint16)(int)x;
    dst.y = (Sint16)(int)y;
    dst.w = dst.h = 0;
    if (SDL_UpperBlit(image, &src, screen, &dst) < 0)
        std::fprintf(stderr, "Blit error: sprite::BlitPart(int x, int y, int x1, int y1)\n");
}

void sprite::Alpha(int value) {
    if (!image || SDL_SetAlpha(image, SDL_SRCALPHA, (Uint8)(value & 255)) < 0)
        std::fprintf(stderr, "Alpha error: sprite::Alpha(int value)");
}
