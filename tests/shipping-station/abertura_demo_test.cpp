// The demo station opened as the dock opens it: the list of loads shown at workstation DOCA01,
// its load 6001 chosen, the station opened by AbreEstacao; the demo reader's port is a
// pseudo-terminal, and what the station writes is read back over a second connection. The
// production date stays off in reader mode, so a read keeps its box's own date.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "frame/lookups.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/abre_estacao.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// The demo's box 00020011 of contrafilé (9.45 kg), which the load's item 81012 takes; box
// 00020001 of picanha, valid until 10/12/2027, beyond the 10 to 40 days from today that the
// picanha item 81011 takes by its validity criterion.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";
constexpr const char* kCaixaForaDoCriterio = "0000010100002000100100123526121000100000";

class AberturaDemoTest : public testing::EstacaoTest {
protected:
    AberturaDemoTest() : EstacaoTest("korva_tpl_demo") {
        setenv("ClientName", "DOCA01", 1);
        // The demo reader's COM3 is this pseudo-terminal at this workstation.
        db.exec("UPDATE korva_pcp.parametro_balanca SET porta_leitor = '" + leitor.path() +
                "' WHERE estacao = 'DOCA01'");
        // Nothing listens on the network scale's port.
        db.exec("UPDATE korva_pcp.parametro_balanca_item SET ip_porta = 1 WHERE comunicacao = 'I'");
    }
    ~AberturaDemoTest() override { unsetenv("ClientName"); }

    std::string le_registro(const std::string& caixa) {
        return db.scalar(
            "SELECT sequencial_item_pedido || ' ' || peso || ' ' || quantidade || ' ' || "
            "nome_terminal FROM korva_ven.item_pedido_lote WHERE numero_caixa = '" +
            caixa + "'");
    }
    double total(TF_ExpedicaoNovoDetalhe& e, const char* campo) {
        return e.Q_Totalizacao_Romaneio.field_by_name(campo).as_float();
    }

    io::testing::PtyPair leitor;
};

TEST_F(AberturaDemoTest, TheDemoStationShipsALabelReadInTwoChunksAndTakesTheDateOnlyToWeigh) {
    data_module.SetEmpresa(1);
    lista->show();
    ASSERT_TRUE(lista->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(int64_t{6001})));
    const std::string registros_antes = registros();
    bool mostrada_estacao = false;
    drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](ui::Form& f) {
        auto& e = static_cast<TF_ExpedicaoNovoDetalhe&>(f);
        mostrada_estacao = true;
        // The opening: reader mode on the serial reader, the production date left off.
        ASSERT_TRUE(e.rbEmbarqueLeitor->checked());
        ASSERT_TRUE(e.ComPortLeitor.connected());
        EXPECT_TRUE(e.AdrockDateTimeEdit1->visible());
        EXPECT_FALSE(e.AdrockDateTimeEdit1->enabled()) << "a read keeps the box's own date";
        const double caixas = total(e, "QUANTIDADE_TOTAL_ROMANEIO");
        const double liquido = total(e, "PESO_LIQUIDO_TOTAL_ROMANEIO");

        // The label arrives in two chunks: nothing is read until its line ends.
        const std::string etiqueta = kCaixaContrafile;
        leitor.send(etiqueta.substr(0, 17));
        app.loop().run_until([] { return false; }, 100ms);
        EXPECT_TRUE(e.Fila.ociosa());
        EXPECT_EQ(registros(), registros_antes);
        leitor.send(etiqueta.substr(17) + "\r\n");
        ASSERT_TRUE(app.loop().run_until([&] { return !le_registro("00020011").empty(); }, 5s));
        EXPECT_EQ(le_registro("00020011"), "81012 9.45 1 DOCA01");
        EXPECT_EQ(std::stoi(registros()), std::stoi(registros_antes) + 1);
        EXPECT_EQ(e.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 81012);
        EXPECT_EQ(e.Q_Itens.field_by_name("PESADO").as_float(), 1) << "the grid shows the box";
        EXPECT_EQ(e.Q_Itens.field_by_name("RESTANTE").as_float(), 24);
        EXPECT_EQ(total(e, "QUANTIDADE_TOTAL_ROMANEIO"), caixas + 1);
        EXPECT_NEAR(total(e, "PESO_LIQUIDO_TOTAL_ROMANEIO"), liquido + 9.45, 1e-6);
        EXPECT_EQ(e.txtContador->caption(), "000001");
        EXPECT_TRUE(e.pnlEtiquetaExpedida->visible());
        drv.advance(2900ms);
        EXPECT_TRUE(e.pnlEtiquetaExpedida->visible());
        drv.advance(200ms);
        EXPECT_FALSE(e.pnlEtiquetaExpedida->visible()) << "shown for 3 s";

        // A box valid beyond the item's criterion is refused aloud and writes nothing.
        mostrada.clear();
        espera_mensagem(
            "Produto com Data de Validade fora da especificação dos critérios do "
            "pedido!",
            15);
        leitor.send(std::string(kCaixaForaDoCriterio) + "\r\n");
        ASSERT_TRUE(app.loop().run_until([&] { return !mostrada.empty() && e.Fila.ociosa(); }, 5s));
        EXPECT_EQ(le_registro("00020001"), "");
        EXPECT_EQ(std::stoi(registros()), std::stoi(registros_antes) + 1);
        EXPECT_EQ(e.txtContador->caption(), "000001");

        // Weighing turns the date on with the production day (the day before until the day
        // starts at 05:00); reader mode turns it off again. The demo's default scale, its
        // network scale, has nothing listening on its port here, which the station says.
        drv.expect_dialog(ui::ModalResult::Ok,
                          "Porta de Comunicação parametrizada \"127.0.0.1:1\" não existe ou está "
                          "indisponível.");
        e.rbEmbarqueBalanca->set_checked(true);
        EXPECT_TRUE(e.AdrockDateTimeEdit1->enabled());
        ASSERT_TRUE(e.AdrockDateTimeEdit1->has_date());
        EXPECT_NEAR(e.AdrockDateTimeEdit1->date().value(),
                    frame::DataHoraServidor(e.Sessao()).date().value(), 1.0);
        e.rbEmbarqueLeitor->set_checked(true);
        EXPECT_FALSE(e.AdrockDateTimeEdit1->enabled());
        drv.click(*e.B_Sair);
    });
    AbreEstacao(*lista);
    EXPECT_TRUE(mostrada_estacao);
}

}  // namespace
}  // namespace korva::shipping
