#pragma once
// Text measuring and drawing with pango on cairo, in points. Measuring and drawing share one
// context with hinting off, so a text measured for layout draws the same size on any surface.
#include <cairo.h>

#include "platform/report/document.h"

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace korva::report {

class TextEngine {
public:
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Height in millimetres the text needs in its box (wrapped at the box's width for a memo).
    double height(const TextRun& run) const;
    // Draws on a context whose user unit is one point.
    void draw(cairo_t* cr, const TextRun& run) const;

private:
    PangoLayout* make_layout(const TextRun& run) const;
    PangoFontMap* map_ = nullptr;
    PangoContext* context_ = nullptr;
};

}  // namespace korva::report
