#pragma once
// Drawing a laid-out document: PDF pages of the document's size, or page images.
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/report/document.h"

namespace korva::report {

// Pages `first` to `last` (1-based, 0 for the last page) as one PDF.
std::string render_pdf(const Document& doc, int first = 1, int last = 0);
// Raises core::Error with the path when the file cannot be written.
void write_pdf(const Document& doc, const std::string& path);

// Page `index` (0-based) at `dpi`: an A4 page at 96 dpi is 794 by 1123 pixels.
core::Bitmap render_page(const Document& doc, int index, double dpi);
// The same at a scale given as pixels per millimetre (for previews).
core::Bitmap render_page_scaled(const Document& doc, int index, double pixels_per_mm);

}  // namespace korva::report
