#pragma once
// What the two grid views share: the cells' colours, a delegate that paints the current cell
// in the colours the screen drew it with, the mouse button as ours, a data link that tells of
// every change, and a table view whose keys go through the form.
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "platform/db/data_source.h"
#include "platform/ui/events.h"
#include "platform/ui/types.h"

namespace korva::ui {
class Control;
}

namespace korva::ui::qt {

// Tells of every change of the dataset it links to: opened or closed, rows, the current row,
// a field, the state.
class ChangeLink final : public db::DataLink {
public:
    explicit ChangeLink(std::function<void()> changed) : changed_(std::move(changed)) {}
    void active_changed() override { changed_(); }
    void dataset_changed() override { changed_(); }
    void dataset_scrolled() override { changed_(); }
    void record_changed(db::Field*) override { changed_(); }
    void editing_changed() override { changed_(); }

private:
    std::function<void()> changed_;
};

// A table view standing for a control: keys go through the control's form as a keyboard's do
// (Tab included, which moves the focus), and dragging selects nothing.
class ControlTableView : public QTableView {
public:
    using QTableView::QTableView;
    // Reads the control again after it changed.
    virtual void sync() = 0;
    // The control is going: the view reads it no more.
    virtual void release() = 0;

protected:
    // The control the keys are for, or null once it is gone.
    virtual Control* key_control() const = 0;
    // Runs the input as one message of the control's application, then shows the outcome.
    virtual void deliver_input(const std::function<void()>& input) = 0;

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A cell's colour: the screen's own, or the palette's for a system colour (the grid paints
// each cell itself, its current cell in the highlight).
QColor cell_color(Color c);

// The screen's colours mark the current cell, as its drawing left them: Qt's selection is not
// painted over them.
class CellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

MouseButton button_of(Qt::MouseButton b);

// For any widget: a view that stands for a control reads it again, or lets it go.
void sync_control_view(QWidget* w);
void release_control_view(QWidget* w);
// Whether o is such a view or a part of one (its cells' area, its titles): the view delivers its
// own keys and mouse, so nobody else should.
bool in_control_view(const QObject* o);

}  // namespace korva::ui::qt
