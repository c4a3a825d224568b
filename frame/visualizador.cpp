/*
 * Lays a report out into pages and draws one of them, zoomed and scrolled, as a bitmap. set_report
 * leads to gera, which builds the document and then a preview over it; navigation and zoom change
 * that preview and end in page_changed, which pulls the scroll positions back into range, asks for
 * a redraw and fires the two events. Without a preview, page numbers and scroll ranges are 0 and
 * navigation does nothing.
 */
#include "frame/visualizador.h"

#include <algorithm>
#include <cmath>

#include "platform/core/errors.h"
#include "platform/ui/builder.h"

namespace korva::frame {

TppViewer::TppViewer(ui::Component* owner) : Control(owner, true) {
    set_align(ui::Align::Client);
    print_dialog = ui::make<report::PrintDialog>(this);
    print_dialog->set_name("ppPrintDialog");
    print_dialog->allow_pages = true;
}

TppViewer::~TppViewer() = default;

// Dropping the preview before gera runs makes a new report open at page 1 and page width instead
// of taking over the old one's page and zoom.
void TppViewer::set_report(report::Report* report) {
    report_ = report;
    preview_.reset();
    doc_.reset();
    if (report_) gera();
}

void TppViewer::gera() {
    if (!report_) return;
    // Page and zoom are read before the old preview goes, so producing the same report again keeps
    // the reader's place.
    const int page = preview_ ? preview_->page() : 1;
    const report::ZoomMode mode = preview_ ? preview_->zoom_mode() : report::ZoomMode::PageWidth;
    const int percent = preview_ ? preview_->percent() : 100;
    // The preview was made from the document, so it is released before the document is replaced.
    preview_.reset();
    doc_ = std::make_unique<report::Document>(report::lay_out(*report_));
    preview_ = std::make_unique<report::Preview>(*doc_);
    preview_->set_dead_space(dead_space);
    // A control that has no size yet still gets a viewport of one pixel each way.
    preview_->set_viewport(std::max(1, width()), std::max(1, height()));
    if (mode == report::ZoomMode::WholePage)
        preview_->zoom_whole_page();
    else if (mode == report::ZoomMode::Percent)
        preview_->zoom_percent(percent);
    preview_->go_to(page);
    page_changed();
}

int TppViewer::absolute_page_no() const {
    return preview_ ? preview_->page() : 0;
}

int TppViewer::page_count() const {
    return preview_ ? preview_->page_count() : 0;
}

void TppViewer::goto_page(int page) {
    if (!preview_) return;
    preview_->go_to(page);
    page_changed();
}

void TppViewer::first_page() {
    goto_page(1);
}

void TppViewer::prior_page() {
    goto_page(absolute_page_no() - 1);
}

void TppViewer::next_page() {
    goto_page(absolute_page_no() + 1);
}

void TppViewer::last_page() {
    goto_page(page_count());
}

void TppViewer::page_changed() {
    // A smaller page or zoom shortens the scroll range: a position of 500 with a new end of 300
    // becomes 300. A position still in range stays, so turning the page does not return to the
    // top.
    vpos_ = std::min(vpos_, vertical_bottom());
    hpos_ = std::min(hpos_, horizontal_end());
    invalidate();
    ui::fire(on_page_change, *this);
    ui::fire(on_status_change, *this);
}

core::Bitmap TppViewer::face(int width, int height) const {
    core::Bitmap desk(std::max(1, width), std::max(1, height), 0xFF808080u);
    if (!preview_ || preview_->page() == 0) return desk;
    if (picture_page_ != preview_->page() || picture_scale_ != preview_->pixels_per_mm()) {
        page_picture_ = preview_->render();
        picture_page_ = preview_->page();
        picture_scale_ = preview_->pixels_per_mm();
    }
    // With a dead space of 30 and no scrolling, a 600-pixel page on an 800-pixel desk starts at x
    // = 100, and a 1000-pixel page at x = 30.
    const core::Bitmap& page = page_picture_;
    // Centred when narrower than the window, else from the dead space on; then scrolled.
    const int x0 = std::max(dead_space, (desk.width() - page.width()) / 2) - hpos_;
    const int y0 = dead_space - vpos_;
    // The bounds keep to the overlap of desk and page, so neither bitmap is read or written
    // outside its edges.
    for (int y = std::max(0, y0); y < std::min(desk.height(), y0 + page.height()); ++y)
        for (int x = std::max(0, x0); x < std::min(desk.width(), x0 + page.width()); ++x)
            desk.set_pixel(x, y, page.pixel(x - x0, y - y0));
    return desk;
}

void TppViewer::zoom_to_width() {
    if (preview_) preview_->zoom_to_page_width();
    page_changed();
}

void TppViewer::zoom_to_page() {
    if (preview_) preview_->zoom_whole_page();
    page_changed();
}

void TppViewer::set_zoom_percentage(int percent) {
    if (preview_) preview_->zoom_percent(percent);
    page_changed();
}

std::string TppViewer::status() const {
    return preview_ ? preview_->status() : std::string();
}

// A page 1000 pixels high with a dead space of 30 has a range of 1060; in a window 700 high the
// last position is 360. A page that fits gives 0.
int TppViewer::vertical_bottom() const {
    if (!doc_ || !preview_) return 0;
    const int range =
        static_cast<int>(std::lround(doc_->page.page_height() * preview_->pixels_per_mm())) +
        2 * dead_space;
    return std::max(0, range - height());
}

int TppViewer::horizontal_end() const {
    if (!doc_ || !preview_) return 0;
    const int range =
        static_cast<int>(std::lround(doc_->page.page_width() * preview_->pixels_per_mm())) +
        2 * dead_space;
    return std::max(0, range - width());
}

// vertical_bottom is never negative, which std::clamp needs, as its upper bound may not lie below
// the lower one.
void TppViewer::scroll_vertical(int pixels) {
    vpos_ = std::clamp(vpos_ + pixels, 0, vertical_bottom());
    invalidate();
}

void TppViewer::scroll_horizontal(int pixels) {
    hpos_ = std::clamp(hpos_ + pixels, 0, horizontal_end());
    invalidate();
}

// Refuses before the dialog opens when no report has been laid out.
void TppViewer::print() {
    if (!doc_) throw core::Error("Nenhum relatório para imprimir.");
    report::print_with_dialog(*doc_, *print_dialog);
}

}  // namespace korva::frame
