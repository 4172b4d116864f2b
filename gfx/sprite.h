// A picture in the display's format, drawn whole, by frame or in part.
#pragma once

struct SDL_Surface;

class sprite {
public:
    sprite() = default;
    ~sprite();
    sprite(const sprite &) = delete;
    sprite &operator=(const sprite &) = delete;

    int Load(const char *dir, const char *name, bool color_key, bool alpha);
    void Blit();
    void ChooseBlit(int number);
    void BlitPart(int x, int y, int x1, int y1);
    void Alpha(int value);

    float x = 0, y = 0;
    float frame_w = 0, frame_h = 0;
    int width = 0, height = 0;
    SDL_Surface *image = nullptr;
};
