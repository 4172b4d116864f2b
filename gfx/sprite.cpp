#include "gfx/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "gfx/blit.h"
#include "gfx/video.h"
#include "platform/error_output.h"
#include "platform/files.h"
#include "res/pack.h"

namespace {

unsigned picture_versions = 0;  // the last sprite::version given

Uint32 le32(const unsigned char *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<Uint32>(p[3]) << 24); }
unsigned le16(const unsigned char *p) { return p[0] | (p[1] << 8); }

// A BMP whose header SDL_image can take without overrunning its palette or
// reading pixels that are not there. Windows headers (40-124 bytes) hold 1-32
// bits, plain, with bit masks, or run-length coded (RLE8 with 8 bits, RLE4
// with 4, bottom-up only); the 12-byte OS/2 header holds plain 1, 4, 8 or 24
// bits. At most 2^bits palette colours and 256 in all, a size of 1-16384 each
// way, and every plain row inside the data; coded rows are read with bounds
// by the decoder, so their pixels need only start inside it.
bool bmp_header_ok(const unsigned char *p, size_t size) {
    if (size < 26) return false;
    const Uint32 pixels_at = le32(p + 10), header = le32(p + 14);
    Sint32 w, h;
    unsigned bits;
    Uint32 coding = 0, colours = 0;
    if (header == 12) {
        w = static_cast<Sint32>(le16(p + 18));
        h = static_cast<Sint32>(le16(p + 20));
        bits = le16(p + 24);
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    } else {
        if (size < 54 || header < 40 || header > 124) return false;
        w = static_cast<Sint32>(le32(p + 18));
        h = static_cast<Sint32>(le32(p + 22));
        bits = le16(p + 28);
        coding = le32(p + 30);
        colours = le32(p + 46);
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
        const bool rle = (coding == 1 && bits == 8) || (coding == 2 && bits == 4);
        if (coding != 0 && coding != 3 && !rle) return false;
        if (rle && h < 0) return false;
    }
    if (w < 1 || w > 16384 || h == 0 || h < -16384 || h > 16384) return false;
    if (colours > 256 || (bits <= 8 && colours > (1u << bits))) return false;
    if (coding == 1 || coding == 2) return pixels_at < size;
    unsigned long long row = (static_cast<unsigned long long>(w) * bits + 31) / 32 * 4;
    unsigned long long rows = static_cast<unsigned long long>(h < 0 ? -static_cast<long long>(h) : h);
    return pixels_at <= size && row * rows <= size - pixels_at;
}

// SDL_image's loaders for other formats have known faults, and its format
// detection would hand any bytes that look like theirs to them. So only PNG,
// JPEG and BMP data with a well-formed header is decoded, each by its own loader;
// anything else fails with a reason in SDL's error text.
SDL_Surface *decode_picture(SDL_RWops *rw, const unsigned char *data, size_t size) {
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, png, 8) == 0) return IMG_LoadPNG_RW(rw);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return IMG_LoadJPG_RW(rw);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        if (bmp_header_ok(data, size)) return IMG_LoadBMP_RW(rw);
        SDL_SetError("damaged BMP header");
        return nullptr;
    }
    SDL_SetError("not a PNG, JPEG or BMP picture");
    return nullptr;
}

// A loose picture file, read whole so that it is checked like a pack entry.
// The largest picture is under 1 MB.
bool read_picture_file(const std::string &path, std::string *bytes) {
    std::string why;
    if (!read_file(path, 64 * 1024 * 1024, bytes, &why)) {
        SDL_SetError("Couldn't open %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

// The picture of a file's bytes as loaded, before its conversion.
SDL_Surface *decode_bytes(const unsigned char *data, size_t size) {
    SDL_RWops *rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_Surface *loaded = decode_picture(rw, data, size);
    SDL_RWclose(rw);
    return loaded;
}

// The loaded picture in the display's format (with its alpha channel when
// asked), palettised pictures keyed on their top-left pixel's colour; the
// loaded one is freed.
SDL_Surface *to_display(SDL_Surface *loaded, bool color_key, bool alpha) {
    if (color_key && loaded->format->palette) {
        if (SDL_MUSTLOCK(loaded)) SDL_LockSurface(loaded);
        Uint8 key = *static_cast<Uint8 *>(loaded->pixels);
        if (SDL_MUSTLOCK(loaded)) SDL_UnlockSurface(loaded);
        SDL_SetColorKey(loaded, SDL_SRCCOLORKEY, key);
    }
    SDL_Surface *converted = alpha ? SDL_DisplayFormatAlpha(loaded) : SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    return converted;
}

// The pictures shown so far (let_go_idle_pictures counts them), and the
// compact sprites that have kept a file.
unsigned long pictures_shown = 1;
sprite *kept_sprites = nullptr;

}  // namespace

bool keep_pictures_compact = true;
unsigned long pictures_made_again = 0;

sprite::~sprite() {
    if (image) SDL_FreeSurface(image);
    image = nullptr;
    if (!listed) return;
    for (sprite **p = &kept_sprites; *p; p = &(*p)->next_kept)
        if (*p == this) {
            *p = next_kept;
            break;
        }
}

int sprite::Load(const char *dir, const char *name, bool color_key, bool alpha) {
    file = name;
    file_key = color_key;
    file_alpha = alpha;
    const bool keep = keeping == Keeping::compact && keep_pictures_compact;
    std::string bytes;
    SDL_Surface *loaded = nullptr;
    if (gfx.count == 0) {
        if (read_picture_file(std::string(dir) + name, &bytes))
            loaded = decode_bytes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    } else {
        int size = 0;
        unsigned char *data = ReadEntry(gfx, name, &size);
        if (data) {
            loaded = decode_bytes(data, static_cast<size_t>(size));
            if (loaded && keep) bytes.assign(reinterpret_cast<const char *>(data), static_cast<size_t>(size));
            std::free(data);
        }
    }
    if (!loaded) {
        report("Couldn't load %s: %s\n", name, SDL_GetError());
        return -1;
    }

    if (image) SDL_FreeSurface(image);
    image = to_display(loaded, color_key, alpha);
    version = ++picture_versions;
    kept.clear();
    alpha_set = false;
    if (!image) {
        report("Couldn't convert image: %s\n", SDL_GetError());
        return -1;
    }
    width = image->w;
    height = image->h;
    frame_w = static_cast<float>(width);
    frame_h = static_cast<float>(height);
    if (keep) keep_file(std::move(bytes), color_key, alpha);
    return 0;
}

void sprite::keep_file(std::string bytes, bool key, bool alpha) {
    kept = std::move(bytes);
    kept_key = key;
    kept_alpha = alpha;
    if (!listed) {
        next_kept = kept_sprites;
        kept_sprites = this;
        listed = true;
    }
    // Made, not drawn yet: the next picture made lets it go unless it is
    // drawn first, so that a row of loads holds one picture, not all.
    used_at = pictures_shown;
    drawn = false;
    let_go_pictures_not_drawn(this);
}

void sprite::let_go() {
    if (!image || kept.empty()) return;
    // The surface alpha set on it is set again on the picture made next.
    alpha_set = (image->flags & SDL_SRCALPHA) != 0;
    alpha_value = image->format->alpha;
    SDL_FreeSurface(image);
    image = nullptr;
}

bool sprite::loaded() const { return image || !kept.empty(); }

SDL_Surface *sprite::compact_surface() {
    if (!image && !kept.empty()) {
        const unsigned char *data = reinterpret_cast<const unsigned char *>(kept.data());
        SDL_Surface *decoded = decode_bytes(data, kept.size());
        image = decoded ? to_display(decoded, kept_key, kept_alpha) : nullptr;
        if (!image) {
            report_repeating("Couldn't convert image: %s\n", SDL_GetError());
            return nullptr;
        }
        const bool has = (image->flags & SDL_SRCALPHA) != 0;
        if (has != alpha_set || (alpha_set && image->format->alpha != alpha_value))
            SDL_SetAlpha(image, alpha_set ? SDL_SRCALPHA : 0, alpha_value);
        pictures_made_again++;
        let_go_pictures_not_drawn(this);
    }
    used_at = pictures_shown;
    drawn = true;
    return image;
}

// A picture made lets go of the compact pictures the picture being drawn
// does not show: a new screen's pictures replace the last screen's.
void let_go_pictures_not_drawn(const sprite *made) {
    for (sprite *s = kept_sprites; s; s = s->next_kept)
        if (s != made && s->image && !(s->drawn && s->used_at == pictures_shown)) s->let_go();
}

void let_go_idle_pictures() {
    pictures_shown++;
    for (sprite *s = kept_sprites; s; s = s->next_kept)
        if (s->image && pictures_shown - s->used_at > idle_pictures) s->let_go();
}

int sprite::Reload(const char *dir) {
    if (file.empty()) return 0;
    const std::string name = file;  // Load sets it again
    return Load(dir, name.c_str(), file_key, file_alpha);
}

void sprite::Blit() {
    SDL_Rect dst;
    dst.x = static_cast<Sint16>(static_cast<int>(x));
    dst.y = static_cast<Sint16>(static_cast<int>(y));
    dst.w = dst.h = 0;
    if (blit_surface(surface(), nullptr, screen, &dst) < 0)
        report_repeating("Blit error: sprite::Blit()\n");
}

void sprite::ChooseBlit(int number) {
    if (number < 0) return;
    if (!(frame_w > 0.0f) || static_cast<float>(width) < frame_w) {
        // No picture, or a frame wider than it: no frame can be cut out.
        report_repeating("Blit error: sprite::ChooseBlit(int number)\n");
        return;
    }
    int columns = static_cast<int>(static_cast<float>(width) / frame_w);
    int column = number % columns;
    int row = number / columns;
    SDL_Rect src;
    src.x = static_cast<Sint16>(static_cast<int>(static_cast<float>(column) * frame_w));
    src.y = static_cast<Sint16>(static_cast<int>(static_cast<float>(row) * frame_h));
    src.w = static_cast<Uint16>(static_cast<int>(frame_w));
    src.h = static_cast<Uint16>(static_cast<int>(frame_h));
    SDL_Rect dst;
    dst.x = static_cast<Sint16>(static_cast<int>(x));
    dst.y = static_cast<Sint16>(static_cast<int>(y));
    dst.w = dst.h = 0;
    if (blit_surface(surface(), &src, screen, &dst) < 0)
        report_repeating("Blit error: sprite::ChooseBlit(int number)\n");
}

void sprite::BlitPart(int px, int py, int x1, int y1) {
    SDL_Rect src;
    src.x = static_cast<Sint16>(px);
    src.y = static_cast<Sint16>(py);
    src.w = static_cast<Uint16>(x1);
    src.h = static_cast<Uint16>(y1);
    SDL_Rect dst;
    dst.x = static_cast<Sint16>(static_cast<int>(x));
    dst.y = static_cast<Sint16>(static_cast<int>(y));
    dst.w = dst.h = 0;
    if (blit_surface(surface(), &src, screen, &dst) < 0)
        report_repeating("Blit error: sprite::BlitPart(int x, int y, int x1, int y1)\n");
}

void sprite::Alpha(int value) {
    SDL_Surface *picture = surface();
    const Uint8 alpha = static_cast<Uint8>(value & 255);
    // What SDL_SetAlpha leaves unchanged (the particles set it per particle).
    if (picture && (picture->flags & (SDL_SRCALPHA | SDL_RLEACCELOK)) == SDL_SRCALPHA &&
        picture->format->alpha == alpha)
        return;
    if (!picture || SDL_SetAlpha(picture, SDL_SRCALPHA, alpha) < 0)
        report_repeating("Alpha error: sprite::Alpha(int value)");
}
