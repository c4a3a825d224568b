#include "platform/ui/qt/view_parts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <optional>

#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/qt_style.h"

namespace korva::ui::qt {

QColor cell_color(Color c) {
    if (std::optional<QColor> own = to_qcolor(c)) return *own;
    const QPalette palette = QGuiApplication::palette();
    switch (c) {
        case colors::window:
            return palette.color(QPalette::Base);
        case colors::window_text:
            return palette.color(QPalette::Text);
        case colors::highlight:
            return palette.color(QPalette::Highlight);
        case colors::highlight_text:
            return palette.color(QPalette::HighlightedText);
        case colors::gray_text:
            return palette.color(QPalette::PlaceholderText);
        case colors::info_bk:
            return palette.color(QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Button);
    }
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_Selected;
}

MouseButton button_of(Qt::MouseButton b) {
    if (b == Qt::RightButton) return MouseButton::Right;
    if (b == Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::Left;
}

bool ControlTableView::event(QEvent* e) {
    // Tab is the form's to move the focus with, not the view's.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QTableView::event(e);
}

void ControlTableView::keyPressEvent(QKeyEvent* e) {
    e->accept();
    const int key = to_key_code(e->key());
    ShiftState shift = to_shift(e->modifiers());
    if (e->key() == Qt::Key_Backtab) shift |= ss_shift;
    // Printable text types as a keyboard sends it (its key, then its character in the case the
    // keyboard gave); the other keys go by their code.
    const QString text = e->text();
    const bool types = !text.isEmpty() && text.at(0).isPrint() && text.at(0) != QChar(' ') &&
                       !(shift & (ss_ctrl | ss_alt));
    if (!types && !key) return;  // a modifier alone
    deliver_input([&] {
        Control* c = key_control();
        Form* f = c ? c->form() : nullptr;
        if (!f) return;
        // Keys in the view are the control's, wherever the form had its focus.
        if (!c->focused() && c->can_focus()) c->set_focus();
        if (types)
            f->type_text(text.toStdString());
        else
            f->press_key(key, shift);
    });
}

void ControlTableView::mouseMoveEvent(QMouseEvent* e) {
    // Dragging does not select: the current row moves only as the control moves it.
    if (e->buttons() == Qt::NoButton) QTableView::mouseMoveEvent(e);
}

void ControlTableView::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void sync_control_view(QWidget* w) {
    if (auto* v = dynamic_cast<ControlTableView*>(w)) v->sync();
}

void release_control_view(QWidget* w) {
    if (auto* v = dynamic_cast<ControlTableView*>(w)) v->release();
}

bool in_control_view(const QObject* o) {
    for (; o; o = o->parent()) {
        if (dynamic_cast<const ControlTableView*>(o)) return true;
        if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow()) break;
    }
    return false;
}

}  // namespace korva::ui::qt
