// Parts with labels of a product weighed whole: each part's box is labelled as the part (its
// layout, product, barcode, weight and pieces), only the first part's label reaches the
// printer, and a part that cannot ship leaves no box of any part nor label; a child of a
// composition shipped whole is labelled as itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/io/printer_ports.h"
#include "shipping/station/labels/arquivo_etiqueta.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/shipping-station/weighing/novas_caixas_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

// Product 6302 weighed (1.6 kg a piece), made of 6303 (70 %, 2 pieces a piece weighed) and
// 6304 (30 %), each part counted by its pieces, with its own layout naming it, and its
// barcode; labels of 11 characters are box numbers. The item of 6302 takes the parts' boxes as
// its composition. Each layout prints the part's name, then its code, weight and pieces, then the
// label's barcode.
constexpr const char* kPartes = R"(
    INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo)
    VALUES (7603, 'Alcatra', 0, 1), (7604, 'Patinho', 0, 1);
    INSERT INTO korva_mat.material (codigo_material, id_layout_exp)
    VALUES (7603, 7603), (7604, 7604);
    INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem)
    SELECT l * 10 + r, l, r FROM (VALUES (7603), (7604)) v (l), generate_series(1, 3) r;
    INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem,
                                            tipo, formato, tamanho, conteudo)
    VALUES (760311, 76031, 1, 'C', NULL, 8, 'ALCATRA'), (760411, 76041, 1, 'C', NULL, 8, 'PATINHO');
    INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem,
                                            tipo, formato, tamanho, conteudo)
    SELECT l * 1000 + c.r * 10 + c.o, l * 10 + c.r, c.o, 'V', c.f, c.t, c.n
      FROM (VALUES (7603), (7604)) v (l),
           (VALUES (2, 1, NULL, 7, 'CODIGO_PRODUTO'), (2, 2, '990D000', 6, 'PESO'),
                   (2, 3, '0', 2, 'QUANTIDADE'), (3, 1, NULL, 40, 'CODIGO_BARRA')) c (r, o, f, t, n);
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto,
                                   produto_sem_etiqueta, dias_validade, forma_movimentacao,
                                   movimentacao_producao, codigo_material, codigo_barra,
                                   apuracao_quantidade_expedida)
    VALUES (6302, '6302', 'Traseiro', 1.6, 1, 30, 'S', 'A', NULL, NULL, 0),
           (6303, '6303', 'Alcatra', 1.75, 0, 20, NULL, NULL, 7603, '789630300', 1),
           (6304, '6304', 'Patinho', 1.5, 0, 25, NULL, NULL, 7604, '789630400', 1);
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      percentual_peso, quantidade)
    VALUES (6302, 6303, 70, 2), (6302, 6304, 30, NULL);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (630112, 63011, 6302, 100, 'P', 0);
    INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                   campo_chave) VALUES (7611, 'Caixa nova', 11);
    INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
        id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
    VALUES (761101, 7611, 'NUMERO_CAIXA', 1, 11);
    INSERT INTO korva.config_korva (calculo_faturamento)
    SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM korva.config_korva);)";

class PartesEtiquetaTest : public testing::NovasCaixasTest {
protected:
    PartesEtiquetaTest() {
        // The label file of this test's own: tests run side by side.
        const char* antes = std::getenv("TMPDIR");
        if (antes != nullptr) tmpdir_antes_ = antes;
        ::setenv("TMPDIR", pasta_.path().c_str(), 1);
        db.exec(kPartes);
        saida_.portas.set("ETQ", {io::PortTarget::Kind::File, impressa_});
        auto& e = *estacao;
        e.Impressao.SaidaEtiqueta = &saida_;
        lista->porta_impressora = "ETQ";
        reabre();
        pesa("6302", 630112, 10, 2);
        e.cbImprimeEtqAut->set_checked(true);
        e.B_Confirma->set_enabled(true);
    }
    ~PartesEtiquetaTest() override {
        if (tmpdir_antes_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", tmpdir_antes_.c_str(), 1);
    }
    // A part's label as the label file holds it: its name; its code, weight and pieces; the
    // barcode of its box (plant 007), its EAN, its grams and today's date.
    std::string etiqueta(const std::string& nome, const std::string& linha,
                         const std::string& caixa, const std::string& ean,
                         const std::string& gramas) {
        return nome + "\r\n" + linha + "\r\n" + caixa + "007" + ean + gramas + "3" + hoje_ +
               "00\r\n";
    }

    test::TempDir pasta_;
    std::string tmpdir_antes_;
    const std::string impressa_ = (pasta_.path() / "etq.prn").string();
    peripherals::SaidaImpressora saida_;
    const std::string hoje_ = db.scalar("SELECT to_char(current_date, 'YYMMDD')");
};

// 70/30 of 10.0 with 2 pieces: boxes of 7.0 with 4 pieces and 3.0 with 2, each with its own
// validity, shipped as itself into the item in the one transaction; each label is the part's own,
// and of the two only the first is printed.
TEST_F(PartesEtiquetaTest, EachPartIsLabelledAsItselfAndOnlyTheFirstPrints) {
    nova_caixa();
    EXPECT_EQ(db.scalar("SELECT string_agg(p.codigo_produto || '|' || l.numero_caixa || '|' || "
                        "l.peso_liquido || '|' || l.quantidade || '|' || (l.data_validade - "
                        "l.data_impressa::date), ';' ORDER BY l.id_lote_entrada) FROM "
                        "korva_pcp.lote_entrada l JOIN korva_ven.produto p ON "
                        "p.sequencial_produto = l.sequencial_produto"),
              "6303|00000123007|7.000|4|20;6304|00000124007|3.000|2|25");
    EXPECT_EQ(db.scalar("SELECT string_agg(sequencial_item_pedido || '|' || sequencial_produto "
                        "|| '|' || numero_caixa || '|' || peso || '|' || quantidade, ';' ORDER BY "
                        "id_item_pedido_lote) FROM korva_ven.item_pedido_lote"),
              "630112|6303|00000123007|7|4;630112|6304|00000124007|3|2");
    const std::string primeira =
        etiqueta("ALCATRA", "006303 7,000 4", "00000123", "789630300", "0007000");
    const std::string segunda =
        etiqueta("PATINHO", "006304 3,000 2", "00000124", "789630400", "0003000");
    // The last label composed is the second part's; the printer got the first's, joined.
    EXPECT_EQ(test::read_file(ArquivoEtiqueta()), segunda);
    std::string junta;
    for (const char ch : primeira)
        if (ch != '\r' && ch != '\n') junta += ch;
    EXPECT_EQ(test::read_file(impressa_), junta + "\r\n");
    EXPECT_TRUE(estacao->estado.gravou);
    EXPECT_FALSE(estacao->estado.vNaoImprimirEtiqueta);
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
}

// The second part counted as one piece is over the band: the core refuses it, and the first
// part's box, stock entry and shipping record go with it.
TEST_F(PartesEtiquetaTest, ASecondPartRefusedLeavesNeitherBox) {
    db.exec(
        "UPDATE korva_ven.produto SET apuracao_quantidade_expedida = 0 WHERE sequencial_produto = "
        "6304");
    espera_mensagem_contendo("Acima do Limite de 1,92", 19);
    nova_caixa();
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(linhas(), "0/0/0");
    EXPECT_FALSE(estacao->estado.v_expediu_quarteio);
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
    EXPECT_EQ(test::read_file(impressa_), "") << "the first part's label went with its box";
}

// The product with a label of its own, shipped whole as its composition on the traceability
// route: each child's box is labelled as the child, with its half of 10.0, and printed once
// kept.
TEST_F(PartesEtiquetaTest, AChildOfACompositionShippedWholeIsLabelledAsItself) {
    db.exec(
        "UPDATE korva_ven.produto SET produto_sem_etiqueta = 0, forma_movimentacao = NULL WHERE "
        "sequencial_produto = 6302;"
        "UPDATE korva_ven.produto SET peso_bruto = 2.5 WHERE sequencial_produto = 6302;"
        "UPDATE korva_ven.composicao SET percentual_peso = 50");
    reabre();
    pesa("6302", 630112, 10, 2);
    auto& e = *estacao;
    e.cbImprimeEtqAut->set_checked(true);
    e.B_Confirma->set_enabled(true);
    e.Q_Composicao.reopen({{"SEQUENCIAL_ITEM_PEDIDO", 630112.0}, {"CODIGO_EMPRESA", 1.0}});
    e.estado.vComposicaoCapote = true;
    {
        FilaEntrada::Ocupacao ocupada(e.Fila);
        e.Caixas.NovasCaixasRastreabilidade(PesagemDaEstacao(e));
    }
    EXPECT_EQ(db.scalar("SELECT string_agg(sequencial_produto || '|' || numero_caixa || '|' || "
                        "peso, ';' ORDER BY id_item_pedido_lote) FROM korva_ven.item_pedido_lote"),
              "6304|00000124007|5;6303|00000123007|5");
    // The port holds the last label sent: the first child's, made last (outside the scale's
    // traceability a label draws a number of its own).
    const std::string ultima =
        etiqueta("ALCATRA", "006303 5,000 2", "00000126", "789630300", "0005000");
    std::string junta;
    for (const char ch : ultima)
        if (ch != '\r' && ch != '\n') junta += ch;
    EXPECT_EQ(test::read_file(impressa_), junta + "\r\n");
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

}  // namespace
}  // namespace korva::shipping
