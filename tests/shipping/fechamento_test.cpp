// Closing a load from the list: the unshipped-items check, the approval login, the header and
// its rules, the similar-order calls and the log's end as one unit, and what becomes of the row.
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/db_time_edit.h"
#include "platform/ui/dialogs.h"
#include "tests/shipping/fechamento_fixture.h"

namespace korva::shipping {
namespace {

using teste::FechamentoTest;
using teste::pedido;

// Closes load 7101 through the screens and checks what is left in the database and the list after
// it is saved, refused, cancelled or fails midway. A test seeds data with SQL, opens the list with
// lista_em(), prepares the answers to the login (aprova) and the header (cabecalho), and calls
// fecha() last, once the answers are in place. What happened is then read through lacre(),
// chamadas(), log_termino() and listado(). The last test runs many cases over the same rows, so
// each case has to put back what it changed.
class FechamentoRomaneioTest : public FechamentoTest {
protected:
    // Asks the screen's rows through listados(), not the table, so a row dropped from the list can
    // be told from a load deleted in the database.
    bool listado(int carga) { return listados().count(carga) > 0; }
};

// The same order 71013 stops the closing in AnUnshippedItemRefusesBeforeTheLogin; here its items
// are labelled CANCELADO before the list opens, and that alone lets it pass.
TEST_F(FechamentoRomaneioTest, OnlyCancelledItemsUnshippedStillClosesAndTheRowLeavesTheList) {
    db.exec(
        pedido(71013, 7101, false) +
        "UPDATE korva_ven.item_pedido SET rotulo = 'CANCELADO' WHERE sequencial_pedido = 71013");
    lista_em();
    aprova();
    // The callback works on the open header: preenche() gives every field a value the save
    // accepts, so a test that wants a refusal spoils a field after it.
    cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        preenche(f);
        drv.click(*f.B_Grava);
    });
    fecha();
    EXPECT_EQ(lacre(), "L-778");
    // The cancelled order gets its call too, after 71011 and 71012: cancelling lifts the check but
    // does not take the order out of the load.
    EXPECT_EQ(chamadas(), "ATUALIZA 71011,ATUALIZA 71012,ATUALIZA 71013");
    // Ending the log turns the first two parts from <null>|false into KORVA|true; the last two
    // stay as they were.
    EXPECT_EQ(log_termino(), "KORVA|true|<null>|false");
    EXPECT_FALSE(listado(7101)) << "the closed load leaves the list at once";
    EXPECT_EQ(valor("SELECT count(*) FROM korva_ven.romaneio WHERE sequencial_romaneio = 7101"),
              "1")
        << "dropping the row touches no table";
}

// The seal's time typed in the header is stored with the load.
TEST_F(FechamentoRomaneioTest, TheSealTimeTypedIsStoredWithTheHeader) {
    lista_em();
    aprova();
    cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        preenche(f);
        drv.type_into(*f.cxDBTimeEdit1, "14:30");
        // Moves the focus off the time edit, as an operator would, so the typed text goes through
        // the control's exit before the save is clicked.
        drv.focus(*f.DBEdit3);
        drv.click(*f.B_Grava);
    });
    fecha();
    EXPECT_EQ(lacre(), "L-778");
    // Compares hour and minute only, so the date kept with the time is not pinned; a time that was
    // not stored reads <null>.
    EXPECT_EQ(valor("SELECT coalesce(to_char(horario_lacre, 'HH24:MI'), '<null>') FROM "
                    "korva_ven.romaneio WHERE sequencial_romaneio = 7101"),
              "14:30");
}

// Neither aprova() nor cabecalho() is prepared: the refusal is the one dialog this closing may
// show.
TEST_F(FechamentoRomaneioTest, AnUnshippedItemRefusesBeforeTheLogin) {
    db.exec(pedido(71013, 7101, false));
    lista_em();
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Atenção! Operação não permitida!\rA Expedição do pedido 71013 não foi "
                      "encerrada!");
    fecha();
    // No order was updated, not even 71011 and 71012, which raise no objection of their own.
    EXPECT_EQ(chamadas(), "");
}

TEST_F(FechamentoRomaneioTest, ACancelledOrFailedLoginDoesNothing) {
    // The first pass types a wrong password and does not cancel; the second has the right one but
    // cancels, so cancelling counts whatever was typed.
    for (bool certo : {false, true}) {
        lista_em();
        aprova(certo, /*cancela=*/certo);
        fecha();
        EXPECT_EQ(chamadas(), "");
        EXPECT_EQ(log_termino(), "<null>|false|<null>|false");
        EXPECT_TRUE(listado(7101));
    }
}

// Giving up the header does not undo the approval: the orders and the log go on as in a full
// closing. What differs is the seal, which stays null, and the row, which stays listed.
TEST_F(FechamentoRomaneioTest, ACancelledHeaderStillUpdatesTheOrdersAndEndsTheLog) {
    lista_em();
    aprova();
    cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        // The question opens inside the click on B_Sair, so its answer has to be prepared before
        // it.
        drv.expect_dialog(ui::ModalResult::No);
        drv.click(*f.B_Sair);
    });
    fecha();
    EXPECT_EQ(lacre(), "<null>");
    EXPECT_EQ(chamadas(), "ATUALIZA 71011,ATUALIZA 71012");
    EXPECT_EQ(log_termino(), "KORVA|true|<null>|false");
    EXPECT_TRUE(listado(7101));
}

TEST_F(FechamentoRomaneioTest,
       TheSecondOrdersFailureLeavesOrdersAndLogAsTheyWereButTheHeaderStands) {
    // Makes the call for 71012 fail after the one for 71011 has gone through, the case that tells
    // one unit from two separate calls.
    db.exec("INSERT INTO korva_ven.pedido_similar_falha VALUES (71012)");
    lista_em();
    aprova();
    cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        preenche(f);
        drv.click(*f.B_Grava);
    });
    expect_error("Pedido similar 71012");
    fecha();
    EXPECT_EQ(lacre(), "L-778") << "the header's save stands";
    // With a commit per order this would read "ATUALIZA 71011".
    EXPECT_EQ(chamadas(), "") << "the first order's call went back with the unit";
    EXPECT_EQ(log_termino(), "<null>|false|<null>|false");
}

TEST_F(FechamentoRomaneioTest, AFailingOutsideIntegrationClearsTheSealAfterSendingTheRemoval) {
    configura_webhook();
    anunciavel();
    // Adds a second integration, id 2, for the closing to fail in once the header has been saved.
    db.exec(
        "INSERT INTO korva_mat.integracao_api (id_integracao_api, nome, url) "
        "VALUES (2, 'Protheus', 'http://127.0.0.1:1/');"
        "INSERT INTO korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
        "nome_recurso, stored_procedure) VALUES (20, 2, 'ROMANEIOEXPEDICAO', 'korva.nao_existe')");
    lista_em();
    aprova();
    cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        preenche(f);
        drv.click(*f.B_Grava);
    });
    drv.expect_dialog(ui::ModalResult::Ok);  // the outside ERP's own message
    fecha();
    // B_Grava did store the seal; null here means it was taken back after the failure, and the
    // load can be closed again from the list.
    EXPECT_EQ(lacre(), "<null>");
    EXPECT_TRUE(listado(7101));
    // The vector pins order and number: the insert had already gone out, so a delete must follow
    // it, once.
    EXPECT_EQ(operacoes(), (std::vector<std::string>{"POST insert", "POST delete"}));
}

// Each rule of the header's save, with the row left in edit and nothing written.
TEST_F(FechamentoRomaneioTest, EachHeaderRuleRefusesWithItsMessage) {
    // The load's carrier issues transport documents, so the header shows its CT-e order.
    const std::string kCarregaCte =
        "UPDATE korva_ven.transportadora SET gerar_conhecimento_transporte = 1;"
        "UPDATE korva_ven.romaneio SET sequencial_transportadora = 10;";
    // Undoes kCarregaCte. Later cases use the same carrier and load, and a flag left at 1 would
    // carry the CT-e demand into them.
    const std::string kDesfazCte =
        "UPDATE korva_ven.transportadora SET gerar_conhecimento_transporte = 0;"
        "UPDATE korva_ven.romaneio SET sequencial_transportadora = NULL;";
    const std::string kPedeCte =
        "Atenção! A Transportadora informada está parametrizada para gerar Conhecimento de "
        "Transporte.\r\nÉ necessário informar o Pedido CT-e. ";
    // Read before the cases run and kept with its quotes, ready to be spliced into the SQL that
    // restores it. The case on alphanumeric numbers sets 12ABC34501DE35 and 12XYZ34501DE35: both
    // have the digits 123450135, so a comparison by digits would take the carrier for the company
    // itself and ask for nothing.
    const std::string cgc_empresa =
        "'" + valor("SELECT cgc FROM korva_fis.empresa WHERE codigo_empresa = 1") + "'";
    const std::string cgc_transportadora =
        "'" +
        valor("SELECT cgc FROM korva_ven.transportadora WHERE sequencial_transportadora = 10") +
        "'";
    // One departure from a valid header and the message it must raise. The departure comes from
    // sql, from muda or from both; one message is expected even where several fields are emptied,
    // so a case can also show which rules do not apply.
    struct Caso {
        const char* nome;
        std::string sql;  // run before the list opens
        // Applied after preenche(), so it overrides the valid value.
        std::function<void(db::Query&)> muda;
        std::string mensagem;
        // Left empty where the fixed clean-up at the end of the loop is enough.
        std::string desfaz = "";  // puts back what sql changed
    } casos[] = {
        {"plate -", "", [](db::Query& r) { r["PLACA_VEICULO"].set_as_string("-"); },
         "É necessário digitar a Placa do Veículo !"},
        {"missing seal", "", [](db::Query& r) { r["NUMERO_LACRE"].clear(); },
         "É necessário digitar o Lacre !"},
        {"freight 2 needs no carrier but a seal", "",
         [](db::Query& r) {
             // Plate, carrier and seal are all emptied, yet the seal's message comes: freight 2
             // asks for neither of the other two.
             r["CODIGO_MODALIDADE_FRETE"].set_as_integer(2);
             r["PLACA_VEICULO"].clear();
             r["SEQUENCIAL_TRANSPORTADORA"].clear();
             r["NUMERO_LACRE"].clear();
         },
         "É necessário digitar o Lacre !"},
        {"freight 9 needs no plate, hooks still checked", "",
         [](db::Query& r) {
             r["CODIGO_MODALIDADE_FRETE"].set_as_integer(9);
             r["PLACA_VEICULO"].clear();
             r["UF_PLACA"].clear();
             // One hook is too many when the load has no bone-in meat. In a later case -4 hooks
             // against a quantity of 3 are refused as above it, so the sign does not count.
             r["QUANTIDADE_GANCHO"].set_as_integer(1);
         },
         "Operação não permitida! Foi informado a quantidade de ganchos, mas o romaneio não "
         "possue carregamento de carne com osso!"},
        {"carrier", "", [](db::Query& r) { r["SEQUENCIAL_TRANSPORTADORA"].clear(); },
         "É necessário selecionar a Transportadora !"},
        {"plate's state", "", [](db::Query& r) { r["UF_PLACA"].set_as_string(" "); },
         "Atenção: Para Romaneio que possui Placa Veículo é necessário informar a UF! Por favor, "
         "verifique!"},
        {"make", "", [](db::Query& r) { r["MARCA_VEICULO"].clear(); },
         "É necessário informar a Marca do Veículo!"},
        {"a plate of blanks still needs its state", "",
         [](db::Query& r) {
             // Blanks get past the check that refuses "-". The state is null here, and the message
             // is not the one of "plate's state", where the plate is filled and the state is a
             // blank.
             r["PLACA_VEICULO"].set_as_string("   ");
             r["UF_PLACA"].clear();
         },
         "É necessário informar a UF da Placa do Veículo!"},
        {"a third party's carrier needs its CT-e order", kCarregaCte, [](db::Query&) {}, kPedeCte,
         kDesfazCte},
        {"an alphanumeric tax number is compared whole",
         kCarregaCte +
             "UPDATE korva_fis.empresa SET cgc = '12ABC34501DE35' WHERE codigo_empresa = 1;"
             "UPDATE korva_ven.transportadora SET cgc = '12XYZ34501DE35';",
         [](db::Query&) {}, kPedeCte,
         kDesfazCte + "UPDATE korva_fis.empresa SET cgc = " + cgc_empresa +
             " WHERE codigo_empresa = 1; UPDATE korva_ven.transportadora SET cgc = " +
             cgc_transportadora + ";"},
        {"CT-e not registered", "", [](db::Query& r) { r["ID_CTE_PEDIDO"].set_as_integer(51); },
         "Atenção! Pedido CT-e não cadastrado."},
        {"a weighing when the plate is asked",
         "UPDATE korva_ven.parametros SET solicita_placa_expedicao = 1", [](db::Query&) {},
         "É necessário informar uma pesagem para este romaneio.",
         "UPDATE korva_ven.parametros SET solicita_placa_expedicao = 0"},
        {"hooks above the bone-in quantity",
         "UPDATE korva_ven.item_pedido SET sequencial_produto = 2, quantidade_expedido = 3 "
         "WHERE sequencial_pedido = 71011; DELETE FROM korva_ven.item_pedido_lote",
         [](db::Query& r) { r["QUANTIDADE_GANCHO"].set_as_integer(-4); },
         "Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso "
         "(3)!"},
        {"CT-e closed",
         "INSERT INTO korva_fis.cte_pedido VALUES (50, 1, current_date, 1, 1, 'F', 10)",
         [](db::Query& r) { r["ID_CTE_PEDIDO"].set_as_integer(50); },
         "Atenção! O Pedido CT-e informado já está Fechado."},
        {"CT-e cancelled",
         "INSERT INTO korva_fis.cte_pedido VALUES (50, 1, current_date, 1, 1, 'C', 10)",
         [](db::Query& r) { r["ID_CTE_PEDIDO"].set_as_integer(50); },
         "Atenção! O Pedido CT-e informado foi Cancelado."},
        {"CT-e balance 0",
         "INSERT INTO korva_fis.cte_pedido VALUES (50, 1, current_date, 1, 1, 'A', 0)",
         [](db::Query& r) { r["ID_CTE_PEDIDO"].set_as_integer(50); },
         "Atenção! O Saldo do Pedido CT-e deve ser maior que zero."},
        {"CT-e of another carrier",
         "INSERT INTO korva_fis.cte_pedido VALUES (50, 1, current_date, 4, 1, 'A', 10)",
         [](db::Query& r) { r["ID_CTE_PEDIDO"].set_as_integer(50); },
         "Atenção! O emitente do Pedido CT-e é diferente da transportadora informada."},
        {"inactive carrier", "UPDATE korva_ven.entidade SET ativa = 0 WHERE id_entidade = 1",
         [](db::Query&) {},
         "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de "
         "Entidades! "},
        {"inactive driver", "",
         [](db::Query& r) {
             // Person 22 is the driver here and the second deliverer in the next case; the field
             // that holds the code decides the message.
             r["CODIGO_MOTORISTA"].set_as_integer(22);
             r["MOTORISTA_NOME"].set_as_string("Pedro Inativo");
         },
         "Atenção! Esse Mototrista encontra-se inativada no Sistema. Verificar o Cadastro de "
         "Entidades! "},
        {"inactive second deliverer", "",
         [](db::Query& r) {
             r["CODIGO_ENTREGADOR2"].set_as_integer(22);
             r["ENTREGADOR_NOME2"].set_as_string("Pedro Inativo");
         },
         "Atenção! Esse Entregador 2 encontra-se inativada no Sistema. Verificar o Cadastro de "
         "Entidades! "},
        {"missing vehicle", "", [](db::Query& r) { r["CODIGO_VEICULO"].set_as_integer(99); },
         "Atenção! Veículo não localizado. Verifique!"},
        {"inactive vehicle", "", [](db::Query& r) { r["CODIGO_VEICULO"].set_as_integer(31); },
         "Atenção! Veículo encontra-se Inativo no sistema. Verifique!"},
        {"pallets per order",
         "UPDATE korva_ven.item_pedido SET sequencial_produto = 1 WHERE sequencial_pedido = 71011;"
         "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) "
         "VALUES (710110, 710111);"
         "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
         "id_item_pedido_lote, id_pallet_expedicao) VALUES (1, 'C1', 1, 710110, 900)",
         [](db::Query&) {},
         "Atenção! Informe a quantidade de pallets por pedido em Controle de Pallets!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The case's statements go in as one unit and are committed before the list opens, so the
        // screen reads finished data.
        db.exec("BEGIN");
        if (!c.sql.empty()) db.exec(c.sql);
        db.exec("COMMIT");
        lista_em();
        aprova();
        cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
            preenche(f);
            c.muda(tela->Q_Romaneio);
            drv.expect_dialog(ui::ModalResult::Ok, c.mensagem);
            drv.click(*f.B_Grava);
            // A refused save keeps the row in edit, so the operator can correct the field and save
            // again.
            EXPECT_EQ(tela->Q_Romaneio.state(), db::DataSetState::Edit);
            drv.expect_dialog(ui::ModalResult::No);  // the close question: not saved
            drv.click(*f.B_Sair);
        });
        // Only the seal is checked afterwards: as the cancelled header shows, orders and log go on
        // without a saved header.
        fecha();
        EXPECT_EQ(lacre(), "<null>");
        if (!c.desfaz.empty()) db.exec(c.desfaz);
        // Four cases insert the CT-e order 50, so it has to go before the next one. The
        // lote_entrada rows are deleted before the item_pedido_lote rows they point to.
        db.exec(
            "DELETE FROM korva_fis.cte_pedido; DELETE FROM korva_pcp.lote_entrada;"
            "DELETE FROM korva_ven.item_pedido_lote;"
            "UPDATE korva_ven.entidade SET ativa = 1 WHERE id_entidade = 1;"
            "UPDATE korva_ven.item_pedido SET sequencial_produto = NULL, quantidade_expedido = "
            "NULL WHERE sequencial_pedido = 71011;");
    }
}

}  // namespace
}  // namespace korva::shipping
