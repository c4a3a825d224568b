#pragma once
// A report laid out into pages: what gets drawn where, with every text resolved. Positions
// are millimetres from the page's top-left corner.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/report/model.h"

namespace korva::report {

struct TextRun {
    Box box;
    std::string text;
    Font font;
    Align align = Align::Left;
    bool wrap = false;  // memos wrap at the box's width; other texts stay on their lines
    // Page numbers are filled in once the page count is known.
    std::optional<SystemKind> system;
    std::string prefix;
};

using Drawable = std::variant<TextRun, Line, Shape, Image>;

struct Page {
    std::vector<Drawable> items;
};

struct Document {
    std::string title;
    PageSetup page;
    std::vector<Page> pages;
    int page_count() const { return static_cast<int>(pages.size()); }
};

struct LayoutOptions {
    std::optional<core::DateTime> printed_at;  // now when unset
};

// Runs the report over its pipeline: before-print events, groups, stretching bands, page
// breaks, page numbers. Raises what the pipeline or the events raise.
Document lay_out(Report& report, const LayoutOptions& options = {});

}  // namespace korva::report
