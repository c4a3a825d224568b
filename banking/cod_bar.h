#pragma once
// The 44-digit collection bar code, its digitable line and its Interleaved 2 of 5 image.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"

namespace korva::banking {

// A grey image, one byte per pixel (0 black, 255 white), rows top to bottom.
struct BarImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    uint8_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // The image as PNG, with `margin` white pixels around it.
    std::vector<uint8_t> Png(int margin = 0) const;
    void SavePng(const std::string& path, int margin = 0) const;
};

class TgbCobCodBar {
public:
    std::string Codigo;

    // 54 characters in five fields; empty when Codigo is not 44 digits.
    std::string LinhaDigitavel() const;
    // A new image of the bars, 50 pixels high, 1 pixel per narrow and 3 per wide element.
    BarImage Imagem() const;
    // Narrow "0" and wide "1" elements from the start to the stop; "Erro" for a non-digit.
    std::string PadraoBarras() const;
};

// Days since 2025-02-22 plus 1000 from that date on, days since 1997-10-07 before it.
// Raises core::Error for a date that is not set or whose factor falls outside 1-9999.
std::string FatorVencimentoData(core::DateTime data);

// The 44 digits: bank, "9", check digit, factor, value and the bank's free field. A free field
// that is not 25 digits is refused, so that a code always has 44.
std::string MontarCodigoBarras(std::string_view banco3, std::string_view fator4,
                               std::string_view valor10, std::string_view livre);

// The check digit of the 43 digits of a code without it (never 0).
std::string DigitoCodigoBarras(std::string_view digits43);

}  // namespace korva::banking
