// The grid pack's grid in a window: its site is a table over the active view, with the view's
// rows in view order, its captions and check-box columns; clicks, ticks, double clicks, keys
// and the focused row reach the view as the test driver's do. Qt runs offscreen.
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/grid_site.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/table_column.h"
#include "platform/ui/table_view.h"
#include "tests/support/erp_database.h"

namespace korva::ui::qt {
namespace {

class TableGridTest : public ::testing::Test {
protected:
    // app is declared before drv, so the driver is looked up in an application that already has
    // its Qt backend.
    TableGridTest() : app(std::make_unique<QtBackend>()), drv(test_driver(app)) {
        app.loop().use_manual_clock();
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        // The view sorts by description descending, so its rows are Logotipo, Fontes, Barras, with
        // IDs 2, 1, 3. View rows and dataset records therefore differ, and the test can tell which
        // order a move follows.
        erp.exec(
            "CREATE TABLE korva.qt_pacote (id integer, descricao varchar(40), sel integer);"
            "INSERT INTO korva.qt_pacote VALUES (1, 'Fontes', 0), (2, 'Logotipo', 1), "
            "(3, 'Barras', 0)");
        database.set_param_value("SERVER NAME", erp.conninfo());
        database.open();
        query.sql().add("SELECT ID, DESCRICAO, SEL FROM KORVA.QT_PACOTE ORDER BY ID");
        // Ticks are kept in the dataset, as the screens keep them.
        query.cached_updates = true;
        // The object is given no SQL here: a posted tick stays among the query's cached updates,
        // and nothing in the test applies them.
        query.update_object = &no_statements;
        query.open();
        form = make<Form>(&app);
        form->set_name("F_Pacotes");
        form->set_bounds(0, 0, 420, 260);
        grid = add<Grid>(*form, "grdGRF", {8, 8, 400, 200});
        view = make<TableView>(form, grid);
        view->set_data_source(&source);
        // Creation order gives the model's columns: 0 the tick, 1 the ID, 2 the description. The
        // column's name is free; field_name ties it to SEL.
        TableColumn& marca = view->create_column("SELECIONADO");
        marca.field_name = "SEL";
        marca.caption = "";
        marca.width = 24;
        marca.editor = ColumnEditor::CheckBox;
        TableColumn& id = view->create_column("ID");
        id.field_name = "ID";
        id.caption = "Código Pacote";
        id.width = 90;
        TableColumn& descricao = view->create_column("DESCRICAO");
        descricao.field_name = "DESCRICAO";
        descricao.caption = "Descrição Pacote";
        descricao.width = 200;
        descricao.sort_order = SortOrder::Descending;
    }
    // Frees the components while the query and source they use still exist, since members are
    // destroyed only after this body.
    ~TableGridTest() override { app.destroy_components(); }
    void TearDown() override { drv.verify(); }

    // Looks up the widget of the grid's site, not of the grid, whose own widget is the frame
    // around it. It gives null if that widget is no QTableView; text() and centre() use the result
    // unchecked, so call them once the form is shown.
    QTableView* table() {
        return qobject_cast<QTableView*>(
            static_cast<QtBackend&>(app.backend()).widget_of(grid->site()));
    }
    QString text(int row, int column) {
        return table()->model()->data(table()->model()->index(row, column)).toString();
    }
    // In viewport coordinates, so the events go to the table's viewport.
    QPoint centre(int row, int column) {
        return table()->visualRect(table()->model()->index(row, column)).center();
    }

    test::ErpDatabase erp;
    db::Database database{"Data_Base"};
    db::Query query{database};
    db::UpdateSql no_statements;
    db::DataSource source{&query};
    Application app;
    TestDriver& drv;
    Form* form;
    Grid* grid;
    TableView* view;
};

TEST_F(TableGridTest, TheSitesTableShowsTheViewAndTakesItsInput) {
    int cells = 0, doubles = 0, headers = 0;
    view->on_cell_click = [&](TableView&, TableColumn&) { ++cells; };
    view->on_dbl_click = [&](Component&) { ++doubles; };
    view->on_column_header_click = [&](TableView&, TableColumn&) { ++headers; };
    form->show();
    QTableView* t = table();
    ASSERT_NE(t, nullptr);
    auto* frame = static_cast<QtBackend&>(app.backend()).widget_of(*grid);
    EXPECT_EQ(t->parentWidget(), frame);
    // The table fills the frame's inside, leaving room for the border.
    EXPECT_EQ(t->geometry(), frame->contentsRect());
    QAbstractItemModel* m = t->model();
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 3);
    // In view order: by description, descending.
    EXPECT_EQ(text(0, 2), "Logotipo");
    EXPECT_EQ(text(2, 2), "Barras");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString().toStdString(), "Código Pacote");
    // Logotipo, in view row 0, has SEL = 1 and so is checked; Fontes below it has 0.
    EXPECT_EQ(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A check-box column gives no display text, or the 0 or 1 would be painted beside the box.
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::DisplayRole).isValid());
    EXPECT_EQ(t->horizontalHeader()->sectionSize(1), 90);

    // A click on Fontes' tick: that row is focused, ticked and posted; the site has the focus.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centre(1, 0));
    EXPECT_EQ(query.field_by_name("ID").as_integer(), 1);
    EXPECT_EQ(query.field_by_name("SEL").as_integer(), 1);
    EXPECT_EQ(query.state(), db::DataSetState::Browse);
    EXPECT_EQ(m->data(m->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    // The active control is the site, a control apart from the grid that holds it.
    EXPECT_EQ(form->active_control(), &grid->site());
    // A click that ticks also counts as a cell click, once.
    EXPECT_EQ(cells, 1);
    EXPECT_EQ(t->currentIndex().row(), 1);

    QTest::keyClick(t, Qt::Key_Down);
    // Down follows the view's order: from Fontes, ID 1, it goes to Barras, ID 3. By the query's
    // order the next would have been ID 2, Logotipo.
    EXPECT_EQ(view->focused_row_index(), 2);
    EXPECT_EQ(query.field_by_name("DESCRICAO").as_string(), "Barras");
    EXPECT_EQ(t->currentIndex().row(), 2);
    // Aimed at the description, so the double click touches no tick.
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, centre(0, 2));
    EXPECT_EQ(doubles, 1);
    const QHeaderView* h = t->horizontalHeader();
    // Ten pixels into section 2, in the coordinates of the header's viewport, which receives the
    // event.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      {h->sectionViewportPosition(2) + 10, h->height() / 2});
    EXPECT_EQ(headers, 1);

    // The dataset moved by the screen moves the table's row.
    view->set_focused_row_index(0);
    EXPECT_EQ(t->currentIndex().row(), 0);
    // The table stays on show while its dataset closes, and must drop its rows at once.
    query.close();
    EXPECT_EQ(t->model()->rowCount(), 0);
}

}  // namespace
}  // namespace korva::ui::qt
