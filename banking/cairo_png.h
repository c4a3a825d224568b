#pragma once
// cairo surfaces held by unique_ptr and written to PNG bytes in memory.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/errors.h"

namespace korva::banking {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Raises core::Error with `failure` when cairo cannot write the image.
inline std::vector<uint8_t> surface_png(cairo_surface_t* surface, const std::string& failure) {
    std::vector<uint8_t> out;
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface, append, &out) != CAIRO_STATUS_SUCCESS)
        throw core::Error(failure);
    return out;
}

}  // namespace korva::banking
