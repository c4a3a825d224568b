// The station's orders and items: a move in the orders grid, the items' reopening with its
// boarding-place filter, the grids' colours and quantities, the move past a completed order,
// and closing an item by hand. A fresh database per test; dialogs answered by the test driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/dataset_routines.h"
#include "frame/forms/verifica_senha.h"
#include "platform/ui/db_text.h"
#include "platform/ui/headless.h"
#include "shipping/loads/paralisacao.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// One load of company 1 with three orders: 9101 (a weight item of 1000 kg on an export
// container, and a unit item), 9102 (no container), 9103 (a composed item).
constexpr const char* kCarga = R"(
    INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cgc)
    VALUES (1, 'Frigorífico Modelo Ltda', '12.345.678/0001-90');
    INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1);
    INSERT INTO korva.config_korva (forma_faturamento, filtra_tipo_embarque_expedicao)
    VALUES ('P', 0);
    INSERT INTO korva_rh.funcionario (codigo_funcionario, username, encerrar_item_expedicao)
    VALUES (1, 'KORVA', 1), (2, 'OPERADOR', 1), (3, 'SUPERVISOR', 0);
    INSERT INTO korva_fin.cliente (codigo_cliente, cgc, razao_social)
    VALUES (100, '98.765.432/0001-10', 'Mercado Central');
    INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem, local_embarque)
    VALUES (1, 'Tendal', 'T', 2), (2, 'Desossa', 'D', NULL);
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto)
    VALUES (1, '4200', 'Carcaça bovina', 1), (2, '1010', 'Picanha', 2),
           (3, '3000', 'Kit churrasco', 2), (4, '3001', 'Fraldinha', 2),
           (5, '3002', 'Maminha', 2);
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho, quantidade)
    VALUES (3, 4, 1), (3, 5, 1);
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data)
    VALUES (9100, 1, current_date);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, ordem_carregamento)
    VALUES (9101, 9100, '49101', 100, 1, 1), (9102, 9100, '49102', 100, 1, 2),
           (9103, 9100, '49103', 100, 1, 3);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade,
                                       composicao)
    VALUES (91011, 9101, 1, 1000, 'P', 0), (91012, 9101, 2, 12, 'U', 0),
           (91021, 9102, 1, 1000, 'P', 0), (91031, 9103, 3, 2, 'U', 1);
    INSERT INTO korva_ven.container (id_container, sequencial_pedido) VALUES (1, 9101);
    INSERT INTO korva_ven.container_produto (id_container_produto, id_container,
                                             sequencial_produto, desativar_tolerancia_expedicao)
    VALUES (1, 1, 1, 0);
    INSERT INTO korva_ven.parametro_exportacao (codigo_empresa, peso_tolerancia_expedicao,
                                                percent_tolerancia_expedicao,
                                                tipo_tolerancia_expedicao)
    VALUES (1, 5, 50, 'P');)";

// The tests call the station's handlers directly and change the data by SQL behind its back. That
// is why most steps end in no_pedido, which reopens the orders so that the grids see the change.
class PedidosItensTest : public testing::EstacaoTest {
protected:
    PedidosItensTest() {
        db.exec(kCarga);
        // The host leaves its server for the module; the password check connects there.
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        abre_lista(true);
        // The load is dated with the database's current_date. Starting the range a day earlier
        // keeps the load in the list even when the test crosses midnight between the insert and
        // this line.
        lista->AdrockDateTimeEdit1->set_date(core::DateTime::today() - 1);
        lista->AdrockDateTimeEdit2->set_date(core::DateTime::today());
        lista->Q_Romaneio.open();
        // The list is put on load 9100 before the station is created from it.
        lista->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(9100.0));
        cria();
        // Both settings are written into the created station's state, so a test can change them
        // later without opening it again, as the one on the buttons does with the closing right.
        estacao->estado.ConfiguracaoAbertura().v_forma_faturamento = "P";
        estacao->estado.ConfiguracaoAbertura().V_ENCERRAR_ITEM_EXPEDICAO = 1;
        // The fixed order gives 9101, 9102, 9103. The test that moves past a shipped order depends
        // on 9102 being the one after 9101.
        frame::SubstituiTextoSQL(estacao->Q_Pedidos, "/*FILTRO*/", "ORDER BY P.ORDEM_CARREGAMENTO");
    }
    // The orders, on the order given (its items open by the move).
    void no_pedido(double pedido) {
        // Reopening rereads the rows, so changes made by SQL are seen. A failed ASSERT here leaves
        // this helper and not the calling test, which would carry on with the wrong order current.
        estacao->Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", 9100.0}});
        ASSERT_TRUE(estacao->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(pedido)));
    }
    // A missing row or a null becomes -1, which keeps std::stod from throwing on text that is no
    // number. It also keeps "no row" apart from a stored 0: a check for an open item fails if the
    // item is gone.
    double um(const std::string& sql) {
        std::string v = db.scalar(sql);
        return v.empty() || v == "<null>" ? -1 : std::stod(v);
    }
    // The item's shipped weight as one box.
    void expedido(double item, double peso) {
        // The earlier boxes of the item are deleted first, so the total is the given weight and
        // not a sum over the cases of a loop. std::to_string writes a double with six decimals,
        // such as 91011.000000, which SQL still compares as the same number.
        db.exec("DELETE FROM korva_ven.item_pedido_lote WHERE sequencial_item_pedido = " +
                std::to_string(item) +
                "; INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, "
                "sequencial_item_pedido, peso) VALUES (nextval('korva_ven.sq_item_pedido_lote'), " +
                std::to_string(item) + ", " + std::to_string(peso) + ")");
    }
    // The password dialog, answered as user with password; nothing when cancelled.
    void senha(const char* usuario, const char* password) {
        // This registers the answer and returns; the dialog comes later, inside encerra, so senha
        // must be called first. The script runs after this method has ended, which is why it
        // captures by copy. The two pointers are copied, not their text, so they must stay valid
        // until then, as string literals do.
        drv.expect_modal("TF_Verifica_Senha", [=, this](ui::Form& f) {
            auto& d = static_cast<frame::TF_Verifica_Senha&>(f);
            EXPECT_TRUE(d.encerra_item);
            // A null user stands for the operator giving up: Escape is pressed and the password is
            // never looked at.
            if (usuario == nullptr) {
                drv.press(f, ui::keys::escape);
                return;
            }
            d.Usuario->set_text(usuario);
            d.Senha->set_text(password);
            drv.click(*d.B_OK);
        });
    }
    // Calls the handler itself, not a click, so it runs whether or not the button is enabled. It
    // returns after the dialogs it opened have been answered.
    void encerra() { estacao->Encerramento.B_EncerraClick(*estacao->B_Encerra); }
};

// The item orders 1000 kg and the tolerance is 5 kg or 50 percent, with type 'P'. The accepted
// range is 995 to 1005, so the 5 kg applies; 50 percent would have let 500 to 1500 through.
TEST_F(PedidosItensTest, AnItemOnAnExportContainerClosesWithinItsToleranceOnly) {
    struct Caso {
        double peso;
        bool fecha;
    };
    // The first two cases sit exactly on the limits, which are accepted. The third is 0.1 kg below
    // the lower one.
    for (const Caso& c : {Caso{995, true}, Caso{1005, true}, Caso{994.9, false}}) {
        SCOPED_TRACE(c.peso);
        // The flag and the log are both cleared, since the checks below count from zero in each
        // case and an item closed by the case before would hide a failure.
        db.exec(
            "UPDATE korva_ven.item_pedido SET expedido = 0; DELETE FROM korva_ven.item_pedido_log");
        expedido(91011, c.peso);
        no_pedido(9101);
        ASSERT_TRUE(estacao->Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(91011.0)));
        senha("OPERADOR", "operador");
        // The refusal comes after the password was accepted, so a refused case needs both answers
        // registered before encerra runs.
        if (!c.fecha)
            drv.expect_dialog(ui::ModalResult::Ok,
                              "A quantidade Expedida está fora da margem de tolerância "
                              "aceitável(995,000 a 1.005,000), por favor verifique!");
        encerra();
        EXPECT_EQ(um("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = "
                     "91011"),
                  c.fecha ? 1 : 0);
        // A closing leaves two log rows and a refused one leaves none, so the refusal may not
        // write a partial record.
        EXPECT_EQ(um("SELECT count(*) FROM korva_ven.item_pedido_log"), c.fecha ? 2 : 0);
    }
    // Without a container any weight closes; a container with the tolerance off as well.
    expedido(91021, 10);
    // Order 9102 has a single item, so it is current as soon as the items open. Its 10 kg against
    // 1000 ordered would be far outside the range if the tolerance applied.
    no_pedido(9102);
    senha("OPERADOR", "operador");
    encerra();
    EXPECT_EQ(um("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 91021"),
              1);
    db.exec(
        "UPDATE korva_ven.item_pedido SET expedido = 0 WHERE sequencial_item_pedido = 91011;"
        "UPDATE korva_ven.container_produto SET desativar_tolerancia_expedicao = 1");
    expedido(91011, 10);
    // No locate is needed here. Items are sorted by shipped flag and then description, and both
    // items of 9101 are open, so 91011 (Carcaça bovina) comes before 91012 (Picanha) and is the
    // current one.
    no_pedido(9101);
    senha("OPERADOR", "operador");
    encerra();
    EXPECT_EQ(um("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 91011"),
              1);
}

TEST_F(PedidosItensTest, ClosingWritesTheItemTheTriangularMarkAndTwoLogRows) {
    // The container moves from 9101 to the new order 9200, and a reception row of type 'X' links
    // 9200 to the local order 9102. This link is what makes the closing of 91021 triangular. Order
    // 9101 has no such row and gives the opposite case.
    db.exec(R"(
        INSERT INTO korva_ven.pedido (sequencial_pedido, numero_pedido, codigo_cliente)
        VALUES (9200, 'EXP-1', 100);
        UPDATE korva_ven.container SET sequencial_pedido = 9200;
        INSERT INTO korva_ven.recepcao_produto (id_recepcao_produto, sequencial_pedido,
                                                sequencial_pedido_export_local, tipo_recepcao)
        VALUES (1, 9200, 9102, 'X');)");
    struct Caso {
        double pedido;
        double item;
        int triangular;
    };
    for (const Caso& c : {Caso{9102, 91021, 1}, Caso{9101, 91012, 0}}) {
        SCOPED_TRACE(c.pedido);
        // For item 91021 this is 12 kg of the 1000 ordered. It closes all the same, because the
        // container belongs to order 9200 and 9102 has none of its own.
        expedido(c.item, 12);
        no_pedido(c.pedido);
        ASSERT_TRUE(estacao->Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(c.item)));
        senha("OPERADOR", "operador");
        encerra();
        EXPECT_EQ(um("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = " +
                     std::to_string(c.item)),
                  1);
        // The table keeps the rows of both cases, so the newest one is read. Taking the oldest
        // would give the first case's 1 again when the second expects 0.
        EXPECT_EQ(um("SELECT recepcao_triangular FROM korva_ven.recepcao_triangular_chamada "
                     "ORDER BY id_chamada DESC LIMIT 1"),
                  c.triangular);
        EXPECT_EQ(estacao->Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), c.item)
            << "the grids stand on the item again";
        // Read from the open dataset and not from the table: the closing must also refresh what
        // the grid shows, without the test reopening it.
        EXPECT_EQ(estacao->Q_Itens.field_by_name("EXPEDIDO").as_integer(), 1);
    }
    // One string checks the number of rows, their order and their text together. The filter leaves
    // out the rows written for 91012 in the second case.
    EXPECT_EQ(db.scalar("SELECT string_agg(username || '|' || descricao || '|' || liberacao, ';' "
                        "ORDER BY id_item_pedido_log) FROM korva_ven.item_pedido_log "
                        "WHERE sequencial_item_pedido = 91021"),
              "OPERADOR|(ENCERRAMENTO) - PRODUTO : 4200 - PEDIDO : 49102|0;"
              "KORVA|(ENCERRAMENTO) - PRODUTO : 4200 - PEDIDO : 49102|0")
        << "the user typed in the dialog, then the database user";
}

TEST_F(PedidosItensTest, RefusedClosingsShowTheirMessageAndWriteNothing) {
    expedido(91021, 1000);
    struct Caso {
        const char* nome;
        const char* sql;  // what another station changed after the grids were opened
        const char* usuario;
        const char* mensagem;
    };
    // The statement "SELECT 1" changes nothing; it lets the cases refused for the user's sake go
    // through the same loop. A null user cancels the password dialog, and a null message means
    // that no box may follow.
    const Caso casos[] = {
        {"invoiced", "UPDATE korva_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 9102",
         "OPERADOR", "O pedido selecionado já se encontra faturado, por favor verifique!"},
        {"without reader",
         "UPDATE korva_ven.item_pedido SET modo_embarque = 'S' WHERE sequencial_item_pedido = "
         "91021",
         "OPERADOR",
         "A Forma de Expedição do item selecionado está setado como \"Sem Leitor\", por favor "
         "verifique!"},
        {"no right", "SELECT 1", "SUPERVISOR",
         "Usuário não tem permissão para executar essa operação!"},
        {"cancelled", "SELECT 1", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The reset covers both columns the cases change, so a case is refused for its own reason
        // and not for what an earlier one left behind.
        db.exec(
            "UPDATE korva_ven.pedido SET situacao = 'A'; UPDATE korva_ven.item_pedido SET "
            "modo_embarque = 'L'");
        no_pedido(9102);
        // Runs after no_pedido on purpose. The grids still hold the old values, so the closing can
        // refuse these cases only by reading the order and the item from the database again.
        db.exec(c.sql);
        // The null test comes first because building a std::string from a null pointer is
        // undefined. In the cancelled case the password passed here is not used.
        senha(c.usuario, c.usuario != nullptr && std::string(c.usuario) == "SUPERVISOR"
                             ? "Sup3r-Visor"
                             : "operador");
        if (c.mensagem != nullptr) drv.expect_dialog(ui::ModalResult::Ok, c.mensagem);
        encerra();
        EXPECT_EQ(um("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = "
                     "91021"),
                  0);
        EXPECT_EQ(um("SELECT count(*) FROM korva_ven.item_pedido_log"), 0);
        // The triangular mark is checked as well, since a refusal has to come before any of the
        // closing's writes and not just before the flag.
        EXPECT_EQ(um("SELECT count(*) FROM korva_ven.recepcao_triangular_chamada"), 0);
    }
    // The closing commits on its own: not while a several-labels read is in progress (its
    // labels waiting for their weighing hold the transaction), nor asks for the password then.
    // The read's markers end with its weighing.
    estacao->estado.pendente.multiplas_etiquetas = true;
    // No answer for the password dialog is registered from here on, just the one for the message,
    // so the refusal has to come before the password is asked.
    estacao->estado.pendente.LendoMultiplasEtiquetas = true;
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Não é possível encerrar o item durante uma leitura em andamento!");
    encerra();
    EXPECT_EQ(um("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 91021"),
              0);
}

TEST_F(PedidosItensTest, AnOrderOfAConsistencyCategoryWithoutAGroupCompanyIsNotShipped) {
    db.exec(R"(
        INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido,
                                                gera_consistencia_entrada)
        VALUES (1, 1);
        UPDATE korva_ven.pedido SET sequencial_categoria_pedido = 1 WHERE sequencial_pedido = 9102;)");
    // Registered before no_pedido because the message opens during the move to the order. The line
    // breaks are part of the text the station shows.
    drv.expect_dialog(ui::ModalResult::Ok,
                      "A categoria do pedido está marcada para gerar as consistências de entrada "
                      "e não existe empresa \r\ncadastrada para o cliente do pedido. \r\nO pedido "
                      "49102 não será expedido.");
    no_pedido(9102);
    EXPECT_FALSE(estacao->Q_Itens.active()) << "the items are closed";
    EXPECT_FALSE(estacao->rbEmbarqueLeitor->enabled());
    EXPECT_FALSE(estacao->rbEmbarqueBalanca->enabled());
    // Another order gives them back.
    ASSERT_TRUE(estacao->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(9101.0)));
    EXPECT_TRUE(estacao->Q_Itens.active());
    EXPECT_TRUE(estacao->rbEmbarqueLeitor->enabled());
    EXPECT_TRUE(estacao->rbEmbarqueBalanca->enabled());
    // A customer who is a company of the group is shipped; in reversal nothing is checked.
    db.exec("UPDATE korva_fin.cliente SET cgc = '12345678000190'");
    // The customer's number is now 12345678000190 and the company's is stored as
    // 12.345.678/0001-90. The order is let through, so the separators do not count in the
    // comparison.
    no_pedido(9102);
    EXPECT_TRUE(estacao->Q_Itens.active());
    // The foreign number is put back first; otherwise the order would pass because of the
    // customer, and the reversal flag would prove nothing.
    db.exec("UPDATE korva_fin.cliente SET cgc = '98.765.432/0001-10'");
    estacao->estado.Estorno = true;
    no_pedido(9102);
    EXPECT_TRUE(estacao->Q_Itens.active());
    // Checks that the open items are those of 9102, since an active dataset alone could still be
    // showing another order's rows.
    EXPECT_EQ(estacao->Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_integer(), 91021);
}

TEST_F(PedidosItensTest, TheOrdersStateDecidesTheButtons) {
    estacao->panel_liberarfaturamento->set_visible(true);
    struct Caso {
        const char* nome;
        const char* sql;
        bool manual;   // B_Manual
        bool encerra;  // B_Encerra
        bool liberar;  // b_liberar_faturamento
        bool modos;    // the mode group
    };
    // The cases build on each other, as nothing is reset between them. The manual right and the
    // closed item of the second case still hold in the last two. So in "not open" B_Manual is off
    // because of the order's state and not for want of the right.
    const Caso casos[] = {
        {"open, nothing closed, no manual right", "SELECT 1", false, true, false, true},
        {"manual right, one item closed",
         "UPDATE korva_rh.funcionario SET permite_expedicao_manual = 1 WHERE username = 'KORVA';"
         "UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 91011",
         true, true, true, true},
        {"released", "UPDATE korva_ven.pedido SET expedido = 1", true, true, false, true},
        {"not open", "UPDATE korva_ven.pedido SET situacao = 'E', expedido = 0", false, false, true,
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(c.sql);
        no_pedido(9101);
        EXPECT_EQ(estacao->B_Manual->enabled(), c.manual);
        EXPECT_EQ(estacao->B_Encerra->enabled(), c.encerra);
        // Release needs a closed item and an order not yet released: off in the first case, on
        // once 91011 is closed, off when the order is flagged as shipped, and on again when the
        // last case clears that flag, although the order is no longer open.
        EXPECT_EQ(estacao->b_liberar_faturamento->enabled(), c.liberar);
        EXPECT_EQ(estacao->AdrockGroupBox1->enabled(), c.modos);
        EXPECT_EQ(estacao->cbLeituraDePallets->enabled(), c.modos);
    }
    // Without the item-closing right the button stays off on an open order.
    db.exec("UPDATE korva_ven.pedido SET situacao = 'A'");
    // The order was just set back to 'A', so the missing right is the one reason left for the
    // button to be off.
    estacao->estado.ConfiguracaoAbertura().V_ENCERRAR_ITEM_EXPEDICAO = 0;
    no_pedido(9101);
    EXPECT_FALSE(estacao->B_Encerra->enabled());
}

TEST_F(PedidosItensTest, TheItemsOpenByBoardingPlaceAndNotDuringASeveralLabelsReading) {
    struct Caso {
        const char* nome;
        int filtra;
        bool balanca;
        int versao;
        std::vector<double> itens;
    };
    // Product 4200's line boards at 2, 1010's line has no place (1). Both are weighed from the
    // rail here: a scale station moving onto an item asks for a tendal line.
    db.exec("UPDATE korva_ven.linha_produto SET origem = 'T'");
    // With the filter on, the scale keeps place 2 (91011) and the reader keeps place 1 (91012,
    // whose line has no place and counts as 1). A reader station under version 2 shows both, and
    // so does any mode when the setting is off.
    const Caso casos[] = {
        {"scale", 1, true, 1, {91011}},
        {"reader, version 2", 1, false, 2, {91011, 91012}},
        {"reader", 1, false, 1, {91012}},
        {"column off", 0, true, 1, {91011, 91012}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec("UPDATE korva.config_korva SET filtra_tipo_embarque_expedicao = " +
                std::to_string(c.filtra));
        // The setting is read once per session: a new one, with the list on its company.
        host_reconnects();
        abre_lista(true);
        (c.balanca ? estacao->rbEmbarqueBalanca : estacao->rbEmbarqueLeitor)->set_checked(true);
        // Set after abre_lista and before no_pedido, since the version has to be in place when the
        // move opens the items.
        lista->versao_controle_estoque = c.versao;
        // The value left by the case before is cleared, so a case passes only if the move itself
        // sets the parameter it needs.
        estacao->Q_Itens.param_by_name("LOCAL").set_value(core::Value());
        no_pedido(9101);
        std::vector<double> itens;
        for (estacao->Q_Itens.first(); !estacao->Q_Itens.eof(); estacao->Q_Itens.next())
            itens.push_back(estacao->Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float());
        // The grid sorts by shipped flag and description, not by number. Sorting here makes the
        // comparison depend on which items are shown and not on their order.
        std::sort(itens.begin(), itens.end());
        EXPECT_EQ(itens, c.itens);
        EXPECT_TRUE(estacao->Q_Totalizacao_Romaneio.active());
    }
    // While several labels are read the items stay as they are; the totals are reopened.
    estacao->estado.pendente.LendoMultiplasEtiquetas = true;
    // Closed by hand so that finding it active after the move proves that the move reopened it.
    estacao->Q_Totalizacao_Romaneio.close();
    double antes = estacao->Q_Itens.field_by_name("SEQUENCIAL_PEDIDO").as_float();
    ASSERT_TRUE(estacao->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(9102.0)));
    // The orders stand on 9102 while the items still belong to 9101. Reopening them here would
    // replace the items that the labels being read are matched against.
    EXPECT_EQ(estacao->Q_Itens.field_by_name("SEQUENCIAL_PEDIDO").as_float(), antes);
    EXPECT_TRUE(estacao->Q_Totalizacao_Romaneio.active());
}

TEST_F(PedidosItensTest, TheItemGridsAreColouredAndTheirQuantitiesShownByUnit) {
    // Gives one item per colour: 91012 stays open, 91011 is shipped, and 91013 is shipped with a
    // log row whose liberacao is 1. The boxes give 91011 a weight of 1234.5 and 91012 a count of
    // 5, while 91013 has none and must show zero.
    db.exec(R"(
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto, quantidade, tipo_quantidade)
        VALUES (91013, 9101, 2, 3, 'U');
        INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso,
                                                quantidade)
        VALUES (1, 91011, 1234.5, 1), (2, 91012, 10, 5);
        INSERT INTO korva_ven.item_pedido_log (id_item_pedido_log, sequencial_item_pedido,
                                               liberacao)
        VALUES (1, 91013, 1);
        UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido IN (91011, 91013);)");
    no_pedido(9101);
    struct Linha {
        double item;
        ui::Color cor;
        // The unit decides the text. A weight item shows its kilograms with three decimals, so
        // 1234.5 becomes "1.234,500"; a unit item shows its count with two, so 5 becomes "5,00"
        // even though its box weighs 10 kg.
        const char* pesado;
    };
    // Ordered by shipped flag, then description.
    const Linha linhas[] = {{91012, ui::colors::blue, "5,00"},
                            {91011, ui::colors::green, "1.234,500"},
                            {91013, ui::colors::maroon, "0,00"}};
    // Finds the column by its field name, so the check does not depend on the order of the grid's
    // columns.
    auto coluna = [&](const char* campo) {
        for (int i = 0; i < estacao->DBGrid1->column_count(); ++i)
            if (estacao->DBGrid1->column(i).field_name == campo) return i;
        return -1;
    };
    estacao->Q_Itens.first();
    for (const ui::DrawnCell& cell : estacao->DBGrid1->draw()) {
        // Drawn rows count from 1 and the array from 0. The array is in the grid's own sort order,
        // so row 1 is the open item 91012.
        const Linha& l = linhas[cell.row - 1];
        SCOPED_TRACE(l.item);
        EXPECT_EQ(cell.font_color, l.cor) << "the current row too, while the grid has no focus";
        // A selected cell may have another background, so the plain one is checked on the rest.
        if (!cell.selected) {
            EXPECT_EQ(cell.brush_color, ui::colors::window);
        }
        if (cell.column == coluna("PESADO")) {
            EXPECT_EQ(cell.text, l.pesado);
        }
    }
    estacao->Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(91011.0));
    // The item is ordered by weight, so its 1000 shows as "1.000,000": a point for the thousands
    // and a comma before three decimals.
    EXPECT_EQ(estacao->Q_Itens.field_by_name("QUANTIDADE_PEDIDO").display_text(), "1.000,000");
    EXPECT_EQ(estacao->Q_Itens.field_by_name("PESO_TOTAL").display_text(), "1.234,500");

    // A blocked order is red on both grids; a composed item has the tooltip background.
    db.exec(
        "UPDATE korva_ven.pedido SET situacao_sefaz_remessa = 'B' WHERE sequencial_pedido = 9101");
    // Rows that were blue, green and maroon a moment ago must now all be red: the block on the
    // order outranks the state of its items.
    no_pedido(9101);
    for (const ui::DrawnCell& cell : estacao->DBGrid1->draw())
        EXPECT_EQ(cell.font_color, ui::colors::red);
    // Cleared again because order 9101 is drawn once more at the end of this test.
    db.exec("UPDATE korva_ven.pedido SET situacao_sefaz_remessa = NULL");

    // Both boxes hold product 4, Fraldinha, but just the first is shipped on the kit's item. The
    // second waits in stock until the loop below ships it.
    db.exec(R"(
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto)
        VALUES (1, '00000001', 1, 4), (2, '00000002', 1, 4);
        INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso,
                                                numero_caixa)
        VALUES (3, 91031, 5, '00000001');)");
    no_pedido(9103);
    ASSERT_TRUE(estacao->GB_Composicao->visible());
    for (const ui::DrawnCell& cell : estacao->DBGrid1->draw())
        EXPECT_EQ(cell.brush_color, ui::colors::info_bk);
    struct Composicao {
        const char* sql;
        // The item orders two kits with one Fraldinha each, so two boxes complete that part: blue
        // after the first, green after the second. Maminha has no box in either case and stays
        // black.
        ui::Color fraldinha;
    };
    for (const Composicao& c :
         {Composicao{"SELECT 1", ui::colors::blue},
          Composicao{"INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, "
                     "sequencial_item_pedido, peso, numero_caixa) VALUES (4, 91031, 5, '00000002')",
                     ui::colors::green}}) {
        db.exec(c.sql);
        // The insert went straight to the database, so the composition has to be read again before
        // it is drawn.
        estacao->Q_Composicao.close();
        estacao->Q_Composicao.open();
        std::vector<ui::Color> cores;
        // Taking the first column alone gives one colour per row, so the list compares row by row:
        // Fraldinha, then Maminha.
        for (const ui::DrawnCell& cell : estacao->DBGrid3->draw())
            if (cell.column == 0) cores.push_back(cell.font_color);
        EXPECT_EQ(cores, (std::vector<ui::Color>{c.fraldinha, ui::colors::black}));
    }
    // The two Fraldinha boxes of 5 kg each add up to 10 kg.
    EXPECT_EQ(estacao->Q_Composicao.field_by_name("TOTAL_PESO").display_text(), "10,000");

    // The focused grid draws its selected cells white whatever the row.
    na_tela([&] {
        no_pedido(9101);
        // The focus makes the difference. The draws above ran without it, and there the selected
        // cells kept the colour of their row.
        estacao->DBGrid1->set_focus();
        for (const ui::DrawnCell& cell : estacao->DBGrid1->draw())
            if (cell.selected) {
                EXPECT_EQ(cell.font_color, ui::colors::white);
            }
    });
}

TEST_F(PedidosItensTest, ACompletedOrderMovesToTheNextWithTheOrderSound) {
    db.exec("UPDATE korva_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 9101");
    // The station starts on 9103, so both staying there and moving to 9102 are visible results of
    // the calls that follow.
    no_pedido(9103);
    // While a carcass label is typed nothing moves.
    estacao->Edit_Carcaca->set_text("R123");
    estacao->Pedidos.AvancaPedidoExpedido(9101);
    EXPECT_EQ(estacao->Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9103);
    // A single blank counts as an empty edit, so the move is allowed again.
    estacao->Edit_Carcaca->set_text(" ");
    estacao->Pedidos.AvancaPedidoExpedido(9101);
    EXPECT_EQ(estacao->Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9102)
        << "moved past the shipped order";
    // The list holds exactly one sound, so the call that was held back by the carcass label played
    // nothing.
    EXPECT_EQ(som.played, std::vector<std::string>{"beep"}) << "no order sound file: the beep";
    // An order not shipped is shown and kept, silently.
    estacao->Pedidos.AvancaPedidoExpedido(9103);
    EXPECT_EQ(estacao->Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9103);
    // The count is still the one beep from before: showing an open order adds no sound.
    EXPECT_EQ(som.played.size(), 1u);
}

TEST_F(PedidosItensTest, TheStoppageButtonOpensTheStoppageOnTheCurrentOrder) {
    no_pedido(9102);
    // The script runs inside the click below, while this test's variables are still alive, so
    // capturing by reference is enough here. It has to leave the form with B_Sair, or the handler
    // would not return.
    drv.expect_modal("TF_ExpedicaoParalisacao", [&](ui::Form& f) {
        auto& p = static_cast<TF_ExpedicaoParalisacao&>(f);
        EXPECT_EQ(p.owner(), estacao);
        // The stoppage gets its order from the station's current row, so 9102 is expected and not
        // 9101, the first of the load.
        EXPECT_EQ(p.vSequencialPedido, 9102);
        EXPECT_EQ(p.DBText1->caption(), "9100");
        EXPECT_EQ(p.DBText2->caption(), "9102");
        drv.click(*p.B_Sair);
    });
    estacao->Pedidos.B_ParalisacaoClick(*estacao->B_Paralisacao);
}

}  // namespace
}  // namespace korva::shipping
