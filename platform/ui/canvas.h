#pragma once
// What a draw hook may change before a cell is drawn, and what was drawn: the headless
// backend keeps the drawn cells so that tests (and a windowed backend) can read them.
#include <string>

#include "platform/ui/types.h"

namespace korva::ui {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Canvas {
    Color brush_color = colors::window;
    Font font;
};

struct DrawnCell {
    int row = 0;     // 1-based row of the dataset (its record number)
    int column = 0;  // index among the columns
    std::string text;
    Color brush_color = colors::window;
    Color font_color = colors::window_text;
    uint8_t font_style = 0;
    bool selected = false;  // the current row
    bool marked = false;    // the row is in the grid's multi-selection
};

}  // namespace korva::ui
