// The station's physical-stock enquiry and the load's hook and pallet counts: the refusals, the
// panels each right shows, and the counts saved to the load. A fresh demo database per test.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/field.h"
#include "platform/ui/banded_table_view.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/headless.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "shipping/station/dialogs/consulta_estoque_fisico.h"
#include "shipping/station/dialogs/qtde_pallet_gancho.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// Boxes 501 and 502 lie at address 901, so they form one stock row of 2 boxes and 20.5 + 19.25 =
// 39.75 kg. Box 503 has no address and gets a row of its own, while 504 is already shipped and
// must not be counted. The load starts with 1 hook and 2 pallets, values that differ from the 7
// and 9 saved later.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio, data,
                                    quantidade_gancho, quantidade_pallet)
    VALUES (7001, 1, 'A', current_date, 1, 2);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 5, 0);
    INSERT INTO korva_mat.camara (id_camara, descricao) VALUES (1, 'CAMARA 1');
    INSERT INTO korva_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado,
                                                 descricao, id_camara)
    VALUES (901, 1, 'RUA A', 1);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado,
                                        id_endereco_almoxarifado, quantidade, peso_liquido,
                                        data_producao, expedido, cancelado)
    VALUES (501, '10000001', 1, 9001, 1, 901, 1, 20.5, '2026-01-15', 0, 0),
           (502, '10000002', 1, 9001, 1, 901, 1, 19.25, '2026-01-15', 0, 0),
           (503, '10000003', 1, 9001, 1, NULL, 1, 18, '2026-01-16', 0, 0),
           (504, '10000004', 1, 9001, 1, 901, 1, 18, '2026-01-16', 1, 0);
    -- The warehouse's boxes are made eight days old; dated here, they never share a day
    -- with the reversal load's box, whatever the day the test runs.
    UPDATE korva_pcp.lote_entrada SET data_producao = DATE '2026-12-09'
     WHERE numero_caixa LIKE '466000%';)";

// The tests call the station's handlers directly, with the button as sender. A dialog or form
// opens inside that call, so its expectation has to be registered on `drv` beforehand, and
// `drv.verify()` afterwards confirms that it appeared.
class EstoquePalletsTest : public testing::EstacaoTest {
protected:
    // The rows go in first because `abre_carga` needs load 7001 and order 9101 to exist. The
    // list's period runs from yesterday to today to take in the load, dated `current_date`, even
    // if midnight passes in between; the query is then left positioned on that load.
    EstoquePalletsTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        abre_carga(7001, 9101);
        lista->AdrockDateTimeEdit1->set_date(core::DateTime::today() - 1);
        lista->AdrockDateTimeEdit2->set_date(core::DateTime::today());
        lista->Q_Romaneio.open();
        lista->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(7001.0));
    }
    // Both arguments are spliced into the SQL as numeric literals. The update reaches only the row
    // of user KORVA, so that row must still exist for the rights to change.
    void direitos(const char* ganchos, const char* pallets) {
        db.exec(std::string("UPDATE korva_rh.funcionario SET permite_inf_qtde_ganchos_roman = ") +
                ganchos + ", permite_inf_qtde_pallet_roman = " + pallets +
                " WHERE username = 'KORVA'");
    }
    void contagens() { estacao->Contagens.btnPalletsGanchosClick(*estacao->btnPalletsGanchos); }
};

TEST_F(EstoquePalletsTest, TheStockEnquiryNeedsAProductAndShowsItsBoxesByChamberAndAddress) {
    // Zero stands for no product chosen. The handler shows the warning and then leaves by
    // `SilentAbort`, so the call has to be wrapped; no form is expected here.
    estacao->NumEdit3->SetValue(0);
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Atenção! É necessário selecionar um produto para efetuar a consulta!");
    EXPECT_THROW(estacao->Dialogos.B_EstoqueFisicoClick(*estacao->B_EstoqueFisico),
                 core::SilentAbort);
    EXPECT_TRUE(drv.verify());

    // The station's field takes the product's code, while the form receives its sequential number.
    // The code is looked up from 9001, and `nProduto` must come back as 9001.
    const std::string codigo =
        db.scalar("SELECT codigo_produto FROM korva_ven.produto WHERE sequencial_produto = 9001");
    db.exec("UPDATE korva_ven.parametros SET almoxarifado_padrao = 1");
    // The station was opened before the default warehouse was changed, so its parameter dataset is
    // read again for company 1; the form is then expected to receive warehouse 1.
    estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    estacao->NumEdit3->SetValue(std::stod(codigo));
    // Filled by the script while the form is open and compared once the handler has returned.
    std::string linhas, caixas, quilos;
    drv.expect_modal("TF_ConsultaEstoqueFisico", [&](ui::Form& f) {
        auto& t = static_cast<TF_ConsultaEstoqueFisico&>(f);
        EXPECT_EQ(t.nProduto, 9001);
        EXPECT_EQ(t.nAlmoxarifado, 1);
        // Each row becomes "chamber/address boxes kilos;". The two quantities use their display
        // text, so the fields' formats are checked too: 39.75 kg reads "39,750".
        for (t.Q_EstoqueFisico.first(); !t.Q_EstoqueFisico.eof(); t.Q_EstoqueFisico.next())
            linhas += t.Q_EstoqueFisico.field_by_name("CAMARA").as_string() + "/" +
                      t.Q_EstoqueFisico.field_by_name("ENDERECO").as_string() + " " +
                      t.Q_EstoqueFisico.field_by_name("QTDE_CX").display_text() + " " +
                      t.Q_EstoqueFisico.field_by_name("QTDE_KG").display_text() + ";";
        EXPECT_FALSE(t.B_Localiza->visible());
        // The stock's two columns stand under their band, summed in the footer.
        ui::BandedTableView& v = *t.cxGrid1DBBandedTableView1;
        // An assertion that stops the script here keeps `bands[1]` from being read when there are
        // fewer than two bands.
        ASSERT_EQ(v.bands.size(), 2u);
        EXPECT_EQ(v.bands[1].caption, "Estoque");
        std::string colunas;
        // Each visible column is written as caption:band, in display order, so one string checks
        // the order, the captions and the band. CX and KG belong to band 1, the others to band 0.
        for (ui::TableColumn* c : v.visible_columns())
            colunas += c->header_caption() + ":" + std::to_string(c->band_index) + " ";
        EXPECT_EQ(colunas, "Câmara:0 Endereço:0 Data Produção:0 SIF:0 CX:1 KG:1 ");
        caixas = v.footer_text(*v.column_by_field("QTDE_CX"));
        quilos = v.footer_text(*v.column_by_field("QTDE_KG"));
        t.B_SairClick(t);
    });
    estacao->Dialogos.B_EstoqueFisicoClick(*estacao->B_EstoqueFisico);
    // The demo's own three boxes lie at its dock's address, outside any chamber; its reversal
    // load's box of 12.4 kg and the three boxes its warehouse keeps have no address.
    EXPECT_EQ(linhas,
              "CAMARA 1/RUA A 2 39,750;NENHUMA/Doca 1 3 36,250;NENHUMA/NENHUM 1 18,000;"
              "NENHUMA/NENHUM 3 59,700;NENHUMA/NENHUM 1 12,400;");
    // The footer sums every row, in the rows' own formats.
    EXPECT_EQ(caixas, "10");
    // 39.75 + 36.25 + 18 + 59.7 + 12.4 = 166.1 kg, and likewise 2 + 3 + 1 + 3 + 1 = 10 boxes.
    EXPECT_EQ(quilos, "166,100");
}

// A right of 1 shows its panel; 0 and 2 both hide it. With 2 for both the form still opens,
// showing neither panel, whereas 0 for both is refused before any form appears, as the next test
// checks.
TEST_F(EstoquePalletsTest, TheRightsDecideTheCountsShownAndSavingWritesBoth) {
    struct Caso {
        const char* ganchos;
        const char* pallets;
        bool mostra_ganchos, mostra_pallets;
    };
    // The case that saves comes last, so the load read after the loop holds what it wrote.
    for (const Caso& c :
         {Caso{"0", "1", false, true}, Caso{"2", "2", false, false}, Caso{"1", "1", true, true}}) {
        SCOPED_TRACE(std::string(c.ganchos) + c.pallets);
        direitos(c.ganchos, c.pallets);
        drv.expect_modal("TF_ExpedicaoNovoDetalheQtdePalletGancho", [&](ui::Form& f) {
            auto& t = static_cast<TF_ExpedicaoNovoDetalheQtdePalletGancho&>(f);
            EXPECT_EQ(t.pnlQtdeGanchos->visible(), c.mostra_ganchos);
            EXPECT_EQ(t.pnlQtdePallet->visible(), c.mostra_pallets);
            EXPECT_FALSE(t.B_Novo->visible());
            EXPECT_FALSE(t.B_Novo->enabled());
            // The counts are typed only when the hooks panel shows, which among these cases is the
            // one where both panels do; the other two leave through `B_Sair`.
            if (c.mostra_ganchos) {
                drv.type_into(*t.edtQtdeGanchos, "7");
                drv.type_into(*t.edtQtdePallets, "9");
                drv.click(*t.B_Grava);
            } else {
                drv.click(*t.B_Sair);
            }
        });
        contagens();
        EXPECT_TRUE(drv.verify());
    }
    // In SQL, joining with a null gives null, so "7/9" appears only if both columns were written.
    EXPECT_EQ(db.scalar("SELECT quantidade_gancho || '/' || quantidade_pallet FROM "
                        "korva_ven.romaneio WHERE sequencial_romaneio = 7001"),
              "7/9");
}

// The order matters: the first statement keeps the employee's row with both rights at 0, the
// second removes it. Reversed, the update would match no row and the zero rights would go
// untested.
TEST_F(EstoquePalletsTest, AUserWithoutRightsOrEmployeeRowIsRefused) {
    for (const char* sql : {"UPDATE korva_rh.funcionario SET permite_inf_qtde_ganchos_roman = 0, "
                            "permite_inf_qtde_pallet_roman = 0 WHERE username = 'KORVA'",
                            "DELETE FROM korva_rh.funcionario WHERE username = 'KORVA'"}) {
        SCOPED_TRACE(sql);
        db.exec(sql);
        drv.expect_dialog(ui::ModalResult::Ok,
                          "Usuário não tem permissão para executar essa operação!");
        contagens();
        EXPECT_TRUE(drv.verify());
        // The expectation covers the message alone; the caption is read from the last dialog the
        // driver recorded.
        EXPECT_EQ(drv.dialogs().back().request.caption, ".:: Advertência ::.");
    }
}

}  // namespace
}  // namespace korva::shipping
