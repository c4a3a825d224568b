#pragma once
// A column of the grid pack's table view: bound to a field by name, with caption, width,
// visibility, read-only or check-box editing and a footer summary.
#include <string>

#include "platform/ui/component.h"
#include "platform/ui/types.h"

namespace korva::db {
class Field;
}

namespace korva::ui {

class TableView;

enum class SummaryKind { None, Sum, Min, Max, Count, Average };
enum class SortOrder { None, Ascending, Descending };
enum class ColumnEditor { Text, CheckBox };

class TableColumn : public Component {
public:
    TableColumn(Component* owner, TableView& view);
    ~TableColumn() override;
    std::string class_name() const override;
    TableView& view() const { return *view_; }
    int index() const;  // among the view's columns

    std::string field_name;
    std::string caption;
    int width = 64;
    int min_width = 0;
    bool visible = true;
    bool editing = true;  // false: read-only
    Alignment header_alignment = Alignment::Left;
    Alignment alignment = Alignment::Left;
    SortOrder sort_order = SortOrder::None;
    int band_index = 0;  // banded views

    // Check-box editor: the field's texts for ticked and unticked; a tick posts at once.
    ColumnEditor editor = ColumnEditor::Text;
    std::string value_checked = "1";
    std::string value_unchecked = "0";
    bool immediate_post = true;

    // Footer summary under this column, formatted by the number pattern ("Total:,0").
    SummaryKind footer_kind = SummaryKind::None;
    std::string footer_format;

    db::Field* field() const;
    // The caption shown in the header: the caption, or the field's name when it has none.
    const std::string& header_caption() const { return caption.empty() ? field_name : caption; }

private:
    friend class TableView;
    TableView* view_;
};

}  // namespace korva::ui
