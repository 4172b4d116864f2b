// JPEG output through libjpeg: opaque pictures, fixed quality and settings.
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "tools/gfxgen/art.h"

namespace gfx {

// Copies the cairo pixels into a three-byte RGB row and hands libjpeg one row at a time. A false
// return comes with a message in *error, for a failed open or a failed close.
bool write_jpeg(const std::string &path, cairo_surface_t *s, int quality, std::string *error) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = path + ": cannot be written";
        return false;
    }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        // Rows lie stride bytes apart, which need not be w * 4. Each pixel is a 32-bit word:
        // 0xff804020 gives the bytes 0x80, 0x40, 0x20.
        const uint32_t *src = reinterpret_cast<const uint32_t *>(data + c.next_scanline * stride);
        for (int x = 0; x < w; x++) {
            // Pictures are opaque; premultiplied colour over black otherwise.
            row[x * 3] = (src[x] >> 16) & 255;
            row[x * 3 + 1] = (src[x] >> 8) & 255;
            row[x * 3 + 2] = src[x] & 255;
        }
        JSAMPROW rp = row.data();
        // This call advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&c, &rp, 1);
    }
    // Finishing writes the last compressed data to f, so it comes before fclose, whose result also
    // covers buffered data that could not be stored.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    bool ok = std::fclose(f) == 0;
    if (!ok) *error = path + ": write failed";
    return ok;
}

}  // namespace gfx
