// The picture loaders the game calls, as the page provides them (image.cpp):
// JPEG decoded by libjpeg-turbo and PNG by stb_image into surfaces of the
// layout SDL_image gives them, BMP by SDL itself.
#pragma once
#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif
SDL_Surface *IMG_Load(const char *file);
SDL_Surface *IMG_LoadPNG_RW(SDL_RWops *src);
SDL_Surface *IMG_LoadJPG_RW(SDL_RWops *src);
SDL_Surface *IMG_LoadBMP_RW(SDL_RWops *src);
#ifdef __cplusplus
}
#endif
#define IMG_GetError SDL_GetError
