// The reversal of a product without labels in a kit, as the supervisor gives it at the demo's
// dock: reversal mode entered with the password, the right, one label and its reason, the
// kit's composition row chosen, the shipped line's box typed into the manual entry. The row
// decides what goes back: a capote's row takes back every piece of the typed box's prefix, any
// other row the typed line alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

// Load 7902 of a kit (item 790211 of 9070, shipped as a composition) made of a capote (9071,
// its three pieces 9072 to 9074 closing with the first) and a flank steak (9075). Pieces and
// flank steak move without labels: each went out in a line of its own, its batch the box
// number, the boxes numbered alike in their first fifteen characters (no layout reads sixteen).
const std::string kKitSemEtiqueta = testing::Carga(7902, 79021, 790211, 9070, 1) + R"(
    UPDATE korva_ven.item_pedido SET composicao = 1 WHERE sequencial_item_pedido = 790211;
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto,
                                   forma_movimentacao, movimentacao_producao)
    VALUES (9070, '7070', 'Kit capote', 30, NULL, NULL), (9071, '7071', 'Capote', 30, NULL, NULL),
           (9072, '7072', 'Traseiro', 30, 'S', 'A'), (9073, '7073', 'Dianteiro', 30, 'S', 'A'),
           (9074, '7074', 'Ponta', 30, 'S', 'A'), (9075, '7075', 'Fraldinha', 30, 'S', 'A');
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      codigo_almoxarifado, percentual_peso, quantidade, capote)
    VALUES (9070, 9071, 1, 80, 1, 1), (9070, 9075, 1, 20, 1, 0),
           (9071, 9072, 1, 33.333, 1, 0), (9071, 9073, 1, 33.333, 1, 0),
           (9071, 9074, 1, 33.334, 1, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, expedido, cancelado, origem)
    SELECT 79020 + n, '790000000000002' || n, 1, 9071 + n, 1, 1, 30, 1, 0, 'E'
      FROM generate_series(1, 4) n;
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                            numero_caixa, id_lote, peso, quantidade,
                                            sequencial_produto, data_movimentacao)
    SELECT 79200 + n, 790211, '790000000000002' || n, '790000000000002' || n, 30, 1, 9071 + n,
           localtimestamp(0) - interval '1 hour'
      FROM generate_series(1, 4) n;)";

struct Caso {
    const char* nome;
    double linha;            // the composition row the supervisor stands on
    const char* estornadas;  // the boxes that went back
    const char* expedidas;   // the lines left in the item
    const char* estoque;     // the stock entries left
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class EstornoSemEtiquetaDocaTest : public testing::VarreduraFixture,
                                   public ::testing::WithParamInterface<Caso> {};

TEST_P(EstornoSemEtiquetaDocaTest, TheCompositionRowDecidesWhatTheTypedLineTakesBack) {
    const Caso& c = GetParam();
    testing::ConfiguracaoEmpresa empresa;
    empresa.leitor = 'L';
    empresa.balanca = false;
    configura(empresa);
    db.exec(kKitSemEtiqueta);
    na_lista(7902);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica_celula("DBGrid1", 1, 0);
        entra_em_estorno("1", 2);
        ASSERT_EQ(op.legenda("B_Processo"), "E&xpedir");
        const int linha = linha_de(e.Q_Composicao, "SEQUENCIAL_PRODUTO", c.linha);
        ASSERT_NE(linha, 0);
        op.clica_celula("DBGrid3", linha, 0);

        // The front's box typed: the manual entry hands its batch over, which no layout reads.
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form& f) {
            EXPECT_EQ(f.caption(), "Estorno Manual");
            op.digita_em("edNumeroCaixa", "7900000000000022");
            op.enter();
            EXPECT_EQ(op.legenda("edCodigoProduto"), "00007073");
            op.clica("B_OK");
            EXPECT_FALSE(f.visible()) << "the one label reversed closes the manual entry";
        });
        op.clica("B_Manual");
        op.ociosa();
        EXPECT_TRUE(drv.verify());

        EXPECT_EQ(sql("SELECT string_agg(numero_caixa || ' ' || quantidade || ' ' || "
                      "id_motivo_estorno_expedicao || ' ' || usuario, ',' ORDER BY numero_caixa) "
                      "FROM korva_ven.item_pedido_lote_estorno"),
                  c.estornadas);
        EXPECT_EQ(registros_caixas("790000000000002%"), c.expedidas);
        EXPECT_EQ(estoque_caixas("790000000000002%"), c.estoque);
        EXPECT_EQ(sql("SELECT string_agg(descricao, ';') FROM korva_ven.item_pedido_log "
                      "WHERE sequencial_item_pedido = 790211"),
                  "(ESTORNO) - PRODUTO : 7073 - PEDIDO : 79021 - NUMERO CAIXA : "
                  "7900000000000022");
        EXPECT_EQ(sql("SELECT expedido FROM korva_ven.item_pedido "
                      "WHERE sequencial_item_pedido = 790211"),
                  "0");
        // What the supervisor sees: no message, the OK sound, shipping mode again.
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(ultimo_som(), "ok.wav");
        EXPECT_EQ(op.legenda("B_Processo"), "E&stornar");
        EXPECT_EQ(e.caption(), "Detalhes da Expedição");
        EXPECT_FALSE(op.visivel("pnlEstorno"));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, EstornoSemEtiquetaDocaTest,
    ::testing::Values(Caso{"capote", 9071,
                           "7900000000000021 1 2 KORVA,7900000000000022 1 2 KORVA,"
                           "7900000000000023 1 2 KORVA",
                           "7900000000000024 790211 30.000", "7900000000000024 1"},
                      Caso{"fraldinha", 9075, "7900000000000022 1 2 KORVA",
                           "7900000000000021 790211 30.000,7900000000000023 790211 30.000,"
                           "7900000000000024 790211 30.000",
                           "7900000000000021 1,7900000000000023 1,7900000000000024 1"}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace korva::shipping
