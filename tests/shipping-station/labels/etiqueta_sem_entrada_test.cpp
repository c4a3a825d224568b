// The weighed box whose label draws its number (the benchmark's box): it has no stock entry, so
// the box-label core reads its product by the label's EAN, its weight and production date from
// the label, and looks for its reversals; the label asks those ahead. What the station shows
// and records is what it always was: each way the core refuses such a box (no product of the
// EAN, the box reversed, the barcode's layout missing), with its message and no row, each
// followed by a box that ships at its weight, committed; a product found by either form of its
// EAN; and a reversal written for the next box by another program between two boxes refuses
// that box.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/ahead.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/shipping-station/labels/etiqueta_fixture.h"

namespace korva::shipping {
namespace {

class EtiquetaSemEntradaTest : public testing::EtiquetaTest {
protected:
    EtiquetaSemEntradaTest() { campo(1, 1, "V", "", 36, "CODIGO_BARRA"); }
    // The weighing of product 1010 labelled: its label draws box `numero`'s number.
    void gera() {
        pesagem();
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        estacao->EtiquetaPesada.GerarEtiquetaCaixa(PesagemDaEstacao(*estacao), "");
    }
    // The shipping rows: "box weight production" in box order.
    std::string linhas() const {
        return db.scalar(
            "SELECT coalesce(string_agg(numero_caixa || ' ' || peso::numeric(12,3) || ' ' || "
            "to_char(data_producao, 'YYYY-MM-DD'), ',' ORDER BY numero_caixa), '') FROM "
            "korva_ven.item_pedido_lote WHERE sequencial_item_pedido = 91011");
    }
    void nada_pendente() {
        EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
        EXPECT_EQ(db::kept_ahead(estacao->BancoEstacao()), 0u);
    }
};

TEST_F(EtiquetaSemEntradaTest, TheBoxShipsByItsLabelWhicheverFormOfItsEanFindsIt) {
    // The demo's EAN of 9001 holds the label's nine digits at its start: the second form finds
    // it. Then one that ends in them: the first does.
    gera();
    EXPECT_EQ(linhas(), "00000123 12.345 2026-03-05");
    db.exec(
        "UPDATE korva_ven.produto_ean SET codigo_ean = '0000789101000' WHERE "
        "sequencial_produto = 9001");
    gera();
    EXPECT_EQ(linhas(), "00000123 12.345 2026-03-05,00000124 12.345 2026-03-05");
    EXPECT_EQ(mostrada, "");
    nada_pendente();
}

TEST_F(EtiquetaSemEntradaTest, EachWayTheCoreRefusesTheBoxAndTheNextShips) {
    struct Caso {
        const char* nome;
        const char* quebra;
        const char* conserta;
        const char* mensagem;
        int tamanho;
    };
    const Caso casos[] = {
        {"no product of the EAN",
         "UPDATE korva_ven.produto_ean SET codigo_ean = '1234' WHERE sequencial_produto = 9001",
         "UPDATE korva_ven.produto_ean SET codigo_ean = '7891010000001' WHERE "
         "sequencial_produto = 9001",
         "É necessário informar o Código EAN no Cadastro de Produtos !", 18},
        // The refused boxes draw 124, 126 and 128.
        {"the box reversed",
         "INSERT INTO korva_pcp.lote_entrada_estorno (id_lote_entrada_estorno, numero_caixa, "
         "data_estorno, usuario_estorno) VALUES (1, '00000126', '2026-03-04 10:00', 'JOAO')",
         "SELECT 1", "Caixa Estornada no dia 04/03/2026 10:00:00 por JOAO", 14},
        {"the barcode's layout missing",
         "UPDATE korva_pcp.parametro_codigo_barras SET campo_chave = 37 WHERE campo_chave = 36",
         "UPDATE korva_pcp.parametro_codigo_barras SET campo_chave = 36 WHERE campo_chave = 37",
         "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\r"
         "Chave: 36\rCampo: ",
         19},
    };
    gera();
    std::string esperadas = "00000123 12.345 2026-03-05";
    ASSERT_EQ(linhas(), esperadas);
    int numero = 124;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(c.quebra);
        espera_mensagem(c.mensagem, c.tamanho);
        gera();
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(linhas(), esperadas) << "the refused box ships nothing";
        nada_pendente();
        db.exec(c.conserta);
        mostrada.clear();
        gera();
        ++numero;
        esperadas += ",00000" + std::to_string(numero) + " 12.345 2026-03-05";
        EXPECT_EQ(linhas(), esperadas);
        EXPECT_EQ(mostrada, "");
        nada_pendente();
        ++numero;
    }
}

}  // namespace
}  // namespace korva::shipping
