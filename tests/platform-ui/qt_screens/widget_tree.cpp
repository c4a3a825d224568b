/*
 * Compares a control tree with the Qt widgets that stand for it and reports each difference as a
 * test failure. expect_widgets_match checks the root's window and hands over to walk, which goes
 * down the children, pairs each control with its widget and compares parent, visibility, place,
 * enabled state and caption. A showing grid met on the way goes to expect_grid_matches, which
 * holds the view's model against the dataset and the grid's own drawing. Widgets are found through
 * the application's backend, so the application must already run on a QtBackend, or the lookup
 * throws.
 */
#include "tests/platform-ui/qt_screens/widget_tree.h"

#include <QAbstractButton>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QWidget>

#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/qt/grid_model.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/qt/qt_style.h"
#include "platform/ui/qt/qt_widgets.h"
#include "platform/ui/status_bar.h"

namespace korva::ui::qt::testing {

namespace {

// QRect takes a width and a height here, so left 10 and width 50 give a right() of 59, not 60. A
// child widget's geometry() is relative to its parent too, which lets the two be compared
// directly.
QRect bounds(const Control& c) {
    return {c.left(), c.top(), c.width(), c.height()};
}

// A control shows enabled when it and every control it sits in are.
bool enabled_here(const Control& c) {
    // The walk up starts at the control itself. QWidget::isEnabled is likewise false under a
    // disabled ancestor, so comparing with the control's own flag alone would fail on a disabled
    // panel's children.
    for (const Control* p = &c; p; p = p->parent())
        if (!p->enabled()) return false;
    return true;
}

// Whether the widget shows a caption of its control's (an edit, a status bar's panels or a
// picture do not).
bool has_caption(const Control& c, const QWidget& w) {
    // The control's type is asked before the widget's, so an Image is left out even if a QLabel
    // draws it.
    if (dynamic_cast<const Edit*>(&c) || dynamic_cast<const StatusBar*>(&c) ||
        dynamic_cast<const Image*>(&c))
        return false;
    return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLabel*>(&w) ||
           qobject_cast<const QGroupBox*>(&w);
}

// A label shows its caption without the accelerator's mark; a button keeps it for Qt.
std::string expected_caption(const Control& c) {
    if (dynamic_cast<const Label*>(&c)) return plain_caption(c.display_text()).toStdString();
    return c.display_text();
}

// parent_widget must be the widget of parent, as the recursion passes it. A failed ASSERT returns
// from this call only: the remaining siblings go unchecked while the caller goes on with its own
// children.
void walk(Application& app, Control& parent, QWidget& parent_widget) {
    for (Control* c : parent.controls()) {
        // The traces nest with the recursion, so a failure lists the names of the controls on the
        // way down to it.
        SCOPED_TRACE(c->name());
        QWidget* w = qt_backend(app).widget_of(*c);
        ASSERT_NE(w, nullptr) << "no widget";
        EXPECT_EQ(w->parentWidget(), &parent_widget);
        EXPECT_EQ(w->isVisible(), c->showing());
        // A hidden control skips the checks of place, enabled state and caption, but its children
        // are still walked below.
        if (c->showing()) {
            QRect r = w->geometry();
            switch (c->align()) {
                case Align::None:
                    // A page fills its page control below the tabs.
                    if (!placed_by_parent(*c)) {
                        EXPECT_EQ(r, bounds(*c));
                    }
                    break;
                case Align::Top:
                case Align::Bottom:
                    // Across the whole of its parent, however the parent got its own size.
                    EXPECT_EQ(r.height(), c->height());
                    // contentsRect leaves out the parent's frame and margins: a parent 400 wide
                    // with a frame of 1 on each side gives its aligned child 398.
                    EXPECT_EQ(r.width(), parent_widget.contentsRect().width());
                    break;
                case Align::Left:
                case Align::Right:
                    // Only the width is the control's own here; the height is not compared.
                    EXPECT_EQ(r.width(), c->width());
                    break;
                // Other alignments get no size check of their own, only the checks after the
                // switch.
                default:
                    break;
            }
            // Such a control was not held against its bounds above, so it must at least have an
            // area.
            if (placed_by_parent(*c)) {
                EXPECT_FALSE(r.isEmpty()) << "no room";
            }
            // Nothing a user should see is cut off by its parent's edge.
            EXPECT_TRUE(parent_widget.rect().contains(r)) << "outside its parent";
            EXPECT_EQ(w->isEnabled(), enabled_here(*c));
            if (has_caption(*c, *w)) {
                EXPECT_EQ(shown_caption(*w), expected_caption(*c));
            }
        }
        // A hidden grid is neither compared nor descended into.
        if (auto* grid = dynamic_cast<DBGrid*>(c)) {
            if (c->showing()) expect_grid_matches(app, *grid);
            continue;  // its view's parts are Qt's own
        }
        walk(app, *c, *w);
    }
}

}  // namespace

QtBackend& qt_backend(Application& app) {
    // The cast is on the pointer, so another backend gives null and the message below instead of
    // std::bad_cast.
    auto* b = dynamic_cast<QtBackend*>(&app.backend());
    if (!b) throw std::logic_error("these tests run on the windowed backend (KORVA_UI=janela)");
    return *b;
}

QWidget& widget(Application& app, const Control& c) {
    QWidget* w = qt_backend(app).widget_of(c);
    // Throws rather than asserts: gtest's ASSERT macros return void, and this function has to
    // return a reference.
    if (!w) throw std::logic_error(c.name() + " has no widget");
    return *w;
}

std::string shown_caption(const QWidget& w) {
    // Asked first, so a top-level widget gives its title whatever its class. A widget of no known
    // kind gives an empty string.
    if (w.isWindow()) return w.windowTitle().toStdString();
    if (auto* b = qobject_cast<const QAbstractButton*>(&w)) return b->text().toStdString();
    if (auto* l = qobject_cast<const QLabel*>(&w)) return l->text().toStdString();
    if (auto* g = qobject_cast<const QGroupBox*>(&w)) return g->title().toStdString();
    return {};
}

void expect_widgets_match(Application& app, Control& root) {
    QWidget& w = widget(app, root);
    // A root that is not a form is not compared itself, only what lies below it.
    if (Form* f = root.as_form()) {
        EXPECT_TRUE(w.isWindow());
        EXPECT_TRUE(w.isVisible()) << f->name();
        EXPECT_EQ(shown_caption(w), f->caption());
        EXPECT_EQ(w.size(), QSize(f->width(), f->height())) << f->name();
    }
    walk(app, root, w);
}

void expect_grid_matches(Application& app, DBGrid& grid) {
    SCOPED_TRACE(grid.name());
    auto* view = qobject_cast<QTableView*>(&widget(app, grid));
    ASSERT_NE(view, nullptr);
    auto* model = dynamic_cast<GridModel*>(view->model());
    ASSERT_NE(model, nullptr);
    db::Query* q = grid.dataset();
    // Without a dataset the model must have no rows, and its columns are not looked at.
    if (!q) {
        EXPECT_EQ(model->rowCount(), 0);
        return;
    }
    ASSERT_EQ(model->rowCount(), q->record_count());
    // Records count from 1 and Qt's rows from 0, so record 3 is row 2. A rec_no of 0 would ask for
    // -1, the row an invalid index reports.
    EXPECT_EQ(view->currentIndex().row(), q->rec_no() - 1);
    int shown = 0;
    for (int i = 0; i < grid.column_count(); ++i)
        if (grid.column(i).visible) ++shown;
    ASSERT_EQ(model->columnCount(), shown);
    // A system colour is the style's to draw; a colour of the screen's own reaches the model.
    auto same_colour = [](const QVariant& shown_colour, Color drawn) {
        std::optional<QColor> own = to_qcolor(drawn);
        return !own || shown_colour.value<QColor>() == *own;
    };
    for (const DrawnCell& cell : grid.draw()) {
        // Drawn cells carry the grid's column number, while the model holds the visible columns
        // only; a negative answer means the cell has no place in the model. Drawn rows count from
        // 1, hence the - 1 below.
        const int column = model->model_column(cell.column);
        if (column < 0) continue;
        QModelIndex at = model->index(cell.row - 1, column);
        SCOPED_TRACE("row " + std::to_string(cell.row) + " column " + std::to_string(column));
        EXPECT_EQ(model->data(at, Qt::DisplayRole).toString().toStdString(), cell.text);
        EXPECT_TRUE(same_colour(model->data(at, Qt::ForegroundRole), cell.font_color));
        EXPECT_TRUE(same_colour(model->data(at, Qt::BackgroundRole), cell.brush_color));
    }
}

}  // namespace korva::ui::qt::testing
