/*
 * Shows an open dataset as columns and rows, accepts typing into one cell, and draws by walking
 * the dataset itself. Link carries the data source's notices to the grid: opening and changes run
 * data_changed(), while a scroll just closes the cell editor. Typed text waits in editor_text_
 * while editor_active_ is true; arrow keys, clicks, column changes and leaving the grid pass it to
 * the field through Link::update_data() before going on. Marked rows are kept as bookmarks, and
 * code that visits other rows to draw or mark them returns to the user's row afterwards.
 */
#include "platform/ui/db_grid.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace korva::ui {

class DBGrid::Link : public db::DataLink {
public:
    explicit Link(DBGrid& g) : grid_(g) {}
    ~Link() override {
        // Leaves the source before the link is freed, so no later notice reaches a grid that is
        // gone.
        if (data_source()) data_source()->remove_link(this);
    }
    void active_changed() override { grid_.data_changed(); }
    void dataset_changed() override { grid_.data_changed(); }
    // The dataset already stands on another row, so pending text is dropped; writing it now would
    // put it into the wrong record.
    void dataset_scrolled() override { grid_.editor_active_ = false; }
    void update_data() override {
        if (grid_.editor_active_) {
            // Closed before the write, so notices raised by set_as_string() do not find the editor
            // still open and write again.
            grid_.editor_active_ = false;
            if (Column* c = grid_.selected_field_column())
                if (db::Field* f = c->field()) f->set_as_string(grid_.editor_text_);
        }
    }

private:
    DBGrid& grid_;
};

int Column::index() const {
    for (int i = 0; i < grid_->column_count(); ++i)
        if (&grid_->column(i) == this) return i;
    return -1;
}

db::Field* Column::field() const {
    db::Query* q = grid_->dataset();
    // Resolved by name each time, so a column outlives the closing of its dataset and finds its
    // field again when it reopens.
    return q && !field_name.empty() ? q->find_field(field_name) : nullptr;
}

DBGrid::DBGrid(Component* owner) : Control(owner, true), link_(std::make_unique<Link>(*this)) {
    set_tab_stop(true);
    set_color(colors::window);
}

// Stands here because the unique_ptr can only destroy Link where its full definition is known.
DBGrid::~DBGrid() = default;

db::DataSource* DBGrid::data_source() const {
    return link_->data_source();
}

void DBGrid::set_data_source(db::DataSource* s) {
    if (s == data_source()) return;
    if (data_source()) data_source()->remove_link(link_.get());
    if (s) s->add_link(link_.get());
    // Called directly, so the columns also follow when the new source is null or has no open
    // dataset.
    data_changed();
}

db::Query* DBGrid::dataset() const {
    db::DataSource* s = data_source();
    // Gives null unless the dataset is open, so callers need only this one check.
    return s && s->dataset() && s->dataset()->active() ? s->dataset() : nullptr;
}

Column& DBGrid::add_column(std::string field_name, std::string title) {
    // The first explicit column replaces all the automatic ones, and from then on
    // build_default_columns() leaves the set alone.
    if (default_columns_) {
        columns_.clear();
        default_columns_ = false;
    }
    auto c = std::make_unique<Column>(*this);
    c->field_name = std::move(field_name);
    // An empty title falls back to the field name, which must already have been moved into the
    // column.
    c->title.caption = title.empty() ? c->field_name : std::move(title);
    columns_.push_back(std::move(c));
    // Columns are held by pointer, so this reference stays good when more are added, until the
    // columns are cleared.
    return *columns_.back();
}

Column& DBGrid::column(int i) {
    if (i < 0 || i >= column_count()) throw core::Error("Grid index out of range");
    return *columns_[static_cast<size_t>(i)];
}

void DBGrid::clear_columns() {
    columns_.clear();
    // Goes back to automatic columns, so the grid is refilled from the dataset if one is open.
    default_columns_ = true;
    build_default_columns();
}

void DBGrid::build_default_columns() {
    if (!default_columns_) return;
    db::Query* q = dataset();
    // The same fields keep their columns (and whatever a screen set on them).
    std::vector<std::string> names;
    if (q)
        for (size_t i = 0; i < q->field_count(); ++i)
            if (q->field(i).visible) names.push_back(q->field(i).field_name());
    std::vector<std::string> have;
    for (auto& c : columns_)
        have.push_back(c->field_name);
    // Compares names and order. Reopening a query with the same visible fields keeps the Column
    // objects; any difference rebuilds them all, and references to the old ones dangle.
    if (names == have) return;
    columns_.clear();
    if (!q) return;
    for (size_t i = 0; i < q->field_count(); ++i) {
        db::Field& f = q->field(i);
        if (!f.visible) continue;
        auto c = std::make_unique<Column>(*this);
        c->field_name = f.field_name();
        c->title.caption = f.label();
        if (db::is_numeric_type(f.data_type())) c->alignment = Alignment::Right;
        columns_.push_back(std::move(c));
    }
}

void DBGrid::data_changed() {
    editor_active_ = false;
    build_default_columns();
    // With index 4 and only 3 columns left the selection becomes 2; with no columns it becomes 0,
    // which selected_field_column() answers with null.
    if (selected_index_ >= column_count()) selected_index_ = std::max(0, column_count() - 1);
}

int DBGrid::field_count() const {
    int n = 0;
    for (auto& c : columns_)
        if (c->visible && c->field()) ++n;
    return n;
}

void DBGrid::set_selected_index(int i) {
    if (i < 0 || i >= column_count() || i == selected_index_) return;
    // Must come before the index changes, because update_data() writes to whichever column is
    // selected at that moment.
    if (editor_active_) link_->update_data();
    fire(on_col_exit, column(selected_index_));
    selected_index_ = i;
    fire(on_col_enter, column(selected_index_));
}

Column* DBGrid::selected_field_column() {
    if (selected_index_ < 0 || selected_index_ >= column_count()) return nullptr;
    return &column(selected_index_);
}

void DBGrid::click_title(int column_index) {
    fire(on_title_click, column(column_index));
}

void DBGrid::click_cell(int rec_no, int column_index, ShiftState shift) {
    if (db::Query* q = dataset()) {
        if (editor_active_) link_->update_data();  // the typed cell first
        // Follows the write of the typed cell, so that text belongs to the edit being settled
        // before the row changes.
        q->check_browse_mode();
        q->set_rec_no(rec_no);
        if (multi_select) select_moved_to(shift & ss_shift, shift & ss_ctrl);
    }
    // Ignores a bad index, but column() below raises for one, so the handlers run only for a
    // column that exists.
    set_selected_index(column_index);
    fire(on_cell_click, column(column_index));
    Control::click();
}

void DBGrid::key_down(int& key, ShiftState shift) {
    Control::key_down(key, shift);
    db::Query* q = dataset();
    // Moving with Ctrl alone keeps the multi-selection; with Shift it extends it.
    auto moved = [&] {
        // With Ctrl held the current row moves and the marks stay as they are, so Ctrl+Shift with
        // an arrow extends nothing.
        if (multi_select && !(shift & ss_ctrl)) select_moved_to(shift & ss_shift, false);
    };
    switch (key) {
        case keys::up:
            if (q) {
                if (editor_active_) link_->update_data();  // the typed cell first
                q->check_browse_mode();
                q->prior();
                moved();
            }
            break;
        case keys::down:
            if (q) {
                if (editor_active_) link_->update_data();  // the typed cell first
                q->check_browse_mode();
                q->next();
                moved();
            }
            break;
        case keys::home:
            if (shift & ss_ctrl) {
                if (q) q->first();
                // Does not use moved(), because Ctrl is part of this shortcut and would suppress
                // the selection; only Shift decides whether to extend.
                if (q && multi_select) select_moved_to(shift & ss_shift, false);
            } else {
                set_selected_index(0);
            }
            break;
        case keys::end:
            if (shift & ss_ctrl) {
                if (q) q->last();
                if (q && multi_select) select_moved_to(shift & ss_shift, false);
            } else {
                set_selected_index(column_count() - 1);
            }
            break;
        case 'A':
            // Needs Ctrl alone of the three modifiers. The key is cleared only when it was used.
            if (multi_select && (shift & (ss_ctrl | ss_alt | ss_shift)) == ss_ctrl) {
                select_all_rows();
                key = 0;
            }
            break;
        case keys::left:
            // Skips hidden columns; if none to the left is visible, the selection stays.
            for (int i = selected_index_ - 1; i >= 0; --i)
                if (column(i).visible) {
                    set_selected_index(i);
                    break;
                }
            break;
        case keys::right:
            for (int i = selected_index_ + 1; i < column_count(); ++i)
                if (column(i).visible) {
                    set_selected_index(i);
                    break;
                }
            break;
        case keys::escape:
            if (q && editor_active_) {
                // Closed before cancel(), so nothing that runs during it can write the abandoned
                // text.
                editor_active_ = false;
                q->cancel();
            }
            break;
        default:
            return;
    }
}

void DBGrid::key_press(char32_t& key) {
    Control::key_press(key);
    // Stops keys that a handler has already cleared, and control characters other than Backspace.
    if (key == 0 || (key < ' ' && key != keys::back)) return;
    Column* c = selected_field_column();
    db::Field* f = c ? c->field() : nullptr;
    if (!f || read_only() || !editing || c->read_only || f->read_only) return;
    if (!editor_active_) {
        // The editor opens only after the source agrees. Setting editor_active_ after edit() also
        // matters, since a change notice during that call would reset it.
        if (!data_source()->edit()) return;
        // Typing replaces the cell and does not append: with "Ana" in the cell, pressing B leaves
        // "B". Backspace as the first key leaves an empty text, which is then what gets written.
        editor_text_.clear();
        editor_active_ = true;
    }
    if (key == keys::back) {
        size_t n = core::utf8_length(editor_text_);
        // Cuts a whole character and not a byte, so an accented letter is not left half removed.
        if (n) editor_text_ = core::utf8_substr(editor_text_, 0, n - 1);
    } else {
        editor_text_ += core::utf8_encode(key);
    }
    key = 0;
}

void DBGrid::do_exit() {
    if (editor_active_) link_->update_data();
    Control::do_exit();
}

std::string DBGrid::cell_text(Column& c) const {
    db::Field* f = c.field();
    return f ? f->display_text() : std::string();
}

bool DBGrid::row_selected() const {
    db::Query* q = dataset();
    if (!q || q->is_empty()) return false;
    const db::Bookmark b = q->bookmark();
    return std::find(selected_rows.begin(), selected_rows.end(), b) != selected_rows.end();
}

void DBGrid::set_row_selected(bool on) {
    // Changes one mark without notifying or moving the anchor; select_moved_to() does both around
    // it.
    db::Query* q = dataset();
    if (!multi_select || !q || q->is_empty()) return;
    const db::Bookmark b = q->bookmark();
    auto it = std::find(selected_rows.begin(), selected_rows.end(), b);
    if (on && it == selected_rows.end()) selected_rows.push_back(b);
    if (!on && it != selected_rows.end()) selected_rows.erase(it);
}

void DBGrid::walk_quietly(db::Query& q, const std::function<void()>& fn) {
    const db::Bookmark here = q.bookmark();
    // Lives until after back() on both paths, so the return to the starting row does not run the
    // after-scroll handler either.
    db::AfterScrollOff sem_rolagem(q);
    q.disable_controls();
    // Returns to the row first and enables the controls second, so they wake up on the user's row.
    auto back = [&] {
        if (here.valid() && q.bookmark_valid(here)) q.goto_bookmark(here);
        q.enable_controls();
    };
    try {
        fn();
    } catch (...) {
        back();
        throw;
    }
    back();
}

void DBGrid::select_moved_to(bool extend, bool add) {
    db::Query* q = dataset();
    if (!q || q->is_empty()) return;
    const db::Bookmark here = q->bookmark();
    // Without a valid anchor, Shift acts like a plain move, or like a toggle when add is set.
    if (extend && q->bookmark_valid(anchor_)) {
        // Must be read before the walk, which moves the dataset away from this row.
        const int to = q->rec_no();
        std::vector<db::Bookmark> range;
        walk_quietly(*q, [&] {
            q->goto_bookmark(anchor_);
            const int from = q->rec_no();
            // Works in both directions: from anchor row 5 to row 3 it collects 3, 4 and 5. The
            // anchor itself stays, so the next Shift move measures from row 5 again.
            for (int r = std::min(from, to); r <= std::max(from, to); ++r) {
                q->set_rec_no(r);
                range.push_back(q->bookmark());
            }
        });
        // The old marks go only after the walk has succeeded, so an error during it leaves them as
        // they were.
        if (!add) selected_rows.clear();
        for (const db::Bookmark& b : range)
            if (std::find(selected_rows.begin(), selected_rows.end(), b) == selected_rows.end())
                selected_rows.push_back(b);
    } else if (add) {
        set_row_selected(!row_selected());
        // The anchor moves here even when the toggle removed the mark.
        anchor_ = here;
    } else {
        selected_rows.assign(1, here);
        anchor_ = here;
    }
    notify(Property::ItemIndex);
}

void DBGrid::select_all_rows() {
    db::Query* q = dataset();
    if (!multi_select || !q || q->is_empty()) return;
    std::vector<db::Bookmark> all;
    walk_quietly(*q, [&] {
        for (int r = 1; r <= q->record_count(); ++r) {
            q->set_rec_no(r);
            all.push_back(q->bookmark());
        }
    });
    // Replaced in one step after the walk, so a failure half way keeps the previous selection.
    selected_rows = std::move(all);
    notify(Property::ItemIndex);
}

void DBGrid::clear_selection() {
    selected_rows.clear();
    // The anchor goes with the marks, so it does not linger as the start of a later range.
    anchor_ = {};
    notify(Property::ItemIndex);
}

int DBGrid::selected_count() const {
    db::Query* q = dataset();
    if (!q) return 0;
    int n = 0;
    for (const auto& b : selected_rows)
        if (q->bookmark_valid(b)) ++n;
    return n;
}

std::vector<DrawnCell> DBGrid::draw() {
    std::vector<DrawnCell> cells;
    db::Query* q = dataset();
    if (!q || q->is_empty()) return cells;
    int current = q->rec_no();
    db::Bookmark b = q->bookmark();
    // Any state other than Browse counts, so an inserted row also draws alone.
    bool editing_row = q->state() != db::DataSetState::Browse;
    // Saved so that a draw() started inside a draw hook hands the outer call its own list back.
    std::vector<DrawnCell>* outer = drawing_;
    drawing_ = &cells;
    // A row being edited draws in place: nothing moves, and word of a change would drop
    // what is being typed into the grid or the dataset's other controls.
    if (!editing_row) q->disable_controls();
    // Painting walks the rows without moving the dataset for its handlers: the screen's
    // after-scroll work runs when the user moves, not on every repaint.
    db::AfterScrollOff sem_rolagem(*q);
    try {
        std::vector<int> rows;
        if (editing_row) {
            rows.push_back(current);  // a row being edited draws alone
        } else {
            // Record numbers start at 1, so the last row is record_count() itself.
            for (int r = 1; r <= q->record_count(); ++r)
                rows.push_back(r);
        }
        for (int r : rows) {
            if (!editing_row) q->set_rec_no(r);
            for (int i = 0; i < column_count(); ++i) {
                Column& c = column(i);
                if (!c.visible) continue;
                DrawState st = 0;
                // A multi-select grid highlights only its marked rows: its current row is not
                // chosen until it is marked (a sort leaves none marked).
                const bool marked = multi_select && row_selected();
                // Without multi-select each cell of the current row gets this flag, even those
                // that are not coloured below.
                if (marked || (r == current && !multi_select)) st |= gd_selected;
                if (r == current && i == selected_index_ && focused()) st |= gd_focused;
                // Reset for each cell, so colours or fonts that a hook left on the canvas do not
                // spill into the next one.
                canvas_.brush_color = c.color;
                canvas_.font = c.font;
                // With current row 4 and selected column 2, only that cell is highlighted;
                // row_select, or a mark in a multi-select grid, colours the whole row.
                if ((st & gd_selected) && (marked || row_select || i == selected_index_)) {
                    canvas_.brush_color = colors::highlight;
                    canvas_.font.color = colors::highlight_text;
                }
                DrawnCell cell;
                cell.row = r;
                cell.column = i;
                // Means the current row, not the gd_selected flag; a multi-select grid can have a
                // current row that is not marked.
                cell.selected = r == current;
                cell.marked = marked;
                cells.push_back(cell);
                // Valid only until the next push_back, which may move the vector's contents, so it
                // is set for each cell and cleared after its hooks.
                current_cell_ = &cells.back();
                Rect rect;
                if (default_drawing) default_draw_column_cell(rect, i, c, st);
                // Runs after the default drawing, so the hook can change the canvas and call
                // default_draw_column_cell() again to overwrite the cell.
                if (on_draw_column_cell) on_draw_column_cell(*this, canvas_, rect, i, c, st);
                current_cell_ = nullptr;
            }
        }
        // Goes back before the controls are enabled, so they do not see the last drawn row as
        // current.
        if (!editing_row && b.valid() && q->bookmark_valid(b)) q->goto_bookmark(b);
    } catch (...) {
        current_cell_ = nullptr;
        drawing_ = outer;
        // A failing draw hook leaves the dataset where the user had it.
        if (!editing_row && b.valid() && q->bookmark_valid(b)) q->goto_bookmark(b);
        if (!editing_row) q->enable_controls();
        throw;
    }
    drawing_ = outer;
    if (!editing_row) q->enable_controls();
    return cells;
}

void DBGrid::default_draw_column_cell(const Rect&, int, Column& column, DrawState) {
    // There is a cell to fill only while draw() is handling one; a call at another time does
    // nothing.
    if (!current_cell_) return;
    current_cell_->text = cell_text(column);
    // The open editor's cell shows the typed text, which the field does not have yet.
    if (editor_active_ && &column == selected_field_column() && current_cell_->selected)
        current_cell_->text = editor_text_;
    // Copies the canvas as it is now. A hook that changes colours without calling this again
    // leaves the stored cell unchanged.
    current_cell_->brush_color = canvas_.brush_color;
    current_cell_->font_color = canvas_.font.color;
    current_cell_->font_style = canvas_.font.style;
}

}  // namespace korva::ui
