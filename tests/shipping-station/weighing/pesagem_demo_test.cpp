// The demo's dock station weighing as the operator runs it: load 6801 of a cut without label
// opened at DOCA01 (its reader on a pty), scale mode and automatic weighing chosen, the item
// clicked, and a scale's frames, through the port or socket and the input queue, reaching the
// confirmation: one new box recorded and shipped, seen from another connection, and no second
// one while the box stays on the scale. Toledo frames on the dock's serial scale, generic
// frames on its network scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/radio_group.h"
#include "tests/peers/scale_simulator.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/weighing/modelos_balanca.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

class PesagemDemoTest : public testing::EstacaoTest {
protected:
    PesagemDemoTest() : EstacaoTest("korva_tpl_demo") {
        setenv("TMPDIR", temp.path().c_str(), 1);
        setenv("ClientName", "DOCA01", 1);
        // The dock's serial scale is a Toledo, its port not searched; box numbers of this test.
        db.exec(
            "UPDATE korva_pcp.parametro_balanca_item SET id_balanca = 6801, "
            "detectar_porta_serial = 0 WHERE id_parametro_balanca_item = 1;"
            "SELECT setval('korva_pcp.sq_numero_caixa', 68000000)");
    }
    ~PesagemDemoTest() override {
        libera();
        unsetenv("ClientName");
        unsetenv("TMPDIR");
    }

    // The list on load 6801 for weighed shipping, the station on its COM ports; `pesa` runs
    // while the station is on screen, in scale mode on the load's item, weighing automatically.
    void na_doca(const std::string& porta_balanca, const std::function<void()>& pesa) {
        lista->rdgEspecieEmbarque->set_item_index(1);
        abre_lista(true);
        lista->AdrockDateTimeEdit1->set_date(core::DateTime::today());
        lista->AdrockDateTimeEdit2->set_date(core::DateTime::today() + 1);
        lista->Q_Romaneio.open();
        ASSERT_TRUE(lista->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(6801.0)));
        lista->Q_ParametroBalanca.reabre({{"ESTACAO", "DOCA01"}, {"CODIGO_EMPRESA", 1.0}});
        auto& e = cria();
        e.NomesSeriais.set("COM1", porta_balanca);
        e.NomesSeriais.set("COM3", leitor.path());
        na_tela([&] {
            drv.click(*e.rbEmbarqueBalanca);
            if (!e.cbPesaAutomatico->checked()) drv.click(*e.cbPesaAutomatico);
            e.DBGrid1->set_focus();
            e.DBGrid1->click_cell(1, 0);
            pesa();
        });
    }
    // Runs the loop until cond holds or a few seconds pass.
    bool ate(const std::function<bool()>& cond) {
        return estacao->app().loop().run_until(cond, std::chrono::seconds(10));
    }
    // Empty, the box put on, settling, then left on the scale.
    static peers::ScaleScript caixa(const peers::ScaleFrameLayout& layout, double peso) {
        peers::ScaleScript s(layout);
        s.frames({0, true, 0}, 3).settle(peso, 3, 4).frames({peso, true, 0}, 6);
        return s;
    }
    // The station confirmed, its queue empty; then what another connection sees of the load.
    void confere(const std::string& caixa, const std::string& esperado) {
        auto& e = *estacao;
        ASSERT_TRUE(ate([&] { return e.LblPesoConfirmado->visible() && e.Fila.pendentes() == 0; }))
            << "shown: " << e.Label22->caption();
        // The box left on the scale: its later frames confirm nothing.
        e.app().loop().run_until([] { return false; }, 300ms);
        EXPECT_EQ(e.Fila.pendentes(), 0u);
        EXPECT_EQ(
            db.scalar("SELECT string_agg(le.numero_caixa || '|' || "
                      "le.peso_liquido::numeric(12,3) || '|' || le.tara_total::numeric(12,3) "
                      "|| '|' || ipl.peso::numeric(12,3) || '|' || ipl.sequencial_item_pedido, "
                      "',') FROM korva_pcp.lote_entrada le JOIN korva_ven.item_pedido_lote "
                      "ipl ON ipl.numero_caixa = le.numero_caixa WHERE le.sequencial_produto "
                      "= 6801"),
            caixa + "|" + esperado + "|680111");
        // Back waiting for the next weight.
        EXPECT_FALSE(e.B_Confirma->enabled());
        EXPECT_FALSE(e.LedConfirma->on());
        EXPECT_TRUE(e.estado.pesagemAtiva);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    }

    test::TempDir temp;
    io::testing::PtyPair leitor;
};

TEST_F(PesagemDemoTest, ToledoFramesOnTheDocksSerialScaleShipOneNewBox) {
    peers::PtyScale balanca;
    const testing::ModeloBalanca toledo = testing::Toledo();
    na_doca(balanca.path(), [&] {
        ASSERT_TRUE(estacao->ComPortBalanca != nullptr && estacao->ComPortBalanca->connected());
        balanca.start(caixa(toledo.layout, 21.3));
        balanca.wait();
        // 21.30 gross, the product's tare 0.92 (box 0.85, one piece 0.02, the set 0.05).
        confere("68000001", "20.380|0.920|20.380");
    });
}

TEST_F(PesagemDemoTest, GenericFramesOnTheDocksNetworkScaleShipOneNewBox) {
    peers::TcpScale rede;
    db.exec("UPDATE korva_pcp.parametro_balanca_item SET ip_porta = " +
            std::to_string(rede.port()) + " WHERE id_parametro_balanca_item = 2");
    // STX, then eight characters: stability, six digits (two decimals), CR.
    const peers::ScaleFrameLayout generico;
    io::testing::PtyPair serial;
    na_doca(serial.path(), [&] {
        auto& e = *estacao;
        int linha = 0;
        for (e.qryBalanca.first(); !e.qryBalanca.eof(); e.qryBalanca.next(), ++linha)
            if (e.qryBalanca.field_by_name("ID_PARAMETRO_BALANCA_ITEM").as_integer() == 2) break;
        rede.start(caixa(generico, 18.4));
        e.cmbBalanca->select(linha);
        ASSERT_TRUE(e.ssClientBalanca.connected());
        confere("68000001", "17.480|0.920|17.480");
    });
}

}  // namespace
}  // namespace korva::shipping
