// The filter builder on a browse query: the pieces its buttons write, the statement it gives
// back and the check the database makes of it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/data_base.h"
#include "frame/search/filtro_global.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/builder.h"
#include "tests/support/screen_test.h"

namespace korva::frame {
namespace {

// Works the filter dialog over a four-row table and checks the condition its buttons write, the
// statement Filtro() wraps round the base query and the rows that statement returns. dialogo()
// gives a new dialog whose base is kBase, and browse is the open query handed to Filtro(). Called
// with false, Filtro() shows the dialog, so the script must be queued first; called with true, it
// checks and returns the statement without showing it. codigos() runs a finished statement and
// reduces it to its codes.
class FiltroTest : public test::ScreenTest {
protected:
    FiltroTest() : ScreenTest("korva_tpl"), browse(session, kDataBase) {
        // The rows are chosen for the edge cases: a name with an apostrophe, three names ending in
        // ANA, and a row whose date and value are NULL. SELECT is granted to PUBLIC because db
        // creates the table and session reads it.
        db.exec(
            "CREATE TABLE korva.filtro_teste (codigo numeric(6) PRIMARY KEY, nome varchar(40), "
            "nascimento timestamp(0), valor numeric(8,2));"
            "INSERT INTO korva.filtro_teste VALUES (1, 'O''Brien', '2024-12-31', 1.5), "
            "(2, 'ANA', '2025-01-01', 10), (3, 'MARIANA', '2020-06-15', 2.25), "
            "(4, 'JOANA', NULL, NULL);"
            "GRANT SELECT ON korva.filtro_teste TO PUBLIC");
        browse.sql().add(kBase);
        browse.open();
    }
    // Codes of the rows a statement gives.
    std::vector<std::string> codigos(const std::string& sql) {
        db::Query q(session, kDataBase);
        q.sql().add(sql);
        q.open();
        std::vector<std::string> out;
        for (; !q.eof(); q.next())
            out.push_back(q.field_by_name("CODIGO").as_string());
        return out;
    }
    ui::Owned<TF_FiltroGlobal> dialogo() {
        auto f = ui::make_owned<TF_FiltroGlobal>(&app);
        f->SQL_MAINTABLE = kBase;
        return f;
    }
    static constexpr const char* kBase =
        "SELECT CODIGO, NOME, NASCIMENTO, VALOR FROM KORVA.FILTRO_TESTE";
    db::Query browse;
};

TEST_F(FiltroTest, EachValueKindBecomesItsLiteralAndTheStatementRuns) {
    // botao is an index into SpeedButtons, valores are the answers typed in turn, peca is the text
    // expected in the memo and codigos the rows it must select.
    struct Case {
        const char* campo;
        int botao;
        std::vector<std::string> valores;
        const char* peca;
        std::vector<std::string> codigos;
    } cases[] = {
        {"NOME", 3, {"O'Brien"}, " \"NOME\" = 'O''Brien'", {"1"}},
        {"NOME", 6, {"ANA"}, " \"NOME\" <> 'ANA'", {"1", "3", "4"}},
        {"CODIGO", 14, {"3"}, " \"CODIGO\" < 3", {"1", "2"}},
        {"CODIGO", 16, {"3"}, " \"CODIGO\" > 3", {"4"}},
        {"VALOR", 13, {"2,25"}, " \"VALOR\" <= 2.25", {"1", "3"}},
        {"VALOR", 15, {"2.25"}, " \"VALOR\" >= 2.25", {"2", "3"}},
        {"NASCIMENTO",
         3,
         {"31/12/2024"},
         " \"NASCIMENTO\" = TO_DATE('31/12/2024', 'DD-MM-YYYY')",
         {"1"}},
        {"NOME", 7, {"MAR"}, " \"NOME\" like 'MAR%'", {"3"}},
        {"NOME", 11, {"ANA"}, " \"NOME\" like '%ANA%'", {"2", "3", "4"}},
        {"NOME", 10, {" ANA "}, " \"NOME\" like '%ANA'", {"2", "3", "4"}},
        {"NOME", 11, {"O'B"}, " \"NOME\" like '%O''B%'", {"1"}},
        {"CODIGO", 12, {"2", "3"}, " \"CODIGO\" BETWEEN 2 AND 3", {"2", "3"}},
        {"NASCIMENTO",
         12,
         {"01/01/2020", "31/12/2024"},
         " \"NASCIMENTO\" BETWEEN TO_DATE('01/01/2020', 'DD-MM-YYYY') AND "
         "TO_DATE('31/12/2024', 'DD-MM-YYYY')",
         {"1", "3"}},
    };
    // The row with NULLs never meets a comparison on VALOR or NASCIMENTO: VALOR <= 2.25 gives 1
    // (1.5) and 3 (2.25) but not 4. That same case types "2,25", which must turn into the literal
    // 2.25.
    for (const auto& c : cases) {
        auto f = dialogo();
        std::string peca;
        drv.expect_modal("TF_FiltroGlobal", [&](ui::Form&) {
            f->ListFieldWhere->select(f->ListFieldWhere->items.index_of(c.campo));
            // The answers are queued before the click because the button asks for them at once;
            // BETWEEN takes two, and both ends are included.
            for (const auto& v : c.valores)
                drv.expect_input(v);
            drv.click(*f->SpeedButtons[static_cast<size_t>(c.botao)]);
            peca = f->MemoWhere->text();
            drv.click(*f->B_OK);
        });
        const std::string comando = f->Filtro(browse, false);
        EXPECT_EQ(peca, c.peca);
        // The piece's leading blank is kept, so the statement reads "where ( "CODIGO" < 3)" with a
        // space after the parenthesis.
        EXPECT_EQ(comando, std::string("SELECT * FROM ( ") + kBase + ") X where (" + c.peca + ")");
        // Running the statement proves that the quoting is valid SQL for the database and not just
        // the expected text.
        EXPECT_EQ(codigos(comando), c.codigos) << c.peca;
    }
}

TEST_F(FiltroTest, AValueThatIsNoDateOrNumberAppendsNothing) {
    struct Case {
        const char* campo;
        const char* valor;
        const char* caixa;
    } cases[] = {
        {"NASCIMENTO", "31/13/2024", "Data Inválida!\n\rEstilo válido : DD/MM/AAAA"},
        {"CODIGO", "1 or 1=1", "Número Inválido!"},
    };
    for (const auto& c : cases) {
        auto f = dialogo();
        drv.expect_modal("TF_FiltroGlobal", [&](ui::Form&) {
            // Starting from a known text shows that a refused value neither adds to the memo nor
            // empties it.
            f->MemoWhere->set_text("X");
            f->ListFieldWhere->select(f->ListFieldWhere->items.index_of(c.campo));
            drv.expect_input(c.valor);
            // The warning follows the answer within the same click, so both are queued beforehand.
            drv.expect_dialog(ui::ModalResult::Ok, c.caixa);
            drv.click(*f->SpeedButtons[3]);
            EXPECT_EQ(f->MemoWhere->text(), "X");
            drv.click(*f->B_Cancela);
        });
        // After a cancel the result is the text of the query passed in, without the SELECT * FROM
        // ( ... ) wrapper.
        EXPECT_EQ(f->Filtro(browse, false), browse.sql().text()) << "cancel changes nothing";
    }
}

TEST_F(FiltroTest, ButtonsWithoutAFieldAndTheLogicalPieces) {
    auto f = dialogo();
    drv.expect_modal("TF_FiltroGlobal", [&](ui::Form&) {
        // Button 3 gets an answer queued although no field is selected; buttons 12 and 7 are given
        // only their warnings.
        drv.expect_input("1");
        drv.expect_dialog(ui::ModalResult::Ok, "Selecione um campo disponível!");
        drv.click(*f->SpeedButtons[3]);
        drv.expect_dialog(ui::ModalResult::Ok, "Selecione um campo disponível!");
        drv.click(*f->SpeedButtons[12]);
        drv.expect_dialog(ui::ModalResult::Ok, "Nenhum campo foi selecionado !");
        drv.click(*f->SpeedButtons[7]);
        // Each piece brings a blank on both sides, hence the double spaces: " ( ", " AND ", " OR "
        // and " ) " follow one another after CODIGO = 2.
        for (int b : {4, 9, 8, 5})
            drv.click(*f->SpeedButtons[static_cast<size_t>(b)]);
        EXPECT_EQ(f->MemoWhere->text(), "CODIGO = 2 (  AND  OR  ) ");
        // Button 2 goes back to the text the dialog was opened with, and button 1 empties the
        // memo.
        drv.click(*f->SpeedButtons[2]);
        EXPECT_EQ(f->MemoWhere->text(), "CODIGO = 2") << "restored as it was opened";
        drv.click(*f->SpeedButtons[1]);
        EXPECT_EQ(f->MemoWhere->text(), "");
        drv.click(*f->B_OK);
    });
    // This runs before the script above, which waits for Filtro(), and so sets the text that
    // button 2 restores.
    f->MemoWhere->set_text("CODIGO = 2");
    // With an empty criterion the base is still wrapped, but no where is added.
    EXPECT_EQ(f->Filtro(browse, false), std::string("SELECT * FROM ( ") + kBase + ") X");
}

TEST_F(FiltroTest, OrderExtraConditionAndParametersInTheHiddenCheck) {
    db::Query parametrizada(session, kDataBase);
    parametrizada.sql().add(std::string(kBase) + " WHERE CODIGO >= :MINIMO");
    parametrizada.param_by_name("MINIMO").set_as_integer(2);
    parametrizada.open();

    auto f = dialogo();
    f->SQL_MAINTABLE = parametrizada.sql().text();
    f->CONDICAO_EXTRA = "NOME <> 'JOANA'";
    f->MemoWhere->set_text("\"VALOR\" > 2");
    // The list holds two items, NOME desc and CODIGO. In the statement the column that carries a
    // direction is quoted apart from it, giving "NOME" desc, and the other stays bare.
    f->ListFieldOrderSelect->items.set_comma_text("\"NOME desc\",CODIGO");
    const std::string comando = f->Filtro(parametrizada, true);
    EXPECT_EQ(f->ParametersCount, 1);
    EXPECT_EQ(f->ParametersValues.at(0)[1], core::Value("MINIMO"));
    // Only the fields not already chosen for the order are offered.
    EXPECT_EQ(f->ListFieldOrder->items.strings(),
              (std::vector<std::string>{"NASCIMENTO", "VALOR"}));
    EXPECT_EQ(comando, "SELECT * FROM ( " + parametrizada.sql().text() +
                           ") X where (\"VALOR\" > 2) AND (NOME <> 'JOANA')/* Clausula ORDER BY */"
                           " order by \"NOME\" desc,CODIGO");
    db::Query q(session, kDataBase);
    q.sql().add(comando);
    // The statement still carries :MINIMO as a parameter, not its value, so a query that runs it
    // has to set it again.
    q.param_by_name("MINIMO").set_as_integer(2);
    q.open();
    // MINIMO = 2 leaves codes 2, 3 and 4; VALOR > 2 keeps ANA (10) and MARIANA (2.25), and JOANA
    // also falls to the extra condition. Descending by name, MARIANA comes first.
    EXPECT_EQ(q.record_count(), 2);
    EXPECT_EQ(q.field_by_name("NOME").as_string(), "MARIANA");
}

TEST_F(FiltroTest, ACriterionWithASyntaxErrorIsReportedAndKeepsTheDialogOpen) {
    // The expected text stops at ORA- so that the test does not depend on the particular error the
    // database gives.
    const std::string caixa =
        "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\rORA-";
    {
        auto f = dialogo();
        f->MemoWhere->set_text("NOME = = 'x'");
        drv.expect_dialog(ui::ModalResult::Ok, caixa);
        // With no dialog on screen to return to, the box is followed by a silent abort, so the
        // caller gets no statement.
        EXPECT_THROW(f->Filtro(browse, true), core::SilentAbort);
    }
    auto f = dialogo();
    drv.expect_modal("TF_FiltroGlobal", [&](ui::Form& form) {
        f->MemoWhere->set_text("CODIGO IN (1,");
        // Here the check runs on the click on OK: the box appears, the dialog stays, and the
        // mended criterion passes on the next click.
        drv.expect_dialog(ui::ModalResult::Ok, caixa);
        drv.click(*f->B_OK);
        EXPECT_TRUE(form.visible()) << "the operator mends the criterion";
        f->MemoWhere->set_text("CODIGO IN (1, 4)");
        drv.click(*f->B_OK);
    });
    const std::string comando = f->Filtro(browse, false);
    EXPECT_EQ(codigos(comando), (std::vector<std::string>{"1", "4"}));
    // One box came from the check without a dialog and one from the click on OK. The count is
    // asserted first because index 1 is read next.
    ASSERT_EQ(drv.dialogs().size(), 2u);
    EXPECT_NE(drv.dialogs()[1].request.text.find("ORA-"), std::string::npos);
    EXPECT_EQ(drv.dialogs()[1].request.type, ui::DialogType::Error);
}

}  // namespace
}  // namespace korva::frame
