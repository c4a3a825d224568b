// Reading pictures: JPEG through libjpeg, Windows bitmaps by hand.
#include "platform/core/bitmap.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace korva::core {
namespace {

// mgr must stay the first member: libjpeg knows only its address, and jpeg_fail casts that back to
// the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process. This one must not return either, so it jumps to the
// setjmp in decode_jpeg_into.
void jpeg_fail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Discards warnings and traces, so a JPEG that only causes warnings still decodes.
void jpeg_quiet(j_common_ptr, int) {}

// Kept apart from decode_jpeg so that nothing with a destructor lives across setjmp.
// `row` is the caller's, for the same reason.
bool decode_jpeg_into(const unsigned char* data, size_t size, Bitmap& out,
                      std::vector<unsigned char>& row) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_fail;
    err.mgr.emit_message = jpeg_quiet;
    // An error in a later libjpeg call lands here, where the decoder's memory is released before
    // reporting failure.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Has to stand between the header, which sets the default, and the start of decompression,
    // which uses it. It makes grey images arrive as three bytes per pixel too.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // Checked before the Bitmap is built, because its constructor would throw past the cleanup of
    // cinfo.
    if (cinfo.output_width > static_cast<unsigned>(Bitmap::max_side) ||
        cinfo.output_height > static_cast<unsigned>(Bitmap::max_side)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out = Bitmap(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    row.resize(static_cast<size_t>(out.width()) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Read before the call below, which advances output_scanline.
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW line = row.data();
        jpeg_read_scanlines(&cinfo, &line, 1);
        for (int x = 0; x < out.width(); ++x)
            out.set_pixel(x, y, rgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

uint32_t le32(const unsigned char* p) {
    // The top byte is widened to unsigned first, as shifting it by 24 as an int could run into the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Sizes and offsets from the file are checked against the buffer before pixels are read; a value
// out of range gives null.
std::unique_ptr<Bitmap> decode_bmp(const unsigned char* p, size_t size) {
    // 14 bytes of file header plus the 40 of the smallest information header accepted.
    if (size < 54) return nullptr;
    uint32_t offset = le32(p + 10);
    uint32_t header = le32(p + 14);
    if (header < 40 || 14 + static_cast<size_t>(header) > size) return nullptr;
    int32_t width = static_cast<int32_t>(le32(p + 18));
    int32_t height = static_cast<int32_t>(le32(p + 22));
    uint16_t bpp = le16(p + 28);
    uint32_t compression = le32(p + 30);
    uint32_t colors = le32(p + 46);
    bool bitfields32 = compression == 3 && bpp == 32;
    if (compression != 0 && !bitfields32) return nullptr;
    // A negative height marks rows stored top to bottom. Bounding it on both sides also makes the
    // negation below free of overflow.
    if (width <= 0 || height == 0 || width > Bitmap::max_side || height > Bitmap::max_side ||
        height < -Bitmap::max_side)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
    bool top_down = height < 0;
    int h = top_down ? -height : height;

    const unsigned char* palette = p + 14 + header;
    // Zero colours means a full palette: 16 entries for 4 bits per pixel. From 24 bits up there is
    // no palette.
    size_t palette_entries = bpp <= 8 ? (colors ? colors : (1u << bpp)) : 0;
    if (palette_entries > 256) return nullptr;
    if (bpp <= 8 && static_cast<size_t>(palette - p) + palette_entries * 4 > size) return nullptr;

    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes for 15 of data.
    size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    // The offset is tested first so that the unsigned subtraction cannot wrap.
    if (offset > size || stride * h > size - offset) return nullptr;

    auto bmp = std::make_unique<Bitmap>(width, h);
    for (int y = 0; y < h; ++y) {
        // In a bottom-up file, row 0 of the picture is the last one stored.
        const unsigned char* row = p + offset + stride * (top_down ? y : h - 1 - y);
        for (int x = 0; x < width; ++x) {
            unsigned char r, g, b;
            if (bpp >= 24) {
                // Pixels are stored blue, green, red. A fourth byte at 32 bits is skipped, and the
                // result is opaque.
                const unsigned char* px = row + static_cast<size_t>(x) * (bpp / 8);
                b = px[0];
                g = px[1];
                r = px[2];
            } else {
                unsigned index;
                if (bpp == 8) {
                    index = row[x];
                } else if (bpp == 4) {
                    // The left pixel is in the high half: byte 0x3A holds index 3, then 10.
                    index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
                } else {
                    // The leftmost pixel is the highest bit of the byte.
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                }
                // A palette may be shorter than the indexes allow; index 200 with 16 entries would
                // read beyond it.
                if (index >= palette_entries) return nullptr;
                b = palette[index * 4];
                g = palette[index * 4 + 1];
                r = palette[index * 4 + 2];
            }
            bmp->set_pixel(x, y, rgb(r, g, b));
        }
    }
    return bmp;
}

}  // namespace

std::unique_ptr<Bitmap> Bitmap::decode(std::string_view bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The content decides the format, by its first bytes. Each length test comes first, so short
    // or empty input is not read.
    if (bytes.size() >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        auto bmp = std::make_unique<Bitmap>();
        std::vector<unsigned char> row;
        if (!decode_jpeg_into(p, bytes.size(), *bmp, row)) return nullptr;
        return bmp;
    }
    if (bytes.size() >= 2 && p[0] == 'B' && p[1] == 'M') return decode_bmp(p, bytes.size());
    return nullptr;
}

}  // namespace korva::core
