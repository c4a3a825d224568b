#pragma once
// A decoded picture: the company logo as screens and reports draw it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace korva::frame {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, 3 bytes per pixel
};

// A JPEG (by libjpeg) or a Windows bitmap (uncompressed 1, 4, 8, 24 or 32 bits per pixel);
// null for anything else or for damaged data.
std::unique_ptr<Bitmap> DecodificaImagem(std::string_view bytes);

}  // namespace korva::frame
