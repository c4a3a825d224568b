// The DB grid's table view: input on it reaches the grid as the test driver delivers it, and
// the view's current cell follows the grid's.
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/grid_model.h"
#include "platform/ui/qt/qt_style.h"
#include "platform/ui/qt/view_parts.h"

namespace korva::ui::qt {

namespace {

class GridView final : public ControlTableView {
public:
    GridView(DBGrid& grid, QWidget* parent) : ControlTableView(parent) {
        model_ = new GridModel(grid, this);
        setModel(model_);
        setItemDelegate(new CellDelegate(this));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setTabKeyNavigation(false);
        verticalHeader()->hide();
        horizontalHeader()->setSectionsClickable(true);
        horizontalHeader()->setHighlightSections(false);
        connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            deliver([column = model_->grid_column(section)](DBGrid& g) {
                if (column >= 0) g.click_title(column);
            });
        });
        // A column the user widens keeps its width in the grid, as the screen sees it.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int size) {
                    Column* column = model_->column(section);
                    if (!column || applying_) return;
                    column->width = size;
                    if (static_cast<size_t>(section) < widths_.size())
                        widths_[static_cast<size_t>(section)] = size;
                });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { apply_columns(); });
        model_->on_moved = [this] { follow(); };
        sync();
    }

    void release() override { model_->release(); }

    void sync() override {
        DBGrid* g = model_->grid();
        if (!g) return;
        setGeometry(g->left(), g->top(), g->width(), g->height());
        setFont(to_qfont(g->font()));
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        setSelectionBehavior(g->row_select ? QAbstractItemView::SelectRows
                                           : QAbstractItemView::SelectItems);
        model_->sync();
        apply_columns();
        follow();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // A screen changes columns and data sources without telling anyone: the view catches
        // up once this painting is over.
        if (model_->behind())
            QMetaObject::invokeMethod(
                this, [this] { sync(); }, Qt::QueuedConnection);
        else if (widths_behind())
            QMetaObject::invokeMethod(
                this, [this] { apply_columns(); }, Qt::QueuedConnection);
        QTableView::paintEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        const QModelIndex at = indexAt(e->position().toPoint());
        const QPoint p = viewport()->mapTo(this, e->position().toPoint());
        const MouseButton button = button_of(e->button());
        const int column = model_->grid_column(at.column());
        const ShiftState shift = to_shift(e->modifiers());
        deliver([&](DBGrid& g) {
            g.mouse_down(button, shift, p.x(), p.y());
            if (button == MouseButton::Left && at.isValid() && column >= 0)
                g.click_cell(at.row() + 1, column, shift);
        });
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        e->accept();
        deliver([](DBGrid& g) { g.dbl_click(); });
    }

    // The focus moves in the form by a click (mouse_down) or by the form's keys, not here.
    void focusInEvent(QFocusEvent* e) override {
        following_ = true;  // Qt's own pick of a current cell moves no row
        QTableView::focusInEvent(e);
        following_ = false;
        model_->sync();  // the current row draws as focused
        follow();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QTableView::focusOutEvent(e);
        model_->sync();
    }

    // A current cell chosen in the view (not by the grid) moves the dataset there.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        if (following_ || !current.isValid()) return;
        const int row = current.row() + 1;
        const int column = model_->grid_column(current.column());
        deliver([&](DBGrid& g) {
            if (db::Query* q = g.dataset(); q && q->rec_no() != row) {
                q->check_browse_mode();
                q->set_rec_no(row);
            }
            if (column >= 0) g.set_selected_index(column);
        });
    }

    Control* key_control() const override { return model_->grid(); }
    void deliver_input(const std::function<void()>& input) override {
        deliver([&](DBGrid&) { input(); });
    }

private:
    // Runs fn on the grid as one message of the application, then shows where the grid is.
    void deliver(const std::function<void(DBGrid&)>& fn) {
        DBGrid* g = model_->grid();
        if (!g) return;
        QPointer<GridView> self(this);
        if (Application* app = g->application())
            app->dispatch([&] { fn(*g); }, g);
        else
            fn(*g);
        if (self) model_->sync();  // a handler may have closed the form and its view
    }

    void apply_columns() {
        DBGrid* g = model_->grid();
        if (!g) return;
        applying_ = true;
        widths_ = grid_widths();
        for (size_t i = 0; i < widths_.size(); ++i)
            horizontalHeader()->resizeSection(static_cast<int>(i), widths_[i]);
        applying_ = false;
    }

    std::vector<int> grid_widths() const {
        std::vector<int> widths;
        for (int i = 0; i < model_->columnCount(); ++i) {
            Column* column = model_->column(i);
            widths.push_back(column ? column->width : 0);
        }
        return widths;
    }
    // Compared with the widths last applied (Qt may clamp a section's size).
    bool widths_behind() const { return grid_widths() != widths_; }

    // Selects the grid's current cell: the dataset's row in the grid's selected column.
    void follow() {
        DBGrid* g = model_->grid();
        if (!g || !selectionModel()) return;
        following_ = true;
        const int row = model_->current_row();
        int column = model_->model_column(g->selected_index());
        if (column < 0) column = 0;
        if (row < 0 || model_->columnCount() == 0) {
            selectionModel()->clear();
        } else {
            const QModelIndex at = model_->index(row, column);
            QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
            if (g->row_select) how |= QItemSelectionModel::Rows;
            selectionModel()->setCurrentIndex(at, how);
            scrollTo(at);
        }
        following_ = false;
    }

    GridModel* model_;
    bool following_ = false;
    bool applying_ = false;
    std::vector<int> widths_;  // as last applied or resized by the user
};

}  // namespace

QWidget* make_grid_view(ui::DBGrid& grid, QWidget* parent) {
    return new GridView(grid, parent);
}

}  // namespace korva::ui::qt
