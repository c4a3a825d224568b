// The quantity decision: the worked example of a weight item, a unit item's last box, a box
// above the maximum and a complete item of an imported list; on a fresh demo database with the
// station's option boxes answered by the driver.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/panel.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// An order of company 1 with picanha (9001) by weight, 100 kg of which 90 are shipped, and
// rump steak (9011) by units, 10 of which 9 are shipped; both of gross weight 5 kg, so the
// weight item's band is 5 kg and a box may weigh up to 25 kg (limit 30).
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (91011, 9101, 9001, 100, 'P', 0), (91013, 9101, 9011, 10, 'U', 0);
    UPDATE korva_ven.linha_produto SET habilita_peps = 0 WHERE id_linha_produto = 21;
    UPDATE korva_ven.produto SET peso_bruto = 5 WHERE sequencial_produto IN (9001, 9011);
    UPDATE korva_ven.parametros SET peso_maximo_expedicao = 400, peso_limite_expedicao = 500,
                                    peso_minimo_expedicao = 0, exibe_opcao_nao_aceita_encerra = 1
     WHERE codigo_empresa = 1;)";

// What was shipped before each case: 90 kg into the weight item, 9 boxes into the unit item.
constexpr const char* kExpedido = R"(
    DELETE FROM korva_ven.item_pedido_lote; DELETE FROM korva_ven.item_pedido_log;
    UPDATE korva_ven.item_pedido SET expedido = 0;
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso)
    VALUES (nextval('korva_ven.sq_item_pedido_lote'), 91011, 90);
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso)
    SELECT nextval('korva_ven.sq_item_pedido_lote'), 91013, 4 FROM generate_series(2, 10);)";

class DecisaoQuantidadeTest : public testing::EstacaoTest {
protected:
    DecisaoQuantidadeTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
        estacao->Q_Parametro_Venda.reabre({{"CODIGO_EMPRESA", 1.0}});
    }
    // The shipped state of each case, the station on the item.
    void prepara(double item) {
        db.exec(kExpedido);
        estacao->Q_Itens.close();
        estacao->Q_Itens.open();
        no_item(item);
    }
    // A box in stock of the product with that weight.
    void caixa(const std::string& numero, double peso, int produto) {
        db.exec(
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
            "codigo_empresa, sequencial_produto, codigo_almoxarifado, quantidade, "
            "peso_liquido, tara_total, data_producao) VALUES (" +
            numero.substr(4) + ", '" + numero + "', 1, " + std::to_string(produto) + ", 1, 1, " +
            std::to_string(peso) + ", 0.8, current_date - 10)");
    }
    // The option box shows its panel; the operator presses its button of that index.
    void responde(const std::string& painel, size_t botao) {
        drv.expect_modal("TF_MensagemExpedicaoNovo", [this, painel, botao](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            for (ui::Panel* p : {m.PanelMsgOpcao, m.PanelMsgEncerrar, m.PanelOpcaoPeso,
                                 m.PanelMsgLiberacao, m.PanelOpcaoCargaMaxima}) {
                if (!p->visible()) continue;
                EXPECT_EQ(p->name(), painel);
                size_t i = 0;
                for (ui::Control* c : p->controls())
                    if (c->class_name() == "TButton" && c->visible() && i++ == botao) {
                        drv.click(*static_cast<ui::Button*>(c));
                        return;
                    }
            }
            ADD_FAILURE() << "no button " << botao << " on " << painel;
            drv.close(f);
        });
    }
    bool fechado(double item) {
        return db.scalar(
                   "SELECT expedido FROM korva_ven.item_pedido WHERE "
                   "sequencial_item_pedido = " +
                   std::to_string(item)) == "1";
    }
    std::string logs() {
        return db.scalar(
            "SELECT COALESCE(string_agg(descricao || '|' || liberacao, ';' ORDER BY "
            "id_item_pedido_log), '') FROM korva_ven.item_pedido_log");
    }
};

struct Caso {
    const char* nome;
    double item;
    int produto;
    double peso;
    const char* painel;  // nullptr: no box asks
    size_t botao;
    bool expede, fecha;
    const char* log;  // the item log's row, as descricao|liberacao
};

TEST_F(DecisaoQuantidadeTest, TheWorkedExampleAndAUnitItemsLastBoxAndABoxAboveTheMaximum) {
    const Caso casos[] = {
        {"96 kg, go on", 91011, 9001, 6, "PanelMsgEncerrar", 0, true, false, ""},
        {"96 kg, close", 91011, 9001, 6, "PanelMsgEncerrar", 1, true, true, ""},
        {"102 kg", 91011, 9001, 12, nullptr, 0, true, true, ""},
        {"110 kg, refuse", 91011, 9001, 20, "PanelMsgOpcao", 0, false, false, ""},
        {"110 kg, refuse and close", 91011, 9001, 20, "PanelMsgOpcao", 1, false, true, ""},
        {"110 kg, ship and close", 91011, 9001, 20, "PanelMsgOpcao", 2, true, true, ""},
        {"unit item's tenth box", 91013, 9011, 4, nullptr, 0, true, true, ""},
        {"above the maximum, refuse", 91011, 9001, 28, "PanelOpcaoPeso", 0, false, false, ""},
        {"above the maximum, close", 91011, 9001, 28, "PanelOpcaoPeso", 1, false, true,
         "(ENCERRAMENTO) - PRODUTO : 1010 - PEDIDO : 47001|0"},
        {"above the maximum, ship", 91011, 9001, 28, "PanelOpcaoPeso", 2, true, true,
         "(PESO FORA DA FAIXA) - PRODUTO : 1010 - PEDIDO : 47001 - PESO_MEDIO : 5 - PESO : 28|0"},
    };
    int n = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(c.item);
        const std::string numero = "100000" + std::to_string(10 + n++);
        caixa(numero, c.peso, c.produto);
        if (c.painel != nullptr) responde(c.painel, c.botao);
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(numero), c.expede);
        EXPECT_EQ(estacao->estado.gravou, c.expede);
        EXPECT_EQ(fechado(c.item), c.fecha);
        EXPECT_EQ(logs(), c.log);
    }
}

TEST_F(DecisaoQuantidadeTest, ACompleteItemOfAnImportedListShipsAndClosesWithoutADialog) {
    prepara(91011);
    db.exec("UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 91011");
    estacao->Q_Itens.close();
    estacao->Q_Itens.open();
    no_item(91011);
    estacao->estado.ArquivoImportacao = true;
    caixa("10000031", 6, 9001);
    processa_caixa("10000031");
    EXPECT_TRUE(drv.verify());
    EXPECT_TRUE(expedida("10000031"));
    EXPECT_TRUE(fechado(91011));
    EXPECT_EQ(logs(), "");
}

}  // namespace
}  // namespace korva::shipping
