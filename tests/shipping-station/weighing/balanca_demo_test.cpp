// End to end on the demo: workstation DOCA01 weighs load 6301 on its tendal scale (serial item
// 61, its COM4 mapped to a pty), frames in that item's layout; the new box of the product
// without label is recorded, committed and seen from another connection, and a weighing past
// the limit records nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "shipping/station/reading/campos_consulta.h"
#include "tests/peers/scale_simulator.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

class BalancaDemoTest : public testing::EstacaoTest {
protected:
    BalancaDemoTest() : EstacaoTest("korva_tpl_demo") {
        setenv("ClientName", "DOCA01", 1);
        // The tendal scale is the workstation's default; the order's products are of a tendal
        // line, as products weighed at the dock must be.
        db.exec(R"(
            UPDATE korva_pcp.parametro_balanca_item
               SET padrao = CASE id_parametro_balanca_item WHEN 61 THEN 1 ELSE 0 END
             WHERE id_parametro_balanca = 1;
            INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
            VALUES (6901, 'Tendal', 'T');
            UPDATE korva_ven.produto SET id_linha_produto = 6901
             WHERE sequencial_produto BETWEEN 6301 AND 6304;
            SELECT setval('korva_pcp.sq_numero_caixa', 69000000);)");
        auto& e = cria();
        e.estado.objBalanca = std::make_unique<peripherals::TBalanca>();
        abre_lista(true);
        lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA01"}, {"CODIGO_EMPRESA", 1.0}});
        e.Q_LinhaProducao.reopen();
        e.qryBalanca.reopen({{"NOME_ESTACAO", "DOCA01"}, {"CODIGO_EMPRESA", 1.0}});
        e.NomesSeriais.set("COM4", balanca.path());
        // The workstation's reader on COM3 is there too: scale mode opens it.
        e.NomesSeriais.set("COM3", leitor.path());
        e.B_Confirma->on_click = [&e](ui::Component& s) { e.Confirmacao.B_ConfirmaClick(&s); };
    }
    ~BalancaDemoTest() override {
        libera();
        unsetenv("ClientName");
    }

    bool ate(const std::function<bool()>& cond) {
        return app.loop().run_until(cond, std::chrono::seconds(10));
    }

    peers::PtyScale balanca;
    io::testing::PtyPair leitor;
};

TEST_F(BalancaDemoTest, AStableFrameOfTheTendalScaleShipsANewBoxWithoutLabel) {
    auto& e = *estacao;
    // Scale mode on the product chooses the default scale and opens its port.
    e.NumEdit3->set_text("6301");
    e.Balanca.PreparaModoPesagem();
    e.rbEmbarqueBalanca->set_checked(true);
    ASSERT_NE(e.ComPortBalanca, nullptr);
    ASSERT_TRUE(e.ComPortBalanca->connected());
    EXPECT_EQ(e.ComPortBalanca->port(), "COM4");
    // The load as the list opens it.
    abre_carga(6301, 63011);
    e.Q_LinhaProducao.reopen();
    e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
    e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    e.estado.ConfiguracaoAbertura().nomeTerminal = "DOCA01";
    e.cbPesaAutomatico->set_checked(true);
    // The operator on the item: the product, two pieces, then the tare of 1.5 typed.
    no_item(630111);
    e.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", "6301"}});
    e.NumEdit3->set_text("6301");
    e.NumEdit4->SetValue(2);
    e.nedtFatorPesagem->SetValue(1);
    e.NumEdit2->SetValue(1.5);
    e.Tara.CalculaValorTara();
    e.LblPesoConfirmado->set_visible(false);

    // The demo's frames: STX, "E" or "O", six digits with two implied decimals, CR.
    peers::ScaleScript script;
    script.frames({0, true, 0}, 2).settle(21.5, 3, 6);
    balanca.start(script, {});
    balanca.wait();
    ASSERT_TRUE(ate([&] { return e.LblPesoConfirmado->visible() && e.Fila.pendentes() == 0; }));
    // Seen from the test's own connection: committed. The product has no tare of its own.
    EXPECT_EQ(db.scalar("SELECT numero_caixa || '|' || peso_liquido || '|' || tara_total || '|' "
                        "|| origem FROM korva_pcp.lote_entrada WHERE sequencial_produto = 6301"),
              "69000001|20.000|0.000|E");
    EXPECT_EQ(db.scalar("SELECT numero_caixa || '|' || peso || '|' || tara || '|' || "
                        "codigo_almoxarifado || '|' || nome_terminal FROM "
                        "korva_ven.item_pedido_lote WHERE sequencial_item_pedido = 630111"),
              "69000001|20|1.5|1|DOCA01");
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"), 630111);
    // A unit item: one box of its 200.
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "PESADO"), 1);
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "RESTANTE"), 199);
    EXPECT_FALSE(e.BancoEstacao().in_transaction());

    // The scale emptied (the generic routine takes a new weighing from a moving empty scale),
    // then 42 kg net, past the demo's limit of twice the gross weight.
    e.NumEdit2->SetValue(1.5);
    e.Tara.CalculaValorTara();
    e.LblPesoConfirmado->set_visible(false);
    espera_mensagem_contendo("Acima do Limite de 40,00", 19);
    peers::ScaleScript pesada;
    pesada.frames({0, false, 0}, 3).settle(43.5, 3, 6);
    balanca.start(pesada, {});
    balanca.wait();
    ASSERT_TRUE(ate([&] { return !mostrada.empty() && e.Fila.pendentes() == 0; }));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE "
                        "sequencial_item_pedido = 630111"),
              "1");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada WHERE sequencial_produto = "
                        "6301"),
              "1");
    EXPECT_FALSE(e.LblPesoConfirmado->visible());
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

}  // namespace
}  // namespace korva::shipping
