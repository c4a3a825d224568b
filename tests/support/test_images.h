#pragma once
// Small pictures made on the spot, and a reader for the PNG files the module writes.
#include <cstdint>
#include <string>
#include <vector>

namespace korva::test {

// A width x height JPEG of one colour, made by libjpeg.
std::string solid_jpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b);
// A 24-bit bottom-up Windows bitmap: top row red, the rest blue.
std::string bmp_24(int width, int height);

// An unfiltered 8-bit RGBA PNG read back, its CRCs checked: pixels as 0xRRGGBBAA, top row first.
struct PngImage {
    int width = 0, height = 0;
    std::vector<uint32_t> rgba;
    uint32_t at(int x, int y) const { return rgba.at(static_cast<size_t>(y) * width + x); }
};
PngImage read_png(const std::string& png);

}  // namespace korva::test
