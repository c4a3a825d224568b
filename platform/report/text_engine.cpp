/*
 * Lays out text runs with pango, to measure their height or to draw them in their box. Both height
 * and draw build a fresh layout through make_layout from the engine's one context, so font,
 * wrapping and resolution settings are the same for both. Pango counts in units of 1/PANGO_SCALE
 * point, while boxes come in millimetres, so sizes are converted on the way in and out.
 */
#include "platform/report/text_engine.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace korva::report {

TextEngine::TextEngine() {
    // pango's own font map of this thread, kept between engines: a new map loads the
    // system's fonts again, which costs far more than laying out a page.
    map_ = pango_cairo_font_map_get_default();
    context_ = pango_font_map_create_context(map_);
    pango_cairo_context_set_resolution(context_, 72.0);  // font points are user units
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, fo);
    cairo_font_options_destroy(fo);
}

TextEngine::~TextEngine() {
    // Only the context is owned; the default font map belongs to pango and must not be released
    // here.
    g_object_unref(context_);
}

// The caller owns the returned layout and must unref it.
PangoLayout* TextEngine::make_layout(const TextRun& run) const {
    PangoLayout* layout = pango_layout_new(context_);
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, run.font.family.c_str());
    pango_font_description_set_size(fd, static_cast<int>(run.font.size * PANGO_SCALE));
    pango_font_description_set_weight(fd, run.font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fd, run.font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    if (run.font.underline) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, run.text.c_str(), static_cast<int>(run.text.size()));
    if (run.wrap) {
        // The width makes pango break and align lines itself. Runs without wrapping get no width,
        // so their alignment is left to draw.
        pango_layout_set_width(layout,
                               static_cast<int>(points_from_mm(run.box.width) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        switch (run.align) {
            case Align::Left:
                pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
                break;
            case Align::Center:
                pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
                break;
            case Align::Right:
                pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
                break;
            case Align::Justify:
                pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
                pango_layout_set_justify(layout, TRUE);
                break;
        }
    }
    return layout;
}

double TextEngine::height(const TextRun& run) const {
    PangoLayout* layout = make_layout(run);
    PangoRectangle logical;
    // The logical rectangle includes the font's ascent and descent, so a line's height doesn't
    // depend on which letters it holds.
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return mm_from_points(static_cast<double>(logical.height) / PANGO_SCALE);
}

void TextEngine::draw(cairo_t* cr, const TextRun& run) const {
    if (run.text.empty()) return;
    // Must come before the layout is made, so that the layout is built for this context's
    // transformation and target.
    pango_cairo_update_context(cr, context_);
    PangoLayout* layout = make_layout(run);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double text_w = static_cast<double>(logical.width) / PANGO_SCALE;
    const double text_h = static_cast<double>(logical.height) / PANGO_SCALE;
    const double x = points_from_mm(run.box.left);
    const double y = points_from_mm(run.box.top);
    // A box without width sizes itself to the text.
    const double w = run.box.width > 0 ? points_from_mm(run.box.width) : text_w;
    // The clip grows downwards to the text's height, so a low box doesn't cut off lines, but text
    // wider than a box with a set width is cut at its sides.
    const double h = std::max(points_from_mm(run.box.height), text_h);

    double dx = 0;
    if (!run.wrap) {
        // The offset turns negative for text wider than the box: 70 points in a box of 50 shift by
        // -10 when centred, losing both ends, and by -20 when right-aligned, losing the start.
        if (run.align == Align::Center) dx = (w - text_w) / 2;
        if (run.align == Align::Right) dx = w - text_w;
    }
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, run.font.color.r, run.font.color.g, run.font.color.b);
    cairo_move_to(cr, x + dx, y);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

}  // namespace korva::report
