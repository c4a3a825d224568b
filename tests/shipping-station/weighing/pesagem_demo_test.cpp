// The demo's dock station weighing as the operator runs it: load 6801 of a cut without label
// opened at DOCA01 (its reader on a pty), scale mode chosen, the item clicked, and a scale's
// frames, through the port or socket and the input queue, reaching the confirmation (by itself,
// or when the operator presses the lit button): one new box recorded and shipped, seen from
// another connection, and no second one while the box stays on the scale. Toledo frames on the
// dock's serial scale, generic frames on its network scale.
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
        // The dock's serial scale is a Toledo, its port not searched, and its default scale;
        // box numbers of this test.
        db.exec(
            "UPDATE korva_pcp.parametro_balanca_item SET id_balanca = 6801, "
            "detectar_porta_serial = 0, padrao = 1 WHERE id_parametro_balanca_item = 1;"
            "UPDATE korva_pcp.parametro_balanca_item SET padrao = 0 "
            "WHERE id_parametro_balanca_item = 2;"
            "SELECT setval('korva_pcp.sq_numero_caixa', 68000000)");
    }
    ~PesagemDemoTest() override {
        libera();
        unsetenv("ClientName");
        unsetenv("TMPDIR");
    }

    // The list on load 6801 for weighed shipping, the station on its COM ports; `pesa` runs
    // while the station is on screen, in scale mode on the load's item, weighing automatically
    // or not.
    void na_doca(const std::string& porta_balanca, bool automatica,
                 const std::function<void()>& pesa) {
        lista->rdgEspecieEmbarque->set_item_index(1);
        abre_lista(true);
        lista->AdrockDateTimeEdit1->set_date(core::DateTime::today());
        lista->AdrockDateTimeEdit2->set_date(core::DateTime::today() + 1);
        lista->Q_Romaneio.open();
        ASSERT_TRUE(lista->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(6801.0)));
        lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA01"}, {"CODIGO_EMPRESA", 1.0}});
        auto& e = cria();
        e.NomesSeriais.set("COM1", porta_balanca);
        e.NomesSeriais.set("COM3", leitor.path());
        na_tela([&] {
            drv.click(*e.rbEmbarqueBalanca);
            if (e.cbPesaAutomatico->checked() != automatica) drv.click(*e.cbPesaAutomatico);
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
    // The boxes of the demo's product as another connection sees them: number, net weight,
    // tare, shipped weight and item; empty for none.
    std::string caixas() {
        return db.scalar(
            "SELECT coalesce(string_agg(le.numero_caixa || '|' || le.peso_liquido::numeric(12,3) "
            "|| '|' || le.tara_total::numeric(12,3) || '|' || ipl.peso::numeric(12,3) || '|' || "
            "ipl.sequencial_item_pedido, ',' ORDER BY le.numero_caixa), '') FROM "
            "korva_pcp.lote_entrada le JOIN korva_ven.item_pedido_lote ipl ON ipl.numero_caixa = "
            "le.numero_caixa WHERE le.sequencial_produto = 6801");
    }
    // The station confirmed (by itself, or by the operator's press once the lamp is on), its
    // queue empty; then the boxes recorded and shipped, the station waiting for the next weight.
    void confere(bool automatica, const std::string& esperadas) {
        auto& e = *estacao;
        if (automatica) {
            ASSERT_TRUE(ate([&] {
                return e.LblPesoConfirmado->visible() && e.Fila.pendentes() == 0;
            })) << "shown: "
                << e.Label22->caption();
        } else {
            const std::string antes = caixas();
            ASSERT_TRUE(ate([&] { return e.LedConfirma->on() && e.Fila.pendentes() == 0; }))
                << "shown: " << e.Label22->caption();
            e.app().loop().run_until([] { return false; }, 200ms);
            EXPECT_EQ(caixas(), antes) << "the lamp waits for the operator";
            EXPECT_TRUE(e.B_Confirma->enabled());
            drv.click(*e.B_Confirma);
        }
        // The box left on the scale: its later frames confirm nothing.
        e.app().loop().run_until([] { return false; }, 300ms);
        EXPECT_EQ(e.Fila.pendentes(), 0u);
        EXPECT_EQ(caixas(), esperadas);
        // Back waiting for the next weight.
        EXPECT_FALSE(e.B_Confirma->enabled());
        EXPECT_FALSE(e.LedConfirma->on());
        EXPECT_TRUE(e.estado.pesagemAtiva);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    }

    test::TempDir temp;
    io::testing::PtyPair leitor;
};

// Weighing automatically, then with the operator pressing the button.
TEST_F(PesagemDemoTest, ToledoFramesOnTheDocksSerialScaleShipOneNewBox) {
    // Net, tare (box 0.85, one piece 0.02, the set 0.05), shipped weight.
    struct Caso {
        bool automatica;
        double bruto;
        const char* caixas;
    };
    const Caso casos[] = {
        {true, 21.3, "68000001|20.380|0.920|20.380|680111"},
        {false, 19.6, "68000001|20.380|0.920|20.380|680111,68000002|18.680|0.920|18.680|680111"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.automatica ? "automatic" : "pressed");
        peers::PtyScale balanca;
        na_doca(balanca.path(), c.automatica, [&] {
            ASSERT_TRUE(estacao->ComPortBalanca != nullptr && estacao->ComPortBalanca->connected());
            balanca.start(caixa(testing::Toledo().layout, c.bruto));
            balanca.wait();
            confere(c.automatica, c.caixas);
        });
    }
}

TEST_F(PesagemDemoTest, GenericFramesOnTheDocksNetworkScaleShipOneNewBox) {
    peers::TcpScale rede;
    db.exec("UPDATE korva_pcp.parametro_balanca_item SET ip_porta = " +
            std::to_string(rede.port()) + " WHERE id_parametro_balanca_item = 2");
    // STX, then eight characters: stability, six digits (two decimals), CR.
    const peers::ScaleFrameLayout generico;
    io::testing::PtyPair serial;
    na_doca(serial.path(), true, [&] {
        auto& e = *estacao;
        int linha = 0;
        for (e.qryBalanca.first(); !e.qryBalanca.eof(); e.qryBalanca.next(), ++linha)
            if (e.qryBalanca.field_by_name("ID_PARAMETRO_BALANCA_ITEM").as_integer() == 2) break;
        rede.start(caixa(generico, 18.4));
        e.cmbBalanca->select(linha);
        ASSERT_TRUE(e.ssClientBalanca.connected());
        confere(true, "68000001|17.480|0.920|17.480|680111");
    });
}

}  // namespace
}  // namespace korva::shipping
