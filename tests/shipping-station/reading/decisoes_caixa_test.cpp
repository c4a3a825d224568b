// What the writer decides of a read box at the demo's dock, given by the operator's reader: a
// box back in stock from a return ships again, a pallet read ships its boxes without taking
// the pallet apart under them while a box of it read alone does, and a kit that ships with all
// its children stays open until each child is complete.
#include <gtest/gtest.h>

#include <string>

#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// The demo's box 00020011 of contrafilé (9.45 kg), which load 7401's item 74012 takes.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";

// Box 00020011 left five days ago on load 7402 (its entry then shipped) and came back with a
// return now closed: its new entry, 7004, is the released one of that return.
const std::string kCaixaDevolvida = testing::Carga(7402, 74021, 740211, 9002, 5) + R"(
    INSERT INTO korva_pcp.lote_devolucao (id_lote_devolucao, codigo_empresa, data_inicial,
                                          data_final)
    VALUES (1, 1, current_date - 3, current_date - 2);
    INSERT INTO korva_pcp.item_lote_devolucao (id_item_lote_devolucao, id_lote_devolucao)
    VALUES (1, 1);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, data_producao, data_validade, expedido,
                                        cancelado)
    VALUES (6990, '00020011', 1, 9002, 1, 1, 9.45, DATE '2026-12-10', DATE '2027-12-10', 1, 0);
    UPDATE korva_pcp.lote_entrada SET id_item_lote_devolucao = 1, liberado = 1
     WHERE id_lote_entrada = 7004;
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso,
                                            numero_caixa, quantidade, data_movimentacao,
                                            nome_terminal)
    VALUES (nextval('korva_ven.sq_item_pedido_lote'), 740211, 9.45, '00020011', 1,
            localtimestamp(0) - interval '5 days', 'DOCA02');)";

// Load 7501 of the hung cut 6503 (item 750111, twenty boxes); pallets 6530 and 6540 of three
// boxes each (65000041 to 65000043 and 65000051 to 65000053), both taken apart as their boxes
// ship.
const std::string kPallets = testing::Carga(7501, 75011, 750111, 6503, 20) + R"(
    INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa, sequencial_produto, data_montagem,
                                  desmontar_automatico)
    VALUES (6530, 1, 6503, current_date, 1), (6540, 1, 6503, current_date, 1);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado, id_gancheira, id_pallet)
    SELECT 65100 + n, '650000' || n, 1, 6503, 1, 1, 12, 0.8, current_date - 1,
           current_date + 40, 0, 0, 0, CASE WHEN n < 50 THEN 6530 ELSE 6540 END
      FROM generate_series(41, 53) n
     WHERE n % 10 BETWEEN 1 AND 3;)";

// Load 7701 of two barbecue kits (item 770111 of 9013: one rump steak 9011 and one picanha
// 9001 each, so two of each child), which close only once every child is complete; two boxes
// of each child in stock, of 6 kg.
const std::string kKit = testing::Carga(7701, 77011, 770111, 9013, 2) + R"(
    UPDATE korva_ven.item_pedido SET tipo_quantidade = 'U' WHERE sequencial_item_pedido = 770111;
    UPDATE korva_ven.composicao SET romaneio_composicao = 1 WHERE sequencial_produto = 9013;
    UPDATE korva_ven.linha_produto SET habilita_peps = 0 WHERE id_linha_produto = 21;
    UPDATE korva_ven.produto SET peso_bruto = 5 WHERE sequencial_produto IN (9001, 9011, 9013);
    UPDATE korva_ven.parametros SET peso_maximo_expedicao = 400, peso_limite_expedicao = 500,
                                    peso_minimo_expedicao = 0
     WHERE codigo_empresa = 1;
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    SELECT 77000 + n, '770000' || n, 1, CASE WHEN n < 20 THEN 9011 ELSE 9001 END, 1, 1, 6, 0.8,
           current_date - 1, current_date + 40, 0, 0
      FROM unnest(ARRAY[11, 12, 21, 22]) n;)";

class DecisoesCaixaTest : public testing::VarreduraFixture {
protected:
    // A reader-only station at the keyboard-wedge reader, pallet labels read when `pallets`.
    void estacao_leitor(bool pallets = false) {
        ConfiguracaoEmpresa c;
        c.leitor = 'L';
        c.balanca = false;
        c.pallets = pallets;
        configura(c);
    }
    void expediu_em_silencio() {
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(ultimo_som(), "ok.wav");
    }
    // The pallet of each of the boxes and the movements its pallet recorded: "box pallet
    // operations".
    std::string pallet_caixas(const std::string& padrao) {
        return sql(
            "SELECT string_agg(le.numero_caixa || ' ' || coalesce(le.id_pallet::text, '-') || ' ' "
            "|| coalesce((SELECT string_agg(m.operacao::text, '' ORDER BY m.id_movimento_pallet) "
            "FROM korva_pcp.movimento_pallet m WHERE m.id_lote_entrada = le.id_lote_entrada), "
            "'-'), ',' ORDER BY le.numero_caixa) FROM korva_pcp.lote_entrada le WHERE "
            "le.numero_caixa LIKE '" +
            padrao + "'");
    }
};

// The old record's box came back into stock: the writer asks what the stock checks asked and
// ships it again, once, without a word.
TEST_F(DecisoesCaixaTest, ABoxBackInStockFromAReleasedReturnShipsAgainOnce) {
    estacao_leitor();
    db.exec(kCaixaDevolvida);
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.le(kCaixaContrafile);
        expediu_em_silencio();
        EXPECT_EQ(sql("SELECT string_agg(sequencial_item_pedido::text, ',' ORDER BY "
                      "data_movimentacao) FROM korva_ven.item_pedido_lote WHERE numero_caixa = "
                      "'00020011'"),
                  "740211,74012");
        EXPECT_EQ(estoque_caixas("00020011"), "00020011 1,00020011 1");
        EXPECT_EQ(op.legenda("txtContador"), "000001");
    });
}

// A pallet read by its label ships its three boxes and stays whole; a box of the other pallet
// read by its own label (the pallet option off) takes that pallet apart.
TEST_F(DecisoesCaixaTest, APalletReadShipsItsBoxesWholeAndABoxReadAloneDismantlesItsPallet) {
    estacao_leitor(true);
    db.exec(kPallets);
    na_lista(7501);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.le("P6530");
        expediu_em_silencio();
        EXPECT_EQ(registros_caixas("6500004%"),
                  "65000041 750111 12.000,65000042 750111 12.000,65000043 750111 12.000");
        EXPECT_EQ(pallet_caixas("6500004%"), "65000041 6530 -,65000042 6530 -,65000043 6530 -")
            << "not dismantled under its own read";

        op.le(testing::etiqueta_caixa("65000051", "012000"));
        EXPECT_FALSE(op.marcado("cbLeituraDePallets"));
        expediu_em_silencio();
        EXPECT_EQ(registros_caixas("6500005%"), "65000051 750111 12.000");
        EXPECT_EQ(pallet_caixas("6500005%"), "65000051 - 3,65000052 - 3,65000053 - 3");
    });
}

// A kit whose children all ship with it is not closed by the read's refresh when its count of
// records reaches the kits ordered: the rump steaks complete leave it open for the picanhas,
// and the last picanha closes it.
TEST_F(DecisoesCaixaTest, AKitThatShipsWithAllItsChildrenStaysOpenUntilEachIsComplete) {
    estacao_leitor();
    db.exec(kKit);
    na_lista(7701);
    const auto fechado = [&] {
        return sql(
            "SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = "
            "770111");
    };
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica_celula("DBGrid1", 1, 0);
        for (const char* caixa : {"77000011", "77000012"})
            op.le(testing::etiqueta_caixa(caixa, "006000"));
        expediu_em_silencio();
        EXPECT_EQ(registros_caixas("770000%"), "77000011 770111 6.000,77000012 770111 6.000");
        EXPECT_EQ(fechado(), "0") << "its picanhas are still to come";
        for (const char* caixa : {"77000021", "77000022"})
            op.le(testing::etiqueta_caixa(caixa, "006000"));
        expediu_em_silencio();
        EXPECT_EQ(registros_caixas("770000%"),
                  "77000011 770111 6.000,77000012 770111 6.000,77000021 770111 6.000,"
                  "77000022 770111 6.000");
        EXPECT_EQ(fechado(), "1");
    });
}

}  // namespace
}  // namespace korva::shipping
