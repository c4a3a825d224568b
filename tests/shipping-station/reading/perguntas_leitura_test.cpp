// The box read asks ahead what it will ask once the answer before tells it its keys; the dock
// must see nothing of it: a box refused at its stock checks is told and leaves the database as
// before, a box that moves the station to another item (or whose item the lookup finds
// elsewhere) ships into that item, every box of a pallet of two products into its own, and what
// the database holds after the operator's modal step (a notice, the supervisor's password) is
// what the read goes on with. No read leaves an answer kept for the next.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/db/ahead.h"
#include "platform/ui/form.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// Load 7001 of order 9101 with item 91011 of picanha (9001, code 1010) and 91012 of contrafilé
// (9002, code 2040), 100 kg each; their boxes in stock at 20 kg with 0.8 kg of tare: 40000001
// and 40000002 of picanha, 40000003 of contrafilé, 40000004 of picanha blocked, 40000005 and
// 40000006 of picanha on shelf A/01/2 (the lower number first), 40000007 of picanha shipped on
// another load's order 9201.
const std::string kCarga = testing::Carga(7001, 9101, 91011, 9001, 100) + R"(
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91012, 9101, 9002, 100, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    SELECT 400000 + n, '4000000' || n, 1, CASE WHEN n = 3 THEN 9002 ELSE 9001 END, 1, 1, 20,
           0.8, current_date - 10, current_date + 300, CASE WHEN n = 7 THEN 1 ELSE 0 END, 0
      FROM generate_series(1, 7) n;
    UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE numero_caixa = '40000004';
    INSERT INTO korva_pcp.prateleira VALUES (2, 1, 'A', '01', '2');
    INSERT INTO korva_pcp.item_prateleira VALUES (15, 2, '5', 400005), (16, 2, '6', 400006);
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7002, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado)
    VALUES (9201, 7002, '9201', 100, 1, 'A', 0, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (92011, 9201, 9001, 100, 0);
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso,
                                            numero_caixa, quantidade, sequencial_produto,
                                            data_movimentacao, nome_terminal)
    VALUES (nextval('korva_ven.sq_item_pedido_lote'), 92011, 20, '40000007', 1, 9001,
            localtimestamp(0) - interval '1 hour', 'DOCA02');)";

std::string etiqueta(int n) {
    return testing::etiqueta_caixa("4000000" + std::to_string(n), "020000");
}

// What a refused box must leave as it was: its stock entry, the load's shipping records, the
// items' state and logs.
constexpr const char* kEstado = R"(SELECT
    (SELECT string_agg(numero_caixa || ':' || coalesce(expedido, 0) || ':' ||
                       coalesce(bloqueado, 0) || ':' || coalesce(peso_expedido, 0), ','
                       ORDER BY id_lote_entrada)
       FROM korva_pcp.lote_entrada WHERE numero_caixa LIKE '4000000%') || '/' ||
    (SELECT count(*) FROM korva_ven.item_pedido_lote) || '/' ||
    (SELECT string_agg(sequencial_item_pedido || ':' || coalesce(expedido, 0), ','
                       ORDER BY sequencial_item_pedido) FROM korva_ven.item_pedido) || '/' ||
    (SELECT count(*) FROM korva_ven.item_pedido_log))";

// The stock version and the reader.
class PerguntasLeituraTest : public testing::VarreduraFixture,
                             public ::testing::WithParamInterface<std::tuple<int, char>> {
protected:
    void estacao(bool pallets = false) {
        ConfiguracaoEmpresa c;
        c.versao_estoque = std::get<0>(GetParam());
        c.leitor = std::get<1>(GetParam());
        c.balanca = false;
        c.pallets = pallets;
        configura(c);
        db.exec(kCarga);
        na_lista(7001);
    }
    // The station's item row clicked, as the operator moves to it.
    void no_item(TF_ExpedicaoNovoDetalhe& e, double item) {
        const int linha = linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", item);
        ASSERT_NE(linha, 0);
        op.clica_celula("DBGrid1", linha, 0);
        ASSERT_EQ(e.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), item);
    }
    // A read leaves nothing asked ahead for the next.
    static void nada_guardado(TF_ExpedicaoNovoDetalhe& e) {
        EXPECT_EQ(db::kept_ahead(e.BancoEstacao()), 0u);
    }
    // The ordinary read after any way out: box 40000002 ships into its picanha item at its stock
    // weight with its tare, committed.
    void leitura_comum(TF_ExpedicaoNovoDetalhe& e) {
        op.mensagens.clear();
        op.le(etiqueta(2));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("40000002"), "40000002 91011 20.000");
        EXPECT_EQ(sql("SELECT expedido || ' ' || tara_total::numeric(12,3) FROM "
                      "korva_pcp.lote_entrada WHERE numero_caixa = '40000002'"),
                  "1 0.800");
        nada_guardado(e);
    }
};

TEST_P(PerguntasLeituraTest, ABoxRefusedAtItsStockChecksIsToldAndLeavesTheDatabaseAsItWas) {
    estacao();
    struct Caso {
        const char* nome;
        int caixa;
        std::string texto;
        int tamanho;
    };
    const Caso casos[] = {
        {"a blocked entry", 4,
         "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção! "
         "Verifique!",
         20},
        {"shipped on another load's order", 7,
         "Este produto já foi expedido no Pedido: 9201, Romaneio: 7002 em: " +
             sql("SELECT to_char(data_movimentacao, 'DD/MM/YYYY HH24:MI:SS') FROM "
                 "korva_ven.item_pedido_lote WHERE numero_caixa = '40000007'") +
             "!",
         12},
    };
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            const std::string antes = sql(kEstado);
            op.mensagens.clear();
            op.responde_mensagem();
            op.le(etiqueta(c.caixa));
            ASSERT_EQ(op.mensagens.size(), 1u);
            EXPECT_EQ(op.ultima_mensagem().texto, c.texto);
            EXPECT_EQ(op.ultima_mensagem().tamanho, c.tamanho);
            EXPECT_EQ(ultimo_som(), "Erro.wav");
            EXPECT_EQ(sql(kEstado), antes);
            nada_guardado(e);
        }
        leitura_comum(e);
    });
}

TEST_P(PerguntasLeituraTest, ABoxThatMovesTheStationToAnotherItemShipsIntoThatItem) {
    estacao();
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        no_item(e, 91011);
        // The contrafilé box moves the station to its item; a picanha box moves it back.
        op.le(etiqueta(3));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("40000003"), "40000003 91012 20.000");
        EXPECT_EQ(e.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 91012);
        nada_guardado(e);
        op.le(etiqueta(1));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("40000001"), "40000001 91011 20.000");
        EXPECT_EQ(e.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 91011);
        nada_guardado(e);
        leitura_comum(e);
    });
}

// The station stands on a picanha item with nothing left: the lookup finds the other picanha
// item, whose own questions are asked where the course reaches them.
TEST_P(PerguntasLeituraTest, ABoxWhoseItemTheLookupFindsBesideTheCurrentOneShipsIntoIt) {
    estacao();
    db.exec(R"(
        UPDATE korva_ven.item_pedido SET quantidade = 1 WHERE sequencial_item_pedido = 91011;
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto, quantidade, expedido)
        VALUES (91013, 9101, 9001, 100, 0);)");
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        no_item(e, 91011);
        op.le(etiqueta(1));
        EXPECT_EQ(registros_caixas("40000001"), "40000001 91011 20.000");
        no_item(e, 91011);
        op.mensagens.clear();
        op.le(etiqueta(2));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("40000002"), "40000002 91013 20.000");
        nada_guardado(e);
    });
}

// A notice of the stock checks is a modal step: the product's weight rules, asked ahead of it,
// are asked again after it, and the box is refused by the rule another connection set while
// the notice was open.
TEST_P(PerguntasLeituraTest, WhatChangedWhileANoticeWasOpenIsWhatTheReadGoesOnWith) {
    estacao();
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        const std::string antes = sql(kEstado);
        op.responde_mensagem("", [&] {
            db.exec(
                "UPDATE korva_ven.produto SET validar_limite_peso = 1, tipo_limite_peso = 'L', "
                "peso_exped_maximo = 10 WHERE sequencial_produto = 9001");
        });
        op.responde_mensagem();
        op.le(etiqueta(6));
        ASSERT_EQ(op.mensagens.size(), 2u);
        EXPECT_EQ(op.mensagens[0].texto,
                  "A caixa 40000005 em A/01/2/5 foi produzida anteriormente. Verifique!");
        EXPECT_EQ(op.mensagens[1].texto,
                  "Produto com Peso Liquido acima do limite de 10,00 KG \r\nestipulado no "
                  "cadastro de produtos!");
        EXPECT_EQ(sql(kEstado), antes);
        nada_guardado(e);
        db.exec(
            "UPDATE korva_ven.produto SET validar_limite_peso = 0 WHERE sequencial_produto = "
            "9001");
        leitura_comum(e);
    });
}

// The supervisor's password is a modal step: the item's quantity another connection changed
// while it was open is what the station shows once the box shipped.
TEST_P(PerguntasLeituraTest, WhatChangedWhileThePasswordWasOpenIsWhatTheStationShowsAfter) {
    estacao();
    db.exec(R"(
        UPDATE korva_ven.item_pedido SET quantidade = 1, expedido = 1
         WHERE sequencial_item_pedido = 91011;
        INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                                peso, numero_caixa, quantidade,
                                                sequencial_produto, data_movimentacao,
                                                nome_terminal)
        VALUES (nextval('korva_ven.sq_item_pedido_lote'), 91011, 20, '40000005', 1, 9001,
                localtimestamp(0) - interval '1 hour', 'DOCA01');
        UPDATE korva_pcp.lote_entrada SET expedido = 1 WHERE numero_caixa = '40000005';)");
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        no_item(e, 91011);
        op.responde_mensagem("btnLiberacao");
        op.no_modal("TF_Verifica_Senha", [&](ui::Form&) {
            db.exec(
                "UPDATE korva_ven.item_pedido SET quantidade = 55 WHERE "
                "sequencial_item_pedido = 91011");
            op.digita_em("Usuario", "KORVA");
            op.digita_em("Senha", "korva");
            op.clica("B_OK");
        });
        op.le(etiqueta(1));
        EXPECT_EQ(registros_caixas("40000001"), "40000001 91011 20.000");
        ASSERT_EQ(linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 91011) != 0, true);
        e.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(91011.0));
        EXPECT_EQ(e.Q_Itens.field_by_name("QUANTIDADE_PEDIDO").as_float(), 55);
        EXPECT_EQ(e.Q_Itens.field_by_name("PESADO").as_float(), 2);
        nada_guardado(e);
    });
}

// A pallet of a picanha and a contrafilé box: the first pass asks every box's entry at once and
// leaves the station on the last box's item; each box of the second pass ships into its own.
TEST_P(PerguntasLeituraTest, EachBoxOfAPalletOfTwoProductsShipsIntoItsOwnItem) {
    estacao(true);
    db.exec(R"(
        INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa) VALUES (70001, 1);
        UPDATE korva_pcp.lote_entrada SET id_pallet = 70001
         WHERE numero_caixa IN ('40000001', '40000003');)");
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        no_item(e, 91011);
        op.le("P70001");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("40000001"), "40000001 91011 20.000");
        EXPECT_EQ(registros_caixas("40000003"), "40000003 91012 20.000");
        nada_guardado(e);
    });
}

INSTANTIATE_TEST_SUITE_P(VersoesLeitores, PerguntasLeituraTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Values('S', 'L')),
                         [](const ::testing::TestParamInfo<std::tuple<int, char>>& i) {
                             return "v" + std::to_string(std::get<0>(i.param)) +
                                    std::string(1, std::get<1>(i.param));
                         });

}  // namespace
}  // namespace korva::shipping
