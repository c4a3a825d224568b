// A weighing that makes several boxes, at the dock: each box carries what the weighing took
// from the station before its first box, whatever the refresh after a box shipped moved the
// station to. A composition shipped whole: each child's box takes the kit's tares and ships by
// the kit's label rule; a child without label prints its customer label with its share. A
// product of labelled parts: the screen and the counter say what stayed committed.
// Everything through the operator's reader, scale, keys and clicks at the demo's dock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::Carga;
using testing::ConfiguracaoEmpresa;

// A child's packaging: the box (embalagem 1 is 0.850 kg, 2 is 1.200), a piece's wrap and the
// set's.
struct Embalagem {
    int caixa;
    const char* individual;
    const char* coletiva;
};

// The demo's box, a piece and the set: 0.92 in all; the larger box, 1.35; the heavier wrap,
// 1.25.
constexpr Embalagem kCaixaDemo{1, "0.020", "0.050"};
constexpr Embalagem kCaixaGrande{2, "0.050", "0.100"};
constexpr Embalagem kEnvoltorio{1, "0.100", "0.300"};

// Two labelled cuts of the demo's tendal line, of the hindquarter family's material, each in
// its own packaging and of its gross weight.
std::string Cortes(int primeiro, int segundo, const Embalagem& a, const Embalagem& b,
                   const std::string& peso_a = "10", const std::string& peso_b = "10") {
    const auto corte = [](int produto, const char* descricao, const Embalagem& e,
                          const std::string& peso) {
        const std::string n = std::to_string(produto);
        return "(" + n + ", '" + n + "', '" + descricao + "', 6401, '7" + n + "', 20, 6801, " +
               peso + ", 15, " + std::to_string(e.caixa) + ", " + e.individual + ", " + e.coletiva +
               ")";
    };
    return "INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, "
           "codigo_material, codigo_barra, dias_validade, id_linha_produto, peso_bruto, "
           "percentual_limite_peso, id_embalagem, embalagem_individual, embalagem_coletiva) "
           "VALUES " +
           corte(primeiro, "Alcatra rotulada", a, peso_a) + ", " +
           corte(segundo, "Patinho rotulado", b, peso_b) + ";";
}

// Load 8801 of the kit without label 8850 (item 880111), in the demo's box (its tare 0.92:
// the box 0.850, a piece 0.020, the set 0.050), shipped whole at the scale with traceability
// labels: half of its weight in a box of 8851, half in one of 8852, both labelled and packed
// otherwise. A box without label ships into its product's own item: each child has one on the
// order (880112, 880113), by weight, open after its box.
std::string CargaKit(const Embalagem& a, const Embalagem& b) {
    return Carga(8801, 88011, 880111, 8850, 10) + Cortes(8851, 8852, a, b) +
           testing::kCodigoBarrasCaixa + R"(
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (880112, 88011, 8851, 1000, 'P', 0), (880113, 88011, 8852, 1000, 'P', 0);
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                   codigo_material, codigo_barra, dias_validade,
                                   id_linha_produto, peso_bruto, percentual_limite_peso,
                                   id_embalagem, embalagem_individual, embalagem_coletiva,
                                   produto_sem_etiqueta)
    VALUES (8850, '8850', 'Kit sem etiqueta', 6401, '78850', 30, 6801, 20, 15, 1, 0.020,
            0.050, 1);
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      percentual_peso, quantidade)
    VALUES (8850, 8851, 50, 1), (8850, 8852, 50, 1);
    UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1;
    INSERT INTO korva_pcp.familia_materia_prima (id_familia_materia_prima, id_familia,
                                                 codigo_material, percentual_rendimento)
    VALUES (7299, 7201, 6401, 48);
    SELECT setval('korva_pcp.sq_numero_caixa', 88010000);)";
}

// Load 8802 of the product without label 8860 (item 880211, one of it), weighed in the demo's
// box: its weighing makes its parts' boxes, 70 % of its weight in a box of 8861, 30 % in one of
// 8862, each labelled as itself. The second part's material prints layout 8862, inactive.
std::string CargaPartes() {
    return Carga(8802, 88021, 880211, 8860, 1) +
           Cortes(8861, 8862, kCaixaDemo, kCaixaDemo, "14", "6") + testing::kCodigoBarrasCaixa +
           R"(
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                   produto_sem_etiqueta, forma_movimentacao,
                                   movimentacao_producao, dias_validade, id_linha_produto,
                                   peso_bruto, percentual_limite_peso, id_embalagem,
                                   embalagem_individual, embalagem_coletiva)
    VALUES (8860, '8860', 'Traseiro sem etiqueta', 1, 'S', 'A', 30, 6801, 20, 15, 1, 0.020,
            0.050);
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      percentual_peso, quantidade)
    VALUES (8860, 8861, 70, NULL), (8860, 8862, 30, NULL);
    INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo)
    VALUES (8862, 'Patinho inativo', 0, 0);
    INSERT INTO korva_mat.material (codigo_material, id_layout_exp) VALUES (8862, 8862);
    UPDATE korva_ven.produto SET codigo_material = 8862 WHERE sequencial_produto = 8862;
    SELECT setval('korva_pcp.sq_numero_caixa', 88020000);)";
}

class PesagemCompostaDocaTest : public testing::VarreduraFixture {
protected:
    // How many times the OK sound played.
    long sons_ok() const {
        return std::count_if(som.played.begin(), som.played.end(), [](const std::string& s) {
            return s.size() >= 6 && s.substr(s.size() - 6) == "ok.wav";
        });
    }
    // The new boxes of `padrao` (LIKE): "box product net tare_total tare_packaging tare_box"
    // in box order, with their shipping rows' tare, joined by ",".
    std::string tares(const std::string& padrao) const {
        return sql(
            "SELECT string_agg(l.numero_caixa || ' ' || l.sequencial_produto || ' ' || "
            "l.peso_liquido::numeric(12,3) || ' ' || l.tara_total::numeric(12,3) || ' ' || "
            "l.tara_embalagem::numeric(12,3) || ' ' || l.tara_caixa::numeric(12,3) || ' ' || "
            "coalesce(i.tara::numeric(12,3)::text, '-'), ',' ORDER BY l.numero_caixa) "
            "FROM korva_pcp.lote_entrada l LEFT JOIN korva_ven.item_pedido_lote i ON "
            "i.numero_caixa = l.numero_caixa WHERE l.numero_caixa LIKE '" +
            padrao + "'");
    }
};

// The two children's packaging, either way round.
class KitSemEtiquetaTest : public PesagemCompostaDocaTest,
                           public ::testing::WithParamInterface<bool> {};

// The kit typed in the product edit (its item shows its first child there), the carcass's
// hindquarter label read, then weighed: net 20.92 less the kit's tare 0.92, half to each
// child. Each box carries the kit's tares (the piece and the set 0.07, the box 0.85, 0.92 in
// all) and ships as the kit does, without label, straight into its child's own item: none is
// labelled, whichever child the refresh after the first box put in the product edit.
TEST_P(KitSemEtiquetaTest, EachChildsBoxTakesTheKitsTaresAndRoute) {
    ConfiguracaoEmpresa c;
    c.rastreabilidade = true;
    configura(c);
    db.exec(GetParam() ? CargaKit(kCaixaGrande, kEnvoltorio) : CargaKit(kEnvoltorio, kCaixaGrande));
    db.exec("UPDATE korva_ven.parametros SET imprime_etq_cliente_expedicao = 'U'");
    na_lista(8801, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 880111), 0);
        op.digita_em("NumEdit3", "8850");
        op.tab();
        ASSERT_TRUE(e.estado.vComposicaoCapote);
        ASSERT_EQ(op.legenda("NumEdit2"), "0,92");
        // The company prints the labels of its products without label.
        ASSERT_TRUE(op.marcado("cbImprimeEtqAut"));
        op.le("R0000000007201A1");
        ASSERT_TRUE(op.pesa(20.92, config.pesagem_automatica));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(tares("8801%"),
                  "88010001 8851 10.000 0.920 0.070 0.850 0.920,"
                  "88010002 8852 10.000 0.920 0.070 0.850 0.920");
        EXPECT_EQ(registros_caixas("8801%"), "88010001 880112 10.000,88010002 880113 10.000");
        EXPECT_EQ(estoque_caixas("8801%"), "88010001 1,88010002 1");
        // Shipped without label: none composed, none printed.
        EXPECT_EQ(op.arquivo_etiqueta(), "");
        EXPECT_EQ(op.impressos(), "");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

INSTANTIATE_TEST_SUITE_P(Filhos, KitSemEtiquetaTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "FirstChildInTheLargerBox"
                                            : "FirstChildInTheHeavierWrap";
                         });

// Customer 100 prints layout 8851 for each box it is sent: the box, its product, the weight
// and the tare the station gives the label.
constexpr const char* kEtiquetaCliente = R"(
    INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, sql) VALUES
        (8851, 'Cliente', 0, 1,
         'SELECT ''CX '' || :NUMERO_CAIXA CAIXA, :CODIGO_PRODUTO PRODUTO,
                 CAST(:PESO AS NUMERIC) PESO, CAST(:TARA AS NUMERIC) TARA
            FROM DUAL');
    INSERT INTO korva_ven.layout_exp_registro VALUES (88511, 8851, 1);
    INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem,
                                            tipo, formato, tamanho, conteudo) VALUES
        (885111, 88511, 1, 'V', NULL, 12, 'CAIXA'),
        (885112, 88511, 2, 'V', NULL, 5, 'PRODUTO'),
        (885113, 88511, 3, 'V', '990D000', 7, 'PESO'),
        (885114, 88511, 4, 'V', '0D00', 5, 'TARA');
    UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = 8851 WHERE codigo_cliente = 100;)";

// At version 2 the kit's weighing is a tendal weighing the company confirms at shipping (the
// kit, a carcass, in the demo's box, its net less the trolley's 1.5 and the box's 0.92), in
// reader mode, where the customer's label prints. The kit and its children are without label,
// the children packed otherwise: each child's box ships into its own item with half of the net
// and the kit's tares, and its customer label names the child with its share and the weighing's
// tare (2.42), whichever item and child the refresh after a box moved the station to.
TEST_F(PesagemCompostaDocaTest, EachChildWithoutLabelPrintsItsCustomerLabelWithItsShare) {
    ConfiguracaoEmpresa c;
    c.versao_estoque = 2;
    configura(c);
    db.exec(CargaKit(kCaixaGrande, kEnvoltorio) + kEtiquetaCliente + R"(
        UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1;
        UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', produto_sem_etiqueta = 1
         WHERE sequencial_produto IN (8850, 8851, 8852);)");
    na_lista(8801);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 880111), 0);
        ASSERT_TRUE(op.visivel("cbImprimeEtiquetaCliente"));
        ASSERT_TRUE(op.marcado("cbImprimeEtiquetaCliente"));
        ASSERT_TRUE(op.pesa(22.42, config.pesagem_automatica));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("8801%"), "88010001 880112 10.000,88010002 880113 10.000");
        EXPECT_EQ(tares("8801%"),
                  "88010001 8851 10.000 0.920 0.070 0.850 2.420,"
                  "88010002 8852 10.000 0.920 0.070 0.850 2.420");
        ASSERT_TRUE(op.espera_impressos(2, "CX ")) << "[" << op.impressos() << "]";
        // The last child's box is made first.
        EXPECT_EQ(op.impressos(),
                  "CX 88010002 8852 10,000 2,42\r\nCX 88010001 8851 10,000 2,42\r\n");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

// The first part ships by its label, the second's layout is inactive: told, and the parts are
// all taken back. Nothing recorded, nothing printed, the counter as it was, no "Etiqueta
// Expedida" and no OK sound: the first part's box that the writer wrote did not stay.
TEST_F(PesagemCompostaDocaTest, APartWithAnInactiveLayoutLeavesNoPartShownAsShipped) {
    configura(ConfiguracaoEmpresa{});
    db.exec(CargaPartes());
    na_lista(8802, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        const std::string contador = op.legenda("txtContador");
        op.responde_mensagem();
        op.pesa(20.92, config.pesagem_automatica, [&] { return !op.mensagens.empty(); });
        ASSERT_TRUE(op.ociosa());
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.mensagens[0].texto,
                  "O Layout (8862) parametrizado no Material, encontra-se \"Inativo\", alterar o "
                  "Layout no cadastro de Materiais!");
        EXPECT_EQ(op.mensagens[0].tamanho, 20);
        EXPECT_EQ(registros_caixas("8802%"), "");
        EXPECT_EQ(estoque_caixas("8802%"), "");
        EXPECT_EQ(op.impressos(), "");
        EXPECT_EQ(op.legenda("txtContador"), contador);
        EXPECT_FALSE(op.visivel("pnlEtiquetaExpedida"));
        EXPECT_EQ(sons_ok(), 0);
        EXPECT_EQ(e.Confirmacao.UltimoResultado().desfecho, Desfecho::Recusada);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

// The second part's own item 880212 is complete already, and the first part completes the
// product's item (one of it): the refresh after the first part leaves the product's item for
// the second part's, whose 6.0 kg are above its maximum (5 kg and 10 %). The supervisor
// releases the complete item and the operator accepts the weight; the finisher runs once more
// after the box and the parts are all taken back. What the screen and the counter say is what
// stayed: nothing recorded, the counter as it was, no "Etiqueta Expedida", no OK sound, and the
// weighing answered as refused.
TEST_F(PesagemCompostaDocaTest, AfterTheWeightOptionsOnAPartTheScreenSaysWhatStayed) {
    configura(ConfiguracaoEmpresa{});
    db.exec(CargaPartes() + R"(
        UPDATE korva_ven.layout_exp SET ativo = 1 WHERE id_layout_exp = 8862;
        UPDATE korva_ven.produto SET codigo_material = 6401, peso_bruto = 5
         WHERE sequencial_produto = 8862;
        UPDATE korva_ven.parametros SET peso_maximo_expedicao = 10, peso_limite_expedicao = 100,
                                        peso_minimo_expedicao = 0;
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto, quantidade, tipo_quantidade,
                                           expedido)
        VALUES (880212, 88021, 8862, 10, 'P', 1);)");
    na_lista(8802, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 880211), 0);
        const std::string contador = op.legenda("txtContador");
        op.responde_mensagem("btnLiberacao");
        op.no_modal("TF_Verifica_Senha", [&](ui::Form&) {
            op.digita_em("Usuario", "KORVA");
            op.digita_em("Senha", "korva");
            op.clica("B_OK");
        });
        op.responde_mensagem("btnPesoAceitaContinua");
        op.pesa(20.92, config.pesagem_automatica, [&] { return op.mensagens.size() >= 2; });
        ASSERT_TRUE(op.ociosa());
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(op.mensagens.size(), 2u) << "the release and the weight options";
        EXPECT_EQ(registros_caixas("8802%"), "");
        EXPECT_EQ(estoque_caixas("8802%"), "");
        EXPECT_EQ(op.legenda("txtContador"), contador);
        EXPECT_FALSE(op.visivel("pnlEtiquetaExpedida"));
        EXPECT_EQ(sons_ok(), 0);
        EXPECT_EQ(e.Confirmacao.UltimoResultado().desfecho, Desfecho::Recusada);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

}  // namespace
}  // namespace korva::shipping
