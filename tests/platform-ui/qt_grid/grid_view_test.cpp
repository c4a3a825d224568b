// The DB grid's Qt view over a real query: rows, titles, draw-handler colours, clicks, keys and
// the current row in step both ways. Qt runs offscreen; input goes through QTest's events.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPalette>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/grid_model.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/qt/view_parts.h"
#include "tests/support/erp_database.h"

namespace korva::ui::qt {
namespace {

// One QApplication for the program, without a display.
class OffscreenQt : public ::testing::Environment {
public:
    // Qt picks its platform while QApplication is being constructed, so the variable has to be set
    // first. The last argument, 1, overwrites a value already in the environment.
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QApplication takes argc by reference and goes on using argv, so both are members, declared
    // before app_ so that they outlive it.
    int argc_ = 1;
    char name_[16] = "qt-grid-tests";
    // Ends with a null like main's argv; argc_ counts the name alone.
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation, before the tests run. googletest takes ownership of the
// environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const offscreen_qt =
    ::testing::AddGlobalTestEnvironment(new OffscreenQt);

class GridViewTest : public ::testing::Test {
protected:
    // Without a backend, the headless one: the test makes the view itself.
    explicit GridViewTest(std::unique_ptr<Backend> backend = nullptr)
        : app(std::move(backend)), drv(test_driver(app)) {
        app.loop().use_manual_clock();
        // ADD_FAILURE is not fatal: a failure told by the driver marks the test as failed and lets
        // its body go on.
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        // Picanha is the one row with SEL = 1, which the draw-handler test relies on to tell a
        // coloured row from plain ones.
        erp.exec(
            "CREATE TABLE korva.qt_corte (codigo integer, nome varchar(40), sel integer, "
            "peso numeric(12,3));"
            "INSERT INTO korva.qt_corte VALUES (1, 'Alcatra', 0, 10.5), (2, 'Picanha', 1, 7.25),"
            " (3, 'Maminha', 0, 3)");
        database.set_param_value("SERVER NAME", erp.conninfo());
        database.open();
        // The order by CODIGO fixes the row numbers: records 1 to 3 are model rows 0 to 2. A test
        // that defines no columns gets the four fields in this order, so NOME is column 1 and PESO
        // column 3.
        query.sql().add("SELECT CODIGO, NOME, SEL, PESO FROM KORVA.QT_CORTE ORDER BY CODIGO");
        query.open();
        form = make<Form>(&app);
        form->set_name("F_Cortes");
        form->set_bounds(0, 0, 420, 260);
        grid = add<DBGrid>(*form, "DBGrid1", {8, 8, 400, 200});
        grid->set_data_source(&source);
    }
    // The window goes first and takes its child view with it, then the components, all while the
    // query and source they use still exist. A null window, as in a test that never calls show(),
    // is fine to delete.
    ~GridViewTest() override {
        delete window;
        app.destroy_components();
    }
    // googletest calls this before the fixture's destructor, so the driver is checked while the
    // application and its form still exist.
    void TearDown() override { drv.verify(); }

    // Shows the form, and the grid's view in a window of its own.
    void show() {
        // Call it once in a test: a second call would overwrite the window pointer that the
        // destructor deletes. Tests that define columns do so before this call; view and model are
        // null until it has run.
        form->show();
        window = new QWidget;
        window->resize(form->width(), form->height());
        // The window is the view's Qt parent and so its owner. It has the form's size, so the
        // grid's bounds fit in it unchanged.
        view = static_cast<QTableView*>(make_grid_view(*grid, window));
        model = view->model();
        window->show();
    }
    // Rows count from 0 here and from 1 in the dataset: text(1, 0) belongs to rec_no 2.
    QString text(int row, int column) const {
        return model->data(model->index(row, column), Qt::DisplayRole).toString();
    }
    // visualRect answers in viewport coordinates, so clicks at this point go to view->viewport(),
    // not to the view, whose origin also takes in the header.
    QPoint cell_centre(int row, int column) const {
        return view->visualRect(model->index(row, column)).center();
    }
    // The point is in the header viewport's coordinates. A section 120 wide that starts at 0 gives
    // x = 0 + 120 / 2 = 60.
    QPoint title_centre(int section) const {
        QHeaderView* h = view->horizontalHeader();
        return {h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2};
    }

    // Members are destroyed in reverse order, so the application goes before the source, the
    // source before its query, the query before its database, and the test database last.
    test::ErpDatabase erp;
    db::Database database{"Data_Base"};
    db::Query query{database};
    db::DataSource source{&query};
    Application app;
    TestDriver& drv;
    // Raw pointers to components that app.destroy_components() frees. A test that frees the grid
    // earlier must not use this pointer again.
    Form* form;
    DBGrid* grid;
    // Stays null when the backend makes the widgets; only show() sets it.
    QWidget* window = nullptr;
    QTableView* view = nullptr;
    QAbstractItemModel* model = nullptr;
};

TEST_F(GridViewTest, ShowsTheDatasetsRowsAndTitlesAndFollowsItsOpenings) {
    grid->add_column("NOME", "Produto").width = 120;
    Column& peso = grid->add_column("PESO", "Peso");
    peso.alignment = Alignment::Right;
    peso.title.alignment = Alignment::Center;
    // The grid now has three columns and the model two: hidden ones are left out, and PESO is
    // model column 1.
    grid->add_column("SEL").visible = false;
    show();
    // The view's position is relative to the window, so it equals the grid's own bounds in the
    // form.
    EXPECT_EQ(view->geometry(), QRect(8, 8, 400, 200));
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Produto");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Peso");
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 120);
    // The role packs horizontal and vertical flags into one number, so the vertical part is masked
    // off before comparing. The title is centred although its cells are aligned right.
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(
        model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
    // Every cell as the grid itself draws it.
    EXPECT_EQ(text(1, 0), "Picanha");
    // draw() numbers data rows from 1 and the model from 0: Picanha's row is 2 there and 1 here.
    // Columns need no shift.
    for (const DrawnCell& c : grid->draw())
        EXPECT_EQ(text(c.row - 1, c.column).toStdString(), c.text);

    query.close();
    EXPECT_EQ(model->rowCount(), 0);
    // Inserted through the other connection while the query is closed, so the row can appear only
    // if reopening reads the data afresh. CODIGO 4 sorts last, as model row 3.
    erp.exec("INSERT INTO korva.qt_corte VALUES (4, 'Fraldinha', 0, 2)");
    query.open();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(text(3, 0), "Fraldinha");
    // The width set on the grid's column must survive the close and reopening.
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 120);
    EXPECT_FALSE(view->grab().isNull());
}

TEST_F(GridViewTest, DrawHandlerColoursReachTheModelAndThePaintedCells) {
    grid->on_draw_column_cell = [this](DBGrid& g, Canvas& canvas, const Rect& r, int col, Column& c,
                                       DrawState st) {
        // SEL is read from the query, not from an argument, so the handler depends on the dataset
        // standing on the row being drawn while it runs.
        if (query.field_by_name("SEL").as_integer() == 1) {
            canvas.brush_color = colors::red;
            canvas.font.color = colors::blue;
            canvas.font.style = fs_bold;
        }
        // Comes after the colours are set, because the default drawing uses the canvas as the
        // handler left it.
        g.default_draw_column_cell(r, col, c, st);
    };
    show();
    const QModelIndex picanha = model->index(1, 1);
    EXPECT_EQ(model->data(picanha, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(model->data(picanha, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    EXPECT_TRUE(model->data(picanha, Qt::FontRole).value<QFont>().bold());
    // Maminha is the row after Picanha, and the handler never resets the canvas, so this shows
    // that one row's colours and bold do not carry over to the next.
    const QModelIndex maminha = model->index(2, 1);
    EXPECT_EQ(model->data(maminha, Qt::BackgroundRole).value<QColor>(),
              QApplication::palette().color(QPalette::Base));
    EXPECT_FALSE(model->data(maminha, Qt::FontRole).value<QFont>().bold());
    // The current cell is the grid's highlight, not Qt's selection.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
              QApplication::palette().color(QPalette::Highlight));
    const QImage painted = view->grab().toImage();
    const QRect cell = view->visualRect(picanha);
    // The cell's rectangle is in viewport coordinates but the image covers the whole view with its
    // header, hence mapTo. Two pixels in from the top right corner keeps clear of the border and
    // of text starting at the left.
    const QPoint corner = view->viewport()->mapTo(view, cell.topRight() + QPoint(-2, 2));
    EXPECT_EQ(painted.pixelColor(corner), QColor(255, 0, 0));

    // A changed row draws again.
    query.set_rec_no(2);
    query.edit();
    query.field_by_name("SEL").set_as_integer(0);
    query.post();
    // Picanha's row is now the current one, but the selected column is still 0. The cell tested is
    // in column 1, so it is not highlighted and must be back to the plain base colour.
    EXPECT_EQ(model->data(picanha, Qt::BackgroundRole).value<QColor>(),
              QApplication::palette().color(QPalette::Base));
}

TEST_F(GridViewTest, TitleClicksAndDoubleClicksRunTheGridsHandlers) {
    std::vector<std::string> titles, double_clicked;
    grid->on_title_click = [&](Column& c) { titles.push_back(c.field_name); };
    // Records the name in the row the dataset stands on when the handler runs, which shows whether
    // the click had moved it by then.
    grid->on_dbl_click = [&](Component&) {
        double_clicked.push_back(query.field_by_name("NOME").as_string());
    };
    show();
    // With no columns defined, section 3 is the fourth field, PESO. The event goes to the header's
    // own viewport.
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, title_centre(3));
    EXPECT_EQ(titles, std::vector<std::string>{"PESO"});
    EXPECT_EQ(query.rec_no(), 1) << "a title click moves no row";
    EXPECT_EQ(grid->selected_index(), 0);
    // A double click comes after the click that moved to its row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell_centre(2, 1));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell_centre(2, 1));
    EXPECT_EQ(double_clicked, std::vector<std::string>{"Maminha"});
}

TEST_F(GridViewTest, TheCurrentRowFollowsTheDatasetAndTheViewMovesTheDataset) {
    int scrolls = 0;
    query.after_scroll = [&](db::Query&) { ++scrolls; };
    std::vector<std::string> cell_clicks;
    grid->on_cell_click = [&](Column& c) { cell_clicks.push_back(c.field_name); };
    auto* other = add<Edit>(*form, "Outro", {8, 220, 100, 21});
    show();
    EXPECT_EQ(view->currentIndex(), model->index(0, 0));
    query.set_rec_no(3);
    EXPECT_EQ(view->currentIndex(), model->index(2, 0));
    EXPECT_TRUE(view->selectionModel()->isSelected(model->index(2, 0)));

    // Moves made so far may have counted, so the count starts again to measure the click alone.
    scrolls = 0;
    drv.focus(*other);
    // Cell (1, 2) changes row and column together, from record 3 to 2 and to column 2. One scroll
    // is expected: the view's answer to the dataset's move must not move the dataset again.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell_centre(1, 2));
    EXPECT_EQ(form->active_control(), grid);
    EXPECT_EQ(query.rec_no(), 2);
    EXPECT_EQ(grid->selected_index(), 2);
    EXPECT_EQ(cell_clicks, std::vector<std::string>{"SEL"});
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(view->currentIndex(), model->index(1, 2));

    // Moves the view without any mouse or key event, so the change reaches the dataset through the
    // current index alone.
    view->setCurrentIndex(model->index(0, 1));
    EXPECT_EQ(query.rec_no(), 1);
    EXPECT_EQ(grid->selected_index(), 1);
    EXPECT_EQ(scrolls, 2);

    // Qt's focus coming to the view leaves the grid's current cell as it is.
    window->activateWindow();
    // A widget has the focus only in an active window, so the checks below would mean nothing
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(query.rec_no(), 1);
    EXPECT_EQ(view->currentIndex(), model->index(0, 1));
    EXPECT_EQ(scrolls, 2);

    // The viewport and header are child widgets of the view and count as part of it; the window
    // around it does not.
    EXPECT_TRUE(in_control_view(view->viewport()));
    EXPECT_TRUE(in_control_view(view->horizontalHeader()));
    EXPECT_FALSE(in_control_view(window));
}

TEST_F(GridViewTest, KeysInTheViewActAsTheGridsOwn) {
    // The base screens' rule: Enter in a DB grid moves to the next column, wrapping.
    std::vector<int> seen;
    form->set_key_preview(true);
    form->on_key_down = [&](Component&, int& key, ShiftState) { seen.push_back(key); };
    form->on_key_press = [this](Component&, char32_t& key) {
        if (key != keys::enter) return;
        // With four fields the index goes 0, 1, 2, 3 and back to 0. Below, Enter at column 1 gives
        // 2.
        grid->set_selected_index(
            grid->selected_index() < grid->field_count() - 1 ? grid->selected_index() + 1 : 0);
        // Clears the key so that this handler's step is all that Enter does.
        key = 0;
    };
    auto* after = add<Edit>(*form, "Depois", {8, 220, 100, 21});
    show();
    ASSERT_EQ(form->active_control(), grid);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(query.rec_no(), 2);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(grid->selected_index(), 1);
    EXPECT_EQ(view->currentIndex(), model->index(1, 1));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(grid->selected_index(), 2);
    EXPECT_EQ(view->currentIndex(), model->index(1, 2));
    // Keys the form's handlers see by their codes.
    const std::vector<std::pair<Qt::Key, int>> codes = {
        {Qt::Key_F5, keys::f5},         {Qt::Key_Delete, keys::del},
        {Qt::Key_Insert, keys::insert}, {Qt::Key_Escape, keys::escape},
        {Qt::Key_PageDown, keys::next}, {Qt::Key_End, keys::end}};
    // Only the column is set again before the typing below, which must land in model row 1, so
    // this run of keys has to leave the dataset on record 2.
    for (const auto& [qt_key, code] : codes) {
        QTest::keyClick(view, qt_key);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), code) << "Qt key " << qt_key;
    }

    // Typing edits the selected cell; moving on posts it. The rows drawn before the typing
    // keep their text while the edited one draws alone.
    grid->set_selected_index(1);
    // Paints all the rows first, so that they have drawn text to keep once the typing starts.
    view->grab();
    QTest::keyClicks(view, "Cupim");
    // The first character typed has put the query into editing, and the model shows the new text
    // before it is posted.
    EXPECT_EQ(query.state(), db::DataSetState::Edit);
    EXPECT_EQ(text(1, 1), "Cupim");
    EXPECT_EQ(text(0, 1), "Alcatra") << "the other rows keep their text";
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(query.state(), db::DataSetState::Browse);
    EXPECT_EQ(view->currentIndex(), model->index(0, 1));
    EXPECT_EQ(text(1, 1), "Cupim");
    // Goes back to the edited record to read the posted value from the dataset, not from the drawn
    // cells.
    query.set_rec_no(2);
    EXPECT_EQ(query.field_by_name("NOME").as_string(), "Cupim");

    QTest::keyClick(view, Qt::Key_Tab);  // the form's, not a move between cells
    EXPECT_EQ(form->active_control(), after);
}

TEST_F(GridViewTest, CatchesUpWithColumnsAndSourcesChangedWithoutWord) {
    show();
    ASSERT_EQ(model->columnCount(), 4);
    // A screen hides a column and widens another; the next painting catches up.
    grid->column(0).visible = false;
    grid->column(1).width = 150;
    // Painting lets the view notice the change, and processEvents then delivers what the painting
    // queued. The checks need both.
    view->grab();
    QCoreApplication::processEvents();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "NOME");
    EXPECT_EQ(view->horizontalHeader()->sectionSize(0), 150);
    // The user widens a column: the grid's column keeps it.
    view->horizontalHeader()->resizeSection(1, 90);
    // Grid column 0 is hidden, so header section 1 stands for grid column 2. The width has to be
    // stored by grid column, not by section number.
    EXPECT_EQ(grid->column(2).width, 90);

    // This query and its source are locals that end with the test body, before the fixture frees
    // the grid.
    db::Query other{database};
    other.sql().add("SELECT 'Cupim' AS NOME FROM DUAL");
    other.open();
    db::DataSource other_source{&other};
    grid->set_data_source(&other_source);
    view->grab();
    QCoreApplication::processEvents();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(text(0, 0), "Cupim");
    grid->set_data_source(&source);  // before other_source goes
    view->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 3);
}

TEST_F(GridViewTest, ADrawHandlersErrorIsToldOnceThePaintingIsOver) {
    // Captured by reference, so the first drawing succeeds and leaves text behind before the
    // handler starts to throw.
    bool fail = false;
    grid->on_draw_column_cell = [&](DBGrid& g, Canvas&, const Rect& r, int col, Column& c,
                                    DrawState st) {
        if (fail) throw core::Error("Falha ao pintar a linha");
        g.default_draw_column_cell(r, col, c, st);
    };
    show();
    EXPECT_EQ(text(0, 0), "1");
    fail = true;
    query.set_rec_no(2);
    // The cells keep what they last drew; the error waits for the painting to end.
    EXPECT_EQ(text(0, 0), "1");
    EXPECT_EQ(text(1, 0), "2");
    // Drawing takes the dataset through the rows, so an error in the middle of it must still leave
    // the current record at 2.
    EXPECT_EQ(query.rec_no(), 2);
    // Has to come before processEvents, which is when the dialog opens.
    drv.expect_dialog(ModalResult::Ok, "Falha ao pintar");
    QCoreApplication::processEvents();
    // One dialog is told, not one for each cell that failed.
    EXPECT_EQ(drv.dialogs().size(), 1u);
}

TEST_F(GridViewTest, AViewOutlivesItsGrid) {
    show();
    // The view belongs to the window, so it stays when the grid goes. From here the model must
    // answer without a grid, and the query's closing must still empty it.
    Component::free(grid);
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::DisplayRole).isValid());
    query.close();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(view->grab().isNull());
}

// The grid in a form the Qt backend shows: its widget is the grid's view, and each click,
// double click and key reaches the grid once.
class GridOnTheBackendTest : public GridViewTest {
protected:
    // The backend makes the view when the form is shown, so the test calls form->show() and fills
    // view and model itself instead of using show().
    GridOnTheBackendTest() : GridViewTest(std::make_unique<QtBackend>()) {}
};

TEST_F(GridOnTheBackendTest, TheFormsGridIsItsViewAndTakesEachInputOnce) {
    int clicks = 0, cell_clicks = 0, double_clicks = 0;
    grid->on_click = [&](Component&) { ++clicks; };
    grid->on_cell_click = [&](Column&) { ++cell_clicks; };
    grid->on_dbl_click = [&](Component&) { ++double_clicks; };
    form->show();
    // The static_cast holds because this fixture built the application on a QtBackend.
    // qobject_cast gives null for a widget of another class, which the next line catches.
    view = qobject_cast<QTableView*>(static_cast<QtBackend&>(app.backend()).widget_of(*grid));
    ASSERT_NE(view, nullptr);
    model = view->model();
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(text(1, 1), "Picanha");

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell_centre(1, 1));
    EXPECT_EQ(query.rec_no(), 2);
    // Checked before the double click, which could add to the counts.
    EXPECT_EQ(std::pair(clicks, cell_clicks), std::pair(1, 1));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell_centre(1, 1));
    EXPECT_EQ(double_clicks, 1);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(query.rec_no(), 3);
    EXPECT_EQ(view->currentIndex(), model->index(2, 1));

    // A change the backend is told of reaches the view at once.
    grid->column(0).visible = false;
    grid->invalidate();
    // No painting or event processing comes between invalidate() and this check, so the model must
    // have changed during the call.
    EXPECT_EQ(model->columnCount(), 3);
}

}  // namespace
}  // namespace korva::ui::qt
