// What the dock is told after a weighing or a read ends: a refused weighing can be corrected
// and confirmed again, a box the operator does not accept is not told as shipped, and an item
// whose several-labels weighing shipped can be closed. Everything through the operator's
// reader, scale, keys and clicks at the demo's dock.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// Load 6801's order takes product 6503 by weight, `pedido` kg of it (its band is the
// product's 12 kg), and product 6501, which takes several labels for one weighing (the boxes a
// weighing ships carry the station's production date, so that item takes today's production).
// Box 66000101 of 6503 (12.5 kg, tare 0.8) and boxes 66000111 and 66000112 of 6501 are in
// stock, produced two days ago: before the production day whatever the hour.
std::string Dados(const std::string& pedido) {
    return R"(
    UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801;
    UPDATE korva_ven.produto SET id_linha_produto = 6801, peso_bruto = 12, id_embalagem = 1,
                                 embalagem_individual = 0.020, embalagem_coletiva = 0.050,
                                 dias_validade = 30
     WHERE sequencial_produto IN (6501, 6503);
    SELECT setval('korva_pcp.sq_numero_caixa', 68100000);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido,
                                       permite_carregar_producao_dia)
    VALUES (680122, 68011, 6503, )" +
           pedido + R"(, 'P', 0, 0), (680124, 68011, 6501, 1000, 'P', 0, 1);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (66101, '66000101', 1, 6503, 1, 1, 12.5, 0.8, current_date - 2, current_date + 40,
            0, 0),
           (66111, '66000111', 1, 6501, 1, 1, 10, 0.8, current_date - 2, current_date + 40,
            0, 0),
           (66112, '66000112', 1, 6501, 1, 1, 10, 0.8, current_date - 2, current_date + 40,
            0, 0);)";
}

class DesfechoRecusaTest : public testing::VarreduraFixture {
protected:
    void prepara(const ConfiguracaoEmpresa& c, const std::string& pedido = "1000") {
        configura(c);
        db.exec(Dados(pedido));
        na_lista(6801, true);
    }
    std::string item_expedido(int item) {
        return sql("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = " +
                   std::to_string(item));
    }
};

// A weighing refused at its entry checks keeps "Confirma" lit: the operator types the tare
// and confirms the same weight again, and the box ships.
TEST_F(DesfechoRecusaTest, ARefusedPlainWeighingKeepsConfirmaForTheCorrectedEntry) {
    ConfiguracaoEmpresa c;
    c.pesagem_automatica = false;
    prepara(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        const std::string tara = op.legenda("NumEdit2");
        op.digita_em("NumEdit2", "0");
        op.tab();
        op.responde_mensagem();
        ASSERT_TRUE(op.pesa(20.0));
        EXPECT_EQ(op.ultima_mensagem().texto, "Informe a Tara !");
        EXPECT_TRUE(op.habilitado("B_Confirma"));
        EXPECT_EQ(novas(6801), "");

        op.digita_em("NumEdit2", tara);
        op.tab();
        op.clica("B_Confirma");
        ASSERT_TRUE(op.ociosa());
        EXPECT_FALSE(op.habilitado("B_Confirma"));
        EXPECT_EQ(novas(6801).substr(0, 8), "68100001");
    });
}

// A box over what the item still takes, not accepted and the item closed: nothing is
// written, the item is closed and the station does not tell the box as shipped.
TEST_F(DesfechoRecusaTest, ABoxNotAcceptedWithTheItemClosedIsNotToldAsShipped) {
    ConfiguracaoEmpresa c;
    prepara(c, "0.4");
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueLeitor");
        op.responde_mensagem("Não aceita o produto e Encerra ?");
        op.le(testing::etiqueta_caixa("66000101", "012500"));
        EXPECT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(registros_caixas("66000101"), "");
        EXPECT_EQ(item_expedido(680122), "1");
        EXPECT_FALSE(op.visivel("pnlEtiquetaExpedida"));
        EXPECT_NE(ultimo_som(), "ok.wav");
    });
}

// Once a several-labels weighing shipped, nothing is held: the supervisor closes its item.
TEST_F(DesfechoRecusaTest, AfterASeveralLabelsWeighingShipsEncerraItemClosesTheItem) {
    ConfiguracaoEmpresa c;
    c.leitor = 'L';
    c.rastreabilidade = true;
    c.pesagem_automatica = false;
    prepara(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 680124), 0);
        op.digita_em("NumEdit4", "2");
        op.tab();
        for (const char* caixa : {"66000111", "66000112"}) {
            op.digita_em("Edit_Carcaca", testing::etiqueta_caixa(caixa, "010000"));
            op.enter();
            ASSERT_TRUE(op.ociosa());
        }
        ASSERT_TRUE(op.pesa(21.0));
        ASSERT_EQ(registros_caixas("6600011%").substr(0, 15), "66000111 680124");

        encerra_item(e, 680124);
        EXPECT_EQ(item_expedido(680124), "1");
    });
}

}  // namespace
}  // namespace korva::shipping
