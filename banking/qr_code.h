#pragma once
// A text drawn as a QR code: one pixel per module, a quiet zone of one module, black on white.
#include <string_view>
#include "platform/core/bitmap.h"

namespace korva::banking {

enum TQrEncoding {
    qrUTF8NoBOM,  // the text's UTF-8 bytes alone
    qrUTF8BOM,    // the same bytes after a byte-order mark
};

// The bitmap receives the code, (modules + 2) pixels on each side; the caller scales it when
// printing. Raises core::Error for a text the encoder cannot hold.
void DrawQRCodeBitmap(std::string_view texto, core::Bitmap& bitmap,
                      TQrEncoding encoding = qrUTF8NoBOM);

}  // namespace korva::banking
