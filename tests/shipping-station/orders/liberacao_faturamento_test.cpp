// Releasing the current order to invoicing: the shipped flag from the order's items, and the
// move past a shipped order with the order sound. A fresh database per test.
#include <gtest/gtest.h>

#include <string>

#include "frame/dataset_routines.h"
#include "platform/db/field.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// One load of company 1: 9201 with two items, 9202 without items, 9203 after them.
constexpr const char* kCarga = R"(
    INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cgc)
    VALUES (1, 'Frigorífico Modelo Ltda', '12.345.678/0001-90');
    INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1);
    INSERT INTO korva.config_korva (forma_faturamento, filtra_tipo_embarque_expedicao)
    VALUES ('P', 0);
    INSERT INTO korva_fin.cliente (codigo_cliente, cgc, razao_social)
    VALUES (100, '98.765.432/0001-10', 'Mercado Central');
    INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
    VALUES (2, 'Desossa', 'D');
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha_produto)
    VALUES (2, '1010', 'Picanha', 2), (4, '3001', 'Fraldinha', 2);
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data)
    VALUES (9200, 1, current_date);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, ordem_carregamento)
    VALUES (9201, 9200, '49201', 100, 1, 1), (9202, 9200, '49202', 100, 1, 2),
           (9203, 9200, '49203', 100, 1, 3);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (92011, 9201, 2, 12, 'U', 1), (92012, 9201, 4, 5, 'U', 0),
           (92031, 9203, 2, 3, 'U', 0);)";

class LiberacaoFaturamentoTest : public testing::EstacaoTest {
protected:
    LiberacaoFaturamentoTest() {
        db.exec(kCarga);
        abre_lista(true);
        cria();
        frame::SubstituiTextoSQL(estacao->Q_Pedidos, "/*FILTRO*/", "ORDER BY P.ORDEM_CARREGAMENTO");
        estacao->Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", 9200.0}});
    }
    std::string expedido(int pedido) {
        return db.scalar("SELECT expedido FROM korva_ven.pedido WHERE sequencial_pedido = " +
                         std::to_string(pedido));
    }
    double pedido_atual() {
        return estacao->Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float();
    }
    void libera(double pedido) {
        ASSERT_TRUE(estacao->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(pedido)));
        som.played.clear();
        estacao->Liberacao.b_liberar_faturamentoClick(*estacao->b_liberar_faturamento);
    }
};

TEST_F(LiberacaoFaturamentoTest, TheOrdersFlagFollowsItsItemsAndAShippedOrderMovesOn) {
    struct Caso {
        const char* nome;
        const char* antes;  // statements before the release
        double pedido;
        const char* guarda;
        double fica;  // the order the station ends on
        bool som;
    };
    const Caso casos[] = {
        {"one item open", "", 9201, "0", 9201, false},
        {"no items", "", 9202, "1", 9203, true},
        {"all closed",
         "UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 92012", 9201,
         "1", 9202, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.antes) db.exec(c.antes);
        libera(c.pedido);
        EXPECT_EQ(expedido(static_cast<int>(c.pedido)), c.guarda);
        EXPECT_EQ(pedido_atual(), c.fica);
        EXPECT_EQ(!som.played.empty(), c.som);
        EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
    }
    // The order the station left is sound: its items and its flag as stored.
    ASSERT_TRUE(estacao->Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(9201.0)));
    EXPECT_EQ(estacao->Q_Pedidos.field_by_name("EXPEDIDO").as_float(), 1);
    EXPECT_EQ(estacao->Q_Itens.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9201);
}

// A shipped order is released again as open when one of its items was reopened.
TEST_F(LiberacaoFaturamentoTest, AReleaseRecomputesAnOrderStoredAsShipped) {
    db.exec("UPDATE korva_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 9201");
    estacao->Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", 9200.0}});
    libera(9201);
    EXPECT_EQ(expedido(9201), "0");
    EXPECT_EQ(pedido_atual(), 9201);
}

}  // namespace
}  // namespace korva::shipping
