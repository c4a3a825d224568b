/*
 * Serves a grid's dataset to Qt views from a cache of drawn cells. A change in the dataset arrives
 * through the link, or a caller asks for a sync; both end in dataset_changed, which refreshes the
 * shape and marks the cache stale without drawing. The next cell request then draws the whole grid
 * once and later requests read the cache. Access to the grid goes through a liveness check,
 * because the model can outlast it.
 */
#include "platform/ui/qt/grid_model.h"

#include <QFont>
#include <exception>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/qt/qt_style.h"
#include "platform/ui/qt/view_parts.h"

namespace korva::ui::qt {

GridModel::GridModel(ui::DBGrid& grid, QObject* parent)
    : QAbstractTableModel(parent),
      grid_(&grid),
      alive_(grid.alive()),
      link_(std::make_unique<ChangeLink>([this] { dataset_changed(); })) {
    sync();
}

GridModel::~GridModel() = default;

ui::DBGrid* GridModel::grid() const {
    // Tests the weak pointer first, since grid_ itself would dangle once the grid is destroyed.
    return alive_.expired() ? nullptr : grid_;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int GridModel::grid_column(int model_column) const {
    ui::DBGrid* g = grid();
    if (!g || model_column < 0 || model_column >= columnCount()) return -1;
    // With grid column 1 hidden, columns_ may be {0, 2}: model column 1 is then grid column 2, and
    // model_column(1) gives -1.
    const int i = columns_[static_cast<size_t>(model_column)];
    // The grid may have lost columns since columns_ was read, so the stored index is checked
    // again.
    return i < g->column_count() ? i : -1;
}

Column* GridModel::column(int model_column) const {
    const int i = grid_column(model_column);
    return i < 0 ? nullptr : &grid_->column(i);
}

int GridModel::model_column(int grid_column) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == grid_column) return static_cast<int>(i);
    return -1;
}

int GridModel::current_row() const {
    ui::DBGrid* g = grid();
    db::Query* q = g ? g->dataset() : nullptr;
    return q && !q->is_empty() ? q->rec_no() - 1 : -1;
}

void GridModel::sync() {
    ui::DBGrid* g = grid();
    db::DataSource* source = g ? g->data_source() : nullptr;
    // The link is moved only when the source differs, so repeated syncs don't register it twice.
    // The refresh below runs either way, because columns may have changed under the same source.
    if (link_->data_source() != source) {
        if (link_->data_source()) link_->data_source()->remove_link(link_.get());
        if (source) source->add_link(link_.get());
    }
    dataset_changed();
}

std::vector<int> GridModel::shown_columns() const {
    std::vector<int> columns;
    if (ui::DBGrid* g = grid())
        for (int i = 0; i < g->column_count(); ++i)
            if (g->column(i).visible) columns.push_back(i);
    return columns;
}

void GridModel::release() {
    // The reset brackets the clearing so that attached views drop their indexes. Dropping alive_
    // makes grid() return null from here on, so a later sync finds no source and no columns.
    beginResetModel();
    if (link_->data_source()) link_->data_source()->remove_link(link_.get());
    grid_ = nullptr;
    alive_.reset();
    columns_.clear();
    rows_ = 0;
    cells_.clear();
    stale_ = false;
    endResetModel();
}

bool GridModel::behind() const {
    ui::DBGrid* g = grid();
    return g && (link_->data_source() != g->data_source() || shown_columns() != columns_);
}

void GridModel::dataset_changed() {
    // Notifications during that walk would otherwise reset the model and clear the cells being
    // filled.
    if (drawing_) return;  // the grid walks the rows to draw them
    ui::DBGrid* g = grid();
    std::vector<int> columns = shown_columns();
    int rows = 0;
    if (g)
        if (db::Query* q = g->dataset()) rows = q->record_count();
    // Set before any signal goes out, because a view may ask for cells while handling it.
    stale_ = true;
    // A new shape needs a full reset, which costs the views their selection; with the same shape,
    // announcing changed data is enough and keeps it.
    if (columns != columns_ || rows != rows_) {
        beginResetModel();
        columns_ = std::move(columns);
        rows_ = rows;
        cells_.clear();
        endResetModel();
    } else if (rows_ > 0 && !columns_.empty()) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    // Runs last, so the listener sees the new rows and columns. It is also reached when only the
    // current row moved.
    if (on_moved) on_moved();
}

void GridModel::draw_cells() const {
    // Cleared before drawing, so a draw that throws is not repeated for each further cell; the
    // cells then keep their former content until the next change.
    stale_ = false;
    ui::DBGrid* g = grid();
    db::Query* q = g ? g->dataset() : nullptr;
    if (!q) return;
    const size_t width = columns_.size();
    // Cells are blanked only when the size differs, which lets rows that are not redrawn keep
    // their content.
    if (cells_.size() != width * static_cast<size_t>(rows_)) cells_.assign(width * rows_, {});
    drawing_ = true;
    try {
        // A row being edited draws alone: the other rows keep what they last drew.
        for (DrawnCell& c : g->draw()) {
            int column = model_column(c.column);
            // Drawn rows count from 1. Cells outside the known shape, or in columns not shown, are
            // skipped.
            if (c.row < 1 || c.row > rows_ || column < 0) continue;
            // Row-major position: with three columns, record 2 in model column 1 goes to (2 - 1) *
            // 3 + 1 = 4.
            cells_[static_cast<size_t>(c.row - 1) * width + static_cast<size_t>(column)] =
                std::move(c);
        }
    } catch (...) {
        // A draw handler's error is told once the painting is over.
        if (Application* app = g->application())
            QMetaObject::invokeMethod(
                const_cast<GridModel*>(this),
                [app, e = std::current_exception(), alive = alive_, g] {
                    if (alive.expired()) return;  // the grid went, and its application may have
                    app->dispatch([&] { std::rethrow_exception(e); }, g);
                },
                Qt::QueuedConnection);
    }
    drawing_ = false;
}

const DrawnCell* GridModel::cell(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columnCount()) return nullptr;
    // The first request after a change pays for drawing the whole grid.
    if (stale_) draw_cells();
    const size_t i = static_cast<size_t>(row) * columns_.size() + static_cast<size_t>(column);
    return i < cells_.size() ? &cells_[i] : nullptr;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    Column* shown = index.isValid() ? column(index.column()) : nullptr;
    const DrawnCell* c = shown ? cell(index.row(), index.column()) : nullptr;
    if (!c) return {};
    const Column& column = *shown;
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(c->text);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(to_qalignment(column.alignment));
        case Qt::BackgroundRole:
            return cell_color(c->brush_color);
        case Qt::ForegroundRole:
            return cell_color(c->font_color);
        case Qt::FontRole: {
            // Name and size come from the column, but the style comes from the drawn cell, so a
            // draw handler can make a single cell bold.
            Font f = column.font;
            f.style = c->font_style;
            return to_qfont(f);
        }
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    Column* shown = orientation == Qt::Horizontal ? column(section) : nullptr;
    if (!shown) return {};
    const ColumnTitle& title = shown->title;
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(title.caption);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(to_qalignment(title.alignment));
        case Qt::FontRole:
            return to_qfont(title.font);
        case Qt::BackgroundRole:
            return cell_color(title.color);
        case Qt::ForegroundRole:
            return cell_color(title.font.color);
        default:
            return {};
    }
}

}  // namespace korva::ui::qt
