// The station screen: its creation and leave, the scale choice, the small checks, on a fresh
// database through the module's session, with its dialogs answered by the test driver.
#include "shipping/station/expedicao_novo_detalhe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/headless.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/abre_estacao.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "tests/peers/scale_simulator.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// The shared fixture as it is: these tests need nothing of their own.
using testing::EstacaoTest;

// The reading dialog has no owner, so the application would not free it along with the station.
// The test therefore checks that the station's own destruction does, even when the station was
// never shown or closed.
TEST_F(EstacaoTest, CreationBuildsTheParserTheDialogAndThePalletTableAndDestructionFreesThem) {
    auto& e = cria();
    EXPECT_EQ(e.caption(), "Detalhes da Expedição");
    EXPECT_NE(e.estado.objBalanca, nullptr);
    ASSERT_NE(F_ExpedicaoNovoDetalheLeituraEtiqueta, nullptr);
    EXPECT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta->owner(), nullptr);
    EXPECT_TRUE(e.estado.ListaEtiquetaRastreabilidade.empty());
    ASSERT_TRUE(e.cdsPalletTendal.active());
    // The names are compared by position, so the order of the pallet table's fields is checked as
    // well as their presence.
    const char* campos[] = {"ID_REGISTRO_ABATE",
                            "ID_ETIQUETA",
                            "ID_ESPECIE",
                            "ID_TIPIFICACAO",
                            "ID_QUALIDADE",
                            "CODBAR_ETIQUETA",
                            "BANDA",
                            "TIPO_PECA",
                            "ID_CARCACA_PESAGEM",
                            "ID_ENDERECO_ALMOXARIFADO",
                            "CODIGO_PRODUTO",
                            "TIPO_MOVIMENTO_ENTRADA",
                            "TIPO_MOVIMENTO_SAIDA",
                            "NUMERO_RASTREABILIDADE",
                            "PESO_LOTE_ENTRADA",
                            "PESO_TOTAL"};
    // This one is an ASSERT because the loop below indexes sixteen fields and must not run on a
    // shorter table.
    ASSERT_EQ(e.cdsPalletTendal.field_count(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(e.cdsPalletTendal.field(static_cast<size_t>(i)).field_name(), campos[i]);
    // Timers as the layout has them.
    EXPECT_FALSE(e.ComPortLafrim->enabled());
    EXPECT_EQ(e.ComPortLafrim->interval(), 500);
    EXPECT_EQ(e.TmrPesoConfirmado->interval(), 5000);
    EXPECT_EQ(e.TimerEtiquetaLida->interval(), 3000);
    EXPECT_EQ(e.TimerLeitorUSB->interval(), 620);
    EXPECT_FALSE(e.TimerRFID->enabled());
    // The toolbar after the leave button, and the popup with a twin for each button.
    std::vector<std::string> barra;
    for (ui::Control* c : e.ToolBar1->controls())
        barra.push_back(c->caption());
    EXPECT_EQ(barra,
              (std::vector<std::string>{
                  e.B_Sair->caption(), "&Detalhes", "&Informações", "I&mpressora",
                  "Estoque &Físico", "&Manual", "&Encerra Item", "E&stornar", "Pallet's / Ganchos",
                  "E&tiqueta Cliente", "&Balança", "&Leitor", "&Paralização", "&Última Etiqueta"}));
    EXPECT_FALSE(e.B_Manual->enabled());
    std::vector<std::string> menu;
    for (ui::MenuItem* item : e.PopupMenu3->items().items())
        menu.push_back(item->caption());
    EXPECT_EQ(menu, (std::vector<std::string>{e.Sair1->caption(), "-", "Detalhes", "Informações",
                                              "Impressora", "-", "Estoque Físico", "Manual",
                                              "Encerra Item", "Estornar", "Pallet`s / Ganchos", "-",
                                              "Etiqueta Cliente"}));
    int detalhes = 0;
    // The button's handler is replaced after the popup was built. The count still reaches 1, which
    // shows that the popup entry looks up the button's handler when clicked and holds no earlier
    // copy of it.
    e.b_detalhe->on_click = [&](ui::Component&) { ++detalhes; };
    e.Detalhes1->click();
    EXPECT_EQ(detalhes, 1) << "the popup entry runs the button's handler";
    // Gives the traceability list an entry, so that destruction is exercised with the list filled.
    AdicionaEtiquetaRastreabilidade(e.estado, "100", "0001", 1, 100, 0);
    // Never shown, never closed: destruction frees the dialog and clears both references.
    ui::Component::free(estacao);
    // The station was freed directly and not through libera, so the fixture's pointer is cleared
    // here to keep its destructor from freeing it again.
    estacao = nullptr;
    EXPECT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta, nullptr);
    EXPECT_EQ(F_ExpedicaoNovoDetalhe, nullptr);
    EXPECT_EQ(app.component_count(), loaded_components + 1) << "only the list is left";
}

// The rows are replaced and the list's parameters reopened before cria, because the visibility is
// already settled when creation returns.
TEST_F(EstacaoTest, TheLoadedWeightShowsOnlyWhenTheLoadsGrossWeightIsPrinted) {
    for (int bruto : {0, 1}) {
        SCOPED_TRACE(bruto);
        db.exec(
            "DELETE FROM korva_ven.parametros; INSERT INTO korva_ven.parametros "
            "(codigo_empresa, imprime_peso_bruto_romaneio) VALUES (1, " +
            std::to_string(bruto) + ")");
        abre_lista(true);
        auto& e = cria();
        EXPECT_EQ(e.Label5->visible(), bruto == 1);
        EXPECT_EQ(e.DBText10->visible(), bruto == 1);
        libera();
    }
}

// Each order isolates one rule, and the data also show which rule wins. P1 is shipped yet red,
// because a 'B' in either restriction column comes before the shipped state. P3 is shipped without
// a release and green; P4 is shipped with a release and maroon. P5 is unshipped but has a box, and
// its log entry with release 0 does not count, so it is blue. P6 has no box and is black.
TEST_F(EstacaoTest, TheOrdersAreColouredByRestrictionShippingReleaseAndBoxes) {
    db.exec(R"(
        INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (1, 1);
        INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (7, 'Mercado');
        INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                      codigo_cliente, ordem_carregamento, expedido,
                                      situacao_sefaz_expedicao, situacao_sefaz_remessa)
        VALUES (1, 1, 'P1', 7, 1, 1, 'B', NULL),
               (2, 1, 'P2', 7, 2, 0, NULL, 'B'),
               (3, 1, 'P3', 7, 3, 1, NULL, NULL),
               (4, 1, 'P4', 7, 4, 1, NULL, NULL),
               (5, 1, 'P5', 7, 5, 0, NULL, NULL),
               (6, 1, 'P6', 7, 6, 0, NULL, NULL),
               (7, 1, 'P7', 7, 7, 0, NULL, NULL);
        UPDATE korva_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 7;
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido)
        VALUES (31, 3), (41, 4), (51, 5), (61, 6);
        INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                                peso)
        VALUES (1, 31, 10), (2, 41, 10), (3, 51, 10);
        INSERT INTO korva_ven.item_pedido_log (id_item_pedido_log, sequencial_item_pedido,
                                               liberacao)
        VALUES (1, 41, 1), (2, 51, 0);)");
    auto& e = cria();
    // In loading order, P1 to P6. Drawn rows count from 1, hence the row - 1 when this table is
    // indexed.
    const ui::Color esperadas[] = {ui::colors::red,    ui::colors::red,  ui::colors::green,
                                   ui::colors::maroon, ui::colors::blue, ui::colors::black};
    na_tela([&] {
        // The opening ordered the orders by their loading order; the test picks the load.
        e.Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", 1.0}});
        ASSERT_EQ(e.Q_Pedidos.record_count(), 6) << "a cancelled order is not listed";
        // The focus elsewhere (the barcode edit is off: the station opened on no order).
        e.DBGrid1->set_focus();
        e.Q_Pedidos.first();
        for (const ui::DrawnCell& cell : e.DBGrid2->draw()) {
            SCOPED_TRACE(cell.row);
            // The current row too, while the grid has not the focus.
            EXPECT_EQ(cell.font_color, esperadas[cell.row - 1]);
        }
        // With the focus on the grid the selected row gives up its state colour: P4, maroon a
        // moment ago, is drawn white.
        e.DBGrid2->set_focus();
        e.Q_Pedidos.set_rec_no(4);
        for (const ui::DrawnCell& cell : e.DBGrid2->draw())
            if (cell.row == 4) {
                EXPECT_EQ(cell.font_color, ui::colors::white);
            }
    });
    // PEDIDOS and EXPEDIDOS are counts over the whole load, repeated on its rows. Six orders are
    // listed because the cancelled P7 is left out, and three of them are shipped: P1, P3 and P4.
    e.Q_Pedidos.locate("NUMERO_PEDIDO", core::Value("P4"));
    EXPECT_EQ(e.Q_Pedidos.field_by_name("TEM_ITEM_LOTE").as_integer(), 1);
    EXPECT_EQ(e.Q_Pedidos.field_by_name("LIBERADO").as_integer(), 1);
    EXPECT_EQ(e.Q_Pedidos.field_by_name("PEDIDOS").as_integer(), 6);
    EXPECT_EQ(e.Q_Pedidos.field_by_name("EXPEDIDOS").as_integer(), 3);
    EXPECT_EQ(e.Q_Pedidos.field_by_name("CLIENTE").as_string(), "Mercado");
    EXPECT_NE(e.Q_Pedidos.find_field("SQ_NOTA_SAIDA_DEVOLUCAO"), nullptr);
}

// The totals belong to one load, while the vehicle's figures cover the master load and those under
// it. The two box records of load 1 and the one of load 2 are chosen so that these scopes give
// different sums.
TEST_F(EstacaoTest, TheLoadsTotalsAndItsVehicleAreShownInTheirFormats) {
    db.exec(R"(
        INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, tara, placa)
        VALUES (70, 1, 6200, 'ABC 1D23');
        INSERT INTO korva_fro.equipamento (codigo_equipamento, numero_placa, capacidade_carga)
        VALUES (1, 'ABC-1D23', 14000);
        INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, id_pesagem)
        VALUES (1, 1, 70), (2, 1, NULL);
        UPDATE korva_ven.romaneio SET sequencial_romaneio_mestre = 1 WHERE sequencial_romaneio = 2;
        INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio) VALUES (1, 1), (2, 2);
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido)
        VALUES (11, 1), (21, 2);
        INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                                peso, peso_bruto, quantidade)
        VALUES (1, 11, 1000.5, 1010.25, 2), (2, 11, 234, 240, 1), (3, 21, 500, 510, 1);)");
    auto& e = cria();
    struct Caso {
        int bruto;
        const char* liquido;
        const char* peso_bruto;
    };
    // Load 1 alone: net 1000,5 + 234 = 1.234,500, gross 1010,25 + 240 = 1.250,250 and quantity 2 +
    // 1 = 3 on two labels. With the gross-weight parameter at 0 the gross total is zero, while the
    // net stays the same.
    for (const Caso& c : {Caso{1, "1.234,500", "1.250,250"}, Caso{0, "1.234,500", "0,000"}}) {
        SCOPED_TRACE(c.bruto);
        e.Q_Totalizacao_Romaneio.reopen(
            {{"SEQUENCIAL_ROMANEIO", 1.0}, {"IMPRIME_PESO_BRUTO_ROMANEIO", c.bruto}});
        EXPECT_EQ(e.DBTextPesoLiquido->text(), c.liquido);
        EXPECT_EQ(e.DBTextPesoBruto->text(), c.peso_bruto);
        EXPECT_EQ(e.DBTextQuantidade->text(), "3");
        EXPECT_EQ(e.Q_Totalizacao_Romaneio.field_by_name("QUANTIDADE_ETIQUETA").as_integer(), 2);
    }
    // A load under a master load carries against the master's truck, with both loads' boxes.
    e.Q_DadosVeiculo.reopen({{"SEQUENCIAL_ROMANEIO", 2.0}});
    // Load 2 has no weighing of its own, so the plate comes from its master's. The weighing has it
    // with a space and the equipment with a hyphen, and the capacity of 14.000 is found all the
    // same.
    EXPECT_EQ(e.gbCapacidadeVeiculo->caption(), "Placa ABC-1D23");
    EXPECT_EQ(e.DBTextCapacidade->text(), "14.000,0");
    // The gross weights of both loads add up to 1010,25 + 240 + 510 = 1760,25, which leaves
    // 12239,75 of the 14000. Each is rounded to one decimal for display, so the two shown figures
    // add up to 14.000,1.
    EXPECT_EQ(e.DBText10->text(), "1.760,3");
    EXPECT_EQ(e.DBTextRestante->text(), "12.239,8");
}

// AbreEstacao creates the station, shows it modally and frees it afterwards, so the checks on the
// open station have to run inside the modal handler. The aberta flag proves that the handler ran
// at all.
TEST_F(EstacaoTest, OpeningTheStationShowsItInShippingModeAndRefreshesTheListAfter) {
    auto& lista_ = *lista;
    lista_.AdrockDateTimeEdit1->set_date(core::DateTime::today() - 15);
    lista_.AdrockDateTimeEdit2->set_date(core::DateTime::today());
    bool aberta = false;
    drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](ui::Form& f) {
        auto& e = static_cast<TF_ExpedicaoNovoDetalhe&>(f);
        aberta = true;
        EXPECT_EQ(F_ExpedicaoNovoDetalhe, &e);
        EXPECT_EQ(e.owner(), &app);
        EXPECT_EQ(e.caption(), "Detalhes da Expedição");
        EXPECT_FALSE(e.estado.Estorno);
        drv.click(*e.B_Sair);
    });
    AbreEstacao(lista_);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(F_ExpedicaoNovoDetalhe, nullptr);
    EXPECT_TRUE(lista_.Q_Romaneio.active()) << "the list is refreshed";
    EXPECT_EQ(app.component_count(), loaded_components + 1);

    // A failure while it is shown releases it and refreshes the list before it goes on.
    lista_.Q_Romaneio.close();
    // The exception leaves the modal handler and passes through AbreEstacao, which must still free
    // the station, clear the globals and refresh the list before it reaches the test.
    drv.expect_modal("TF_ExpedicaoNovoDetalhe",
                     [&](ui::Form&) { throw std::runtime_error("falhou na tela"); });
    EXPECT_THROW(AbreEstacao(lista_), std::runtime_error);
    EXPECT_EQ(F_ExpedicaoNovoDetalhe, nullptr);
    EXPECT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta, nullptr) << "freed with the station";
    EXPECT_TRUE(lista_.Q_Romaneio.active());
    EXPECT_EQ(app.component_count(), loaded_components + 1);
}

// The configuration row is replaced before each cria, because the checkbox's visibility is already
// set when the station has been created. libera then ends the pass, so each value is read by a new
// station.
TEST_F(EstacaoTest, FixarShowsOnlyWhenTheConfigurationFixesTheTare) {
    for (int fixa : {0, 1}) {
        SCOPED_TRACE(fixa);
        db.exec(
            "DELETE FROM korva.config_korva; INSERT INTO korva.config_korva "
            "(fixar_tara_expedicao) VALUES (" +
            std::to_string(fixa) + ")");
        auto& e = cria();
        EXPECT_EQ(e.chktarafixa->visible(), fixa == 1);
        libera();
    }
}

// DOCA02 has one scale and DOCA01 has two. With one there is nothing to choose, so the combo is
// shown but disabled in the button-face colour; with two it can be used. In reader mode the combo
// and its label are hidden whatever the number of scales.
TEST_F(EstacaoTest, TheScaleChoiceFollowsTheModeAndTheNumberOfScales) {
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao)
        VALUES (1, 1, 'DOCA01'), (2, 1, 'DOCA02');
        INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item,
                                                      id_parametro_balanca, padrao)
        VALUES (10, 1, 0), (11, 1, 1), (20, 2, 1);)");
    auto& e = cria();
    struct Caso {
        const char* estacao;
        bool balanca;
        bool visivel;
        bool habilitado;
        ui::Color cor;
    };
    const Caso casos[] = {
        {"DOCA02", true, true, false, ui::colors::btn_face},
        {"DOCA01", true, true, true, ui::colors::window},
        {"DOCA01", false, false, true, ui::colors::window},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.estacao) + (c.balanca ? " scale" : " reader"));
        e.qryBalanca.reopen({{"CODIGO_EMPRESA", 1.0}, {"NOME_ESTACAO", c.estacao}});
        (c.balanca ? e.rbEmbarqueBalanca : e.rbEmbarqueLeitor)->set_checked(true);
        // Derives from the chosen mode whether the slaughter date is to be recorded: true when
        // shipping by scale and false with the reader. It is called after the radio button is set,
        // since that is what it depends on.
        e.DefineGravarDataAbate();
        e.ConfiguraSelecaoBalanca();
        EXPECT_EQ(e.estado.gravarDataabateLoteEntrada, c.balanca);
        EXPECT_EQ(e.cmbBalanca->visible(), c.visivel);
        EXPECT_EQ(e.lblBalanca->visible(), c.visivel);
        // Once the combo is hidden, its enabled state and colour no longer matter to the operator,
        // so they are not checked.
        if (!c.visivel) continue;
        EXPECT_EQ(e.cmbBalanca->enabled(), c.habilitado);
        EXPECT_EQ(e.cmbBalanca->color(), c.cor);
    }
    // The last case left the query on DOCA01. Its default scale is item 11, which comes before
    // item 10 despite the higher id, so the order follows the default mark.
    e.qryBalanca.first();
    EXPECT_EQ(e.qryBalanca.field_by_name("ID_PARAMETRO_BALANCA_ITEM").as_integer(), 11)
        << "the default scale first";
}

// Both kinds of scale are connected at once, a weighing is active and an entry is waiting in the
// queue. The only modal expected is the station itself, so leaving has to finish without a
// question to the operator.
TEST_F(EstacaoTest, LeavingReleasesTheNetworkAndTheSerialScaleUnasked) {
    auto& e = cria();
    peers::TcpScale rede;
    rede.start(peers::ScaleScript().settle(10, 1, 1));
    io::testing::PtyPair serial;
    e.estado.FListaDeBalanca = std::make_unique<TListaDeBalanca>();
    // The list owns the port and the weighing part receives only a plain pointer to it, so the
    // port has to stay in the list for as long as it is attached.
    e.estado.FListaDeBalanca->push_back(
        std::make_unique<io::SerialPort>(app.loop(), e.NomesSeriais));
    e.Balanca.AnexaPortaBalanca(e.estado.FListaDeBalanca->front().get());
    e.ComPortBalanca->set_port(serial.path());
    e.ComPortBalanca->open();
    e.ssClientBalanca.set_host("127.0.0.1");
    e.ssClientBalanca.set_port(rede.port());
    e.ssClientBalanca.open();
    // The connection completes in the event loop, so the loop runs until it does, for at most five
    // seconds. The ASSERT stops the test here, since the later check that the client is inactive
    // would mean nothing without a connection.
    ASSERT_TRUE(app.loop().run_until([&] { return e.ssClientBalanca.connected(); }, 5s));
    e.estado.pesagemAtiva = true;
    e.Fila.entrega(OrigemEntrada::Balanca, "esperando");  // nothing runs it: it waits

    drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](ui::Form&) { drv.click(*e.B_Sair); });
    // Closing does not free the station, which is why its state, ports and queue can still be read
    // through e below.
    e.show_modal();

    EXPECT_FALSE(e.estado.pesagemAtiva);
    EXPECT_FALSE(e.ComPortBalanca->connected());
    EXPECT_FALSE(e.ssClientBalanca.active());
    EXPECT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta, nullptr) << "closing frees the dialog";
    EXPECT_EQ(e.Fila.pendentes(), 0u) << "closing empties the queue";
    // The serial device is free again.
    io::SerialPort outra(app.loop(), e.NomesSeriais);
    outra.set_port(serial.path());
    EXPECT_NO_THROW(outra.open());
}

// The expected tare is the product's wrapping per piece times the number of pieces, 0.5 x 2 = 1.
// The entered tare is compared with it at two decimals, and only when the tare is not fixed and
// its edit is enabled.
TEST_F(EstacaoTest, TheTareIsCheckedAgainstTheProductsTareToTwoDecimals) {
    // Half a kilo of wrapping per piece: two pieces, a tare of 1.
    db.exec(
        "INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, "
        "embalagem_individual) VALUES (1, '100', 0.5)");
    auto& e = cria();
    struct Caso {
        double tara;
        bool fixa;
        bool editavel;
        bool aceita;
    };
    // 1.004 rounds to 1.00 and is accepted, while 1.006 rounds to 1.01 and is refused. 0.5 is
    // wrong for two pieces but passes in both rows that skip the comparison: once because the tare
    // is fixed, once because its edit is disabled.
    const Caso casos[] = {
        {1.004, false, true, true}, {1.006, false, true, false}, {0.5, true, true, true},
        {0.5, false, false, true},  {1.0, false, true, true},
    };
    na_tela([&] {
        // Showing the station loads the product of its edit: 100 from here on.
        e.NumEdit3->SetValue(100);
        e.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", "100"}});
        e.NumEdit4->SetValue(2);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.tara);
            // A refusal sets vErro and clears gravou, so both start each case at the opposite
            // values. Otherwise the accepted cases after 1.006 would inherit its result.
            e.estado.vErro = false;
            e.estado.gravou = true;
            e.chktarafixa->set_checked(c.fixa);
            e.NumEdit2->set_enabled(c.editavel);
            // The message is expected only for a refusal. The verify() after the call then fails
            // if that message did not appear, so a refusal without its message is caught in the
            // same case.
            if (!c.aceita)
                espera_mensagem(
                    "Atenção! A Tara informada para o Produto esta incorreta! A Tara correta "
                    "é: 1",
                    18);
            EXPECT_EQ(e.validaTaraProduto(c.tara), c.aceita);
            EXPECT_TRUE(drv.verify()) << "a message exactly for a refusal";
            EXPECT_EQ(e.estado.vErro, !c.aceita);
            EXPECT_EQ(e.estado.gravou, c.aceita) << "a refusal ends through the finisher";
        }
    });
}

// The panel needs three things together: a company that uses traceability labels, scale mode, and
// a product that does not demand all its labels. The demand itself depends on the product alone
// and holds for product 100 in either company.
TEST_F(EstacaoTest, TheTraceabilityPanelAndWhetherEveryLabelMustBeShipped) {
    db.exec(R"(
        INSERT INTO korva_ven.parametros (codigo_empresa, utiliza_etiqueta_rast) VALUES (1, 1),
                                                                                        (2, 0);
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto,
                                       exige_expedir_todas_etiquetas)
        VALUES (1, '100', 1), (2, '200', 0);)");
    auto& e = cria();
    struct Caso {
        int empresa;
        bool balanca;
        const char* produto;
        bool painel;
        bool exige;
    };
    // Each case after the first takes away one or more of the panel's conditions, except the last.
    // That one uses product 999, which has no row: a missing product counts as demanding nothing,
    // so the panel is shown.
    const Caso casos[] = {
        {1, true, "200", true, false},   {1, true, "100", false, true},
        {1, false, "200", false, false}, {2, true, "200", false, false},
        {2, true, "100", false, true},   {1, true, "999", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.empresa) + " " + c.produto);
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", c.empresa}});
        e.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", c.produto}});
        (c.balanca ? e.rbEmbarqueBalanca : e.rbEmbarqueLeitor)->set_checked(true);
        EXPECT_EQ(e.exigeExpedirTodasEtiquetas(), c.exige);
        EXPECT_EQ(e.panel_rastreabilidade->visible(), c.painel);
    }
}

// The label carries the slaughter record's number between the leading R and the last two
// characters: 0000000012345 leads to record 12345 and its date, 31/01/2024.
TEST_F(EstacaoTest, ACarcassLabelSetsTheProductionDateOnlyWhenWeighing) {
    db.exec("INSERT INTO korva_pec.registro_abate VALUES (12345, '2024-01-31', 'F')");
    auto& e = cria();
    const std::string etiqueta =
        "R000000001234"
        "5A1";
    // The edit starts without a date, so has_date() tells whether one of the calls below set it.
    e.AdrockDateTimeEdit1->clear_date();
    e.estado.gravarDataabateLoteEntrada = false;
    e.CarregaDataAbateEtiqueta(etiqueta);
    EXPECT_FALSE(e.AdrockDateTimeEdit1->has_date());
    e.estado.gravarDataabateLoteEntrada = true;
    // With recording switched on, a label without the carcass form is ignored quietly and leaves
    // the edit empty.
    e.CarregaDataAbateEtiqueta("00000001");
    EXPECT_FALSE(e.AdrockDateTimeEdit1->has_date());
    e.CarregaDataAbateEtiqueta(etiqueta);
    ASSERT_TRUE(e.AdrockDateTimeEdit1->has_date());
    EXPECT_EQ(e.AdrockDateTimeEdit1->date().format("dd/mm/yyyy"), "31/01/2024");
    // It has the same length and the same R and A1 as the good label, but letters where the number
    // should be. It is therefore taken for a carcass label, and the conversion error reaches the
    // caller.
    EXPECT_THROW(e.CarregaDataAbateEtiqueta("RABCDEFGHIJKLMA1"), core::ConversionError);
}

// While a read has a modal message open, the event loop keeps running and the reader can deliver
// more. The queue must hold those packets until the current handler returns, so a second read
// never starts inside the first.
TEST_F(EstacaoTest, ReaderPacketsWaitForTheReadOnScreenAndRunAfterItInOrder) {
    auto& e = cria();
    io::testing::PtyPair leitor;
    e.ComPortLeitor.set_port(leitor.path());
    e.ComPortLeitor.open();
    std::vector<std::string> lidos;
    e.Fila.on_leitor = [&](const std::string& pacote) {
        lidos.push_back("inicio " + pacote);
        if (pacote == "1") {
            // The read's modal message: what the reader sends meanwhile waits.
            drv.expect_modal("TF_Mensagem", [&](ui::Form& f) {
                leitor.send("2\r\n3\r\n");
                // Waiting until both packets are pending proves that they arrived while the
                // message was still open. Without that they might come in only after the first
                // read, and the order would be right without the queue having held anything.
                EXPECT_TRUE(app.loop().run_until([&] { return e.Fila.pendentes() == 2; }, 5s));
                f.set_modal_result(ui::ModalResult::Ok);
            });
            e.PassoModal([&] {
                auto mensagem = ui::make_owned<ui::Form>(&app);
                // The expectation above is registered under this name, so the plain form takes it
                // before it is shown.
                mensagem->set_name("TF_Mensagem");
                return mensagem->show_modal();
            });
        }
        lidos.push_back("fim " + pacote);
    };
    na_tela([&] {
        leitor.send("1\r\n");
        // Three packets with a start and an end entry each make six. An interleaved run would also
        // reach six, so the order is checked separately on the whole list below.
        EXPECT_TRUE(app.loop().run_until([&] { return lidos.size() == 6; }, 5s));
    });
    EXPECT_EQ(lidos, (std::vector<std::string>{"inicio 1", "fim 1", "inicio 2", "fim 2", "inicio 3",
                                               "fim 3"}));
}

// The count is kept in the state and shown in the caption separately. Both start at 12, so a reset
// that reached only one of them would fail; the caption goes back to six zeros, not to a bare 0.
TEST_F(EstacaoTest, TheCounterIsReset) {
    auto& e = cria();
    e.estado.contador_caixas = 12;
    e.txtContador->set_caption("000012");
    na_tela([&] { drv.click(*e.btnContador); });
    EXPECT_EQ(e.estado.contador_caixas, 0);
    EXPECT_EQ(e.txtContador->caption(), "000000");
}

}  // namespace
}  // namespace korva::shipping
