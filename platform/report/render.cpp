/*
 * Draws the document's pages with cairo, either into a PDF held in memory or into a bitmap. Both
 * routes prepare a context whose unit is one point and hand it to draw_page, which paints the
 * items in list order, so later ones cover earlier ones. Positions and boxes are in millimetres
 * and go through pt, while pen widths are used as points directly. Cairo records a failure in the
 * surface's status instead of throwing, so check turns that status into an exception.
 */
#include "platform/report/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/errors.h"
#include "platform/core/replace_file.h"
#include "platform/report/text_engine.h"

namespace korva::report {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

double pt(double mm) {
    return points_from_mm(mm);
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct PngReader {
    const std::string* bytes;
    size_t at = 0;
};

cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // A picture that ends too early becomes a read error here, which reaches draw_image as a bad
    // surface status and is raised with the item's name.
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(r->bytes->data() + r->at, length, data);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

void set_color(cairo_t* cr, const Color& c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void draw_line(cairo_t* cr, const Line& l) {
    if (l.width <= 0) return;
    cairo_set_line_width(cr, l.width);
    set_color(cr, l.color);
    cairo_new_path(cr);
    cairo_move_to(cr, pt(l.x1), pt(l.y1));
    cairo_line_to(cr, pt(l.x2), pt(l.y2));
    cairo_stroke(cr);
}

void shape_path(cairo_t* cr, const Shape& s) {
    const double x = pt(s.box.left), y = pt(s.box.top), w = pt(s.box.width), h = pt(s.box.height);
    cairo_new_path(cr);  // no segment from where the last text ended
    switch (s.kind) {
        case ShapeKind::Rectangle:
            cairo_rectangle(cr, x, y, w, h);
            break;
        case ShapeKind::RoundRectangle: {
            // A quarter of the shortest side, with that side capped at 12 points: a 100 by 40 box
            // gets a radius of 3, a box 8 high gets 2.
            const double r = std::min({w, h, 12.0}) / 4;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
            cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
            cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            break;
        }
        case ShapeKind::Ellipse:
            if (w <= 0 || h <= 0) return;
            // A unit circle scaled to the box gives the ellipse. The scale is undone before the
            // caller strokes, or the pen would be thicker along the longer axis; the path itself
            // survives the restore.
            cairo_save(cr);
            cairo_translate(cr, x + w / 2, y + h / 2);
            cairo_scale(cr, w / 2, h / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            break;
    }
}

void draw_shape(cairo_t* cr, const Shape& s) {
    shape_path(cr, s);
    if (s.fill) {
        set_color(cr, *s.fill);
        // Keeps the path, which the outline below still needs.
        cairo_fill_preserve(cr);
    }
    if (s.pen_width > 0) {
        cairo_set_line_width(cr, s.pen_width);
        set_color(cr, s.pen);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

void draw_image(cairo_t* cr, const Image& img) {
    if (img.png.empty()) return;
    PngReader reader{&img.png};
    Surface pic(cairo_image_surface_create_from_png_stream(read_bytes, &reader));
    if (cairo_surface_status(pic.get()) != CAIRO_STATUS_SUCCESS)
        throw core::Error("Invalid picture in item '" + img.name + "'");
    const double pw = cairo_image_surface_get_width(pic.get());
    const double ph = cairo_image_surface_get_height(pic.get());
    if (pw <= 0 || ph <= 0) return;
    const double x = pt(img.box.left), y = pt(img.box.top), w = pt(img.box.width),
                 h = pt(img.box.height);
    // Unstretched pictures count as 96 dpi, so 96 pixels take 72 points. Stretched with the aspect
    // kept, a 200 by 100 picture in a 100 by 100 point box gets scales 0.5 and 1, uses 0.5 for
    // both, and is moved down by 25 to sit in the middle.
    double sx = 72.0 / 96.0, sy = sx, dx = 0, dy = 0;
    if (img.stretch) {
        sx = w / pw;
        sy = h / ph;
        if (img.keep_aspect) {
            sx = sy = std::min(sx, sy);
            dx = (w - pw * sx) / 2;
            dy = (h - ph * sy) / 2;
        }
    }
    cairo_save(cr);
    // The clip cuts an unstretched picture that is larger than its box.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x + dx, y + dy);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, pic.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void draw_page(cairo_t* cr, const Page& page, const TextEngine& text) {
    for (const Drawable& d : page.items) {
        if (const auto* t = std::get_if<TextRun>(&d))
            text.draw(cr, *t);
        else if (const auto* l = std::get_if<Line>(&d))
            draw_line(cr, *l);
        else if (const auto* s = std::get_if<Shape>(&d))
            draw_shape(cr, *s);
        else if (const auto* i = std::get_if<Image>(&d))
            draw_image(cr, *i);
    }
}

void check(cairo_surface_t* s, const char* what) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        throw core::Error(std::string(what) + ": " +
                          cairo_status_to_string(cairo_surface_status(s)));
}

}  // namespace

std::string render_pdf(const Document& doc, int first, int last) {
    // Declared before the surface, which writes into it through append_bytes, so it outlives the
    // surface even when drawing throws.
    std::string out;
    const double w = pt(doc.page.page_width()), h = pt(doc.page.page_height());
    Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &out, w, h));
    check(surface.get(), "PDF");
    if (!doc.title.empty())
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
    {
        // The inner block ends the context before the surface is finished.
        Context cr(cairo_create(surface.get()));
        const TextEngine text;
        const int count = doc.page_count();
        const int from = std::max(first, 1);
        const int to = last <= 0 ? count : std::min(last, count);
        for (int i = from; i <= to; ++i) {
            draw_page(cr.get(), doc.pages[i - 1], text);
            cairo_show_page(cr.get());
        }
    }
    // Finishing writes the rest of the PDF into the string, so the result is complete only after
    // this call, and the second check catches errors from drawing and from finishing.
    cairo_surface_finish(surface.get());
    check(surface.get(), "PDF");
    return out;
}

void write_pdf(const Document& doc, const std::string& path) {
    // The PDF is rendered completely before replace_file is called, so an error while drawing
    // leaves the existing file untouched.
    core::replace_file(path, render_pdf(doc));
}

core::Bitmap render_page_scaled(const Document& doc, int index, double pixels_per_mm) {
    if (index < 0 || index >= doc.page_count())
        throw core::Error("Page " + std::to_string(index + 1) + " does not exist");
    const int w = static_cast<int>(std::lround(doc.page.page_width() * pixels_per_mm));
    const int h = static_cast<int>(std::lround(doc.page.page_height() * pixels_per_mm));
    // At least one pixel each way, since a very small scale can round a side to 0.
    core::Bitmap image(std::max(w, 1), std::max(h, 1));
    // Cairo draws straight into the bitmap's memory, with 4 bytes per pixel and no padding between
    // rows. The bitmap must therefore outlive the surface, and the flush below must come before
    // its pixels are read.
    Surface surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image.data()), CAIRO_FORMAT_ARGB32, image.width(),
        image.height(), image.width() * 4));
    check(surface.get(), "Page image");
    {
        Context cr(cairo_create(surface.get()));
        // At 96 dpi the caller passes about 3.78 pixels per millimetre, which gives 96 / 72 = 1.33
        // pixels per point.
        const double scale = pixels_per_mm * 25.4 / 72.0;  // pixels per point
        cairo_scale(cr.get(), scale, scale);
        const TextEngine text;
        draw_page(cr.get(), doc.pages[index], text);
    }
    cairo_surface_flush(surface.get());
    return image;
}

core::Bitmap render_page(const Document& doc, int index, double dpi) {
    return render_page_scaled(doc, index, dpi / 25.4);
}

}  // namespace korva::report
