/*
 * Creates pixel buffers of a checked size and writes them out as PNG. The constructor sets width,
 * height and pixels together, so an image with a zero side is empty and png() refuses it. png()
 * converts the rows to straight RGBA, compresses them with zlib and wraps the result in PNG
 * chunks.
 */
#include "platform/core/bitmap.h"

#include <zlib.h>

#include "platform/core/errors.h"

namespace korva::core {
namespace {

// Most significant byte first, the order PNG requires on any machine.
void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// The length counts the data alone, while the CRC covers the type and the data.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

// Premultiplied to straight alpha, as PNG stores it.
uint8_t straight(uint32_t c, uint32_t a) {
    // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128. Needs c
    // <= a, or the result would pass 255.
    return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
}

}  // namespace

Bitmap::Bitmap(int width, int height, uint32_t fill) {
    // Tested before the members are set, and it keeps the pixel count to at most 30000 x 30000.
    if (width < 0 || height < 0 || width > max_side || height > max_side)
        throw Error("Invalid image size " + std::to_string(width) + " x " + std::to_string(height));
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

std::string Bitmap::png() const {
    if (empty()) throw Error("An empty image cannot be written as PNG");
    std::string raw;
    raw.reserve(static_cast<size_t>(height_) * (static_cast<size_t>(width_) * 4 + 1));
    for (int y = 0; y < height_; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < width_; ++x) {
            uint32_t p = pixel(x, y), a = p >> 24;
            raw += static_cast<char>(straight((p >> 16) & 0xFF, a));
            raw += static_cast<char>(straight((p >> 8) & 0xFF, a));
            raw += static_cast<char>(straight(p & 0xFF, a));
            raw += static_cast<char>(a);
        }
    }
    // compressBound gives the worst case; compress2 then puts the real length in size, and the
    // buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw Error("Could not write the image as PNG");
    packed.resize(size);

    std::string header;
    put32(header, static_cast<uint32_t>(width_));
    put32(header, static_cast<uint32_t>(height_));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

}  // namespace korva::core
