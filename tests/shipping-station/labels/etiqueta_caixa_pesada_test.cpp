// The box label at weighing: the layout composed into the label file, the box shipped through
// the box-label core with the label's barcode, the label in the private scheduler's queue; and
// each way the label stops, on a fresh demo database through the module's session.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "shipping/station/labels/arquivo_etiqueta.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/shipping-station/labels/etiqueta_fixture.h"

namespace korva::shipping {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// Drives the label of a box just weighed: pesagem sets up the weighing, gera runs the label on it,
// and the tests compare the label file, the shipping record, the printer's queue and the station's
// state. Layout fields are left to the tests, since some need their own and one needs none. They
// must be in place before gera, which composes from them.
class EtiquetaCaixaPesadaTest : public testing::EtiquetaTest {
protected:
    // The label's example: "LOTE:" and the batch in record 1, the production date in 2.
    void layout_exemplo() {
        // Gives record 1 as "LOTE: " and "000123" for batch 123, and record 2 as the date in 10
        // characters.
        campo(1, 1, "C", "", 6, "LOTE:");
        campo(1, 2, "V", "000000", 6, "NUMERO_LOTE");
        campo(2, 1, "V", "DD/MM/YYYY", 10, "DATA_PRODUCAO");
    }
    void gera(const std::string& numero = "") {
        // Keeps the queue occupied for the whole call, until the function returns.
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        // The weighing is taken from the station at this moment, so pesagem must have run. An
        // empty numero makes the label draw the next number from the sequence; a given one is used
        // as it is.
        estacao->EtiquetaPesada.GerarEtiquetaCaixa(PesagemDaEstacao(*estacao), numero);
    }
    std::string fila() const {
        // No output file reads as an empty queue. Nothing is waited for here.
        const std::string f = cups().output_of("Zebra_Doca");
        return fs::exists(f) ? read_file(f) : "";
    }
    const std::string arquivo = ArquivoEtiqueta();
};

TEST_F(EtiquetaCaixaPesadaTest, TheWeighedBoxIsLabelledShippedAndPrinted) {
    layout_exemplo();
    pesagem();
    gera();
    auto& e = *estacao;
    EXPECT_EQ(e.estado.numero_etiqueta, "00000123007");
    // Box 00000123, plant 007, nine digits of the product's code, net 0012345 with 3 decimals for
    // 12.345, date 260305 and a closing 00: 36 characters.
    EXPECT_EQ(e.estado.codigo_barra,
              std::string("00000123") + "007" + "789101000" + "0012345" + "3" + "260305" + "00");
    EXPECT_EQ(read_file(arquivo), "LOTE: 000123\r\n05/03/2026\r\n");
    EXPECT_EQ(registros(), 1);
    // The shipping record takes the box number alone, without the plant's 007 that numero_etiqueta
    // carries.
    EXPECT_EQ(db.scalar("SELECT numero_caixa FROM korva_ven.item_pedido_lote WHERE "
                        "sequencial_item_pedido = 91011"),
              "00000123");
    const std::string linha = "LOTE: 00012305/03/2026\r\n";
    // The queue gets both records as one line, while the file keeps them on two.
    EXPECT_EQ(cups().wait_output("Zebra_Doca", linha.size()), linha);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_ven.layout_exp WHERE id_layout_exp = 6499 "
                        "AND data_utilizacao IS NOT NULL"),
              "1");
    // The working state must be back at rest, or the next box would start with this one's barcode,
    // flag or statement.
    EXPECT_TRUE(e.estado.CodBarra.empty());
    EXPECT_FALSE(e.estado.ExpedicaoPesando);
    EXPECT_TRUE(e.estado.TempSQL.empty());
}

TEST_F(EtiquetaCaixaPesadaTest, UntickedTheBoxWeighedShipsWithItsOwnLabelUnsent) {
    layout_exemplo();
    pesagem();
    estacao->cbImprimeEtqAut->set_checked(false);
    gera();
    EXPECT_EQ(registros(), 1);
    EXPECT_EQ(estacao->estado.numero_etiqueta, "00000123007");
    // Composing does not depend on the tick: the file is written, but nothing is queued and the
    // layout is not marked as used.
    EXPECT_EQ(read_file(arquivo), "LOTE: 000123\r\n05/03/2026\r\n");
    EXPECT_EQ(fila(), "");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_ven.layout_exp WHERE id_layout_exp = 6499 "
                        "AND data_utilizacao IS NOT NULL"),
              "0");
}

TEST_F(EtiquetaCaixaPesadaTest, FieldsComposeByKindAndLinesTrim) {
    // A null field adds nothing (the next moves left), a long value is cut, numbers print with
    // a decimal comma, text and constants are padded, a record without columns gives no line.
    campo(1, 1, "V", "", 4, "DESCRICAO");
    // Five characters, "Casa ", whose last blank separates it from the constant that follows.
    campo(1, 2, "V", "", 5, "CAMPO_MARCA");
    // The apostrophe also has to come through composition as plain text.
    campo(1, 3, "C", "", 3, "it's");  // cut to "it'"
    campo(2, 1, "V", "", 6, "REGISTRO_ROTULO");
    // The null field before it adds no padding, and the blanks that the mask and width leave
    // around the weight are trimmed, so the line is just "12,345".
    campo(2, 2, "V", "990D000", 8, "PESO");
    campo(3, 1, "V", "", 4, "ID_EMBALAGEM");  // null in the demo: no line
    // The validity date is the production date plus the product's validity days: 5 March and 30
    // days give 04/04/26.
    campo(4, 1, "V", "DD/MM/YY", 8, "DATA_VALIDADE");
    db.exec("UPDATE korva_ven.produto SET descricao = 'Picanha' WHERE sequencial_produto = 9001");
    pesagem();
    gera();
    // The expected text has an empty line between the weight and the date, at the place of record
    // 3.
    EXPECT_EQ(read_file(arquivo), "PicaCasa it'\r\n12,345\r\n\r\n04/04/26\r\n");
    EXPECT_EQ(registros(), 1);
}

// One way to stop the label. prepara runs after the loop's reset and before the weighing; an empty
// mensagem means that the label stops without a word, and tamanho is then not used.
struct Parada {
    const char* nome;
    std::function<void()> prepara;
    std::string mensagem;  // the message box's text, or empty for none
    int tamanho;
    bool arquivo;  // a label file is left
    bool expede;
};

TEST_F(EtiquetaCaixaPesadaTest, EachWayTheLabelStops) {
    // In the box number case the sequence is set to 123456788, so the next draw is 123456789, nine
    // digits. Only the core's refusal leaves a file, because it comes after the composition.
    const Parada casos[] = {
        {"no layout on the material",
         [&] {
             // Without a layout there is no name to show, hence the empty parentheses in the
             // message.
             db.exec(
                 "UPDATE korva_mat.material SET id_layout_exp = NULL WHERE codigo_material = 6499");
         },
         "O Layout () parametrizado no Material, encontra-se \"Inativo\", alterar o Layout no "
         "cadastro de Materiais!",
         20, false, false},
        {"a layout neither active nor inactive",
         [&] { db.exec("UPDATE korva_ven.layout_exp SET ativo = 2 WHERE id_layout_exp = 6499"); },
         "", 0, false, false},
        {"no factory code",
         [&] {
             db.exec("UPDATE korva_pcp.linha_producao SET codigo_fabrica = NULL");
             estacao->Q_LinhaProducao.reopen();
         },
         "\r\nÉ necessário parametrizar o Código de Fábrica no Cadastro de Linha de Produção "
         "(Linha: Tendal 1)! ",
         20, false, false},
        {"a box number past 8 digits",
         [&] { db.exec("SELECT setval('korva_pcp.sq_numero_caixa', 123456788)"); },
         "Número da caixa (123456789) excede os 8 dígitos da etiqueta!", 20, false, false},
        {"the core refuses the box",
         [&] {
             // The loop's reset does not close this order again, so a case added after this one
             // would meet an open order.
             db.exec("UPDATE korva_ven.pedido SET fechado = 0 WHERE sequencial_pedido = 9101");
             estacao->Q_Pedidos.reopen();
         },
         "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14, true, false},
    };
    for (const Parada& c : casos) {
        SCOPED_TRACE(c.nome);
        // Undoes what earlier cases changed in the material, layout, line and sequence. At 122 the
        // next box is 00000123, inside the '000001%' searched for below.
        db.exec(
            "UPDATE korva_mat.material SET id_layout_exp = 6499 WHERE codigo_material = 6499;"
            "UPDATE korva_ven.layout_exp SET ativo = 1; "
            "UPDATE korva_pcp.linha_producao SET codigo_fabrica = '007';"
            "SELECT setval('korva_pcp.sq_numero_caixa', 122)");
        estacao->Q_LinhaProducao.reopen();
        // A file left by an earlier case would make the existence check below meaningless.
        fs::remove(arquivo);
        c.prepara();
        pesagem();
        if (!c.mensagem.empty()) espera_mensagem(c.mensagem, c.tamanho);
        // Expectations have to be set before this call, as the messages appear during it.
        gera();
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(fs::exists(arquivo), c.arquivo);
        EXPECT_EQ(registros(), 0);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa "
                            "LIKE '000001%'"),
                  "0");
    }
    EXPECT_EQ(fila(), "");
}

TEST_F(EtiquetaCaixaPesadaTest, AFailedCompositionIsToldAndRunsNothing) {
    struct Caso {
        const char* nome;
        const char* sql;
        std::string original;
    };
    // The order matters: the second case inserts field 649999, and the third turns that same row
    // into a valid column name with a width of 5000, leaving the width as its only fault.
    const Caso casos[] = {
        {"no validity days", "UPDATE korva_ven.produto SET dias_validade = NULL",
         "Erro original : O produto 1010 não tem dias de validade."},
        {"a column name that is SQL",
         "INSERT INTO korva_ven.layout_exp_campo VALUES (649999, 649901, 9, NULL, 'V', NULL, 5, "
         "$$X\" FROM DUAL --$$)",
         "Erro original : Conteúdo inválido no campo do layout: X\" FROM DUAL --"},
        {"a width that is SQL",
         "UPDATE korva_ven.layout_exp_campo SET conteudo = 'NUMERO_LOTE', tamanho = 5000 "
         "WHERE id_layout_exp_campo = 649999",
         "Erro original : Tamanho inválido no campo do layout: 5000"},
    };
    layout_exemplo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(c.sql);
        pesagem();
        espera_mensagem(
            "Erro ao formatar Etiqueta! Verifique Lay-Out de Exportação : 6499 - Caixa!", 19);
        // Two messages come for one failure: first the general one naming the layout, then this
        // dialog with the original error.
        drv.expect_dialog(ui::ModalResult::Ok, c.original);
        gera();
        EXPECT_TRUE(drv.verify());
        // Stops the test here if no dialog was recorded, since back() on an empty list is
        // undefined.
        ASSERT_FALSE(drv.dialogs().empty());
        EXPECT_EQ(drv.dialogs().back().request.caption, ".::Advertência::.");
        EXPECT_EQ(drv.dialogs().back().request.text, c.original);
        EXPECT_EQ(registros(), 0);
        EXPECT_TRUE(estacao->estado.TempSQL.empty());
        // Without the days restored, the next cases would fail for the first case's reason.
        db.exec("UPDATE korva_ven.produto SET dias_validade = 30");
    }
    EXPECT_EQ(fila(), "");
}

TEST_F(EtiquetaCaixaPesadaTest, ALayoutWithoutFieldsWritesAnEmptyLineAndShips) {
    // No layout fields are added, and that is no error: the label is one bare CR LF and the box
    // still ships.
    pesagem();
    gera();
    EXPECT_EQ(read_file(arquivo), "\r\n");
    EXPECT_EQ(registros(), 1);
}

TEST_F(EtiquetaCaixaPesadaTest, AGivenShortNumberKeepsItsDigitsAndNeedsALayoutOfItsLength) {
    layout_exemplo();
    pesagem();
    // "000123" and the plant: 34 characters, which no layout decodes yet.
    espera_mensagem_contendo("É necessário parametrizar o Código de Barras", 19);
    // The barcode is built before the refusal, so it can be checked although nothing ships.
    gera("000123");
    EXPECT_EQ(estacao->estado.codigo_barra,
              std::string("000123") + "007" + "789101000" + "0012345" + "3" + "260305" + "00");
    EXPECT_EQ(registros(), 0);
    // campo_chave is the code's full length, 34. The items cover positions 1 to 32 (6 + 3 + 9 + 7
    // + 1 + 6); the closing 00 belongs to none.
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                       campo_chave) VALUES (6434, 'Curta', 34);
        INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
            (64341, 6434, 'NUMERO_CAIXA', 1, 6), (64342, 6434, 'CODIGO_FABRICA', 7, 3),
            (64343, 6434, 'EAN13', 10, 9), (64344, 6434, 'PESO_LIQUIDO', 19, 7),
            (64345, 6434, 'NUMERO_DECIMAIS', 26, 1), (64346, 6434, 'DATA_PRODUCAO', 27, 6);)");
    // The same weighing serves again, with no new pesagem: the refusal did not use it up.
    gera("000123");
    // Unlike a drawn number, a given one stands without the plant's code.
    EXPECT_EQ(estacao->estado.numero_etiqueta, "000123");
    // The aggregate lists all the item's boxes, so a second record from the refused attempt would
    // show.
    EXPECT_EQ(db.scalar("SELECT string_agg(numero_caixa, ',') FROM korva_ven.item_pedido_lote "
                        "WHERE sequencial_item_pedido = 91011"),
              "000123");
    EXPECT_EQ(db.scalar("SELECT last_value FROM korva_pcp.sq_numero_caixa"), "122")
        << "a given number draws none";
}

}  // namespace
}  // namespace korva::shipping
