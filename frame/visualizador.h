#pragma once
// The report viewer control of the preview: a laid-out report, its current page at a zoom, and
// the vertical and horizontal scroll positions within that page.
#include <memory>
#include <string>

#include "platform/core/bitmap.h"
#include "platform/report/document.h"
#include "platform/report/preview.h"
#include "platform/report/print.h"
#include "platform/report/print_dialog.h"
#include "platform/ui/control.h"

namespace korva::frame {

class TppViewer : public ui::Control {
public:
    explicit TppViewer(ui::Component* owner);
    ~TppViewer() override;
    std::string class_name() const override { return "TppViewer"; }

    // Lays the report out and shows its first page; the report stays the caller's.
    void set_report(report::Report* report);
    report::Report* report() const { return report_; }
    // Produces every page of the report again (for navigation by page number).
    void gera();
    const report::Document* document() const { return doc_.get(); }
    report::Preview* preview() const { return preview_.get(); }

    int absolute_page_no() const;
    int page_count() const;
    void first_page();
    void prior_page();
    void next_page();
    void last_page();
    void goto_page(int page);

    void zoom_to_width();
    void zoom_to_page();
    void set_zoom_percentage(int percent);
    std::string status() const;

    // Scrolling within the page, in screen pixels; a step is the scroll bar's increment.
    int step = 8;
    int dead_space = 30;
    int vertical_position() const { return vpos_; }
    int horizontal_position() const { return hpos_; }
    // The bottom: the scroll range less the visible height.
    int vertical_bottom() const;
    int horizontal_end() const;
    void scroll_vertical(int pixels);
    void scroll_horizontal(int pixels);
    void scroll_to_top() { scroll_vertical(-vpos_); }
    void scroll_to_bottom() { scroll_vertical(vertical_bottom() - vpos_); }

    // Asks the printer dialog for the queue, copies and pages, then prints there; cancel
    // prints nothing.
    void print();
    report::PrintDialog* print_dialog;

    ui::NotifyEvent on_page_change, on_status_change;

    // In a window: the current page at its zoom on a grey desk, scrolled to the positions.
    bool draws_itself() const override { return true; }
    core::Bitmap face(int width, int height) const override;

private:
    void page_changed();
    report::Report* report_ = nullptr;
    std::unique_ptr<report::Document> doc_;
    std::unique_ptr<report::Preview> preview_;
    int vpos_ = 0, hpos_ = 0;
    // The page last drawn, kept while its page and zoom stay.
    mutable core::Bitmap page_picture_;
    mutable int picture_page_ = 0;
    mutable double picture_scale_ = 0;
};

}  // namespace korva::frame
