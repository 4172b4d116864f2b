// A picture in the display's format, drawn whole, by frame or in part.
#pragma once
#include <string>

struct SDL_Surface;

class sprite {
public:
    // How a sprite holds its picture. Compact: the file's bytes are kept
    // beside it; the picture in the display's format is made from them when
    // it is drawn and let go again when no screen draws it (for the pictures
    // only some screens show: the pages of the whole screen's size, the
    // statistics, the countdown's font).
    enum class Keeping { converted, compact };

    sprite() = default;
    explicit sprite(Keeping k) : keeping(k) {}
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
    // The picture to draw, made again from the kept file when a compact
    // picture was let go (counted as a use); nullptr when there is none.
    SDL_Surface *surface() { return image && keeping == Keeping::converted ? image : compact_surface(); }
    // True when the sprite has a picture, made or kept compact.
    bool loaded() const;
    // True when the picture is kept as its file's bytes between its uses.
    bool compact() const { return keeping == Keeping::compact; }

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

private:
    SDL_Surface *compact_surface();
    void keep_file(std::string bytes, bool key, bool alpha);
    void let_go();
    friend void let_go_idle_pictures();
    friend void let_go_pictures_not_drawn(const sprite *made);

    Keeping keeping = Keeping::converted;
    // While compact: the file the picture is made from, with its flags, and
    // the surface alpha it had when it was let go.
    std::string kept;
    bool kept_key = false, kept_alpha = false;
    bool alpha_set = false;
    unsigned char alpha_value = 255;
    // The picture shown when it was last made or drawn, and whether it was
    // drawn since it was made.
    unsigned long used_at = 0;
    bool drawn = false;
    sprite *next_kept = nullptr;  // the list of compact sprites
    bool listed = false;
};

// Off: every sprite keeps its picture in the display's format from its load
// on (the benchmark's reference drawing).
extern bool keep_pictures_compact;
// How many times a compact picture was made again from its kept file.
extern unsigned long pictures_made_again;
// Counts a picture shown (flip calls it) and lets go of the compact pictures
// that no picture of the last idle_pictures drew.
void let_go_idle_pictures();
constexpr unsigned long idle_pictures = 50;
