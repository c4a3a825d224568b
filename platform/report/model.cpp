/*
 * Builds the report tree and reads rows held in memory. The add helpers fill an item from their
 * arguments and hand it to Band::add, returning the stored item so that the caller can set the
 * rest, such as a name or a format. Finished bands are then looked up by name or walked by the
 * layout.
 */
#include "platform/report/model.h"

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/report/pipeline.h"

namespace korva::report {

Label& Band::add_label(Box box, std::string text, Font font, Align align) {
    Label l;
    l.box = box;
    l.text = std::move(text);
    l.font = std::move(font);
    l.align = align;
    return add(std::move(l));
}

DataText& Band::add_data_text(Box box, std::string field, Font font, Align align) {
    DataText d;
    d.box = box;
    d.field = std::move(field);
    d.font = std::move(font);
    d.align = align;
    return add(std::move(d));
}

Memo& Band::add_memo(Box box, std::string text, Font font, Align align) {
    Memo m;
    m.box = box;
    m.text = std::move(text);
    m.font = std::move(font);
    m.align = align;
    return add(std::move(m));
}

Line& Band::add_line(double x1, double y1, double x2, double y2, double width) {
    Line l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    l.width = width;
    return add(std::move(l));
}

SystemData& Band::add_system_data(Box box, SystemKind kind, std::string prefix, Font font,
                                  Align align) {
    SystemData s;
    s.box = box;
    s.kind = kind;
    s.prefix = std::move(prefix);
    s.font = std::move(font);
    s.align = align;
    return add(std::move(s));
}

Band& Report::add_band(BandKind kind, double height, std::string name) {
    Band& b = bands.emplace_back();
    b.kind = kind;
    b.height = height;
    b.name = std::move(name);
    return b;
}

// Names are compared exactly, case included, and the first band wins when several share one.
Band* Report::find_band(std::string_view name) {
    for (Band& b : bands)
        if (b.name == name) return &b;
    return nullptr;
}

// The column's position picks the value in the row. A row shorter than the columns gives an empty
// value: with three columns and two values, the third field is empty. Past the last row known
// names also give an empty value, while an unknown name still raises.
core::Value RowsPipeline::field(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!core::iequals(columns_[i], name)) continue;
        if (at_ >= rows_.size() || i >= rows_[at_].size()) return {};
        return rows_[at_][i];
    }
    throw core::Error("Field '" + std::string(name) + "' not found");
}

}  // namespace korva::report
