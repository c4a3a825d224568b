/*
 * Mirrors a grid's active table view in a Qt model and hands the user's mouse and key input back
 * to that view. The model keeps its own lists of columns and record numbers, and draws the cells
 * when Qt first asks for one after a change. Dataset changes arrive through link_ and end in
 * on_moved, which puts the widget's current row where the dataset is. Input runs the other way,
 * through deliver(), after which the model reads the grid again. The flags drawing_, following_
 * and applying_ keep the code's own walking, selecting and resizing from coming back as changes or
 * input.
 */
#include "platform/ui/qt/table_grid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <algorithm>

#include "platform/core/text.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_site.h"
#include "platform/ui/qt/qt_style.h"
#include "platform/ui/qt/view_parts.h"
#include "platform/ui/table_column.h"
#include "platform/ui/table_view.h"

namespace korva::ui::qt {

TableGridModel::TableGridModel(ui::Grid& grid, QObject* parent)
    : QAbstractTableModel(parent),
      grid_(&grid),
      alive_(grid.alive()),
      link_(std::make_unique<ChangeLink>([this] { dataset_changed(); })) {
    // Joins the link to the view's data source and does the first reading. on_moved is still empty
    // here, so the widget must follow the current row by its own sync().
    sync();
}

TableGridModel::~TableGridModel() {
    // The data source was given a bare pointer to the link, which must be taken back before link_
    // is destroyed.
    if (link_->data_source()) link_->data_source()->remove_link(link_.get());
}

ui::Grid* TableGridModel::grid() const {
    // grid_ is a bare pointer, usable only while alive_ has not expired. release() resets alive_,
    // so this gives null from then on as well.
    return alive_.expired() ? nullptr : grid_;
}

ui::TableView* TableGridModel::view() const {
    ui::Grid* g = grid();
    return g ? g->active_view() : nullptr;
}

int TableGridModel::rowCount(const QModelIndex& parent) const {
    // A table has no tree below its cells, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

ui::TableColumn* TableGridModel::column(int model_column) const {
    ui::TableView* v = view();
    // columns_ was read from view_. If another view is active by now, the stored pointers are not
    // looked at until the next reading.
    if (!v || v != view_ || model_column < 0 || model_column >= columnCount()) return nullptr;
    ui::TableColumn* c = columns_[static_cast<size_t>(model_column)];
    // A column the view dropped is no longer one of its own.
    const auto& own = v->columns();
    return std::find(own.begin(), own.end(), c) == own.end() ? nullptr : c;
}

int TableGridModel::current_row() const {
    ui::TableView* v = view();
    db::Query* q = v && v == view_ ? v->dataset() : nullptr;
    if (!q || q->is_empty()) return -1;
    // The row is the position of the dataset's record number: with records_ {3, 1, 2} and record 1
    // current, it is row 1. A current record that is not among the rows gives -1.
    auto at = std::find(records_.begin(), records_.end(), q->rec_no());
    return at == records_.end() ? -1 : static_cast<int>(at - records_.begin());
}

// The rows in view order. Sorted rows are found by walking the dataset, which would end a
// row being edited: while one is, the rows stay as they were.
std::vector<int> TableGridModel::view_rows() const {
    ui::TableView* v = view();
    db::Query* q = v ? v->dataset() : nullptr;
    if (!q) return {};
    // The kept rows serve only the view they were read from; after a change of view the new one is
    // asked even during an edit.
    if (q->state() != db::DataSetState::Browse && v == view_) return records_;
    return v->rows();
}

std::vector<ui::TableColumn*> TableGridModel::shown_columns() const {
    ui::TableView* v = view();
    return v ? v->visible_columns() : std::vector<ui::TableColumn*>{};
}

void TableGridModel::sync() {
    ui::TableView* v = view();
    db::DataSource* source = v ? v->data_source() : nullptr;
    // The link leaves its old source before it joins the new one, and is left alone when the
    // source is the same.
    if (link_->data_source() != source) {
        if (link_->data_source()) link_->data_source()->remove_link(link_.get());
        if (source) source->add_link(link_.get());
    }
    // Needed even when the source stayed the same, since the view, its columns or its rows may
    // have changed.
    dataset_changed();
}

bool TableGridModel::behind() const {
    ui::TableView* v = view();
    // Without this, a lost grid would differ from the remembered view, and each paint would queue
    // a sync with nothing to read.
    if (!grid()) return false;
    return v != view_ || link_->data_source() != (v ? v->data_source() : nullptr) ||
           shown_columns() != columns_;
}

void TableGridModel::release() {
    // The reset brackets make Qt drop its indexes and selection along with the rows they point to.
    beginResetModel();
    if (link_->data_source()) link_->data_source()->remove_link(link_.get());
    grid_ = nullptr;
    alive_.reset();
    view_ = nullptr;
    columns_.clear();
    records_.clear();
    cells_.clear();
    stale_ = false;
    endResetModel();
}

void TableGridModel::dataset_changed() {
    if (drawing_) return;  // the view walks the rows to order or draw them
    drawing_ = true;
    ui::TableView* v = view();
    std::vector<ui::TableColumn*> columns = shown_columns();
    std::vector<int> records = view_rows();
    stale_ = true;
    // A different view, column list or row count makes Qt's indexes meaningless and takes a full
    // reset. Rows merely sorted anew, say {1, 2, 3} to {3, 1, 2}, keep the shape, so repainting is
    // enough and the cells drawn before stay until they are redrawn.
    if (v != view_ || columns != columns_ || records.size() != records_.size()) {
        beginResetModel();
        view_ = v;
        columns_ = std::move(columns);
        records_ = std::move(records);
        cells_.clear();
        endResetModel();
    } else {
        records_ = std::move(records);
        if (!records_.empty() && !columns_.empty()) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        }
    }
    drawing_ = false;
    // Told even when the rows are the same, as the dataset's current record may have moved.
    if (on_moved) on_moved();
}

void TableGridModel::draw_cells() const {
    ui::TableView* v = view();
    if (!v || v != view_) return;
    // Drawing walks sorted rows, which would end a row being edited: the cells wait for it.
    if (db::Query* q = v->dataset(); q && q->state() != db::DataSetState::Browse) {
        // After a reset the cache is empty, so it is filled with blank cells of the right count;
        // otherwise the earlier drawing stays. stale_ remains set, so cells are drawn once the
        // dataset is browsing again.
        if (cells_.size() != columns_.size() * records_.size())
            cells_.assign(columns_.size() * records_.size(), {});
        return;
    }
    // Cleared before drawing, so a handler that throws is not run again for every further cell of
    // the same paint.
    stale_ = false;
    const size_t width = columns_.size();
    cells_.assign(width * records_.size(), {});
    // Where each record and each view column lands in the model.
    std::vector<int> row_of;
    // Turns records_ around, from record number to model row: {3, 1} gives row_of {-1, 1, -1, 0},
    // where -1 marks a record without a row.
    for (size_t i = 0; i < records_.size(); ++i) {
        const size_t r = static_cast<size_t>(records_[i]);
        if (row_of.size() <= r) row_of.resize(r + 1, -1);
        row_of[r] = static_cast<int>(i);
    }
    drawing_ = true;
    try {
        // A row being edited draws alone: the other rows keep what they drew before.
        for (DrawnCell& c : v->draw()) {
            const size_t r = static_cast<size_t>(c.row);
            if (c.row < 0 || r >= row_of.size() || row_of[r] < 0) continue;
            auto at = std::find_if(columns_.begin(), columns_.end(), [&](const ui::TableColumn* k) {
                return k->index() == c.column;
            });
            if (at == columns_.end()) continue;
            // Cells lie row by row: with four columns, row 2 and column 1 land at 2 * 4 + 1 = 9.
            cells_[static_cast<size_t>(row_of[r]) * width +
                   static_cast<size_t>(at - columns_.begin())] = std::move(c);
        }
    } catch (...) {
        // A drawing handler's error is told once the painting is over.
        if (Application* app = grid_->application())
            QMetaObject::invokeMethod(
                const_cast<TableGridModel*>(this),
                [app, e = std::current_exception(), alive = alive_, g = grid_] {
                    // This runs later from the event loop, when the grid may be gone and the
                    // captured pointers with it.
                    if (alive.expired()) return;
                    app->dispatch([&] { std::rethrow_exception(e); }, g);
                },
                Qt::QueuedConnection);
    }
    // Reached after a caught error too; if it stayed set, dataset_changed() would ignore all later
    // changes.
    drawing_ = false;
}

const DrawnCell* TableGridModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    if (stale_) draw_cells();
    const size_t i = static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(column);
    // draw_cells() can return without filling the cache, hence the check. The pointer holds only
    // until the cells are next drawn or cleared.
    return i < cells_.size() ? &cells_[i] : nullptr;
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    ui::TableColumn* shown = index.isValid() ? column(index.column()) : nullptr;
    const DrawnCell* c = shown ? cell(index.row(), index.column()) : nullptr;
    if (!c) return {};
    // A check-box column shows a tick in place of its text, so its display role is empty and its
    // check state comes from comparing the text with value_checked.
    const bool tick = shown->editor == ColumnEditor::CheckBox;
    switch (role) {
        case Qt::DisplayRole:
            return tick ? QVariant() : QVariant(QString::fromStdString(c->text));
        case Qt::CheckStateRole:
            if (!tick) return {};
            return core::iequals(c->text, shown->value_checked) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(to_qalignment(shown->alignment));
        case Qt::BackgroundRole:
            return cell_color(c->brush_color);
        case Qt::ForegroundRole:
            return cell_color(c->font_color);
        case Qt::FontRole: {
            QFont f = grid_ ? to_qfont(grid_->font()) : QFont();
            // Bold and italic come from the cell alone: a bold grid font does not make a cell bold
            // unless its own style says so.
            f.setBold(c->font_style & fs_bold);
            f.setItalic(c->font_style & fs_italic);
            return f;
        }
        default:
            return {};
    }
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    ui::TableColumn* shown = orientation == Qt::Horizontal ? column(section) : nullptr;
    if (!shown) return {};
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(shown->header_caption());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(to_qalignment(shown->header_alignment));
        default:
            return {};
    }
}

namespace {

// The grid's site on Qt: input reaches the site and its view as the test driver delivers it.
class TableGridView final : public ControlTableView {
public:
    TableGridView(ui::Grid& grid, QWidget* parent) : ControlTableView(parent) {
        // The model is a child of the view, so Qt deletes it with the widget.
        model_ = new TableGridModel(grid, this);
        setModel(model_);
        setItemDelegate(new CellDelegate(this));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setTabKeyNavigation(false);
        verticalHeader()->hide();
        horizontalHeader()->setSectionsClickable(true);
        horizontalHeader()->setHighlightSections(false);
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            ui::TableColumn* c = model_->column(section);
            if (c) deliver([c](ui::Grid&, ui::TableView& v) { v.click_header(*c); });
        });
        connect(horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int size) {
                    // Only the user's resizing is stored. Sizes set by apply_columns() may be
                    // raised to min_width and must not overwrite the column's own width.
                    if (ui::TableColumn* c = model_->column(section); c && !applying_)
                        c->width = size;
                });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { apply_columns(); });
        model_->on_moved = [this] { follow(); };
        sync();
    }

    void release() override { model_->release(); }

    void sync() override {
        ui::Grid* g = model_->grid();
        if (!g) return;
        setFont(to_qfont(g->font()));
        // Must follow setFont(), because the row height is measured from the new font.
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        model_->sync();
        // The modelReset handler covers only readings that changed the table's shape; widths can
        // change without one.
        apply_columns();
        follow();
    }

protected:
    // The sync is queued because resetting the model during the paint would pull the indexes from
    // under the view being drawn.
    void paintEvent(QPaintEvent* e) override {
        // A screen changes the view's columns and source without a word: caught up after.
        if (model_->behind())
            QMetaObject::invokeMethod(
                this, [this] { sync(); }, Qt::QueuedConnection);
        QTableView::paintEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override {
        // The base handler is not called, so Qt does not move the current row itself; it moves
        // when deliver() reads the grid again.
        e->accept();
        const QModelIndex at = indexAt(e->position().toPoint());
        // The event is relative to the viewport, which starts below the header. With a header 20
        // pixels high, y 5 in the viewport becomes y 25 in the widget.
        const QPoint p = viewport()->mapTo(this, e->position().toPoint());
        const MouseButton button = button_of(e->button());
        ui::TableColumn* c = model_->column(at.column());
        deliver([&](ui::Grid& g, ui::TableView& v) {
            // The site hears of every press, also on empty space; the cell click follows only for
            // the left button on a real cell.
            g.site().mouse_down(button, to_shift(e->modifiers()), p.x(), p.y());
            if (button == MouseButton::Left && at.isValid() && c) v.click_cell(at.row(), *c);
        });
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        e->accept();
        deliver([](ui::Grid& g, ui::TableView&) { g.site().dbl_click(); });
    }

    void focusInEvent(QFocusEvent* e) override {
        // On gaining focus Qt may make the first cell current by itself. The flag keeps that from
        // moving the dataset, and follow() then restores the proper row.
        following_ = true;
        QTableView::focusInEvent(e);
        following_ = false;
        follow();
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        // Moves made by follow() already come from the dataset, and a cleared selection names no
        // row, so neither is sent back.
        if (following_ || !current.isValid()) return;
        const int row = current.row();
        deliver([row](ui::Grid&, ui::TableView& v) { v.set_focused_row_index(row); });
    }

    Control* key_control() const override {
        ui::Grid* g = model_->grid();
        return g ? &g->site() : nullptr;
    }
    void deliver_input(const std::function<void()>& input) override {
        deliver([&](ui::Grid&, ui::TableView&) { input(); });
    }

private:
    // Runs fn on the grid and its view as one message of the application, then shows where
    // the view is.
    void deliver(const std::function<void(ui::Grid&, ui::TableView&)>& fn) {
        ui::Grid* g = model_->grid();
        ui::TableView* v = model_->view();
        if (!g || !v) return;
        // A handler run by fn may delete this widget, so the pointer is checked before the model
        // is touched again.
        QPointer<TableGridView> self(this);
        if (Application* app = g->application())
            app->dispatch([&] { fn(*g, *v); }, &g->site());
        else
            fn(*g, *v);
        if (self) model_->sync();
    }

    void apply_columns() {
        applying_ = true;
        for (int i = 0; i < model_->columnCount(); ++i)
            if (ui::TableColumn* c = model_->column(i))
                horizontalHeader()->resizeSection(i, std::max(c->width, c->min_width));
        applying_ = false;
    }

    void follow() {
        if (!selectionModel()) return;
        following_ = true;
        const int row = model_->current_row();
        // Without a current record, or without a column to build an index on, nothing is selected.
        if (row < 0 || model_->columnCount() == 0) {
            selectionModel()->clear();
        } else {
            const QModelIndex at = model_->index(row, 0);
            selectionModel()->setCurrentIndex(
                at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(at);
        }
        following_ = false;
    }

    TableGridModel* model_;
    bool following_ = false;
    bool applying_ = false;
};

}  // namespace

QWidget* make_table_grid_view(ui::Grid& grid, QWidget* parent) {
    return new TableGridView(grid, parent);
}

}  // namespace korva::ui::qt
