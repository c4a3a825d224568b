#pragma once
// The DB grid: rows of a dataset through a data source, in columns bound to fields by name.
// The selected column moves with the arrows; titles take clicks; a draw hook sets each cell's
// colours while the dataset stands on the cell's row. With multi-selection a click marks its
// row alone, Ctrl+click adds or removes one, Shift+click and Shift+arrows extend from the last
// row marked alone, and Ctrl+A marks every row.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/db_grid_column.h"

namespace korva::db {
class Field;
class Query;
}  // namespace korva::db

namespace korva::ui {

class DBGrid;

enum DrawStateBit : uint8_t { gd_selected = 1, gd_focused = 2, gd_fixed = 4 };
using DrawState = uint8_t;

using DrawColumnCellEvent = std::function<void(DBGrid& sender, Canvas& canvas, const Rect& rect,
                                               int data_col, Column& column, DrawState state)>;
using ColumnEvent = std::function<void(Column& column)>;

class DBGrid : public Control {
public:
    explicit DBGrid(Component* owner);
    ~DBGrid() override;
    std::string class_name() const override { return "TDBGrid"; }

    db::DataSource* data_source() const;
    void set_data_source(db::DataSource* s);
    db::Query* dataset() const;  // the open dataset, or null

    // Columns: declared ones, or (with none declared) one per visible field of the dataset.
    Column& add_column(std::string field_name, std::string title = "");
    int column_count() const { return static_cast<int>(columns_.size()); }
    Column& column(int i);
    void clear_columns();
    // Columns that show a field (what the grid counts as its fields).
    int field_count() const;

    int selected_index() const { return selected_index_; }
    void set_selected_index(int i);
    Column* selected_field_column();

    bool editing = true;  // cells may be edited (when not read-only)
    bool row_select = false;
    bool default_drawing = true;

    // Multi-selection by row: the rows the user marked, as bookmarks of the dataset (rows of
    // an earlier opening of the dataset no longer count).
    bool multi_select = false;
    std::vector<db::Bookmark> selected_rows;
    // Whether the dataset's current row is marked; marking needs multi_select.
    bool row_selected() const;
    void set_row_selected(bool on);
    // The marked rows that still exist.
    int selected_count() const;
    void select_all_rows();
    void clear_selection();

    // The user clicks a title, a cell (with the modifier keys held); keys move rows and
    // columns.
    void click_title(int column_index);
    void click_cell(int rec_no, int column_index, ShiftState shift = ss_none);
    void key_down(int& key, ShiftState shift) override;
    void key_press(char32_t& key) override;  // typing edits the selected cell
    void do_exit() override;                 // a pending cell edit is written

    // Draws every row, in dataset order, through the draw hook; returns the drawn cells.
    std::vector<DrawnCell> draw();
    // For the draw hook: draws the cell with the canvas as the hook left it.
    void default_draw_column_cell(const Rect& rect, int data_col, Column& column, DrawState state);

    ColumnEvent on_title_click, on_cell_click, on_col_enter, on_col_exit;
    DrawColumnCellEvent on_draw_column_cell;
    NotifyEvent on_col_moved;

private:
    class Link;
    void data_changed();
    void build_default_columns();
    std::string cell_text(Column& c) const;
    // The multi-selection after the user moved to the current row: that row alone, the rows
    // from the anchor to it (extend), or it added or taken away (add).
    void select_moved_to(bool extend, bool add);
    // Runs fn with the dataset walked quietly (no scroll handlers, no controls told), then
    // puts it back on the row it stood on.
    void walk_quietly(db::Query& q, const std::function<void()>& fn);

    std::unique_ptr<Link> link_;
    std::vector<std::unique_ptr<Column>> columns_;
    bool default_columns_ = true;
    int selected_index_ = 0;
    Canvas canvas_;
    std::vector<DrawnCell>* drawing_ = nullptr;
    DrawnCell* current_cell_ = nullptr;
    std::string editor_text_;
    bool editor_active_ = false;
    db::Bookmark anchor_;  // where Shift extends the multi-selection from
};

}  // namespace korva::ui
