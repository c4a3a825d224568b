#pragma once
// What a preview window shows: the current page of a laid-out document at a zoom. The window
// itself (scroll bars, page box) is the caller's; this keeps the page and the scale.
#include <functional>
#include <string>

#include "platform/report/document.h"
#include "platform/report/render.h"

namespace korva::report {

enum class ZoomMode { PageWidth, WholePage, Percent };

class Preview {
public:
    // `doc` must outlive the preview.
    explicit Preview(const Document& doc) : doc_(doc), page_(doc.page_count() > 0 ? 1 : 0) {}

    int page_count() const { return doc_.page_count(); }
    int page() const { return page_; }  // 1-based; 0 for a document without pages

    void first() { go_to(1); }
    void prior() { go_to(page_ - 1); }
    void next() { go_to(page_ + 1); }
    void last() { go_to(page_count()); }
    // Moves to `page`, kept within the document's pages.
    void go_to(int page);

    void zoom_to_page_width();
    void zoom_whole_page();
    void zoom_percent(int percent);
    ZoomMode zoom_mode() const { return mode_; }

    // The visible area in screen pixels; the space kept free around the page.
    void set_viewport(int width, int height);
    void set_dead_space(int pixels) { dead_space_ = pixels; }

    // Screen pixels per millimetre for the zoom; 100 % is the page at 96 dpi.
    double pixels_per_mm() const;
    int percent() const;  // the zoom in effect, rounded
    core::Bitmap render() const;
    std::string status() const;

    std::function<void()> on_page_change;
    std::function<void()> on_zoom_change;

private:
    const Document& doc_;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    int view_w_ = 1024, view_h_ = 768;
    int dead_space_ = 30;
};

}  // namespace korva::report
