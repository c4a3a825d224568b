// "Peso Confirmado!" follows what the weighing did, never what the box before it did: at the
// demo's dock a box of the cut without label ships, then a weighed box of a labelled cut is
// refused on its label's side (its layout inactive, its line without a factory code, no barcode
// layout for its label, a layout neither active nor inactive): the refusal is told, nothing of
// the box is kept, "Peso Confirmado!" does not show and, by hand, "Confirma" stays lit for the
// corrected entry. Then the first cut weighs and ships again. Automatic weighing and weighing by
// hand, through the operator's scale, clicks and message boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <tuple>

#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// Beside the demo's load 6801 (item 680111 of the cut without label 6801), item 680112 of the
// labelled cut 7801 on the same tendal line, whose material names layout 7801.
constexpr const char* kCupim = R"(
    SELECT setval('korva_pcp.sq_numero_caixa', 68000000);
    INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo)
    VALUES (7801, 'Caixa de cupim', 0, 1);
    INSERT INTO korva_mat.material (codigo_material, descricao, tipo_material, id_layout_exp)
    VALUES (7801, 'Cupim pesado', 'P', 7801);
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material,
                                   codigo_barra, dias_validade, id_linha_produto, peso_bruto,
                                   id_embalagem, embalagem_individual, embalagem_coletiva)
    VALUES (7801, '7801', 'Cupim pesado', 7801, '78011', 30, 6801, 20, 1, 0.020, 0.050);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (680112, 68011, 7801, 200, 'P', 0);)";

struct RecusaEtiqueta {
    const char* nome;
    const char* sql;       // what makes the label refuse
    const char* mensagem;  // the start of what the operator is told; nullptr: nothing is told
};

const RecusaEtiqueta kRecusas[] = {
    {"LayoutInativo", "UPDATE korva_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 7801",
     "O Layout (7801) parametrizado no Material, encontra-se \"Inativo\", alterar o Layout no "
     "cadastro de Materiais!"},
    {"SemCodigoFabrica",
     "UPDATE korva_pcp.linha_producao SET codigo_fabrica = NULL WHERE id_linha_producao = 1",
     "\r\nÉ necessário parametrizar o Código de Fábrica no Cadastro de Linha de Produção"},
    // The new box ships by its eight-digit number: without the layout of that length.
    {"SemLayoutCodigoBarras",
     "DELETE FROM korva_pcp.item_parametro_codigo_barras WHERE id_parametro_codigo_barras = 2;"
     "DELETE FROM korva_pcp.parametro_codigo_barras WHERE id_parametro_codigo_barras = 2",
     "É necessário parametrizar o Código de Barras"},
    {"LayoutNemAtivoNemInativo",
     "UPDATE korva_ven.layout_exp SET ativo = 2 WHERE id_layout_exp = 7801", nullptr},
};

class PesoConfirmadoTest : public testing::VarreduraFixture,
                           public ::testing::WithParamInterface<std::tuple<RecusaEtiqueta, bool>> {
protected:
    const RecusaEtiqueta& recusa() const { return std::get<0>(GetParam()); }
    bool automatica() const { return std::get<1>(GetParam()); }
    // The item's row clicked, then the scale settles at 21.3 kg (net 20.38 with the box's tare).
    // A weighing that tells nothing and shows nothing is over once its frames have run.
    bool pesa_item(TF_ExpedicaoNovoDetalhe& e, double item, bool calada = false) {
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", item), 0);
        if (calada && automatica()) return op.pesa(21.3, std::nullopt, [] { return true; });
        return op.pesa(21.3);
    }
};

TEST_P(PesoConfirmadoTest, ARefusalOnTheLabelsSideIsNoConfirmedWeight) {
    ConfiguracaoEmpresa c;
    c.pesagem_automatica = automatica();
    configura(c);
    db.exec(std::string(kCupim) + ";" + recusa().sql);
    na_lista(6801, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        ASSERT_TRUE(pesa_item(e, 680111));
        EXPECT_EQ(registros_caixas("680%"), "68000001 680111 20.380");
        EXPECT_TRUE(e.estado.gravou);
        EXPECT_EQ(op.visivel("LblPesoConfirmado"), automatica());
        // Its five seconds pass.
        op.avanca(std::chrono::seconds(6));
        ASSERT_FALSE(op.visivel("LblPesoConfirmado"));

        if (recusa().mensagem != nullptr) op.responde_mensagem();
        ASSERT_TRUE(pesa_item(e, 680112, recusa().mensagem == nullptr));
        if (recusa().mensagem != nullptr) {
            ASSERT_EQ(op.mensagens.size(), 1u);
            EXPECT_EQ(op.ultima_mensagem().texto.rfind(recusa().mensagem, 0), 0u)
                << op.ultima_mensagem().texto;
        } else {
            EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        }
        EXPECT_FALSE(op.visivel("LblPesoConfirmado"));
        EXPECT_FALSE(e.estado.gravou);
        EXPECT_EQ(novas(7801), "");
        EXPECT_EQ(total_item(680112), "0 0.000");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        // By hand the operator may correct the entry and confirm again.
        if (!automatica()) {
            EXPECT_TRUE(op.habilitado("B_Confirma"));
        }

        // The refused box drew its number: the next box has the one after it.
        ASSERT_TRUE(pesa_item(e, 680111));
        EXPECT_EQ(registros_caixas("680%"), "68000001 680111 20.380,68000003 680111 20.380");
        EXPECT_EQ(sql("SELECT string_agg(peso_liquido::numeric(12,3) || ' ' || "
                      "tara_total::numeric(12,3), ',' ORDER BY numero_caixa) "
                      "FROM korva_pcp.lote_entrada WHERE sequencial_produto = 6801"),
                  "20.380 0.920,20.380 0.920");
        EXPECT_EQ(op.visivel("LblPesoConfirmado"), automatica());
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

INSTANTIATE_TEST_SUITE_P(Doca, PesoConfirmadoTest,
                         ::testing::Combine(::testing::ValuesIn(kRecusas), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<RecusaEtiqueta, bool>>& i) {
                             return std::string(std::get<0>(i.param).nome) +
                                    (std::get<1>(i.param) ? "Automatica" : "Manual");
                         });

}  // namespace
}  // namespace korva::shipping
