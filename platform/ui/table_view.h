#pragma once
// The grid pack's data-bound table view: columns bound to fields by name, captions, widths,
// visibility, read-only and check-box columns (a tick posts at once), footer summaries,
// custom cell drawing and rows in view order (sorted by a column when asked). The view sits in
// a grid control whose site takes the focus.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/data_source.h"
#include "platform/ui/canvas.h"
#include "platform/ui/component.h"
#include "platform/ui/events.h"
#include "platform/ui/table_column.h"

namespace korva::db {
class Query;
}

namespace korva::ui {

struct CellViewInfo {
    int row_index = 0;  // in view order
    TableColumn* column = nullptr;
    core::Value value;
    std::string text;
    bool selected = false;
};

using CustomDrawCellEvent =
    std::function<void(TableView& sender, Canvas& canvas, CellViewInfo& info, bool& done)>;

class Grid;

class TableView : public Component {
public:
    TableView(Component* owner, Grid* grid = nullptr);
    ~TableView() override;
    std::string class_name() const override { return "TcxGridDBTableView"; }
    Grid* grid() const { return grid_; }

    // The data controller's source and key fields.
    db::DataSource* data_source() const;
    void set_data_source(db::DataSource* s);
    db::Query* dataset() const;  // open, or null
    std::string key_field_names;

    TableColumn& create_column(std::string name = "");
    int column_count() const { return static_cast<int>(columns_.size()); }
    TableColumn& column(int i) const;
    TableColumn* column_by_field(const std::string& field_name) const;
    const std::vector<TableColumn*>& columns() const { return columns_; }
    // Shown columns (hidden ones and those of hidden bands left out).
    virtual std::vector<TableColumn*> visible_columns() const;

    bool editing = true;
    bool show_footer = false;
    bool show_group_by_box = true;
    bool column_auto_width = false;

    // Rows in view order, as record numbers of the dataset.
    std::vector<int> rows() const;
    int row_count() const;
    int focused_row_index() const;  // -1 without rows
    void set_focused_row_index(int i);
    core::Value value(int row_index, const TableColumn& c) const;
    std::string display_text(int row_index, const TableColumn& c) const;

    // The user: clicks a cell (a check-box cell toggles and posts), types a cell's value,
    // clicks a header, double-clicks, presses keys.
    void click_cell(int row_index, TableColumn& c);
    void set_cell_text(int row_index, TableColumn& c, const std::string& text);
    void click_header(TableColumn& c);
    void dbl_click();
    void key_down(int& key, ShiftState shift);

    core::Value footer_value(const TableColumn& c) const;
    std::string footer_text(const TableColumn& c) const;

    // Widths fitted to the captions and texts.
    void apply_best_fit();
    std::vector<DrawnCell> draw();

    CustomDrawCellEvent on_custom_draw_cell;
    NotifyEvent on_dbl_click, on_focused_record_changed;
    KeyEvent on_key_down;
    std::function<void(TableView&, TableColumn&)> on_cell_click, on_column_header_click;

protected:
    friend class TableColumn;
    void column_gone(TableColumn* c);

private:
    class Link;
    bool can_edit(const TableColumn& c) const;
    std::unique_ptr<Link> link_;
    std::vector<TableColumn*> columns_;
    Grid* grid_;
};

}  // namespace korva::ui
