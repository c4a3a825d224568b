/*
 * Keeps the current page and the zoom of a laid-out document, and renders that page as a bitmap.
 * Zoom is stored as a mode and turned into a scale on demand, so the fitting modes follow each new
 * viewport size.
 */
#include "platform/report/preview.h"

#include <algorithm>
#include <cmath>

#include "platform/core/errors.h"

namespace korva::report {

namespace {
constexpr double kScreenPixelsPerMm = 96.0 / 25.4;
}

void Preview::go_to(int page) {
    if (page_count() == 0) return;
    // Pages count from 1; with 5 pages, a request for 9 goes to 5. The event fires only when the
    // page really changes.
    const int target = std::clamp(page, 1, page_count());
    if (target == page_) return;
    page_ = target;
    if (on_page_change) on_page_change();
}

void Preview::zoom_to_page_width() {
    mode_ = ZoomMode::PageWidth;
    if (on_zoom_change) on_zoom_change();
}

void Preview::zoom_whole_page() {
    mode_ = ZoomMode::WholePage;
    if (on_zoom_change) on_zoom_change();
}

void Preview::zoom_percent(int percent) {
    if (percent <= 0) throw core::Error("Invalid zoom: " + std::to_string(percent) + "%");
    mode_ = ZoomMode::Percent;
    percent_ = percent;
    if (on_zoom_change) on_zoom_change();
}

void Preview::set_viewport(int width, int height) {
    view_w_ = width;
    view_h_ = height;
}

double Preview::pixels_per_mm() const {
    // At least one pixel is kept, so a tiny viewport cannot give a zero or negative scale. A width
    // of 800 with dead_space_ at 10 leaves 780, or about 3.71 pixels per mm on a 210 mm page.
    const double free_w = std::max(1, view_w_ - 2 * dead_space_);
    const double free_h = std::max(1, view_h_ - 2 * dead_space_);
    switch (mode_) {
        case ZoomMode::PageWidth:
            return free_w / doc_.page.page_width();
        case ZoomMode::WholePage:
            return std::min(free_w / doc_.page.page_width(), free_h / doc_.page.page_height());
        case ZoomMode::Percent:
            break;
    }
    return kScreenPixelsPerMm * percent_ / 100.0;
}

int Preview::percent() const {
    return static_cast<int>(std::lround(pixels_per_mm() / kScreenPixelsPerMm * 100.0));
}

core::Bitmap Preview::render() const {
    // Page 0 means there is none to show; otherwise the index is one less than the page number.
    if (page_ == 0) return {};
    return render_page_scaled(doc_, page_ - 1, pixels_per_mm());
}

std::string Preview::status() const {
    return "Página " + std::to_string(page_) + " de " + std::to_string(page_count());
}

}  // namespace korva::report
