#pragma once
// The grid pack's grid on Qt: a table model over the grid's active table view (its rows in view
// order, its shown columns, the cells as the view draws them, check-box columns as ticks), and
// the table view that stands for the grid's site, kept in step with the view's focused row.
#include <QAbstractTableModel>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/qt/view_parts.h"

class QObject;
class QWidget;

namespace korva::ui {
class Grid;
class TableColumn;
class TableView;
}  // namespace korva::ui

namespace korva::ui::qt {

// Row r is the view's row r (in view order); columns are the view's shown columns.
class TableGridModel final : public QAbstractTableModel {
public:
    explicit TableGridModel(ui::Grid& grid, QObject* parent = nullptr);
    ~TableGridModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    ui::Grid* grid() const;       // null once the grid is gone
    ui::TableView* view() const;  // the grid's active view, or null
    // The view's column behind a model column, or null.
    ui::TableColumn* column(int model_column) const;
    // The view's focused row, or -1.
    int current_row() const;

    // Reads the grid again: its view, the view's data source, columns and rows.
    void sync();
    // Whether the view, its data source or its shown columns changed since the last reading.
    bool behind() const;
    // The grid is going: the model shows nothing from now.
    void release();
    // Told after the rows or the focused row changed.
    std::function<void()> on_moved;

private:
    void dataset_changed();
    std::vector<ui::TableColumn*> shown_columns() const;
    std::vector<int> view_rows() const;
    const DrawnCell* cell(int row, int column) const;
    void draw_cells() const;

    ui::Grid* grid_;
    std::weak_ptr<void> alive_;
    std::unique_ptr<ChangeLink> link_;
    ui::TableView* view_ = nullptr;
    std::vector<ui::TableColumn*> columns_;
    std::vector<int> records_;              // the record number of each row, in view order
    mutable std::vector<DrawnCell> cells_;  // row-major, as drawn
    mutable bool stale_ = true;
    mutable bool drawing_ = false;
};

// A QTableView over a TableGridModel, standing for the grid's site (the grid's focusable part).
QWidget* make_table_grid_view(ui::Grid& grid, QWidget* parent);

}  // namespace korva::ui::qt
