#pragma once
// One Qt widget per control kind, and bringing a widget in step with its control. The
// widgets show; what a user does on them goes back through WidgetInput, never straight
// into the control.
#include <functional>
#include <optional>

#include "platform/ui/backend.h"

class QObject;
class QWidget;

namespace korva::ui {
class Control;
}

namespace korva::ui::qt {

// What a widget reports; the backend finds the control and delivers it as a user's input.
struct WidgetInput {
    std::function<void(QWidget*)> clicked;
    std::function<void(QWidget*, int)> chosen;         // an item picked in a list or combo
    std::function<void(QWidget*, int, int)> selected;  // an edit's caret and selection moved
    std::function<void(QWidget*)> refresh;             // the widget is about to show what it holds
};

// A page control's tab bar: one tab per page whose tab shows, the active page's current.
// Clicking a tab reports the page control's widget and the page's index among the pages.
void sync_tabs(Control& page_control, QWidget& w);
// Whether the control's parent places it (aligned, or a page of a page control).
bool placed_by_parent(const Control& c);

// The widget that shows the control (not a form), inside parent.
QWidget* make_widget(Control& c, QWidget* parent, const WidgetInput& input);
// Brings the widget in step with one property of the control, or with all of them.
void update_widget(Control& c, QWidget& w, std::optional<Property> p = std::nullopt);
// The grid's view delivers its own input; it reads its grid again when told of a change.
bool in_grid(const QObject* o);
void sync_grid(QWidget& view);
void release_grid(QWidget& view);

// Places the children of a control that align to its edges or fill it, as the original does:
// top, bottom, left, right, then the client area left over.
void align_children(Control& parent, QWidget& w,
                    const std::function<QWidget*(const Control&)>& widget_of);

}  // namespace korva::ui::qt
