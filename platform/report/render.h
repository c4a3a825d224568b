#pragma once
// Drawing a laid-out document: PDF pages of the document's size, or page images.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/report/document.h"

namespace korva::report {

// A page drawn into pixels: premultiplied ARGB, row by row.
class PageImage {
public:
    PageImage() = default;
    PageImage(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }
    uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    std::string png() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Pages `first` to `last` (1-based, 0 for the last page) as one PDF.
std::string render_pdf(const Document& doc, int first = 1, int last = 0);
// Raises core::Error with the path when the file cannot be written.
void write_pdf(const Document& doc, const std::string& path);

// Page `index` (0-based) at `dpi`: an A4 page at 96 dpi is 794 by 1123 pixels.
PageImage render_page(const Document& doc, int index, double dpi);
// The same at a scale given as pixels per millimetre (for previews).
PageImage render_page_scaled(const Document& doc, int index, double pixels_per_mm);

}  // namespace korva::report
