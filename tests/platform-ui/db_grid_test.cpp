// Grids and data-aware controls bound to a real query on the ERP database.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/text.h"
#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/banded_table_view.h"
#include "platform/ui/db_check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_text.h"
#include "platform/ui/grid.h"
#include "platform/ui/table_view.h"
#include "tests/support/erp_database.h"
#include "ui_test.h"

namespace korva::ui::testing {
namespace {

// Gives each test a table with three known items, an open query over it in code order, a data
// source and an empty form. The tests show the form themselves, once their controls are bound, so
// that they decide which control gets the focus first.
class DbUiTest : public UiTest {
protected:
    DbUiTest() {
        erp.exec(
            "CREATE TABLE korva.ui_item (codigo integer, nome varchar(40), sel integer, "
            "peso numeric(12,3));"
            "INSERT INTO korva.ui_item VALUES (1, 'Alcatra', 0, 10.5), (2, 'Picanha', 1, 7.25),"
            " (3, 'Maminha', 0, 3)");
        database.set_param_value("SERVER NAME", erp.conninfo());
        database.open();
        query = std::make_unique<db::Query>(database);
        query->name = "Q_Itens";
        query->sql().add("SELECT CODIGO, NOME, SEL, PESO FROM KORVA.UI_ITEM ORDER BY CODIGO");
        query->open();
        // The source keeps the query's plain pointer, so the query is made first and must go last.
        source = std::make_unique<db::DataSource>(query.get());
        form = make<Form>(&app);
        form->set_name("F_Itens");
    }
    // The controls point to the source and the query. Destroying them in the destructor's body
    // gets rid of them before those members go; the application is part of the base class and
    // would outlive both.
    ~DbUiTest() override { app.destroy_components(); }

    // Members are destroyed from the last to the first: source, query, database, then the server
    // they use. Keep this order when adding one.
    test::ErpDatabase erp;
    db::Database database{"Data_Base"};
    std::unique_ptr<db::Query> query;
    std::unique_ptr<db::DataSource> source;
    Form* form;
};

using DbGridTest = DbUiTest;

TEST_F(DbGridTest, EnterMovesTheSelectedColumnAndWraps) {
    auto* grid = add<DBGrid>(*form, "DBGrid1");
    grid->set_data_source(source.get());
    auto* after = add<Edit>(*form, "Depois");
    // No column was added by hand, so the grid makes one for each of the query's four fields,
    // captioned by field name and with numbers to the right.
    ASSERT_EQ(grid->column_count(), 4);
    EXPECT_EQ(grid->column(0).title.caption, "CODIGO");
    EXPECT_EQ(grid->column(0).alignment, Alignment::Right);
    // The base screens' Enter rule: in a DB grid the next column, wrapping; elsewhere Tab.
    form->set_key_preview(true);
    // The class name is checked before the cast, because the active control may be of any kind.
    // Outside a grid the key is set to 0, so Enter does nothing more after the focus has moved.
    form->on_key_press = [this](Component&, char32_t& key) {
        if (key != keys::enter) return;
        Control* c = form->active_control();
        if (c && c->class_name() == "TDBGrid") {
            auto* g = static_cast<DBGrid*>(c);
            // With four fields the index goes 0, 1, 2, 3 and back to 0.
            g->set_selected_index(
                g->selected_index() < g->field_count() - 1 ? g->selected_index() + 1 : 0);
        } else {
            key = 0;
            form->select_next();
        }
    };
    std::vector<int> seen;
    form->show();
    ASSERT_EQ(form->active_control(), grid);
    for (int i = 0; i < 4; ++i) {
        drv.press(*form, keys::enter);
        seen.push_back(grid->selected_index());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
    // Arrow keys in the grid move the query itself, here from Alcatra to Picanha.
    drv.press(*form, keys::down);
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "Picanha");
    drv.focus(*after);
    drv.press(*form, keys::enter);
    EXPECT_EQ(form->active_control(), grid);
}

// The rows marked in a multi-select grid, by their codes.
std::vector<int> marked(DBGrid& grid, db::Query& q) {
    std::vector<int> out;
    for (const DrawnCell& c : grid.draw())
        if (c.column == 0 && c.marked) {
            // A drawn row's number is its record number in the query, counted from 1. Going there
            // moves the query, which stays on the last marked row; the next step's arrow keys
            // start from that row. The cells were collected before the loop, so moving can't
            // disturb it.
            q.set_rec_no(c.row);
            out.push_back(static_cast<int>(q.field_by_name("CODIGO").as_integer()));
        }
    return out;
}

TEST_F(DbGridTest, AMultiSelectGridMarksRowsByClicksAndKeysAndHighlightsThem) {
    auto* grid = add<DBGrid>(*form, "DBGrid1");
    grid->set_data_source(source.get());
    grid->multi_select = true;
    grid->row_select = true;
    add<Edit>(*form, "Depois");
    form->show();
    drv.focus(*grid);
    query->first();
    using V = std::vector<int>;
    // The steps share one grid and each starts from the marks and the current row left by the one
    // before, so their order matters. For example, "Shift+Up takes back" needs rows 1 to 3 marked
    // and row 3 current.
    struct Passo {
        const char* what;
        std::function<void()> input;
        V rows;
    } passos[] = {
        {"a click marks its row alone", [&] { grid->click_cell(2, 1); }, V{2}},
        {"Ctrl+click adds one", [&] { grid->click_cell(3, 1, ss_ctrl); }, V{2, 3}},
        {"Ctrl+click takes one away", [&] { grid->click_cell(2, 1, ss_ctrl); }, V{3}},
        {"a click marks its row alone again", [&] { grid->click_cell(1, 0); }, V{1}},
        {"Shift+Down extends", [&] { drv.press(*form, keys::down, ss_shift); }, V{1, 2}},
        {"and again", [&] { drv.press(*form, keys::down, ss_shift); }, V{1, 2, 3}},
        {"Shift+Up takes back", [&] { drv.press(*form, keys::up, ss_shift); }, V{1, 2}},
        {"Down alone marks its row alone", [&] { drv.press(*form, keys::down); }, V{3}},
        {"Shift+click extends from there", [&] { grid->click_cell(1, 0, ss_shift); }, V{1, 2, 3}},
        {"a click", [&] { grid->click_cell(2, 0); }, V{2}},
        {"Ctrl+A marks all", [&] { drv.press(*form, 'A', ss_ctrl); }, V{1, 2, 3}},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.what);
        p.input();
        EXPECT_EQ(marked(*grid, *query), p.rows);
        // The grid's own count is compared as well, so a mark that is counted but not drawn also
        // fails.
        EXPECT_EQ(grid->selected_count(), static_cast<int>(p.rows.size()));
    }
    // Only marked rows draw highlighted, the focused current row not when it is unmarked, nor
    // the first row once the dataset is read again (as a sort reads it).
    auto highlighted = [&] {
        // Looks at the first column alone, giving each row once; the brush is read after the grid
        // has chosen its colours.
        std::vector<int> rows;
        for (const DrawnCell& c : grid->draw())
            if (c.column == 0 && c.brush_color == colors::highlight) rows.push_back(c.row);
        return rows;
    };
    // Marking row 2 and taking the mark away leaves it current and focused but unmarked, the one
    // state in which the two notions differ.
    grid->click_cell(2, 0);
    grid->click_cell(2, 0, ss_ctrl);
    ASSERT_TRUE(grid->focused());
    EXPECT_EQ(grid->selected_count(), 0);
    EXPECT_EQ(highlighted(), V{});
    grid->click_cell(3, 0);
    EXPECT_EQ(highlighted(), V{3});
    // Reading the data again drops the marks, so row 3 must not stay highlighted, and row 1,
    // current after opening, must not become so.
    query->close();
    query->open();
    EXPECT_EQ(highlighted(), V{});
    // Marked rows draw highlighted; without the focus the current row no longer does.
    grid->click_cell(1, 0);
    // Losing the focus keeps the marks: row 1 stays highlighted and no other row is.
    drv.press(*form, keys::tab);
    ASSERT_FALSE(grid->focused());
    for (const DrawnCell& c : grid->draw())
        EXPECT_EQ(c.brush_color == colors::highlight, c.row == 1) << c.row;
}

TEST_F(DbGridTest, TitleClickAndDrawHookSeeTheRow) {
    auto* grid = add<DBGrid>(*form, "DBGrid1");
    grid->set_data_source(source.get());
    // Columns added by hand take the place of the automatic ones, so three columns over three rows
    // draw nine cells.
    grid->add_column("NOME", "Produto");
    grid->add_column("SEL", "Sel.");
    Column& peso = grid->add_column("PESO", "Peso");
    peso.alignment = Alignment::Right;
    std::vector<std::string> clicked;
    grid->on_title_click = [&](Column& c) { clicked.push_back(c.field_name); };
    // The index is the column's place in the grid, from 0, and the handler gets the column itself.
    grid->click_title(2);
    EXPECT_EQ(clicked, std::vector<std::string>{"PESO"});

    query->next();  // Picanha is the current row
    int scrolls = 0;
    query->after_scroll = [&](db::Query&) { ++scrolls; };
    std::vector<std::string> rows_seen;
    // The handler asks the query for values, so the grid must have moved it to the row being
    // drawn. What the handler sets on the canvas takes effect in the default drawing it calls
    // last.
    grid->on_draw_column_cell = [&](DBGrid& g, Canvas& canvas, const Rect& r, int col, Column& c,
                                    DrawState st) {
        if (c.field_name == "NOME") rows_seen.push_back(query->field_by_name("NOME").as_string());
        if (query->field_by_name("SEL").as_integer() == 1 && !(st & gd_selected))
            canvas.brush_color = colors::red;
        if (query->field_by_name("PESO").as_float() < 5) canvas.font.color = colors::blue;
        g.default_draw_column_cell(r, col, c, st);
    };
    // Cells come row by row, so cell number is row times 3 plus column: 3 is Picanha's name, 6 and
    // 7 are Maminha's name and tick.
    auto cells = grid->draw();
    EXPECT_EQ(rows_seen, (std::vector<std::string>{"Alcatra", "Picanha", "Maminha"}));
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells[3].text, "Picanha");
    EXPECT_TRUE(cells[3].selected);
    EXPECT_EQ(cells[7].font_color, colors::blue);
    // Picanha's row asks for red where it isn't selected. The next row being back at the window
    // colour shows that the canvas is reset between cells.
    EXPECT_EQ(cells[6].brush_color, colors::window);
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "Picanha");  // position kept
    // Drawing walks through all three rows and back to Picanha with the scroll handler silent. The
    // move just below then counts 1, so the handler is still connected.
    EXPECT_EQ(scrolls, 0) << "painting is no move of the screen's handlers";
    query->next();
    EXPECT_EQ(scrolls, 1);

    // Hidden columns neither draw nor count as fields.
    grid->column(1).visible = false;
    // With SEL hidden two columns remain, and 2 times 3 rows gives six cells.
    EXPECT_EQ(grid->field_count(), 2);
    EXPECT_EQ(grid->draw().size(), 6u);
}

TEST_F(DbGridTest, TypingInAGridCellEditsTheFieldUnlessReadOnly) {
    auto* grid = add<DBGrid>(*form, "DBGrid1");
    grid->set_data_source(source.get());
    auto* other = add<Edit>(*form, "Outro");
    form->show();
    // Column 1 is NOME; without this the typed letters would go to the numeric CODIGO.
    grid->set_selected_index(1);
    drv.type(*form, "Fraldinha");
    // The first letter already puts the query into edit state, while the text itself waits in the
    // cell until the grid is left.
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    grid->draw();       // a repaint keeps the cell being typed
    drv.focus(*other);  // leaving the grid writes the cell
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "Fraldinha");
    // Ends the edit, so that the next part starts from browse state and its own typing has to open
    // a new one.
    query->post();
    // Moving to another row posts the typed cell.
    drv.focus(*grid);
    drv.type(*form, "Cupim");
    // Down must write the cell and post before it moves; otherwise the new name would be lost or
    // land on the next row. Going back to the first record proves where it went.
    drv.press(*form, keys::down);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    query->first();
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "Cupim");
    grid->set_read_only(true);
    drv.focus(*grid);
    drv.type(*form, "x");
    // A refused key must not even open an edit, since that alone would leave the record waiting
    // for a post.
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
}

// Adds a table view with four columns to the database fixture: an editable tick, a code that
// refuses editing, a name and a weight, the code and the weight with footers.
class TableViewTest : public DbUiTest {
protected:
    TableViewTest() {
        // Posted changes are kept in memory, which lets a test tick rows without touching the
        // table.
        query->cached_updates = true;
        query->update_object = &no_statements;  // ticks stay in the cache
        grid = add<Grid>(*form, "cxGrid1");
        // The view is a component of its own, owned by the form and shown in the grid; the data
        // source belongs to the view, not to the grid.
        view = make<TableView>(form, grid);
        view->set_name("cxGrid1DBTableView1");
        view->set_data_source(source.get());
        // The addresses are kept for the whole test while more columns are created, so a column
        // must stay where it is once made.
        sel = &view->create_column("cxGrid1DBTableView1Column1");
        sel->field_name = "SEL";
        sel->editor = ColumnEditor::CheckBox;
        codigo = &view->create_column("cxGrid1DBTableView1Column2");
        codigo->field_name = "CODIGO";
        codigo->caption = "Empresa";
        codigo->editing = false;
        codigo->footer_kind = SummaryKind::Count;
        // The text before the comma is printed as it stands and the rest is the number's format,
        // so three rows give "Total:3".
        codigo->footer_format = "Total:,0";
        nome = &view->create_column("cxGrid1DBTableView1Column3");
        nome->field_name = "NOME";
        peso = &view->create_column("cxGrid1DBTableView1Column4");
        peso->field_name = "PESO";
        peso->footer_kind = SummaryKind::Sum;
        // At least one digit before the decimal mark and three after it: 10.5 + 7.25 + 3 is shown
        // as "20,750", with a decimal comma.
        peso->footer_format = ",0.000";
    }
    db::UpdateSql no_statements;
    Grid* grid;
    TableView* view;
    TableColumn *sel, *codigo, *nome, *peso;
};

TEST_F(TableViewTest, CheckBoxColumnPostsAtOnceAndReadOnlyColumnsRefuse) {
    // Rows count from 0 in the view. The click turns Alcatra's 0 into 1 and posts in the same
    // step, so the query is back in browse state with no row left half edited.
    view->click_cell(0, *sel);
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
    EXPECT_EQ(query->field_by_name("SEL").as_string(), "1");
    // Pending means that the posted tick waits in the cache. The table's sum stays 1, which is
    // Picanha's own tick, although the cache now holds other values.
    EXPECT_TRUE(query->updates_pending());
    view->click_cell(1, *sel);  // Picanha was ticked
    EXPECT_EQ(view->value(1, *sel).as_int(), 0);
    // The column has editing switched off, so the new text is ignored without an error and the
    // code stays 3.
    view->set_cell_text(2, *codigo, "99");
    EXPECT_EQ(view->value(2, *codigo).as_int(), 3);
    // Ticks never reach the database.
    EXPECT_EQ(erp.scalar("SELECT sum(sel) FROM korva.ui_item"), "1");
    std::vector<std::string> classes;
    for (TableColumn* c : view->columns())
        classes.push_back(c->class_name());
    EXPECT_EQ(classes.front(), "TcxGridDBColumn");
    // Columns are named components that the form can find, so their names must be unique on it.
    EXPECT_EQ(form->find_component("cxGrid1DBTableView1Column3"), nome);
    EXPECT_EQ(codigo->header_caption(), "Empresa");
    EXPECT_EQ(nome->header_caption(), "NOME") << "without a caption the field's name shows";
}

TEST_F(TableViewTest, FooterSummariesRowsInViewOrderAndCustomDraw) {
    EXPECT_EQ(view->footer_text(*codigo), "Total:3");
    EXPECT_EQ(view->footer_text(*peso), "20,750");
    // rows() lists record numbers in the view's order. Sorted by name, Alcatra, Maminha, Picanha
    // are records 1, 3 and 2; the query's own order is left alone.
    EXPECT_EQ(view->rows(), (std::vector<int>{1, 2, 3}));
    nome->sort_order = SortOrder::Ascending;
    EXPECT_EQ(view->rows(), (std::vector<int>{1, 3, 2}));
    // The index counts in the sorted view, so 1 is Maminha, which is record 3 of the query and not
    // record 2.
    view->set_focused_row_index(1);
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "Maminha");
    EXPECT_EQ(view->display_text(2, *nome), "Picanha");
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "Maminha");  // reading keeps the row

    std::vector<std::string> drawn_rows;
    // The handler gets the cell's text and value ready in info, so unlike the DB grid's handler it
    // needs no look at the query. It leaves the last argument alone, and the view goes on to draw
    // the cell with the changed canvas.
    view->on_custom_draw_cell = [&](TableView&, Canvas& canvas, CellViewInfo& info, bool&) {
        if (info.column == nome) drawn_rows.push_back(info.text);
        if (info.column == peso && info.value.as_float() > 5) canvas.brush_color = colors::yellow;
    };
    auto cells = view->draw();
    EXPECT_EQ(drawn_rows, (std::vector<std::string>{"Alcatra", "Maminha", "Picanha"}));
    ASSERT_EQ(cells.size(), 12u);
    // Four columns per row, so cells 3 and 7 are the weights of the first two rows in sorted
    // order.
    EXPECT_EQ(cells[3].brush_color, colors::yellow);  // Alcatra 10.5
    EXPECT_NE(cells[7].brush_color, colors::yellow);  // Maminha 3

    peso->visible = false;
    EXPECT_EQ(view->visible_columns().size(), 3u);
    view->apply_best_fit();
    EXPECT_GT(nome->width, codigo->width - 100);
}

TEST_F(TableViewTest, TheSiteTakesTheFocusAndKeysReachTheView) {
    std::vector<int> keys_seen;
    int dbl = 0;
    view->on_key_down = [&](Component&, int& k, ShiftState) { keys_seen.push_back(k); };
    view->on_dbl_click = [&](Component&) { ++dbl; };
    form->show();
    // The view isn't a control and can't be the active one. The grid's site takes the focus in its
    // place and passes keys and double clicks on to the view's handlers.
    EXPECT_EQ(form->active_control(), &grid->site());
    EXPECT_EQ(form->active_control()->class_name(), "TcxGridSite");
    drv.press(*form, keys::down);
    // The key runs the handler and still does its work: the focus goes from row 0 to row 1.
    EXPECT_EQ(view->focused_row_index(), 1);
    drv.dbl_click(grid->site());
    EXPECT_EQ(keys_seen, std::vector<int>{keys::down});
    EXPECT_EQ(dbl, 1);
}

TEST_F(TableViewTest, BandedViewHidesTheColumnsOfAHiddenBand) {
    auto* banded = make<BandedTableView>(form);
    banded->set_data_source(source.get());
    // The second band is hidden. The first column keeps the default band 0 and shows; the second
    // is put into band 1 and goes with it, though the column itself is still visible.
    banded->bands = {{"Produto", true, 0}, {"Pesos", false, 0}};
    auto& a = banded->create_column();
    a.field_name = "NOME";
    auto& b = banded->create_column();
    b.field_name = "PESO";
    b.band_index = 1;
    EXPECT_EQ(banded->visible_columns().size(), 1u);
    EXPECT_EQ(b.class_name(), "TcxGridDBBandedColumn");
    // One visible column over three rows.
    EXPECT_EQ(banded->draw().size(), 3u);
}

using DbControlsTest = DbUiTest;

TEST_F(DbControlsTest, ClearingTheActiveControlPostsTheTextBeforeTheExitHandler) {
    auto* edit = add<DBEdit>(*form, "E_Nome");
    edit->set_data_source(source.get());
    edit->set_data_field("NOME");
    auto* label = add<DBText>(*form, "L_Nome");
    label->set_data_source(source.get());
    label->set_data_field("NOME");
    EXPECT_EQ(edit->text(), "Alcatra");
    std::string seen_in_exit;
    // Reads the field, not the edit, so it can tell whether the value was written before or after
    // the handler ran.
    edit->on_exit = [&](Component&) { seen_in_exit = query->field_by_name("NOME").as_string(); };
    form->show();
    drv.focus(*edit);
    drv.type(*form, "Contra");
    EXPECT_EQ(query->state(), db::DataSetState::Edit);
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "Alcatra");  // not yet
    // Leaving writes the typed text to the field and then runs the exit handler. The label follows
    // the field and changes at the same moment, before any post.
    form->set_active_control(nullptr);
    EXPECT_EQ(seen_in_exit, "Contra");
    EXPECT_EQ(label->caption(), "Contra");
    query->post();
    query->next();
    // Moving the query reloads the edit from the new record.
    EXPECT_EQ(edit->text(), "Picanha");
    // Read-only: typing changes nothing.
    edit->set_read_only(true);
    drv.focus(*edit);
    drv.type(*form, "z");
    EXPECT_EQ(query->state(), db::DataSetState::Browse);
}

// A masked edit shows its field's value in the mask's form and writes it back as the mask
// keeps it: with or without the literals, and nothing at all when every position is blank.
TEST_F(DbControlsTest, AMaskedEditShowsAndWritesItsFieldAsTheMaskKeepsIt) {
    // The mask has three parts: the positions, then 1 to store the literals or 0 to leave them
    // out, then the sign shown for a blank. The same typing is stored as "ABCU 123456-7" or as
    // "ABCU1234567", and ">" turns letters into capitals.
    struct Caso {
        const char* mascara;
        std::string mostrado, digitado, gravado;
    } casos[] = {
        {"LLLL 000000-0;1;_", "Alca", "ABCU1234567", "ABCU 123456-7"},
        {"LLLL 000000-0;0;_", "Alca", "ABCU1234567", "ABCU1234567"},
        {">LLLL 000000-0;0;_", "ALCA", "", ""},
    };
    form->show();
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mascara);
        // The edits of earlier cases stay on the form, so each needs a name of its own.
        auto* edit = add<DBEdit>(*form, "E_Nome" + std::to_string(++n));
        edit->set_data_source(source.get());
        edit->set_data_field("NOME");
        edit->set_edit_mask(c.mascara);
        // Of "Alcatra" the four letter positions take "Alca"; the remaining letters don't fit
        // where digits belong.
        EXPECT_EQ(core::trim(edit->display_text()).substr(0, 4), c.mostrado)
            << "the value already shown is laid into the mask";
        drv.focus(*edit);
        if (c.digitado.empty())
            drv.press(*form, keys::del);  // the whole text selected on entry
        else
            drv.type(*form, c.digitado);
        form->set_active_control(nullptr);
        EXPECT_EQ(query->field_by_name("NOME").as_string(), c.gravado);
        // Brings "Alcatra" back, so each case starts from the same value, and the edit must show
        // it in the mask again.
        query->cancel();
        EXPECT_EQ(edit->text(), edit->edit_mask().fit("Alcatra")) << "reloaded in the mask";
    }
}

// A masked text half typed is no value: leaving refuses it naming the field, and keeps
// refusing while the focus stays; Esc gives back the field's value, and a blank text clears it.
TEST_F(DbControlsTest, AHalfTypedMaskedTextIsRefusedUntilCompletedUndoneOrCleared) {
    auto* edit = add<DBEdit>(*form, "E_Nome");
    edit->set_data_source(source.get());
    edit->set_data_field("NOME");
    edit->set_edit_mask(">LLLL 000;1;_");
    auto* after = add<Edit>(*form, "Depois");
    form->show();
    // Three of the four letters are typed, the mask makes them capitals, and its blanks show in
    // the message: "ABC_", the literal space, "___".
    const std::string recusa = "'ABC_ ___' não é um valor completo para o campo NOME";
    drv.focus(*edit);
    drv.type(*form, "abc");
    for (int i = 0; i < 2; ++i) {
        // The answer is set up before the key, because the dialog opens while the key is still
        // being handled. The second round types nothing new and must be refused again.
        drv.expect_dialog(ModalResult::Ok, recusa);
        drv.press(*form, keys::tab);
        EXPECT_EQ(form->active_control(), edit) << i;
        EXPECT_EQ(query->field_by_name("NOME").as_string(), "Alcatra") << i;
    }
    // Esc puts the field's value back, and Tab can then leave although "Alcatra" doesn't fill the
    // mask: an untouched value isn't refused.
    drv.press(*form, keys::escape);
    EXPECT_EQ(edit->text(), edit->edit_mask().fit("Alcatra"));
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), after);

    drv.focus(*edit);
    drv.type(*form, "abcd12");
    // Just the start of the message is given here, with the single missing digit shown as a blank.
    drv.expect_dialog(ModalResult::Ok, "'ABCD 12_'");
    drv.press(*form, keys::tab);
    drv.type(*form, "abcd123");  // the text selected again by the refusal
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), after);
    // This mask stores its literals, so the space between letters and digits is part of the value.
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "ABCD 123");

    drv.focus(*edit);
    drv.press(*form, keys::del);  // the whole text selected on entry
    drv.press(*form, keys::tab);
    EXPECT_EQ(form->active_control(), after) << "a blank text goes";
    EXPECT_EQ(query->field_by_name("NOME").as_string(), "");
    query->cancel();
}

TEST_F(DbControlsTest, CheckBoxAndLookupComboWriteTheirFields) {
    auto* box = add<DBCheckBox>(*form, "CK_Sel");
    // The field is compared with these two texts: "0" in Alcatra's row shows unchecked, "1" in
    // Picanha's shows checked.
    box->value_checked = "1";
    box->value_unchecked = "0";
    box->set_data_source(source.get());
    box->set_data_field("SEL");
    EXPECT_FALSE(box->checked());
    query->next();
    EXPECT_TRUE(box->checked());
    form->show();
    // The click writes "0" to the field at once, without waiting for the focus to leave;
    // cancelling the edit checks the box again.
    drv.click(*box);
    EXPECT_EQ(query->field_by_name("SEL").as_string(), "0");
    query->cancel();
    EXPECT_TRUE(box->checked());

    // A lookup over the items: the key goes into an in-memory row.
    db::Query chosen;
    // This query has no database. Its field must be defined before the dataset is created, and the
    // row added before the key can be set.
    chosen.add_field_def("CODIGO_ITEM", db::DataType::Integer);
    chosen.create_dataset();
    chosen.append();
    chosen.field_by_name("CODIGO_ITEM").set_as_integer(3);
    chosen.post();
    db::DataSource chosen_source(&chosen);
    auto* lookup = add<DBLookupComboBox>(*form, "cmbItem");
    // Two datasets take part: key_field and list_field belong to the items that are offered, the
    // data field to the row that stores the choice. Key 3 is looked up in CODIGO and shown as
    // "Maminha".
    lookup->key_field = "CODIGO";
    lookup->list_field = "NOME";
    lookup->set_list_source(source.get());
    lookup->set_data_source(&chosen_source);
    lookup->set_data_field("CODIGO_ITEM");
    EXPECT_EQ(lookup->text(), "Maminha");
    ASSERT_EQ(lookup->items().size(), 3u);
    drv.focus(*lookup);
    // Up goes from the third item to the second, writes its key, 2, to the in-memory row and shows
    // its name.
    drv.press(*form, keys::up);
    EXPECT_EQ(chosen.field_by_name("CODIGO_ITEM").as_integer(), 2);
    EXPECT_EQ(lookup->text(), "Picanha");
    // chosen and its source are locals and die at the end of the test, before the fixture's
    // destructor runs. The combo is detached and destroyed here so that it never points to them
    // afterwards.
    lookup->set_data_source(nullptr);
    app.destroy_components();  // the controls go before the in-memory source
}

}  // namespace
}  // namespace korva::ui::testing
