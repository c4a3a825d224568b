/*
 * Encodes a text with libqrencode and paints the resulting modules into a bitmap with a one-pixel
 * margin.
 */
#include "banking/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <string>

#include "platform/core/errors.h"

namespace korva::banking {

void DrawQRCodeBitmap(std::string_view texto, core::Bitmap& bitmap, TQrEncoding encoding) {
    std::string dados;
    if (encoding == qrUTF8BOM) dados = "\xEF\xBB\xBF";
    dados.append(texto);
    // Byte mode over the exact bytes: a reader gives back what was written.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeData(static_cast<int>(dados.size()),
                          reinterpret_cast<const unsigned char*>(dados.data()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!qr) throw core::Error("Não foi possível gerar o QR Code do texto informado.");
    const int modulos = qr->width;
    // One margin pixel on each side: a code of 21 modules gives 23 pixels, and its first module
    // lands at index 1 * 23 + 1 = 24.
    const int lado = modulos + 2;
    core::Bitmap img(lado, lado);  // white
    for (int y = 0; y < modulos; ++y) {
        for (int x = 0; x < modulos; ++x) {
            const unsigned char m = qr->data[static_cast<size_t>(y) * modulos + x];
            // Only the lowest bit of a module byte says whether it is dark; the other bits
            // describe its role.
            if (m & 1) img.data()[static_cast<size_t>(y + 1) * lado + (x + 1)] = 0xFF000000u;
        }
    }
    // Replaced last, so a failure above leaves the caller's bitmap untouched.
    bitmap = std::move(img);
}

}  // namespace korva::banking
