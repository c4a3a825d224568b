// A dialog of the backend is a wait on the operator: no answer the database kept from before
// it is taken after it. What was asked ahead goes to the server again and sees what changed
// meanwhile.
#include <functional>
#include <optional>
#include <string>

#include "platform/db/ahead.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "tests/support/erp_database.h"
#include "ui_test.h"

namespace korva::ui::testing {
namespace {

const char* kPeso = "SELECT PESO FROM KORVA.UI_CAIXA WHERE ID = :1";
const char* kQuantas = "SELECT COUNT(*) FROM KORVA.UI_CAIXA";

class DialogAheadTest : public UiTest {
protected:
    DialogAheadTest() {
        erp.exec(
            "CREATE TABLE korva.ui_caixa (id integer PRIMARY KEY, peso numeric(12,3));"
            "INSERT INTO korva.ui_caixa VALUES (1, 12.5), (2, 20)");
        database.set_param_value("SERVER NAME", erp.conninfo());
        database.open();
    }

    uint64_t viagens() { return database.connection().round_trips(); }
    double peso(int id) { return db::query_value<double>(database, kPeso, id).value_or(-1); }

    test::ErpDatabase erp;
    db::Database database{"Data_Base"};
};

TEST_F(DialogAheadTest, AnAnswerAskedAheadIsAskedAgainAfterEveryKindOfDialog) {
    struct Caso {
        const char* nome;
        std::function<void()> espera;  // the answer the driver gives
        std::function<void()> mostra;
    };
    const Caso casos[] = {
        {"a message box", [this] { drv.expect_dialog(ModalResult::Ok, "Existem Etiquetas"); },
         [this] {
             message_box(app, "Existem Etiquetas Aguardando a Pesagem", "Expedição",
                         mbx::ok | mbx::icon_warning);
         }},
        {"a message dialog", [this] { drv.expect_dialog(ModalResult::Yes); },
         [this] { message_dlg(app, "Confirma?", DialogType::Confirmation, mb_yes_no); }},
        {"a message", [this] { drv.expect_dialog(ModalResult::Ok); },
         [this] { show_message(app, "Pronto"); }},
        {"an input query", [this] { drv.expect_input("7"); },
         [this] {
             std::string v;
             input_query(app, "Lote", "Número", v);
         }},
        {"an input box", [this] { drv.expect_input(std::nullopt); },
         [this] { input_box(app, "Valor", "", "0"); }},
        {"a file dialog", [this] { drv.expect_file("/tmp/armazem.txt"); },
         [this] { open_file_dialog(app, "Importação de Arquivo Armazem", "/tmp"); }},
    };
    double esperado = 12.5;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::ask_ahead_with(database, kPeso, 1);
        db::query_value<int64_t>(database, kQuantas);  // the request it rides on
        ASSERT_EQ(db::kept_ahead(database), 1u);
        // Another station changes the box: an answer kept from before the dialog is stale.
        esperado += 1;
        erp.exec("UPDATE korva.ui_caixa SET peso = " + std::to_string(esperado) + " WHERE id = 1");
        c.espera();
        c.mostra();
        const uint64_t antes = viagens();
        EXPECT_EQ(peso(1), esperado);
        EXPECT_EQ(viagens(), antes + 1) << "the statement went to the server";
        EXPECT_TRUE(drv.verify());
    }
    // Without a dialog between, the answer is taken where the chain asks it.
    db::ask_ahead_with(database, kPeso, 2);
    db::query_value<int64_t>(database, kQuantas);
    const uint64_t antes = viagens();
    EXPECT_EQ(peso(2), 20);
    EXPECT_EQ(viagens(), antes);
}

}  // namespace
}  // namespace korva::ui::testing
