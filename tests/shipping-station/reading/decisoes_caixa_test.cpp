// What the writer decides of a read box at the demo's dock, given by the operator's reader: a
// box back in stock from a return ships again.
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

class DecisoesCaixaTest : public testing::VarreduraFixture {
protected:
    // A reader-only station at the keyboard-wedge reader.
    void estacao_leitor() {
        ConfiguracaoEmpresa c;
        c.leitor = 'L';
        c.balanca = false;
        configura(c);
    }
    void expediu_em_silencio() {
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(ultimo_som(), "ok.wav");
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

}  // namespace
}  // namespace korva::shipping
