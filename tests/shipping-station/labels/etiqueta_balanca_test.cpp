// The weighed box's label from the scale: Toledo frames from a pty confirm the weight, the
// confirmation makes the new box, labels it, ships it and the label reaches the private
// scheduler's queue; and the station's session killed by the server while the label is made:
// the operator told, nothing half-written, no transaction left open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shipping/station/reading/campos_consulta.h"
#include "tests/peers/scale_simulator.h"
#include "tests/shipping-station/labels/etiqueta_fixture.h"
#include "tests/shipping-station/sessao_servidor.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping {
namespace {

// The station in scale mode on a Toledo scale at a pty, confirming on its own; product 1010's
// layout prints the batch and the net weight.
class EtiquetaBalancaTest : public testing::EtiquetaTest {
protected:
    EtiquetaBalancaTest() {
        campo(1, 1, "C", "", 6, "LOTE:");
        campo(1, 2, "V", "000000", 6, "NUMERO_LOTE");
        campo(2, 1, "V", "990D000", 8, "PESO");
        auto& e = *estacao;
        if (!e.estado.objBalanca) e.estado.objBalanca = std::make_unique<peripherals::TBalanca>();
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
        e.rbEmbarqueBalanca->set_checked(true);
        e.cbPesaAutomatico->set_checked(true);
        e.cbImprimeEtqAut->set_checked(true);
        e.LblPesoConfirmado->set_visible(false);
        e.estado.pesagemAtiva = true;
        e.NumEdit1->SetValue(123);
        e.NumEdit4->SetValue(1);
        e.nedtFatorPesagem->SetValue(1);
        // Yesterday's: the demo customer takes nothing produced today.
        e.AdrockDateTimeEdit1->set_date(core::DateTime::today() - 1);
        e.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", "1010"}});
        e.NumEdit3->set_text("1010");
        const testing::ModeloBalanca m = testing::Toledo();
        layout = m.layout;
        e.estado.parametroPeriferico = m.parametros;
        e.Pesagem.ConfiguraObjetoBalanca();
        e.Pesagem.ReiniciaLeituras();
        testing::AbrePortaBalanca(e, balanca.path());
    }
    // The product's move reloads its tare: the entry's is typed after it.
    void tara() {
        estacao->NumEdit2->SetValue(1.5);
        estacao->Tara.CalculaValorTara();
    }
    // The scale settles on `peso` gross; true once the station has handled every frame and
    // `feito` holds.
    bool pesa(double peso, const std::function<bool()>& feito) {
        tara();
        peers::ScaleScript script(layout);
        script.frames({0, true, 0}, 2).settle(peso, 3, 6);
        balanca.start(script, {});
        balanca.wait();
        return estacao->app().loop().run_until(
            [&] { return feito() && estacao->Fila.pendentes() == 0; }, std::chrono::seconds(10));
    }
    std::string linhas() {
        return db.scalar(
                   "SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa = "
                   "'00000123'") +
               "/" + std::to_string(registros());
    }
    std::string fila() const {
        const std::string f = cups().output_of("Zebra_Doca");
        return std::filesystem::exists(f) ? test::read_file(f) : "";
    }

    void MortaDurante(const std::string& trava_sql);

    peers::PtyScale balanca;
    peers::ScaleFrameLayout layout;
};

TEST_F(EtiquetaBalancaTest, AStableWeightMakesTheBoxShipsItAndPrintsItsLabel) {
    auto& e = *estacao;
    ASSERT_TRUE(pesa(21.5, [&] { return e.LblPesoConfirmado->visible(); }));
    EXPECT_EQ(db.scalar("SELECT numero_caixa || '|' || peso_liquido || '|' || origem FROM "
                        "korva_pcp.lote_entrada WHERE numero_caixa = '00000123'"),
              "00000123|20.000|E");
    EXPECT_EQ(db.scalar("SELECT numero_caixa || '|' || peso || '|' || nome_terminal FROM "
                        "korva_ven.item_pedido_lote WHERE sequencial_item_pedido = 91011"),
              "00000123|20|DOCA1");
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"), 91011);
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "PESADO"), 1) << "one box of a unit item";
    const std::string etiqueta = "LOTE: 00012320,000\r\n";
    EXPECT_EQ(cups().wait_output("Zebra_Doca", etiqueta.size()), etiqueta);
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

// The station's session killed by the server while `trava` (held by another program) keeps it
// waiting: the loss told once with the server's words, no stock entry, no shipping record,
// nothing printed, no transaction left open on the server.
void EtiquetaBalancaTest::MortaDurante(const std::string& trava_sql) {
    auto& e = *estacao;
    testing::Outra trava(db.conninfo());
    trava.exec("BEGIN");
    trava.exec(trava_sql);
    testing::MorteDaSessao morte(db.conninfo(), host_backend_pid());
    espera_mensagem_contendo("Conexão com o banco de dados perdida: ", 18);
    const bool terminou = pesa(21.5, [&] { return !mostrada.empty(); });
    const bool morta = morte.espera();
    trava.exec("ROLLBACK");
    ASSERT_TRUE(morta);
    EXPECT_TRUE(terminou);
    EXPECT_TRUE(drv.verify());
    EXPECT_FALSE(e.estado.gravou);
    EXPECT_FALSE(e.estado.ExpedicaoPesando);
    EXPECT_FALSE(e.TransacaoRetida());
    EXPECT_EQ(linhas(), "0/0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                        "current_database() AND state LIKE 'idle in transaction%'"),
              "0");
    EXPECT_EQ(fila(), "");
}

TEST_F(EtiquetaBalancaTest, KilledWhileTheLabelIsComposed) {
    MortaDurante("LOCK TABLE korva_ven.layout_exp_campo IN ACCESS EXCLUSIVE MODE");
}

TEST_F(EtiquetaBalancaTest, KilledWhileTheLabelledBoxShips) {
    MortaDurante("LOCK TABLE korva_ven.item_pedido_lote IN SHARE MODE");
}

// After the loss the host connects again: the scale's next stable weight ships the box.
TEST_F(EtiquetaBalancaTest, ShipsAgainAfterTheHostReconnects) {
    MortaDurante("LOCK TABLE korva_ven.item_pedido_lote IN SHARE MODE");
    host_reconnects();
    auto& e = *estacao;
    e.LblPesoConfirmado->set_visible(false);
    e.AdrockDateTimeEdit1->set_date(core::DateTime::today() - 1);
    ASSERT_TRUE(pesa(21.5, [&] { return e.LblPesoConfirmado->visible(); }));
    // The refused weighing used up number 123.
    EXPECT_EQ(db.scalar("SELECT l.peso_liquido || '|' || i.peso FROM korva_pcp.lote_entrada l "
                        "JOIN korva_ven.item_pedido_lote i ON i.numero_caixa = l.numero_caixa "
                        "WHERE l.numero_caixa = '00000124'"),
              "20.000|20");
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

}  // namespace
}  // namespace korva::shipping
