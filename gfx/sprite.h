// A picture in the display's format, drawn whole, by frame or in part.
#pragma once
#include <string>

struct SDL_Surface;

class sprite {
public:
    sprite() = default;
    ~sprite();
    sprite(const sprite &) = delete;
    sprite &operator=(const sprite &) = delete;

    int Load(const char *dir, const char *name, bool color_key, bool alpha);
    // Loads the picture last asked for again from dir (the folder of another
    // scale); the place and the frame size are the caller's to set.
    int Reload(const char *dir);
    void Blit();
    void ChooseBlit(int number);
    void BlitPart(int x, int y, int x1, int y1);
    void Alpha(int value);

    float x = 0, y = 0;
    float frame_w = 0, frame_h = 0;
    int width = 0, height = 0;
    SDL_Surface *image = nullptr;
    // Changes whenever image is replaced (a new number each time, even when
    // the new surface has the old one's address): drawings kept from the
    // picture tell by it that they are out of date.
    unsigned version = 0;
    // What Load was last asked for.
    std::string file;
    bool file_key = false, file_alpha = false;
};
