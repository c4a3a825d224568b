#pragma once
// A picture in memory, the one image type of the module: the company logo, bar code images and
// report pages. Pixels are premultiplied ARGB (0xAARRGGBB), rows top to bottom with no padding,
// so that cairo can draw on them directly. PNG out; JPEG and Windows bitmaps in.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korva::core {

class Bitmap {
public:
    Bitmap() = default;
    // Raises core::Error for a negative or too large size.
    Bitmap(int width, int height, uint32_t fill = 0xFFFFFFFFu);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }
    int stride() const { return width_ * 4; }  // bytes per row
    uint32_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    void set_pixel(int x, int y, uint32_t argb) { pixels_[index(x, y)] = argb; }

    // An 8-bit RGBA PNG; raises core::Error when it cannot be made.
    std::string png() const;

    // A JPEG or a Windows bitmap (uncompressed, 1, 4, 8, 24 or 32 bits per pixel); null for
    // anything else and for damaged data.
    static std::unique_ptr<Bitmap> decode(std::string_view bytes);

    // The largest side accepted, in pixels.
    static constexpr int max_side = 30000;

private:
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// An opaque colour.
constexpr uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
    return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

}  // namespace korva::core
