// The text backend prints forms, their buttons and grids and answers dialogs with their
// default buttons; the DB grid's multi-selection; an exit handler that raises; what KORVA_UI
// chooses.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/errors.h"
#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/text_backend.h"
#include "tests/support/erp_database.h"
#include "tests/support/erro_de.h"
#include "ui_test.h"

namespace korva::ui::testing {
namespace {

// What a backend wrote to its stream.
class Saida {
public:
    // open_memstream keeps the two addresses and writes the buffer's place and length through them
    // on each flush and on close.
    Saida() : f_(open_memstream(&buf_, &len_)) {}
    ~Saida() {
        // The close comes first because it may still write to the buffer; the buffer itself is
        // malloc's and is left to the caller to free.
        std::fclose(f_);
        std::free(buf_);
    }
    std::FILE* file() { return f_; }
    std::string text() {
        // Until the flush, buf_ and len_ may be stale, and later writes may move the buffer, so a
        // copy is returned. Nothing is reset: each call gives the whole text since the start.
        std::fflush(f_);
        return std::string(buf_, len_);
    }

private:
    // Declared before f_ on purpose: members are initialised in this order, and were f_ first,
    // these initialisers would wipe what open_memstream had stored.
    char* buf_ = nullptr;
    size_t len_ = 0;
    std::FILE* f_;
};

// Gives each test a three-row table, a query open on it and an application whose text backend
// writes to saida.
class TextBackendTest : public ::testing::Test {
protected:
    TextBackendTest() {
        erp.exec(
            "CREATE TABLE korva.ui_carga (numero integer, placa varchar(10));"
            "INSERT INTO korva.ui_carga VALUES (1, 'AAA1111'), (2, 'BBB2222'), (3, 'CCC3333')");
        // The connection string must be in place before the open, which connects to the test's own
        // database.
        database.set_param_value("SERVER NAME", erp.conninfo());
        database.open();
        query.set_database(&database);
        query.sql().add("SELECT NUMERO, PLACA FROM KORVA.UI_CARGA ORDER BY NUMERO");
        query.open();
    }
    // Members go in reverse order, so source and query would be gone before app. Destroying the
    // components first keeps a grid from outliving the data source it points to.
    ~TextBackendTest() override { app.destroy_components(); }

    // Comes before app, so the stream is still open while the application and its backend are
    // being destroyed.
    Saida saida;
    Application app{std::make_unique<TextBackend>(saida.file())};
    test::ErpDatabase erp;
    db::Database database{"Data_Base"};
    db::Query query;
    db::DataSource source{&query};
};

TEST_F(TextBackendTest, PrintsAFormShownWithItsButtonsAndGridsAndClosesItWhenModal) {
    auto* f = make<Form>(&app);
    f->set_name("F_Cargas");
    f->set_caption("Cargas");
    add<Button>(*f, "B_OK", {}, "&OK");
    add<SpeedButton>(*f, "B_Fecha", {}, "&Fechar")->set_enabled(false);
    add<Button>(*f, "B_Oculto", {}, "Oculto")->set_visible(false);
    auto* grid = add<DBGrid>(*f, "DBGrid1");
    grid->set_data_source(&source);
    grid->add_column("NUMERO", "Número");
    grid->add_column("PLACA", "Placa");
    bool mostrou = false;
    f->on_show = [&](Component&) { mostrou = true; };

    // No answer is queued: the backend prints the form and closes it with Cancel, so the call
    // returns by itself.
    EXPECT_EQ(f->show_modal(), ModalResult::Cancel);
    EXPECT_TRUE(mostrou);
    EXPECT_FALSE(f->visible());
    // The hidden button is missing, the disabled one is marked, and the captions have lost their
    // "&".
    EXPECT_EQ(saida.text(),
              "=== Cargas (TForm F_Cargas) ===\n"
              "  Botões: [OK] [Fechar (desabilitado)]\n"
              "  DBGrid1:\n"
              "    Número | Placa\n"
              "    1 | AAA1111\n"
              "    2 | BBB2222\n"
              "    3 | CCC3333\n");
}

TEST_F(TextBackendTest, DialogsTakeTheirDefaultButtonAndInputBoxesTheirDefaultText) {
    // The default is not always the agreeing button: Retry/Cancel answers Cancel, and
    // Abort/Retry/Ignore answers Abort.
    struct Caso {
        DialogButtons botoes;
        ModalResult resposta;
    } casos[] = {
        {mb_ok, ModalResult::Ok},
        {mb_yes_no, ModalResult::Yes},
        {mb_ok_cancel, ModalResult::Ok},
        {mb_retry_cancel, ModalResult::Cancel},
        {mb_abort_retry_ignore, ModalResult::Abort},
    };
    for (const auto& c : casos)
        EXPECT_EQ(message_dlg(app, "Confirma?", DialogType::Confirmation, c.botoes), c.resposta);
    EXPECT_EQ(input_box(app, "Placa", "Informe a placa:", "XYZ9A99"), "XYZ9A99");
    // The title comes from the dialog's type, as the call passes none. The text is searched, not
    // compared whole, because the stream holds all the dialogs of the loop.
    EXPECT_NE(saida.text().find("confirmation dialog \"Confirmação\": \"Confirma?\"\n"),
              std::string::npos)
        << saida.text();
    EXPECT_NE(saida.text().find("Informe a placa:"), std::string::npos) << saida.text();
}

TEST_F(TextBackendTest, TheGridsMultiSelectionMarksRowsOfTheOpenDataset) {
    auto* f = make<Form>(&app);
    auto* grid = add<DBGrid>(*f, "DBGrid1");
    grid->set_data_source(&source);
    grid->set_row_selected(true);
    EXPECT_EQ(grid->selected_count(), 0) << "only with multi-selection on";
    grid->multi_select = true;
    for (int r : {1, 3}) {
        // set_row_selected acts on the dataset's current record, so the query is moved first. Rows
        // 1 and 3 are marked and 2 is left as a gap between them.
        query.set_rec_no(r);
        grid->set_row_selected(true);
    }
    query.set_rec_no(2);
    EXPECT_FALSE(grid->row_selected());
    query.set_rec_no(3);
    EXPECT_TRUE(grid->row_selected());
    EXPECT_EQ(grid->selected_count(), 2);
    // The current record is still 3, so that mark is removed and only row 1 stays marked, as the
    // printed text below shows.
    grid->set_row_selected(false);
    EXPECT_EQ(grid->selected_count(), 1);
    // A shown form prints its marked rows with "*".
    f->set_caption("Cargas");
    f->show();
    // No columns were added to this grid, so the field names serve as headings.
    EXPECT_NE(saida.text().find("    NUMERO | PLACA\n  * 1 | AAA1111\n    2 | BBB2222\n"
                                "    3 | CCC3333\n"),
              std::string::npos)
        << saida.text();
    // The same three records come back, yet the remaining mark on row 1 must not survive.
    query.close();
    query.open();
    EXPECT_EQ(grid->selected_count(), 0) << "a reopened dataset has rows of its own";
}

TEST(SaidaDeControleTest, AnExitHandlerThatRaisesKeepsTheFocusAndRunsAgainOnTheNextExit) {
    Application app;
    auto* f = make<Form>(&app);
    auto* a = add<Edit>(*f, "A");
    auto* b = add<Edit>(*f, "B");
    int saidas = 0;
    bool recusa = true;
    a->on_exit = [&](Component&) {
        ++saidas;
        if (recusa) core::abort_silently();
    };
    f->show();
    ASSERT_EQ(f->active_control(), a);
    // The handler's exception comes out through focus_control, and the focus must not have moved
    // by then.
    EXPECT_THROW(f->focus_control(b), core::SilentAbort);
    EXPECT_EQ(f->active_control(), a);
    recusa = false;
    f->focus_control(b);
    // One refused exit and one accepted: the refusal must not stop the handler from being called
    // again.
    EXPECT_EQ(saidas, 2);
    EXPECT_EQ(f->active_control(), b);
    // The handler holds saidas and recusa by reference, and both die before app, which was
    // declared first; the form is taken down while they still live.
    app.destroy_components();
}

TEST(UiChoice, KorvaUiNamesTheBackend) {
    const char* before = std::getenv("KORVA_UI");
    // Copied, since the setenv calls below may invalidate getenv's pointer. Afterwards before is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string kept = before ? before : "";
    // A null value stands for the variable being unset, which must choose the same as an empty
    // one.
    const std::pair<const char*, UiChoice> table[] = {{nullptr, UiChoice::Headless},
                                                      {"", UiChoice::Headless},
                                                      {"texto", UiChoice::Text},
                                                      {"janela", UiChoice::Window}};
    for (const auto& [value, choice] : table) {
        if (value)
            setenv("KORVA_UI", value, 1);
        else
            unsetenv("KORVA_UI");
        EXPECT_EQ(ui_choice_from_environment(), choice) << (value ? value : "(unset)");
    }
    // An unknown value must raise an error naming it and the accepted ones, not fall back to
    // Headless.
    setenv("KORVA_UI", "vitrine", 1);
    EXPECT_EQ(test::erro_de([] { ui_choice_from_environment(); }),
              "KORVA_UI=vitrine não é conhecido: texto imprime as telas, janela as mostra");
    // The environment belongs to the whole process, so the value found at the start is put back
    // for the tests that follow.
    if (before)
        setenv("KORVA_UI", kept.c_str(), 1);
    else
        unsetenv("KORVA_UI");
}

}  // namespace
}  // namespace korva::ui::testing
