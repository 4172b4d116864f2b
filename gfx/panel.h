// A panel behind a dialog that is drawn over a busy scene, and the pixels
// under a notice kept to be put back.
#pragma once

struct SDL_Surface;

// Darkens the pixels of the rectangle (x, y, w, h) to a quarter of their brightness
// and draws a light frame `frame` pixels wide just inside it, so that texts
// printed on it read over any picture. The rectangle is clipped to the
// surface; an 8-bit surface gets the frame only.
void draw_panel(SDL_Surface *surface, int x, int y, int w, int h, int frame);

// The pixels of a rectangle of a surface, kept while a notice covers them
// and put back when it goes.
class KeptPixels {
public:
    KeptPixels() = default;
    ~KeptPixels() { drop(); }
    KeptPixels(const KeptPixels &) = delete;
    KeptPixels &operator=(const KeptPixels &) = delete;
    // Keeps the rectangle (x, y, w, h) of `from`, in place of anything kept before.
    void keep(SDL_Surface *from, int x, int y, int w, int h);
    // Puts the kept pixels back where they were taken, then forgets them.
    void put_back(SDL_Surface *to);
    void drop();
    bool kept() const { return pixels_ != nullptr; }

private:
    SDL_Surface *pixels_ = nullptr;
    int x_ = 0, y_ = 0;
};
