// The boxes of an order item with what is left of it, the load's shipped volumes, and the
// label printer's port kept where the list of loads reads it. A fresh demo database per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "peripherals/arquivos_porta.h"
#include "peripherals/portas_periferico.h"
#include "platform/core/ini_file.h"
#include "platform/ui/builder.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/headless.h"
#include "platform/ui/label.h"
#include "shipping/station/dialogs/detalhe_itens_dialogo.h"
#include "shipping/station/dialogs/expedidos_dialogo.h"
#include "shipping/station/dialogs/impressora_dialogo.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

// Order 9101 of load 7001: a unit item of product 9001 (5 ordered, two boxes of 12 and 13 kg
// shipped, the second by a product reception) and a weight item of product 9002 (one box).
constexpr const char* kCarga = R"(
    UPDATE korva_ven.produto SET especie_volume = 'CX' WHERE sequencial_produto = 9001;
    UPDATE korva_ven.produto SET especie_volume = 'PC' WHERE sequencial_produto = 9002;
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio, data)
    VALUES (7001, 1, 'A', current_date);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (91011, 9101, 9001, 5, 'U', 0), (91012, 9101, 9002, 100, 'P', 0);
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                            numero_caixa, peso, quantidade, id_lote,
                                            id_item_recepcao_produto)
    VALUES (101, 91011, '20000001', 12, 1, 'A1', NULL), (102, 91011, '20000002', 13, 1, 'A2', 77),
           (103, 91012, '20000003', 30, 1, 'B1', NULL);)";

// Opens load 7001 at order 9101, whose first item has boxes of 12 and 13 kg. The remainders below
// are worked out from their average, 12.5 kg.
class ItensExpedidosTest : public testing::EstacaoTest {
protected:
    ItensExpedidosTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        abre_carga(7001, 9101);
    }
};

// What is left may be given in units or in kilos, and the dialog works out the other from the
// average weight of the boxes shipped.
TEST_F(ItensExpedidosTest, TheRemainderFollowsTheAverageWeightByUnitOrByWeight) {
    struct Caso {
        double restante;
        bool por_unidade;
    };
    // Both cases describe the same remainder: 3 units x 12.5 kg = 37.5 kg, and 37.5 kg / 12.5 kg =
    // 3 units. All five captions must therefore agree.
    for (const Caso& c : {Caso{3, true}, Caso{37.5, false}}) {
        SCOPED_TRACE(c.restante);
        // Built without the station's item, so that the remainder and its kind can be given by
        // hand.
        auto tela_ = ui::make_owned<TF_ExpedicaoNovoDetalheItens>(estacao, session);
        TF_ExpedicaoNovoDetalheItens& tela = *tela_;
        // Both values are set before the query opens, because the captions are checked right after
        // open() with no other call to refresh them.
        tela.restante = c.restante;
        tela.por_unidade = c.por_unidade;
        tela.Q_Item_Pedido_Lote.param_by_name("SEQUENCIAL_ITEM_PEDIDO").set_value(91011.0);
        tela.Q_Item_Pedido_Lote.open();
        EXPECT_EQ(tela.lblQuantidadeTotal->caption(), "2");
        EXPECT_EQ(tela.lblPesoTotal->caption(), "25,000");
        EXPECT_EQ(tela.lblPesoMedio->caption(), "12,500");
        EXPECT_EQ(tela.lblPesoRestante->caption(), "37,500");
        EXPECT_EQ(tela.lblQuantidadeRestante->caption(), "3");
    }
}

TEST_F(ItensExpedidosTest, TheStationsItemShowsItsBoxesNewestFirst) {
    // The item is made current first, as the station takes the remainder from it: 5 ordered less 2
    // shipped.
    no_item(91011);
    std::string caixas;
    drv.expect_modal("TF_ExpedicaoNovoDetalheItens", [&](ui::Form& f) {
        auto& t = static_cast<TF_ExpedicaoNovoDetalheItens&>(f);
        EXPECT_EQ(t.caption(), "Detalhes Itens Expedidos");
        for (t.Q_Item_Pedido_Lote.first(); !t.Q_Item_Pedido_Lote.eof(); t.Q_Item_Pedido_Lote.next())
            caixas += t.Q_Item_Pedido_Lote.field_by_name("NUMERO_CAIXA").as_string() + ";";
        // Only the code and its separator are compared, so the product's description may change.
        EXPECT_EQ(t.lblProduto->caption().substr(0, 7), "1010 - ");
        // Ordered 5, shipped 2: 3 units left at 12.5 kg.
        EXPECT_EQ(t.lblQuantidadeRestante->caption(), "3");
        EXPECT_EQ(t.lblPesoRestante->caption(), "37,500");
        // Ends the modal dialog; without it MostraDetalhesItens would not return.
        t.B_SairClick(t);
    });
    estacao->Dialogos.MostraDetalhesItens(91011);
    EXPECT_TRUE(drv.verify());
    // Box 20000002 has the higher id, 102 against 101, so it comes first.
    EXPECT_EQ(caixas, "20000002;20000001;");
}

// Product 9001 counts as CX with two boxes and 9002 as PC with one. Each row also repeats the
// load's total, 2 + 1 = 3, and boxes are counted, not the quantities ordered.
TEST_F(ItensExpedidosTest, TheLoadsVolumesAreCountedByKind) {
    std::string linhas;
    drv.expect_modal("TF_Expedidos", [&](ui::Form& f) {
        auto& t = static_cast<TF_Expedidos&>(f);
        for (t.Q_Expedido.first(); !t.Q_Expedido.eof(); t.Q_Expedido.next())
            linhas += t.Q_Expedido.field_by_name("ESPECIE_VOLUME").as_string() + " " +
                      t.Q_Expedido.field_by_name("QUANTIDADE").as_string() + " " +
                      t.Q_Expedido.field_by_name("QUANTIDADE_TOTAL").as_string() + ";";
        t.B_SairClick(t);
    });
    estacao->Dialogos.MostraExpedidos(7001);
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(linhas, "CX 2 3;PC 1 3;");
}

TEST_F(ItensExpedidosTest, ThePrinterPortIsTakenAtOnceAndKeptWhereTheListReadsIt) {
    test::TempDir pasta;
    // Set before the path below is built, so that the station and the test use a file in the
    // test's own folder and not the one in the system's temporary folder.
    setenv("TMPDIR", pasta.path().c_str(), 1);
    // The serial ports' sections the station keeps in the same file stay.
    const std::string ini = peripherals::PastaTemporariaSistema() + peripherals::kArquivoPorta;
    // The stream is a temporary, closed at the end of the statement, so the section is on disk
    // before the dialog opens the file.
    std::ofstream(ini) << "[ComPortBalanca]\nBaudRate=9600\n";
    lista->porta_impressora = "LPT1";
    drv.expect_modal("TF_ExpedicaoNovoDetalheImpressora", [&](ui::Form& f) {
        auto& t = static_cast<TF_ExpedicaoNovoDetalheImpressora&>(f);
        EXPECT_EQ(t.ComboBox1->text(), "LPT1");
        t.ComboBox1->select(t.ComboBox1->items.index_of("TSPRN"));
        // Checked while the dialog is still open: the choice counts from the moment it is
        // selected, not from leaving.
        EXPECT_EQ(lista->porta_impressora, "TSPRN");
        t.B_SairClick(t);
    });
    estacao->b_impressora->on_click(*estacao->b_impressora);
    // Undone so that later tests in the same process do not inherit the folder. The full path is
    // already in ini, so the file can still be read below.
    unsetenv("TMPDIR");
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(core::IniFile(ini).read_string("F_ExpedicaoNovo", "PORT", ""), "TSPRN");
    // The port must be added to the file and not replace it, or the scale's serial settings would
    // be lost.
    EXPECT_EQ(core::IniFile(ini).read_string("ComPortBalanca", "BaudRate", ""), "9600");
}

}  // namespace
}  // namespace korva::shipping
