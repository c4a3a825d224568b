/*
 * Assembles a 44-digit code from its parts and derives from it a line to type and a picture to
 * scan. MontarCodigoBarras checks the parts and inserts the digit from DigitoCodigoBarras. A code
 * stored in Codigo then goes two separate ways: LinhaDigitavel rearranges its digits, while
 * PadraoBarras turns them into narrow and wide elements that Imagem paints into a BarImage. Png
 * and SavePng encode that image, and nothing is cached between calls.
 */
#include "banking/cod_bar.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "banking/cairo_drawing.h"
#include "banking/check_digits.h"
#include "banking/fields.h"
#include "platform/core/errors.h"
#include "platform/core/replace_file.h"

namespace korva::banking {
namespace {

constexpr int kAltura = 50;
// Doubles as the failure signal from PadraoBarras to Imagem; a real pattern holds just 0 and 1, so
// the two cannot be confused.
constexpr std::string_view kErro = "Erro";

// Indexed by digit value; each row has five elements, two of them wide.
const char* const kPadraoDigito[10] = {"00110", "10001", "01001", "11000", "00101",
                                       "10100", "01100", "00011", "10010", "01010"};

}  // namespace

std::vector<uint8_t> BarImage::Png(int margin) const {
    if (margin < 0) margin = 0;
    int w = width + 2 * margin, h = height + 2 * margin;
    // An empty image without a margin still gets a 1x1 bitmap, and the loops below then write
    // nothing.
    core::Bitmap image(w > 0 ? w : 1, h > 0 ? h : 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int ix = x - margin, iy = y - margin;
            uint8_t v = (ix >= 0 && iy >= 0 && ix < width && iy < height) ? at(ix, iy) : 255;
            image.set_pixel(x, y, core::rgb(v, v, v));
        }
    return png_bytes(image, "Falha ao gerar a imagem do código de barras.");
}

// Written beside and renamed over the old file, so a planted link is never followed and a
// failed write leaves the old picture whole.
void BarImage::SavePng(const std::string& path, int margin) const {
    std::vector<uint8_t> png = Png(margin);
    try {
        core::replace_file(path,
                           std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    } catch (const core::Error& e) {
        // Keep the system's reason, in the module's words.
        std::string texto = e.what();
        // Must match the wording of the caught message; otherwise the whole text is kept as the
        // reason.
        std::string prefixo = "Cannot write the file " + path + ": ";
        std::string motivo = texto.starts_with(prefixo) ? texto.substr(prefixo.size()) : texto;
        throw core::Error("Não foi possível gravar o arquivo " + path + ": " + motivo);
    }
}

std::string TgbCobCodBar::PadraoBarras() const {
    for (char c : Codigo) {
        if (c < '0' || c > '9') return std::string(kErro);
    }
    std::string digits = Codigo;
    // Digits are encoded in pairs, so an odd count gets a leading zero: "123" becomes "0123".
    if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
    std::string out = "0000";
    // The first digit of a pair sets the bars and the second the spaces between them. For "12",
    // bars 10001 and spaces 01001 interleave to "1001000011".
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = kPadraoDigito[digits[i] - '0'];
        const char* spaces = kPadraoDigito[digits[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) {
            out += bars[k];
            out += spaces[k];
        }
    }
    // The start has 4 elements and a pair has 10, so the stop begins at an even index, which
    // Imagem draws as a bar. A 44-digit code gives 4 + 220 + 3 = 227 elements.
    out += "100";
    return out;
}

BarImage TgbCobCodBar::Imagem() const {
    std::string pattern = PadraoBarras();
    BarImage image;
    image.height = kAltura;
    if (pattern == kErro) {
        // The word instead of bars, black on white at the top-left corner.
        constexpr int kLargura = 40;
        image.width = kLargura;
        core::Bitmap word(kLargura, kAltura);
        Surface surface = surface_on(word);
        Context cr(cairo_create(surface.get()), &cairo_destroy);
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr.get(), 12);
        cairo_font_extents_t fe;
        cairo_font_extents(cr.get(), &fe);
        cairo_move_to(cr.get(), 0, fe.ascent);
        cairo_show_text(cr.get(), std::string(kErro).c_str());
        // Cairo may hold back drawing, so flush before the bitmap's pixels are read directly.
        cairo_surface_flush(surface.get());
        image.pixels.resize(static_cast<size_t>(kLargura) * kAltura);
        for (int y = 0; y < kAltura; ++y) {
            for (int x = 0; x < kLargura; ++x) {
                uint32_t p = word.pixel(x, y);
                unsigned grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
                image.pixels[static_cast<size_t>(y) * kLargura + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(grey);
            }
        }
        return image;
    }
    // The width is needed before the buffer can be sized. For 44 digits it is 4 + 22 * 18 + 5 =
    // 405 pixels.
    for (char e : pattern)
        image.width += e == '1' ? 3 : 1;
    image.pixels.assign(static_cast<size_t>(image.width) * kAltura, 255);
    int x = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        int w = pattern[i] == '1' ? 3 : 1;
        // Even elements are bars; odd ones are spaces and stay white from the fill above.
        if (i % 2 == 0) {
            for (int y = 0; y < kAltura; ++y) {
                std::memset(
                    &image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                  static_cast<size_t>(x)],
                    0, static_cast<size_t>(w));
            }
        }
        x += w;
    }
    return image;
}

std::string TgbCobCodBar::LinhaDigitavel() const {
    const std::string& c = Codigo;
    if (c.size() != 44 || !SoDigitos(c)) return {};
    // Positions are 1-based and inclusive: sub(20, 24) is substr(19, 5).
    auto sub = [&](size_t from1, size_t to1) { return c.substr(from1 - 1, to1 - from1 + 1); };
    std::string f1 = sub(1, 4) + sub(20, 24);
    // The digit is computed over the nine digits before it is appended to them.
    f1 += DigitoModulo10(f1);
    std::string f2 = sub(25, 34);
    f2 += DigitoModulo10(f2);
    std::string f3 = sub(35, 44);
    f3 += DigitoModulo10(f3);
    // Lengths 11, 12, 12, 1 and 14 plus four blanks make 54. The code's own check digit, position
    // 5, stands alone before the factor and value.
    return f1.substr(0, 5) + "." + f1.substr(5) + " " + f2.substr(0, 5) + "." + f2.substr(5) + " " +
           f3.substr(0, 5) + "." + f3.substr(5) + " " + sub(5, 5) + " " + sub(6, 19);
}

std::string FatorVencimentoData(core::DateTime data) {
    if (data.value() == 0) throw core::Error("Data de vencimento não informada.");
    static const double nova_base = core::DateTime::from_date(2025, 2, 22).value();
    static const double base_antiga = core::DateTime::from_date(1997, 10, 7).value();
    // Drops the time of day, so a late hour cannot change the factor.
    double dia = std::floor(data.value());
    // 2025-02-21 gives 9999 on the old base, and the next day restarts at 1000.
    long fator = dia >= nova_base ? 1000 + static_cast<long>(dia - nova_base)
                                  : static_cast<long>(dia - base_antiga);
    if (fator < 1 || fator > 9999) {
        throw core::Error("Data de vencimento " + data.to_date_string() +
                          " fora da faixa do fator de vencimento.");
    }
    return std::to_string(fator);
}

std::string DigitoCodigoBarras(std::string_view digits43) {
    int r = RestoModulo11(digits43, 9);
    int d = 11 - r;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they become 1; 10
    // gives 1 anyway. Remainder 2 gives 9.
    return std::to_string(r == 0 || r == 1 || r == 10 ? 1 : d);
}

}  // namespace korva::banking

namespace korva::banking {

std::string MontarCodigoBarras(std::string_view banco3, std::string_view fator4,
                               std::string_view valor10, std::string_view livre) {
    if (livre.size() != 25 || !SoDigitos(livre)) {
        throw core::Error("O campo livre do código de barras do banco " + std::string(banco3) +
                          " deve ter 25 dígitos.");
    }
    std::string digitos =
        std::string(banco3) + "9" + std::string(fator4) + std::string(valor10) + std::string(livre);
    // 3 + 1 + 4 + 10 + 25 = 43. The sum is tested, not each part, so callers must pass the factor
    // and value already padded.
    if (digitos.size() != 43 || !SoDigitos(digitos)) {
        throw core::Error("Código de barras inválido: " + digitos);
    }
    // The check digit becomes the fifth digit, where LinhaDigitavel reads it.
    return digitos.substr(0, 4) + DigitoCodigoBarras(digitos) + digitos.substr(4);
}

}  // namespace korva::banking
