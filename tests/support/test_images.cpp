/*
 * Builds small JPEG and BMP pictures in memory and decodes simple PNG files, so that tests can
 * compare pixels without image files on disk. The JPEG goes through libjpeg, while the bitmap is
 * written byte by byte with the little-endian helpers. The PNG reader walks the chunks, checks
 * each CRC, joins the compressed data and inflates it in one go; input outside the narrow format
 * it handles raises an exception.
 */
#include "tests/support/test_images.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace korva::test {

std::string solid_jpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer with malloc and sets out and size; jpeg_destroy_compress
    // does not release it, hence the copy into bytes and the separate free below.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row is enough: the same buffer is handed over for every scanline.
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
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
    // Rows are padded to a multiple of 4 bytes: width 3 needs 72 bits, (72 + 31) / 32 = 3 words,
    // so 12 bytes for 9 bytes of pixels.
    size_t stride = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    std::string s = "BM";
    // The pixels start after 54 bytes of headers, 14 for the file and 40 for the bitmap; a 3 x 2
    // picture makes 54 + 12 * 2 = 78 bytes.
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

namespace {
// PNG integers are big-endian. The bounds-checked at() raises std::out_of_range on a truncated
// file.
uint32_t be32(const std::string& s, size_t at) {
    auto b = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(s.at(at + i)));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
}  // namespace

PngImage read_png(const std::string& png) {
    if (png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0)
        throw std::runtime_error("not a PNG");
    PngImage img;
    std::string packed;
    int depth = 0, colour = 0;
    for (size_t at = 8; at + 8 <= png.size();) {
        uint32_t len = be32(png, at);
        std::string type = png.substr(at + 4, 4);
        std::string data = png.substr(at + 8, len);
        uint32_t crc = be32(png, at + 8 + len);
        // The CRC covers the type and the data but not the length. Reading the stored CRC first
        // has already proved that the whole chunk lies within the string.
        if (crc != crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), len + 4))
            throw std::runtime_error("bad CRC in " + type);
        if (type == "IHDR") {
            img.width = static_cast<int>(be32(data, 0));
            img.height = static_cast<int>(be32(data, 4));
            depth = static_cast<unsigned char>(data.at(8));
            colour = static_cast<unsigned char>(data.at(9));
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so they are joined before
            // inflating.
            packed += data;
        }
        // Besides its data a chunk has 12 bytes: length, type and CRC, 4 each.
        at += 12 + len;
    }
    // Without an IHDR both values stay 0, so that file is refused here as well.
    if (depth != 8 || colour != 6) throw std::runtime_error("not 8-bit RGBA");
    // Each row has a filter byte before its 4-byte pixels: 2 x 2 gives 2 * (2 * 4 + 1) = 18 bytes.
    uLongf size = static_cast<uLongf>(img.height) * (static_cast<uLongf>(img.width) * 4 + 1);
    std::string raw(size, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                   reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
        size != raw.size())
        throw std::runtime_error("bad image data");
    const size_t stride = static_cast<size_t>(img.width) * 4 + 1;
    for (int y = 0; y < img.height; ++y) {
        if (raw[y * stride] != 0) throw std::runtime_error("filtered rows are not read here");
        for (int x = 0; x < img.width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(&raw[y * stride + 1 + x * 4]);
            img.rgba.push_back(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 |
                               p[3]);
        }
    }
    return img;
}

}  // namespace korva::test
