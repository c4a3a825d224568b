#pragma once
// What the screens' tests on the Qt backend check of a shown form: its widgets mirror its
// component tree, and a grid's view mirrors its dataset.
#include <string>

class QWidget;

namespace korva::ui {
class Application;
class Control;
class DBGrid;
}  // namespace korva::ui

namespace korva::ui::qt {
class QtBackend;
}

namespace korva::ui::qt::testing {

// The application's backend, which the test needs windowed.
QtBackend& qt_backend(Application& app);
// The widget of a control, failing the test when it has none.
QWidget& widget(Application& app, const Control& c);
// The caption a widget shows (a button's, a label's, a group box's, a window's title).
std::string shown_caption(const QWidget& w);

// Every control of the shown form (or below the control) has its widget inside its parent's
// widget; a visible one shows at its bounds (an aligned one along its edge) with its caption
// and enabled state, a hidden one is hidden; every grid mirrors its dataset.
void expect_widgets_match(Application& app, Control& root);
// The grid's view has a row per record and the grid's columns, shows each cell's text and the
// colours its drawing gives it, and has the dataset's current row as its current row.
void expect_grid_matches(Application& app, DBGrid& grid);

}  // namespace korva::ui::qt::testing
