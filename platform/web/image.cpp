// The picture loaders of the page. JPEG pictures are decoded by
// libjpeg-turbo with the settings of the desktop's SDL_image, so they come
// out the same; PNG pictures (lossless, so any decoder gives the same pixels)
// by stb_image. The surfaces have the layout SDL_image gives the same files:
// 24-bit RGB, or 32-bit RGBA when the picture has an alpha channel, red in
// the lowest byte.
#include <SDL.h>
#include <SDL_image.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace {
// The rest of the stream from where it stands.
bool read_rest(SDL_RWops *rw, std::vector<unsigned char> *bytes) {
    // The length is the distance from here to the end, so a picture may start in the middle of a
    // stream. The stream is left at its end after the read.
    const int start = SDL_RWtell(rw);
    const int end = SDL_RWseek(rw, 0, RW_SEEK_END);
    if (start < 0 || end < start || SDL_RWseek(rw, start, RW_SEEK_SET) != start) {
        SDL_SetError("cannot read the picture's stream");
        return false;
    }
    bytes->resize(static_cast<size_t>(end - start));
    if (!bytes->empty() && SDL_RWread(rw, bytes->data(), 1, end - start) != end - start) {
        SDL_SetError("the picture's stream ended early");
        return false;
    }
    return true;
}

SDL_Surface *decode(SDL_RWops *rw) {
    if (!rw) {
        SDL_SetError("no picture stream");
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    if (!read_rest(rw, &bytes)) return nullptr;
    int w = 0, h = 0, channels = 0;
    const int n = static_cast<int>(bytes.size());
    // The header is read first because the file's channel count decides the depth asked for below.
    if (!stbi_info_from_memory(bytes.data(), n, &w, &h, &channels)) {
        SDL_SetError("%s", stbi_failure_reason());
        return nullptr;
    }
    // Two channels are grey with alpha and four are RGB with alpha; one and three have none.
    const bool alpha = channels == 2 || channels == 4;
    const int depth = alpha ? 4 : 3;
    unsigned char *pixels = stbi_load_from_memory(bytes.data(), n, &w, &h, &channels, depth);
    if (!pixels) {
        SDL_SetError("%s", stbi_failure_reason());
        return nullptr;
    }
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth * 8, 0x0000FF, 0x00FF00, 0xFF0000,
                                          alpha ? 0xFF000000u : 0);
    if (s) {
        // Copied row by row because SDL may pad its rows: 5 pixels of 3 bytes fill 15 bytes, while
        // the pitch is 16.
        for (int y = 0; y < h; y++)
            std::memcpy(static_cast<Uint8 *>(s->pixels) + y * s->pitch, pixels + static_cast<size_t>(y) * w * depth,
                        static_cast<size_t>(w) * depth);
    }
    // Freed whether or not the surface was made; without one, the null goes back to the caller.
    stbi_image_free(pixels);
    return s;
}
struct JpegError {
    // Must stay the first member: jpeg_failed gets a pointer to the manager and casts it to the
    // whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not allow error_exit to return, so this jumps back to the setjmp in decode_jpeg,
// which cleans up.
void jpeg_failed(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    SDL_SetError("JPEG: %s", text);
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

// Replaces the handler that would print, so warnings are dropped and decoding goes on.
void jpeg_warning(j_common_ptr, int) {}

SDL_Surface *decode_jpeg(SDL_RWops *rw) {
    if (!rw) {
        SDL_SetError("no picture stream");
        return nullptr;
    }
    std::vector<unsigned char> bytes;
    if (!read_rest(rw, &bytes)) return nullptr;
    jpeg_decompress_struct info;
    JpegError error;
    // volatile because it is assigned after setjmp: without it the value read after the jump would
    // be indeterminate, and the surface could leak or a bad pointer be freed.
    SDL_Surface *volatile s = nullptr;
    // Fills in every handler, so the two replacements have to come after it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_failed;
    error.manager.emit_message = jpeg_warning;
    // Set before the first libjpeg call that can fail. Any later error lands here, with s still
    // null if the surface was not made yet.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which puts in its own defaults, and before decompression starts.
    // Grey pictures come out as RGB too.
    info.out_color_space = JCS_RGB;
    info.quantize_colors = FALSE;
    // Works out output_width and output_height now, so that the surface can be made before
    // decoding starts.
    jpeg_calc_output_dimensions(&info);
    s = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                             24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    if (!s) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        // Each line is decoded straight into the surface. jpeg_read_scanlines moves
        // output_scanline on, which ends the loop.
        JSAMPROW row = static_cast<Uint8 *>(s->pixels) + info.output_scanline * s->pitch;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return s;
}
}  // namespace

extern "C" {
SDL_Surface *IMG_LoadPNG_RW(SDL_RWops *src) { return decode(src); }
SDL_Surface *IMG_LoadJPG_RW(SDL_RWops *src) { return decode_jpeg(src); }
// The 0 leaves src open for the caller to close, as the two loaders above do.
SDL_Surface *IMG_LoadBMP_RW(SDL_RWops *src) { return SDL_LoadBMP_RW(src, 0); }

SDL_Surface *IMG_Load(const char *file) {
    SDL_RWops *rw = SDL_RWFromFile(file, "rb");
    if (!rw) return nullptr;
    unsigned char magic[2] = {0, 0};
    const bool got = SDL_RWread(rw, magic, 1, 2) == 2;
    // Back to the start, because the loaders read from where the stream stands and need the two
    // bytes just tested.
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    // Chosen by content, not by file name: "BM" is a BMP and FF D8 a JPEG. Anything else, even a
    // file too short for the test, goes to the PNG decoder, which sets the error.
    SDL_Surface *s = got && magic[0] == 'B' && magic[1] == 'M'   ? SDL_LoadBMP_RW(rw, 0)
                     : got && magic[0] == 0xFF && magic[1] == 0xD8 ? decode_jpeg(rw)
                                                                  : decode(rw);
    SDL_RWclose(rw);
    return s;
}
}
