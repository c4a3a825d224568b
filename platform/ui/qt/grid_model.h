#pragma once
// The DB grid on Qt: a table model over the grid's dataset and columns, and the table view
// kept in step with the grid (current row both ways, title clicks, double-click, keys).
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
class Column;
class DBGrid;
}  // namespace korva::ui

namespace korva::ui::qt {

// Rows are the dataset's records (row r is record r + 1); columns are the grid's visible
// columns. Cells show what the grid draws, its draw handler included.
class GridModel final : public QAbstractTableModel {
public:
    explicit GridModel(ui::DBGrid& grid, QObject* parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    ui::DBGrid* grid() const;  // null once the grid is gone
    // The grid's column index behind a model column, and back (-1 when not shown).
    int grid_column(int model_column) const;
    int model_column(int grid_column) const;
    // The grid's column behind a model column; null when none (the grid changed its columns
    // and the model has not caught up).
    Column* column(int model_column) const;
    // The dataset's current record as a model row, or -1.
    int current_row() const;

    // Reads the grid again: its data source, columns and rows.
    void sync();
    // Whether the grid's data source or shown columns changed since the last reading (a
    // screen changes them without telling anyone).
    bool behind() const;
    // The grid is going (its columns may be gone already): the model shows nothing from now.
    void release();
    // Told after the rows or the current row changed.
    std::function<void()> on_moved;

private:
    void dataset_changed();
    std::vector<int> shown_columns() const;
    const DrawnCell* cell(int row, int column) const;
    void draw_cells() const;

    ui::DBGrid* grid_;
    std::weak_ptr<void> alive_;
    std::unique_ptr<ChangeLink> link_;
    std::vector<int> columns_;  // grid column of each model column
    int rows_ = 0;
    mutable std::vector<DrawnCell> cells_;  // row-major, as drawn
    mutable bool stale_ = true;
    mutable bool drawing_ = false;
};

// A QTableView at the grid's bounds over a GridModel, kept in step with the grid.
QWidget* make_grid_view(ui::DBGrid& grid, QWidget* parent);

}  // namespace korva::ui::qt
