// The search dialogs on a real query, driven as the operator drives them.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/search/pesquisa_global.h"
#include "frame/search/pesquisa_global2.h"
#include "frame/search/pesquisa_global5.h"
#include "frame/search/pesquisa_global5_report.h"
#include "frame/search/pesquisa_multipla_selecao.h"
#include "platform/ui/builder.h"
#include "tests/support/screen_test.h"

namespace korva::frame {
namespace {

using Lista = std::vector<std::string>;

// Drives the search dialogs against a small table and checks both the SQL they build and the value
// they hand back. A test first registers a script with drv.expect_modal and then calls Open; the
// script plays the operator inside that call and has to close the dialog before Open can return.
// Several dialogs are reached through global pointers, so typed text, search mode or the last
// accepted row can pass from one Open to the next, and some tests rely on it. The
// multiple-selection test builds a new dialog for each call instead.
class PesquisaTest : public test::ScreenTest {
protected:
    // The rows are chosen to separate the search modes. RECIFE and Recife differ in case only, so
    // an exact search finds one and an upper-cased search finds both. Daniel is the one name in
    // mixed case, and his NULL city drops him from a LIKE on CIDADE even when the text is empty.
    // Codes 3 and 4 are the inactive ones. Changing a row changes the expected codes in several
    // tests.
    PesquisaTest() : ScreenTest("korva_tpl") {
        db.exec(
            "CREATE TABLE korva.pesquisa_teste (codigo numeric(6) PRIMARY KEY, nome varchar(40), "
            "cidade varchar(40), ativo numeric(1));"
            "INSERT INTO korva.pesquisa_teste VALUES (1, 'ANA SILVA', 'RECIFE', 1), "
            "(2, 'BRUNO COSTA', 'NATAL', 1), (3, 'CARLA SILVA', 'Recife', 0), "
            "(4, 'Daniel', NULL, 0), (5, 'EDUARDO SOUZA', 'SALVADOR', 1);"
            "GRANT SELECT ON korva.pesquisa_teste TO PUBLIC");
    }
    // One message of the user's, as the backend delivers it.
    void act(const std::function<void()>& fn) { app.dispatch(fn); }
    // Codes of the query's rows, sorted.
    static Lista codigos(db::Query& q) {
        // Walks the live query, so the cursor ends past the last row; a caller that needs a
        // current row afterwards must move it again. Sorting keeps the comparison independent of
        // the ORDER BY in force. The sort is by text, which agrees with numeric order here because
        // the codes have a single digit.
        Lista out;
        for (q.first(); !q.eof(); q.next())
            out.push_back(q.field_by_name("CODIGO").as_string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Picks an entry by its text, so tests don't depend on positions in the list. When the text is
    // missing, ASSERT_GE records the failure and returns from this helper alone: the calling
    // script goes on with the previous choice.
    static void escolhe(ui::ComboBox& combo, const std::string& texto) {
        int i = combo.items.index_of(texto);
        ASSERT_GE(i, 0) << texto;
        combo.set_item_index(i);
    }
    // Open takes field positions counted from 1 in this list: CODIGO is 1, NOME 2, CIDADE 3. There
    // is no WHERE here because the dialog adds its own clause lines.
    static constexpr const char* kSql = "SELECT CODIGO, NOME, CIDADE FROM KORVA.PESQUISA_TESTE";
};

TEST_F(PesquisaTest, PesquisaGlobal2RebuildsTheWhereLinePerOperatorAndReturnsTheChosenRow) {
    // One search and what it must produce. The mode is a pointer to member, so the table can be
    // written before there is a dialog to take a button from. "  bru " with Iniciado has to find
    // BRUNO COSTA, which works only if the outer spaces go and the text is upper-cased to match
    // Upper("NOME"). The empty text with Contendo matches any city that is not NULL, hence codes
    // 1, 2, 3 and 5 without 4.
    struct Case {
        const char* campo;
        const char* operador;
        ui::RadioButton* TF_PesquisaGlobal2::*modo;
        const char* texto;
        const char* linha;
        Lista codigos;
    } cases[] = {
        {"NOME",
         "Contendo",
         &TF_PesquisaGlobal2::RadioMaiuscula,
         "silva",
         "WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA",
         {"1", "3"}},
        {"NOME",
         "Iniciado",
         &TF_PesquisaGlobal2::RadioMaiuscula,
         "  bru ",
         "WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA",
         {"2"}},
        {"NOME",
         "Finalizado",
         &TF_PesquisaGlobal2::RadioMaiuscula,
         "souza",
         "WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA",
         {"5"}},
        {"NOME",
         "Contendo",
         &TF_PesquisaGlobal2::RadioMinuscula,
         "DANIEL",
         "WHERE Lower(\"NOME\") LIKE :VALOR_PESQUISA",
         {"4"}},
        {"CIDADE",
         "=",
         &TF_PesquisaGlobal2::RadioIdentico,
         "Recife",
         "WHERE \"CIDADE\" = :VALOR_PESQUISA",
         {"3"}},
        {"CIDADE",
         "=",
         &TF_PesquisaGlobal2::RadioMaiuscula,
         "recife",
         "WHERE Upper(\"CIDADE\") = :VALOR_PESQUISA",
         {"1", "3"}},
        {"CIDADE",
         "Contendo",
         &TF_PesquisaGlobal2::RadioMaiuscula,
         "",
         "WHERE Upper(\"CIDADE\") LIKE :VALOR_PESQUISA",
         {"1", "2", "3", "5"}},
        {"CODIGO",
         "<",
         &TF_PesquisaGlobal2::RadioIdentico,
         "3",
         "WHERE \"CODIGO\" < :VALOR_PESQUISA",
         {"1", "2"}},
        {"CODIGO",
         "<=",
         &TF_PesquisaGlobal2::RadioIdentico,
         "3",
         "WHERE \"CODIGO\" <= :VALOR_PESQUISA",
         {"1", "2", "3"}},
        {"CODIGO",
         ">",
         &TF_PesquisaGlobal2::RadioIdentico,
         "3",
         "WHERE \"CODIGO\" > :VALOR_PESQUISA",
         {"4", "5"}},
        {"CODIGO",
         ">=",
         &TF_PesquisaGlobal2::RadioIdentico,
         "3",
         "WHERE \"CODIGO\" >= :VALOR_PESQUISA",
         {"3", "4", "5"}},
        {"CODIGO",
         "<>",
         &TF_PesquisaGlobal2::RadioIdentico,
         "3",
         "WHERE \"CODIGO\" <> :VALOR_PESQUISA",
         {"1", "2", "4", "5"}},
        // Numbers searched as text, as the database converts them.
        {"CODIGO",
         "=",
         &TF_PesquisaGlobal2::RadioMaiuscula,
         "5",
         "WHERE Upper(\"CODIGO\") = :VALOR_PESQUISA",
         {"5"}},
        {"CODIGO",
         "Contendo",
         &TF_PesquisaGlobal2::RadioIdentico,
         "4",
         "WHERE \"CODIGO\" LIKE :VALOR_PESQUISA",
         {"4"}},
        // A typed value reaches the database only as the bound value.
        {"NOME",
         "=",
         &TF_PesquisaGlobal2::RadioIdentico,
         "x' OR '1'='1",
         "WHERE \"NOME\" = :VALOR_PESQUISA",
         {}},
    };
    // The starting choices come from the arguments of the Open call below: search field 2 gives
    // NOME and operator 1 gives Contendo.
    drv.expect_modal("TF_PesquisaGlobal2", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        EXPECT_EQ(p.ComboBox1->text(), "NOME");
        EXPECT_EQ(p.ComboBox2->text(), "Contendo");
        EXPECT_TRUE(p.Word_Search->focused());
        for (const auto& c : cases) {
            escolhe(*p.ComboBox1, c.campo);
            escolhe(*p.ComboBox2, c.operador);
            // c.modo selects a button pointer inside this dialog and the outer star dereferences
            // it.
            drv.click(*(p.*c.modo));
            p.Word_Search->set_text(c.texto);
            drv.click(*p.B_Pesquisa);
            const auto& lines = p.Query.sql().lines();
            ASSERT_EQ(lines.size(), 6u) << c.texto;
            EXPECT_EQ(lines[3], "/* Clausula WHERE */");
            EXPECT_EQ(lines[4], c.linha);
            EXPECT_EQ(lines[5], "/* Clausula ORDER BY */");
            EXPECT_EQ(codigos(p.Query), c.codigos)
                << c.campo << " " << c.operador << " '" << c.texto << "'";
        }
        // A title orders ascending and keeps the search; OK takes the current row.
        escolhe(*p.ComboBox1, "NOME");
        escolhe(*p.ComboBox2, "Contendo");
        drv.click(*p.RadioMaiuscula);
        p.Word_Search->set_text("silva");
        drv.click(*p.B_Pesquisa);
        // Grid columns count from 0, unlike the positions given to Open, so title 1 is NOME.
        act([&] { p.DBGrid1->click_title(1); });
        EXPECT_EQ(p.Query.sql().lines().back(), "ORDER BY \"NOME\"");
        EXPECT_EQ(p.Query.record_count(), 2);
        drv.focus(*p.DBGrid1);
        // In ascending order the two matches are ANA SILVA and CARLA SILVA. Moving to the last one
        // makes the result prove that the current row is returned and not simply the first.
        p.Query.last();
        drv.press(p, ui::keys::enter);
    });
    core::Value v = F_PesquisaGlobal2->Open(kSql, 2, 2, 1, pgWordSearch);
    EXPECT_EQ(v, core::Value("CARLA SILVA"));
    // The query is already closed when Open returns, so the result cannot depend on an open
    // cursor.
    EXPECT_FALSE(F_PesquisaGlobal2->Query.active());
}

// Three scripts are queued here and used in order by the three Open calls at the end. The same
// dialog object serves them, so "bruno" survives from the first call to the second, while field
// and operator are set afresh from the arguments: (1, 1, 4) gives CODIGO and "=".
TEST_F(PesquisaTest, PesquisaGlobal2NextCallKeepsTheTextButListsEverything) {
    drv.expect_modal("TF_PesquisaGlobal2", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        // A value the database cannot compare reaches the error form; the list stays empty
        // until the next search.
        escolhe(*p.ComboBox1, "CODIGO");
        escolhe(*p.ComboBox2, "<");
        drv.click(*p.RadioIdentico);
        p.Word_Search->set_text("abc");
        // The error dialog comes up inside the click, so its answer has to be registered
        // beforehand.
        drv.expect_dialog(ui::ModalResult::Ok, "ORA-");
        drv.click(*p.B_Pesquisa);
        EXPECT_FALSE(p.Query.active());
        escolhe(*p.ComboBox1, "NOME");
        escolhe(*p.ComboBox2, "Contendo");
        drv.click(*p.RadioMaiuscula);
        p.Word_Search->set_text("bruno");
        drv.click(*p.B_Pesquisa);
        EXPECT_EQ(p.Query.record_count(), 1);
        // The failed search left no extra line behind: the statement still has six after the next
        // one.
        EXPECT_EQ(p.Query.sql().count(), 6u);
        drv.press(p, ui::keys::escape);
    });
    drv.expect_modal("TF_PesquisaGlobal2", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        EXPECT_EQ(p.Word_Search->text(), "bruno");
        // The box still says "bruno", yet five rows are listed: kept text is not applied until the
        // operator searches. OK therefore takes the first row, and Open returns "1".
        EXPECT_EQ(p.Query.record_count(), 5);
        EXPECT_EQ(p.ComboBox1->text(), "CODIGO");
        EXPECT_EQ(p.ComboBox2->text(), "=");
        drv.click(*p.B_OK);
    });
    drv.expect_modal("TF_PesquisaGlobal2", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(f);
        // pgSingle shows the list without a search: the panel is hidden and the menu entry is off.
        // Closing the form gives a null value, as Escape does.
        EXPECT_FALSE(p.Panel1->visible());
        EXPECT_FALSE(p.Pesquisar1->enabled());
        drv.close(p);
    });
    EXPECT_TRUE(F_PesquisaGlobal2->Open(kSql, 1, 2, 1, pgWordSearch).is_null());
    EXPECT_EQ(F_PesquisaGlobal2->Open(kSql, 1, 1, 4, pgWordSearch).as_text(), "1");
    EXPECT_TRUE(F_PesquisaGlobal2->Open(kSql, 1, 1, 1, pgSingle).is_null());
}

// ROWID takes position 1 in this statement, so field 2 is CODIGO and field 3 is NOME. The field
// list leaves ROWID out, which means that an index in the combo is not a position in the SELECT.
TEST_F(PesquisaTest, PesquisaGlobal5AcceptsASingleMatchAtOnceAndHidesRowid) {
    const std::string sql = "SELECT ROWID, CODIGO, NOME FROM KORVA.PESQUISA_TESTE";
    drv.expect_modal("TF_PesquisaGlobal5", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(f);
        EXPECT_EQ(p.ComboBox1->items.strings(), (Lista{"CODIGO", "NOME"}));
        EXPECT_EQ(p.ComboBox1->text(), "NOME");
        EXPECT_EQ(p.ComboBox2->text(), "Iniciado");
        EXPECT_FALSE(p.B_Localiza->enabled());
        // A column must be hidden exactly when its field is ROWID.
        for (int i = 0; i < p.DBGrid1->column_count(); ++i)
            EXPECT_EQ(p.DBGrid1->column(i).visible, p.DBGrid1->column(i).field_name != "ROWID");
        // The search button is off while the text is empty, and typing turns it on. With Iniciado,
        // "car" fits CARLA SILVA alone, and field 2 of that row gives "3".
        drv.type(p, "car");
        EXPECT_TRUE(p.B_Localiza->enabled());
        drv.press(p, ui::keys::enter);  // one match: the dialog closes with it
    });
    EXPECT_EQ(F_PesquisaGlobal5->Open(sql, 2, 3, 1, pgWordSearch, "").as_text(), "3");

    drv.expect_modal("TF_PesquisaGlobal5", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(f);
        EXPECT_EQ(p.Word_Search->sel_text(), "car") << "the kept text is selected";
        // Typing replaces the selected "car"; without the selection the text would become a mix of
        // both words and match nothing.
        drv.type(p, "silva");
        escolhe(*p.ComboBox2, "Contendo");
        // Two rows match this time, so the dialog stays open for a choice instead of closing by
        // itself.
        drv.click(*p.B_Localiza);
        EXPECT_EQ(p.Query.record_count(), 2);
        EXPECT_EQ(p.Query.rec_no(), 1);
        EXPECT_TRUE(drv.dialogs().empty());
        drv.focus(*p.DBGrid1);
        p.Query.last();
        drv.press(p, ui::keys::f3);  // searches again: back on the first row
        EXPECT_EQ(p.Query.rec_no(), 1);
        drv.dbl_click(*p.DBGrid1);
    });
    // Result field 3 returns the name. The order by CODIGO puts code 1 first, so the double click
    // on the first row yields ANA SILVA.
    EXPECT_EQ(F_PesquisaGlobal5->Open(sql, 3, 3, 1, pgWordSearch, "CODIGO"),
              core::Value("ANA SILVA"));

    drv.expect_modal("TF_PesquisaGlobal5", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(f);
        // No name contains this text, so OK is pressed on an empty list: the dialog still closes
        // and Open gives null.
        p.Word_Search->set_text("ninguém");
        drv.click(*p.B_Localiza);
        EXPECT_TRUE(p.Query.is_empty());
        drv.click(*p.B_OK);
    });
    EXPECT_TRUE(F_PesquisaGlobal5->Open(sql, 2, 3, 3, pgWordSearch, "").is_null());

    drv.expect_modal("TF_PesquisaGlobal5", [&](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal5&>(f);
        EXPECT_EQ(p.tag(), 0);
        EXPECT_FALSE(p.Panel1->visible());
        EXPECT_TRUE(p.DBGrid1->focused());
        // The order field is passed as " NOME " with spaces around it and has to arrive trimmed
        // and quoted. Left untrimmed inside the quotes, it would name a column that doesn't exist.
        EXPECT_EQ(p.Query.sql().lines().back(), "ORDER BY \"NOME\"");
        EXPECT_EQ(p.Query.field_by_name("NOME").as_string(), "ANA SILVA");
        drv.press(p, ui::keys::enter);
    });
    EXPECT_EQ(F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgSingle, " NOME ").as_text(), "1");
}

TEST_F(PesquisaTest, PesquisaGlobalFillsWordSearchAndAlternatesTheTitleOrder) {
    // This dialog gets no arguments: the caller writes the statement into Query, with a
    // :wordsearch parameter, and sets ResultField and WordSearch before Open. The form shown is
    // this same object, so the scripts use p and ignore their parameter.
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.sql().clear();
    p.Query.sql().add("SELECT t.codigo, t.nome FROM korva.pesquisa_teste t");
    p.Query.sql().add("WHERE upper(t.nome) like :wordsearch");
    p.ResultField = 2;
    p.WordSearch = true;
    drv.expect_modal("TF_PesquisaGlobal", [&](ui::Form&) {
        EXPECT_EQ(p.Word_Search->text(), "");
        // An empty text becomes "%%", which matches any name that is not NULL, hence five rows.
        // The parameter is found in either letter case.
        EXPECT_EQ(p.Query.param_by_name("WORDSEARCH").as_string(), "%%");
        EXPECT_EQ(p.Query.record_count(), 5);
        // The search trims and upper-cases the text, so " silva " is bound as "%SILVA%".
        p.Word_Search->set_text(" silva ");
        drv.press(p, ui::keys::enter);  // searches, then the grid has the focus
        EXPECT_TRUE(p.DBGrid1->focused());
        EXPECT_EQ(codigos(p.Query), (Lista{"1", "3"}));
        // Successive clicks on one title go ascending, descending, ascending, so the first of the
        // two matches alternates. Text and row count are checked after each click because
        // reordering must not lose the filter.
        const char* primeiros[] = {"ANA SILVA", "CARLA SILVA", "ANA SILVA"};
        for (const char* primeiro : primeiros) {
            act([&] { p.DBGrid1->click_title(1); });
            EXPECT_EQ(p.Query.param_by_name("wordsearch").as_string(), "%SILVA%");
            EXPECT_EQ(p.Query.record_count(), 2);
            p.Query.first();
            EXPECT_EQ(p.Query.field_by_name("NOME").as_string(), primeiro);
        }
        // After the third click the order is ascending again. The order clause has to follow the
        // condition directly, so the clauses of the earlier clicks are gone; the condition itself
        // now starts with a lower-case "where".
        EXPECT_NE(p.Query.sql().text().find("where upper(t.nome) like :wordsearch order by "
                                            "\"NOME\" ASC /* ORDER ASC */"),
                  std::string::npos)
            << p.Query.sql().text();
        drv.click(*p.RadioButton2);
        p.Word_Search->set_text("car");
        drv.focus(*p.DBGrid1);
        // F3 searches from the grid too, and "car" leaves just CARLA SILVA as the row that Enter
        // accepts.
        drv.press(p, ui::keys::f3);
        EXPECT_EQ(codigos(p.Query), (Lista{"3"}));
        drv.press(p, ui::keys::enter);
    });
    EXPECT_EQ(p.Open(), core::Value("CARLA SILVA"));
    // Other fields of the accepted row can be read by position after the query has closed: field 1
    // is the code.
    EXPECT_EQ(p.GetResults(1).as_text(), "3");
    EXPECT_FALSE(p.Query.active());

    drv.expect_modal("TF_PesquisaGlobal", [&](ui::Form&) {
        EXPECT_TRUE(p.RadioButton2->checked()) << "the mode is kept";
        drv.focus(*p.DBGrid1);
        drv.press(p, ui::keys::escape);
    });
    // Cancelling returns null but does not touch the stored row, so a caller must test Open's
    // value before trusting GetResults.
    EXPECT_TRUE(p.Open().is_null());
    EXPECT_EQ(p.GetResults(2), core::Value("CARLA SILVA")) << "the last accepted row stays";
}

TEST_F(PesquisaTest, MultiplaSelecaoReturnsTheTickedRows) {
    // Clicking the first column flips the tick of a row. Rows count from 0, so row 3 holds code 4.
    auto view_click = [&](TF_PesquisaMultiplaSelecao& p, int row) {
        act([&] { p.cxGrid1DBTableView1->click_cell(row, *p.Colunas[0]); });
    };
    // Builds a new dialog for each call, so no tick or text carries over. The script is captured
    // by reference, which is fine because Open runs it before this helper returns. The result is
    // tested before use: false means cancelled, while an accepted dialog gives a list that may be
    // empty.
    auto abre = [&](const std::string& sql, std::function<void(TF_PesquisaMultiplaSelecao&)> s) {
        auto dialog = ui::make_owned<TF_PesquisaMultiplaSelecao>(nullptr);
        drv.expect_modal("TF_PesquisaMultiplaSelecao",
                         [&](ui::Form& f) { s(static_cast<TF_PesquisaMultiplaSelecao&>(f)); });
        return dialog->Open(sql, 1, 2, 3, "CODIGO");
    };
    const std::string sql = "SELECT CODIGO, NOME FROM KORVA.PESQUISA_TESTE";
    // Rows 3 and 1 are ticked in that order, but the codes come back as "2", "4": the result
    // follows the rows, not the clicks. Row 4 is clicked twice and so drops out. The statement has
    // two fields, which leaves Colunas[3] without one and hidden.
    auto ticked = abre(sql, [&](TF_PesquisaMultiplaSelecao& p) {
        EXPECT_EQ(p.ComboBox1->items.strings(), (Lista{"CODIGO", "NOME"}));
        EXPECT_EQ(p.ComboBox1->text(), "NOME");
        EXPECT_EQ(p.ComboBox2->text(), "Contendo");
        EXPECT_EQ(p.Colunas[0]->caption, "");
        EXPECT_EQ(p.Colunas[1]->field_name, "CODIGO");
        EXPECT_TRUE(p.Colunas[2]->visible);
        EXPECT_FALSE(p.Colunas[3]->visible);
        view_click(p, 3);
        view_click(p, 1);
        view_click(p, 4);
        view_click(p, 4);  // unticked again
        drv.click(*p.B_OK);
    });
    ASSERT_TRUE(ticked);
    EXPECT_EQ(*ticked, (Lista{"2", "4"}));

    // Ticking everything and then inverting leaves nothing ticked. OK still returns a list, an
    // empty one, which a caller can tell from a cancelled dialog.
    auto none = abre(sql, [&](TF_PesquisaMultiplaSelecao& p) {
        drv.click(*p.b_SelecionarTodos);
        drv.click(*p.b_InverterSelecao);
        drv.click(*p.B_OK);
    });
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    // One tick on row 0, inverted, selects the other four. Inverting must also put the focus back
    // on the row where it was.
    auto swapped = abre(sql, [&](TF_PesquisaMultiplaSelecao& p) {
        view_click(p, 0);
        drv.click(*p.b_InverterSelecao);
        EXPECT_EQ(p.cxGrid1DBTableView1->focused_row_index(), 0) << "back on the row it was";
        drv.focus(p.cxGrid1->site());
        drv.press(p, ui::keys::enter);
    });
    ASSERT_TRUE(swapped);
    EXPECT_EQ(*swapped, (Lista{"2", "3", "4", "5"}));

    auto one_row =
        abre(sql + " WHERE CODIGO = 5", [&](TF_PesquisaMultiplaSelecao& p) { drv.click(*p.B_OK); });
    ASSERT_TRUE(one_row);
    EXPECT_EQ(*one_row, (Lista{"5"})) << "the only row, ticked or not";

    // The text matches one row, and Enter returns its code without a tick having been set.
    auto found = abre(sql, [&](TF_PesquisaMultiplaSelecao& p) {
        drv.type(p, "eduardo");
        drv.press(p, ui::keys::enter);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (Lista{"5"}));

    // Escape discards the tick on row 0 and gives no list at all.
    EXPECT_FALSE(abre(sql, [&](TF_PesquisaMultiplaSelecao& p) {
        view_click(p, 0);
        drv.press(p, ui::keys::escape);
    }));
}

TEST_F(PesquisaTest, PesquisaGlobal5ReportFiltersOnTheActiveFlag) {
    // The arguments travel in parametrosPesquisa, which is filled before each Open.
    TF_PesquisaGlobal5Report& p = *F_PesquisaGlobal5Report;
    p.parametrosPesquisa.Sql = "SELECT CODIGO, NOME, ATIVO FROM KORVA.PESQUISA_TESTE";
    drv.expect_modal("TF_PesquisaGlobal5Report", [&](ui::Form&) {
        // Having ATIVO in the statement brings up the panel with the two situation boxes. The
        // active box starts ticked, which adds the condition and leaves codes 1, 2 and 5; the
        // second statement below has no ATIVO and no panel.
        EXPECT_TRUE(p.pnlAtivo->visible());
        EXPECT_TRUE(p.chkAtivos->checked());
        EXPECT_FALSE(p.chkInativos->checked());
        EXPECT_EQ(p.Query.sql().lines().back(), " AND ATIVO = 1 ");
        EXPECT_EQ(codigos(p.Query), (Lista{"1", "2", "5"}));
        EXPECT_EQ(p.ComboBox1->items.strings(), (Lista{"CODIGO", "NOME"}));
        EXPECT_EQ(p.ComboBox1->text(), "NOME");
        EXPECT_EQ(p.ComboBox2->text(), "Contendo");
        EXPECT_FALSE(p.grdColunSelecionado->visible);
        EXPECT_EQ(p.Colunas[1]->field_name, "CODIGO");
        EXPECT_FALSE(p.Colunas[3]->visible) << "the active flag is not shown";
        // With both boxes ticked the rows of both situations are listed.
        drv.click(*p.chkInativos);
        EXPECT_EQ(codigos(p.Query), (Lista{"1", "2", "3", "4", "5"}));
        // codigos left the cursor past the end; going back to the first row gives the drawing a
        // selected row. That row is recognised by its fill, the others by their font colour.
        p.Query.first();
        for (const ui::DrawnCell& cell : p.cxGrid1DBTableView1->draw()) {
            if (cell.selected)
                EXPECT_EQ(cell.brush_color, 0x006A240Au);
            else
                EXPECT_EQ(cell.font_color,
                          cell.row == 3 || cell.row == 4 ? ui::colors::red : ui::colors::black)
                    << cell.row;
        }
        drv.click(*p.chkAtivos);
        EXPECT_EQ(codigos(p.Query), (Lista{"3", "4"}));
        // At this point only the inactive box is ticked. Unticking it would leave no situation to
        // list, so the dialog answers with this message, registered before the click that raises
        // it. Code 4 is still among the rows afterwards, and the loop below moves to it.
        drv.expect_dialog(ui::ModalResult::Ok,
                          "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        drv.click(*p.chkInativos);
        for (p.Query.first(); p.Query.field_by_name("CODIGO").as_string() != "4";)
            p.Query.next();
        drv.click(*p.B_OK);
    });
    auto row = p.Open();
    ASSERT_TRUE(row);
    // Without multiple selection the list holds the fields of the chosen row in SELECT order,
    // including ATIVO, whose column was hidden.
    EXPECT_EQ(*row, (Lista{"4", "Daniel", "0"}));
    EXPECT_TRUE(p.parametrosPesquisa.Sql.empty()) << "the parameters are back to their defaults";
    EXPECT_EQ(p.parametrosPesquisa.DefaultOperator, 3);

    p.parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME FROM KORVA.PESQUISA_TESTE";
    // The reset after the previous Open also covers the options, so multiple selection is set
    // together with the new statement.
    p.parametrosPesquisa.utilizaMultiplasSelecao = true;
    drv.expect_modal("TF_PesquisaGlobal5Report", [&](ui::Form&) {
        EXPECT_FALSE(p.pnlAtivo->visible());
        EXPECT_TRUE(p.pnlMultiplasSelecao->visible());
        EXPECT_EQ(p.Colunas[0]->field_name, "SEL");
        act([&] { p.cxGrid1DBTableView1->click_cell(4, *p.Colunas[0]); });
        p.Query.first();
        // The double click accepts the dialog, and the first row joins the one already ticked: "5"
        // from row 4 and "1" from the current row.
        act([&] { p.cxGrid1DBTableView1->dbl_click(); });
    });
    auto ticked = p.Open();
    ASSERT_TRUE(ticked);
    EXPECT_EQ(*ticked, (Lista{"1", "5"}));

    // No script is registered because no dialog should appear; the failure comes back as a missing
    // list, not as an exception.
    p.parametrosPesquisa.Sql = "SELECT CODIGO FROM KORVA.TABELA_QUE_NAO_EXISTE";
    EXPECT_FALSE(p.Open()) << "an error inside gives no list";
}

}  // namespace
}  // namespace korva::frame
