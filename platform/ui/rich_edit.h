#pragma once
// A memo whose lines each carry their own colour, as a rich edit shows them.
#include <string>
#include <vector>

#include "platform/ui/memo.h"
#include "platform/ui/types.h"

namespace korva::ui {

class RichEdit : public Memo {
public:
    using Memo::Memo;
    std::string class_name() const override { return "TRichEdit"; }

    // Appends the line at the end in the colour, with no font style.
    void add_line(const std::string& line, Color color) {
        colors_.push_back(color);  // known before the text tells the window
        Memo::add_line(line);
    }
    void clear_lines() {
        colors_.clear();
        set_text("");
    }
    // The colour of each line added, in order.
    const std::vector<Color>& line_colors() const { return colors_; }

private:
    std::vector<Color> colors_;
};

}  // namespace korva::ui
