#pragma once
// Drawing with cairo on the platform's bitmaps, and their PNG bytes as the slips carry them.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/errors.h"

namespace korva::banking {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// A cairo surface on the bitmap's own pixels; the bitmap must outlive it.
inline Surface surface_on(core::Bitmap& image) {
    return Surface(cairo_image_surface_create_for_data(
                       reinterpret_cast<unsigned char*>(image.data()), CAIRO_FORMAT_ARGB32,
                       image.width(), image.height(), image.stride()),
                   &cairo_surface_destroy);
}

// Raises core::Error with `failure` when the image cannot be written.
inline std::vector<uint8_t> png_bytes(const core::Bitmap& image, const std::string& failure) {
    try {
        std::string png = image.png();
        return std::vector<uint8_t>(png.begin(), png.end());
    } catch (const core::Error&) {
        throw core::Error(failure);
    }
}

}  // namespace korva::banking
