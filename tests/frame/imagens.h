#pragma once
// Small pictures made on the spot for the logo tests.
#include <cstdint>
#include <string>

namespace korva::frame::teste {

// A width x height JPEG of one colour, made by libjpeg.
std::string jpeg_de_cor(int width, int height, uint8_t r, uint8_t g, uint8_t b);
// A 24-bit bottom-up Windows bitmap: top row red, the rest blue.
std::string bmp_24(int width, int height);

}  // namespace korva::frame::teste
