// The table view, its columns and the grid it sits in.
#include "platform/ui/table_view.h"
#include "platform/ui/banded_table_view.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_site.h"
#include "platform/ui/table_column.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace korva::ui {

namespace {

// Orders values of one column: nulls first, numbers by value, the rest by text.
bool value_less(const core::Value& a, const core::Value& b) {
    // Two nulls are not less than each other either way, so they count as a tie.
    if (a.is_null() || b.is_null()) return a.is_null() && !b.is_null();
    auto num = [](const core::Value& v) {
        return v.kind() == core::ValueKind::Integer || v.kind() == core::ValueKind::Float ||
               v.kind() == core::ValueKind::DateTime;
    };
    // Both sides must be numbers or dates to compare by value; otherwise the texts decide, where
    // "10" comes before "9".
    if (num(a) && num(b)) return a.as_float() < b.as_float();
    return core::upper(a.as_text()) < core::upper(b.as_text());
}

// Keeps the dataset's position across a walk over its rows.
class RowWalk {
public:
    // The bookmark is taken before the walk moves anything, and controls are disabled so that they
    // do not follow each step.
    explicit RowWalk(db::Query& q) : q_(q), b_(q.bookmark()) { q_.disable_controls(); }
    ~RowWalk() {
        // An exception leaving a destructor would end the program, so a failed return is swallowed
        // and enable_controls still runs. The position is restored first, so the controls wake up
        // on the row they had.
        try {
            if (b_.valid() && q_.bookmark_valid(b_)) q_.goto_bookmark(b_);
        } catch (...) {
        }
        q_.enable_controls();
    }

private:
    db::Query& q_;
    db::Bookmark b_;
};

}  // namespace

// Adds nothing to DataLink: the view uses it to hold the data source and reads the dataset
// whenever it is asked for something.
class TableView::Link : public db::DataLink {};

// --- columns -----------------------------------------------------------------------------

TableColumn::TableColumn(Component* owner, TableView& view) : Component(owner), view_(&view) {}

TableColumn::~TableColumn() {
    // view_ is null when the view was destroyed first; otherwise the view must drop its pointer to
    // this column.
    if (view_) view_->column_gone(this);
}

std::string TableColumn::class_name() const {
    return dynamic_cast<BandedTableView*>(view_) ? "TcxGridDBBandedColumn" : "TcxGridDBColumn";
}

int TableColumn::index() const {
    if (!view_) return -1;
    auto& v = view_->columns();
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

db::Field* TableColumn::field() const {
    db::Query* q = view_ ? view_->dataset() : nullptr;
    // The field is looked up by name at each call instead of being stored, so no pointer goes
    // stale when the dataset closes; while it is closed the result is null.
    return q && !field_name.empty() ? q->find_field(field_name) : nullptr;
}

// --- view --------------------------------------------------------------------------------

TableView::TableView(Component* owner, Grid* grid)
    : Component(owner), link_(std::make_unique<Link>()), grid_(grid) {
    // The first view made for a grid becomes its active one; later views leave that choice alone.
    if (grid_ && !grid_->active_view()) grid_->set_active_view(this);
}

TableView::~TableView() {
    if (data_source()) data_source()->remove_link(link_.get());
    // Columns belong to the view's owner when it has one and can outlive the view. Clearing view_
    // keeps their destructors from calling into a destroyed view.
    for (TableColumn* c : columns_)
        c->view_ = nullptr;
    if (grid_ && grid_->active_view() == this) grid_->set_active_view(nullptr);
}

db::DataSource* TableView::data_source() const {
    return link_->data_source();
}

void TableView::set_data_source(db::DataSource* s) {
    if (s == data_source()) return;
    if (data_source()) data_source()->remove_link(link_.get());
    if (s) s->add_link(link_.get());
}

db::Query* TableView::dataset() const {
    db::DataSource* s = data_source();
    // A closed dataset is reported as null, so callers need a single test before reading rows.
    return s && s->dataset() && s->dataset()->active() ? s->dataset() : nullptr;
}

TableColumn& TableView::create_column(std::string name) {
    // The column is owned by a component, not by columns_, which holds plain pointers; column_gone
    // therefore erases the pointer and deletes nothing.
    auto* c = make<TableColumn>(owner() ? owner() : this, *this);
    if (!name.empty()) c->set_name(std::move(name));
    columns_.push_back(c);
    return *c;
}

void TableView::column_gone(TableColumn* c) {
    columns_.erase(std::remove(columns_.begin(), columns_.end(), c), columns_.end());
}

TableColumn& TableView::column(int i) const {
    if (i < 0 || i >= column_count()) throw core::Error("Column index out of range");
    return *columns_[static_cast<size_t>(i)];
}

TableColumn* TableView::column_by_field(const std::string& field_name) const {
    for (TableColumn* c : columns_)
        if (core::iequals(c->field_name, field_name)) return c;
    return nullptr;
}

std::vector<TableColumn*> TableView::visible_columns() const {
    std::vector<TableColumn*> out;
    for (TableColumn* c : columns_)
        if (c->visible) out.push_back(c);
    return out;
}

std::vector<TableColumn*> BandedTableView::visible_columns() const {
    std::vector<TableColumn*> out;
    for (TableColumn* c : columns())
        if (c->visible) {
            // A band index that matches no band counts as shown: with two bands, -1 and 5 both
            // keep the column.
            bool band_shown = c->band_index < 0 ||
                              c->band_index >= static_cast<int>(bands.size()) ||
                              bands[static_cast<size_t>(c->band_index)].visible;
            if (band_shown) out.push_back(c);
        }
    return out;
}

std::vector<int> TableView::rows() const {
    std::vector<int> out;
    db::Query* q = dataset();
    if (!q || q->is_empty()) return out;
    int n = q->record_count();
    // Record numbers start at 1 while positions in the returned list, the row indexes used
    // elsewhere, start at 0.
    for (int r = 1; r <= n; ++r)
        out.push_back(r);
    std::vector<TableColumn*> sort_cols;
    for (TableColumn* c : columns_)
        if (c->sort_order != SortOrder::None && c->field()) sort_cols.push_back(c);
    // Without a sort column the dataset order stands and the walk over the rows is spared.
    if (sort_cols.empty()) return out;
    // Read the sort keys once, then order the rows by them (ties keep dataset order).
    std::vector<std::vector<core::Value>> keys(static_cast<size_t>(n) + 1);
    {
        RowWalk walk(*q);
        for (int r = 1; r <= n; ++r) {
            q->set_rec_no(r);
            for (TableColumn* c : sort_cols)
                keys[static_cast<size_t>(r)].push_back(c->field()->value());
        }
    }
    // Sort columns are compared in column order, the next one deciding ties. Descending reverses
    // the test, which puts nulls last: keys 3, null, 5 in records 1 to 3 give the rows 3, 1, 2.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        for (size_t k = 0; k < sort_cols.size(); ++k) {
            const auto& va = keys[static_cast<size_t>(a)][k];
            const auto& vb = keys[static_cast<size_t>(b)][k];
            bool desc = sort_cols[k]->sort_order == SortOrder::Descending;
            if (value_less(va, vb)) return !desc;
            if (value_less(vb, va)) return desc;
        }
        return false;
    });
    return out;
}

int TableView::row_count() const {
    db::Query* q = dataset();
    return q && !q->is_empty() ? q->record_count() : 0;
}

int TableView::focused_row_index() const {
    db::Query* q = dataset();
    if (!q || q->is_empty()) return -1;
    auto r = rows();
    // Turns the record number into a view position: with rows 3, 1, 2 and record 1 current, the
    // result is 1.
    auto it = std::find(r.begin(), r.end(), q->rec_no());
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

void TableView::set_focused_row_index(int i) {
    db::Query* q = dataset();
    if (!q) return;
    auto r = rows();
    // An index out of range is ignored, so callers that need the move must compare
    // focused_row_index() afterwards.
    if (i < 0 || i >= static_cast<int>(r.size())) return;
    // Staying on the same row leaves a pending edit as it is and fires no event.
    if (q->rec_no() == r[static_cast<size_t>(i)]) return;
    // Must come while the old row is still current, before the record number changes.
    q->check_browse_mode();
    q->set_rec_no(r[static_cast<size_t>(i)]);
    fire(on_focused_record_changed, *this);
}

core::Value TableView::value(int row_index, const TableColumn& c) const {
    db::Query* q = dataset();
    db::Field* f = c.field();
    auto r = rows();
    if (!q || !f || row_index < 0 || row_index >= static_cast<int>(r.size())) return {};
    // The current row is read in place, without moving the dataset; only other rows need a walk.
    if (q->rec_no() == r[static_cast<size_t>(row_index)]) return f->value();
    RowWalk walk(*q);
    q->set_rec_no(r[static_cast<size_t>(row_index)]);
    // The returned value is built before walk is destroyed, so it comes from the requested row
    // even though the dataset then goes back.
    return f->value();
}

std::string TableView::display_text(int row_index, const TableColumn& c) const {
    db::Query* q = dataset();
    db::Field* f = c.field();
    auto r = rows();
    if (!q || !f || row_index < 0 || row_index >= static_cast<int>(r.size())) return "";
    if (q->rec_no() == r[static_cast<size_t>(row_index)]) return f->display_text();
    RowWalk walk(*q);
    q->set_rec_no(r[static_cast<size_t>(row_index)]);
    return f->display_text();
}

bool TableView::can_edit(const TableColumn& c) const {
    db::Field* f = c.field();
    return f && editing && c.editing && !f->read_only;
}

void TableView::click_cell(int row_index, TableColumn& c) {
    set_focused_row_index(row_index);
    // The focus is compared again because set_focused_row_index ignores a bad index and its event
    // handler may move on; otherwise another row's field would be toggled.
    if (c.editor == ColumnEditor::CheckBox && can_edit(c) && focused_row_index() == row_index) {
        db::Field* f = c.field();
        // Whatever differs from value_checked counts as unticked. With "Y" and "N", a field
        // holding "y" becomes "N" and one holding "X" becomes "Y".
        bool ticked = core::iequals(f->as_string(), c.value_checked);
        if (data_source()->edit()) {
            f->set_as_string(ticked ? c.value_unchecked : c.value_checked);
            // Without immediate_post the row stays in edit state after the toggle.
            if (c.immediate_post) dataset()->post();
        }
    }
    // Fires for cells of either editor kind, and after a toggle, so the handler sees the new
    // value.
    fire(on_cell_click, *this, c);
}

void TableView::set_cell_text(int row_index, TableColumn& c, const std::string& text) {
    set_focused_row_index(row_index);
    if (!can_edit(c) || focused_row_index() != row_index) return;
    if (!data_source()->edit()) return;
    // The text is set but not posted, so the edit stays open.
    c.field()->set_as_string(text);
}

void TableView::click_header(TableColumn& c) {
    fire(on_column_header_click, *this, c);
}

void TableView::dbl_click() {
    fire(on_dbl_click, *this);
}

void TableView::key_down(int& key, ShiftState shift) {
    fire(on_key_down, *this, key, shift);
    if (key == keys::down || key == keys::up) {
        int i = focused_row_index();
        // Past either end the index falls out of range and the row stays, yet the key is still
        // used up.
        set_focused_row_index(key == keys::down ? i + 1 : i - 1);
        key = 0;
    } else if (key == keys::escape) {
        db::Query* q = dataset();
        // Escape is used up only when there was an edit to cancel; otherwise key keeps its value
        // for the caller.
        if (q && q->state() != db::DataSetState::Browse) {
            q->cancel();
            key = 0;
        }
    }
}

core::Value TableView::footer_value(const TableColumn& c) const {
    db::Query* q = dataset();
    if (!q || c.footer_kind == SummaryKind::None) return {};
    // Counts rows rather than values, so nulls are included and the column needs no field.
    if (c.footer_kind == SummaryKind::Count) return core::Value(static_cast<int64_t>(row_count()));
    db::Field* f = c.field();
    if (!f || q->is_empty()) return {};
    RowWalk walk(*q);
    double sum = 0, best = 0;
    int n = 0;
    for (q->first(); !q->eof(); q->next()) {
        // Nulls take no part: 10, null and 20 average 15, not 10.
        if (f->is_null()) continue;
        double v = f->as_float();
        // The first value found replaces the starting 0, so the maximum of -5 and -2 is -2.
        if (n == 0 || (c.footer_kind == SummaryKind::Min && v < best) ||
            (c.footer_kind == SummaryKind::Max && v > best))
            best = v;
        sum += v;
        ++n;
    }
    if (n == 0) return {};
    switch (c.footer_kind) {
        case SummaryKind::Sum:
            return core::Value(sum);
        case SummaryKind::Average:
            return core::Value(sum / n);
        // Only Min and Max get here, None and Count having returned above.
        default:
            return core::Value(best);
    }
}

std::string TableView::footer_text(const TableColumn& c) const {
    core::Value v = footer_value(c);
    if (v.is_null()) return "";
    if (c.footer_format.empty()) return core::plain_number(v.as_float());
    return db::format_float(c.footer_format, v.as_float());
}

void TableView::apply_best_fit() {
    auto r = rows();
    for (TableColumn* c : columns_) {
        size_t longest = core::utf8_length(c->header_caption());
        for (size_t i = 0; i < r.size(); ++i)
            longest = std::max(longest, core::utf8_length(display_text(static_cast<int>(i), *c)));
        // Allows 7 per character plus 8 in all, never below min_width: a longest text of 10
        // characters gives 78. Hidden columns are fitted too.
        c->width = std::max(c->min_width, static_cast<int>(longest) * 7 + 8);
    }
}

std::vector<DrawnCell> TableView::draw() {
    std::vector<DrawnCell> cells;
    db::Query* q = dataset();
    if (!q || q->is_empty()) return cells;
    auto r = rows();
    // Has to be read before the loop moves the dataset, as it decides which row is drawn as
    // selected.
    int current = q->rec_no();
    bool editing_row = q->state() != db::DataSetState::Browse;
    auto shown = visible_columns();
    RowWalk walk(*q);
    for (size_t i = 0; i < r.size(); ++i) {
        if (editing_row && r[i] != current) continue;  // a row being edited draws alone
        // While a row is being edited the dataset is not moved, so its fields show the values
        // under edit.
        if (!editing_row) q->set_rec_no(r[i]);
        for (TableColumn* c : shown) {
            CellViewInfo info;
            info.row_index = static_cast<int>(i);
            info.column = c;
            db::Field* f = c->field();
            info.value = f ? f->value() : core::Value();
            info.text = f ? f->display_text() : "";
            info.selected = r[i] == current;
            // A new canvas for each cell keeps colours set by the handler from spilling into the
            // next one.
            Canvas canvas;
            if (info.selected) {
                // The highlight is set before the handler runs, so the handler can replace it.
                canvas.brush_color = colors::highlight;
                canvas.font.color = colors::highlight_text;
            }
            bool done = false;
            if (on_custom_draw_cell) on_custom_draw_cell(*this, canvas, info, done);
            DrawnCell cell;
            // This is the dataset's record number, whereas info.row_index is the view position.
            cell.row = r[i];
            // Counted among all the view's columns, hidden ones included, not by place on screen.
            cell.column = c->index();
            // Taken after the handler ran, so a text it changed in info is the one drawn.
            cell.text = info.text;
            cell.brush_color = canvas.brush_color;
            cell.font_color = canvas.font.color;
            cell.font_style = canvas.font.style;
            cell.selected = info.selected;
            cells.push_back(cell);
        }
    }
    return cells;
}

// --- grid and site -----------------------------------------------------------------------

Grid::Grid(Component* owner) : Control(owner, true) {
    site_ = new GridSite(this, *this);  // owned by the grid, so it never outlives it
    site_->set_parent(this);
}

GridSite::GridSite(Component* owner, Grid& grid) : Control(owner, true), grid_(grid) {
    set_tab_stop(true);
    set_color(colors::window);
}

void GridSite::key_down(int& key, ShiftState shift) {
    Control::key_down(key, shift);
    // The control's own handling comes first; if it sets key to 0, the view does not get it.
    if (key && grid_.active_view()) grid_.active_view()->key_down(key, shift);
}

void GridSite::dbl_click() {
    Control::dbl_click();
    if (grid_.active_view()) grid_.active_view()->dbl_click();
}

bool GridSite::wants_key(int key, ShiftState) const {
    return key == keys::enter;
}

}  // namespace korva::ui
