/*
 * Builds small images as raw bytes held in a std::string, which serves here as a plain byte
 * container. The JPEG goes through libjpeg's in-memory destination, while the bitmap is written
 * field by field with the little-endian helpers put16 and put32. Neither function touches the disk
 * or keeps state between calls.
 */
#include "tests/frame/imagens.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace korva::frame::teste {

std::string jpeg_de_cor(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and updates out and size. They are complete only after
    // jpeg_finish_compress, and the caller frees the buffer.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // The library advances next_scanline on each write, so the same prepared row is sent until the
    // height is reached.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&cinfo);
    free(out);
    return bytes;
}

namespace {
// Least significant byte first, whatever the host's order: 54 becomes 36 00 00 00 in hex.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
}  // namespace

std::string bmp_24(int width, int height) {
    // Bitmap rows are padded to a multiple of four bytes: width 5 gives (120 + 31) / 32 * 4 = 16,
    // that is 15 pixel bytes and one of padding.
    size_t stride = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    std::string s = "BM";
    put32(s, static_cast<uint32_t>(54 + stride * height));
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, static_cast<uint32_t>(width));
    put32(s, static_cast<uint32_t>(height));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);
    put32(s, static_cast<uint32_t>(stride * height));
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    for (int y = height - 1; y >= 0; --y) {  // bottom-up
        std::string row;
        for (int x = 0; x < width; ++x) {
            if (y == 0)
                row += std::string("\x00\x00\xFF", 3);  // BGR red
            else
                row += std::string("\xFF\x00\x00", 3);  // BGR blue
        }
        row.resize(stride, '\0');
        s += row;
    }
    return s;
}

}  // namespace korva::frame::teste
