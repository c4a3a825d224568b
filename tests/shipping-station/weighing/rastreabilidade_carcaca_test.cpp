// The carcass traceability of a weighed label: its refusals, the label's forms and pieces, the
// hindquarter against the P.A. of one side, and the shipped weight of the piece's own box.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frame/terminal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping {
namespace {

// Two carcasses weighed at slaughter (501 male, 502 female) and one never weighed (503); the
// hindquarter, P.A. and forequarter families; male products 301 (a hindquarter), 302 (P.A.) and
// 303 (forequarter); the hindquarter of 501's side A quartered with its box 90000900 in stock;
// the station weighing 20 kg net of product 301, reading carcass labels, tendal weights
// confirmed.
class RastreabilidadeTest : public testing::PesagemTest {
protected:
    RastreabilidadeTest() {
        // The seeded quarter carries no sequencial_produto. Because of that a P.A. label of side A
        // is accepted until a case sets the column to 301, the product marked quarto_traseiro. Its
        // origem H is neither Q nor E, the two values that the F refusals answer to.
        db.exec(R"(
            INSERT INTO korva_ven.parametros (codigo_empresa, utiliza_etiqueta_rast,
                                              validar_sexo_produto_expedicao) VALUES (1, 1, 1);
            INSERT INTO korva_pcp.parametros (codigo_empresa, producao, tipo_mov_quarteio_entrada,
                                              tipo_mov_quarteio_saida) VALUES (1, 10, 20, 21);
            UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 11;
            INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
            VALUES (1, 'Câmara', 1);
            INSERT INTO korva_mat.endereco_almoxarifado (id_endereco_almoxarifado,
                                                         codigo_almoxarifado, descricao)
            VALUES (11, 1, 'Doca');
            INSERT INTO korva_pec.carcaca_pesagem (id_carcaca_pesagem, peso) VALUES (71, 250), (72, 200);
            INSERT INTO korva_pec.registro_abate (id_registro_abate, data_abate, sexo,
                                                  id_carcaca_pesagem)
            VALUES (501, '2026-03-02 14:30', 'M', 71), (502, '2026-03-02', 'F', 72),
                   (503, '2026-03-02', 'M', NULL);
            INSERT INTO korva_pcp.familia (id_familia, descricao, referencia_rastreabilidade)
            VALUES (1, 'Traseiro', 1), (2, 'PA', 2), (3, 'Dianteiro', 3);
            INSERT INTO korva_mat.material (codigo_material, descricao)
            VALUES (1, 'Traseiro'), (2, 'PA'), (3, 'Dianteiro');
            INSERT INTO korva_pcp.familia_materia_prima (id_familia_materia_prima, id_familia,
                                                         codigo_material)
            VALUES (1, 1, 1), (2, 2, 2), (3, 3, 3);
            INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                           codigo_material, sexo, quarto_traseiro)
            VALUES (301, '301', 'Traseiro', 1, 'M', 1), (302, '302', 'PA', 2, 'M', 0),
                   (303, '303', 'Dianteiro', 3, 'M', 0);
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, codigo_almoxarifado,
                                                peso_liquido, expedido, cancelado)
            VALUES (900, '90000900', 1, 301, 1, 19, 0, 0);
            INSERT INTO korva_pcp.quarteio (id_quarteio, id_registro_abate, id_lote_entrada,
                                            banda, tipo_peca, origem)
            VALUES (1, 501, 900, 1, 1, 'H');)");
        reabre();
    }
    // The station on the parameters as the database has them now.
    void reabre() {
        auto& e = *estacao;
        // A test that changes parameters or the production line by SQL calls reabre again before
        // reading a label, so that the queries hold the new rows. The call also puts product,
        // weight and weighing mode back to their defaults, so a test's own edits to them come
        // after it.
        e.Q_LinhaProducao.reopen();
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.rbEmbarqueBalanca->set_checked(true);
        e.panel_rastreabilidade->set_visible(true);
        e.CheckBox_LerEtiqueta->set_checked(true);
        produto("301");
        // The product is set in two places. The label checks follow the text of NumEdit3: changing
        // that alone to 303 is enough to have a hindquarter label refused.
        e.NumEdit3->set_text("301");
        // With 1 the routine writes the shipped weight of the piece's box; with 0 it names the box
        // and opens no transaction.
        e.estado.v_confirma_peso_expedicao = 1;
        e.estado.peso_liquido_estabilizado = 20;
    }
    // The routine as the confirmation calls it, on the label held.
    void le(const std::string& etiqueta) {
        auto& e = *estacao;
        FilaEntrada::Ocupacao ocupada(e.Fila);
        // The routine takes no argument and returns nothing: the label goes in through CodBarra
        // and the verdict comes out in etiqueta_lida, which starts true so that false afterwards
        // means a refusal. The box number is cleared so that a value found later was set by this
        // call. Other fields, such as id_registro_abate, keep what the previous read left.
        e.estado.CodBarra = etiqueta;
        e.estado.etiqueta_lida = true;
        e.estado.numero_caixa_rastreabilidade.clear();
        e.Rastreabilidade.lerEtiquetaRastreabilidade();
    }
    std::string peso_expedido() {
        // Read over db, so a weight the station still holds uncommitted shows as '-', the same as
        // no weight.
        return db.scalar(
            "SELECT COALESCE(peso_expedido::text, '-') FROM korva_pcp.lote_entrada WHERE "
            "id_lote_entrada = 900");
    }
};

// R, the slaughter record in 13 digits, the side and the piece: here record 501, side A read as
// banda 1, and piece 1.
constexpr const char* kEtiqueta = "R0000000000501A1";

// One refused label and the state it has to leave. desliga, sem_codigo and sem_carcaca are
// expected changes: true means the switch went off or the field was emptied. nome also names the
// test and its scale file, so it has to be unique and made of letters, digits and underscores, and
// the test body looks at its D_ prefix.
struct Recusa {
    const char* nome;
    const char* sql;  // run before the station reopens its parameters
    std::function<void(TF_ExpedicaoNovoDetalhe&)> prepara;
    std::string etiqueta;
    std::string texto;  // empty: no message
    int tamanho;
    bool multilinha;
    bool desliga;      // the scale-file switch goes off
    bool sem_codigo;   // CodBarra emptied
    bool sem_carcaca;  // Edit_Carcaca emptied
};

// prepara is called for each case without a check, and an empty std::function would throw.
void Nada(TF_ExpedicaoNovoDetalhe&) {}

// The letter groups cases by the rule that refuses, and the groups leave different states. A, B, D
// and F turn the switch off and empty both the code and Edit_Carcaca; C and G turn it off and keep
// both; H to K turn it off and empty the code alone; E keeps both and leaves the switch on. Piece
// 4, which has no family, is refused without a text.
const Recusa kRecusas[] = {
    {"A_SemCodigo", "", Nada, "", "É necessário informar o Código de Barras da Carcaça!", 18, false,
     true, true, true},
    {"B_NaoQuartoTerminaEm9", "", Nada, "X0000000000501A9", "Código de barra inválido !", 28, false,
     true, true, true},
    {"B_CurtaSemDigitacao", "", Nada, "R0000000000501A", "Código de barra inválido !", 28, false,
     true, true, true},
    {"B_LadoInvalido", "", Nada, "R0000000000501C1", "Código de barra inválido !", 28, false, true,
     true, true},
    {"C_Desossada",
     "INSERT INTO korva_pec.pesagem_desossa (id_pesagem_desossa, id_lote_entrada) VALUES (1, 900)",
     Nada, kEtiqueta,
     "Etiqueta inválida !!!\rR0000000000501A1\rEla já foi lida na \"Entrada da Desossa\"", 25, true,
     true, false, false},
    {"D_SemPesagemCarcaca", "", Nada, "R0000000000503A1",
     "Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18, false, true, true,
     true},
    {"E_SexoDiferente", "", Nada, "R0000000000502A1",
     "Operação não permitida!  Esta etiqueta de rastreabilidade esta com o sexo: FEMEA\r não "
     "confere com o sexo informado no cadastro do produto : MACHO",
     18, true, false, false, false},
    {"F_PesagemQuarteio", "UPDATE korva_pcp.quarteio SET origem = 'Q'", Nada, kEtiqueta,
     "Esta Carcaça já foi entrada pela Pesagem do Quarteio!!", 20, false, true, true, true},
    {"F_ExpedidaNaExpedicao", "UPDATE korva_pcp.quarteio SET origem = 'E'", Nada, kEtiqueta,
     "Esta Carcaça já foi expedida!!", 28, false, true, true, true},
    {"G_Traseiro", "", [](auto& e) { e.NumEdit3->set_text("303"); }, kEtiqueta,
     "Produto não pertence a família do Traseiro!. Verifique no Parâmetros de Rendimento!!", 12,
     false, true, false, false},
    {"G_PA", "", Nada, "R0000000000501A9",
     "Produto não pertence a família do PA!. Verifique no Parâmetros de Rendimento!!", 12, false,
     true, false, false},
    {"G_Dianteiro", "", Nada, "R0000000000501A3",
     "Produto não pertence a família do Dianteiro!. Verifique no Parâmetros de Rendimento!!", 12,
     false, true, false, false},
    {"G_OutraPecaSemMensagem", "", Nada, "R0000000000501A4", "", 0, false, true, false, false},
    {"H_SemMovimentoEntrada", "UPDATE korva_pcp.parametros SET tipo_mov_quarteio_entrada = NULL",
     Nada, kEtiqueta,
     "Informe o Tipo de Movimento de Entrada do Quarteio no Cadastro de Parâmetros de "
     "Produção!! !",
     12, false, true, true, false},
    {"I_SemMovimentoSaida", "UPDATE korva_pcp.parametros SET tipo_mov_quarteio_saida = NULL", Nada,
     kEtiqueta,
     "Informe o Tipo de Movimento de Saída do Quarteio no Cadastro de Parâmetros de Produção!!", 12,
     false, true, true, false},
    {"J_LinhaSemEndereco", "UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = NULL",
     Nada, kEtiqueta, "É necessário informar o Endereço do Almoxarifado na Linha de Produção!!", 12,
     false, true, true, false},
    {"K_EnderecoInexistente", "UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 99",
     Nada, kEtiqueta, "Endereço do Almoxarifado Inválido!!", 20, false, true, true, false},
};

class RecusaRastreabilidadeTest : public RastreabilidadeTest,
                                  public ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusaRastreabilidadeTest, RefusesTheLabelAndWritesNothing) {
    const Recusa& c = GetParam();
    auto& e = *estacao;
    const std::string arquivo = ::testing::TempDir() + "rastreabilidade_" + c.nome + ".txt";
    lista->arquivo_balanca = arquivo;
    if (*c.sql != 0) {
        db.exec(c.sql);
        reabre();
    }
    // Comes after reabre, which would put 301 back in NumEdit3 and undo the preparation of
    // G_Traseiro.
    c.prepara(e);
    e.b_Liga->set_enabled(true);
    // The switch and gravou both start true, so that a later false shows what the refusal did.
    e.b_Liga->set_on(true);
    e.estado.gravou = true;
    if (!c.texto.empty()) espera_mensagem(c.texto, c.tamanho);
    le(c.etiqueta);
    EXPECT_FALSE(e.estado.etiqueta_lida);
    if (!c.texto.empty()) {
        EXPECT_EQ(mostrada, c.texto);
        EXPECT_EQ(tamanho_mostrado, c.tamanho);
        EXPECT_EQ(multilinha_mostrada, c.multilinha);
    }
    EXPECT_FALSE(e.estado.gravou);  // the finisher ran
    EXPECT_EQ(e.b_Liga->on(), !c.desliga);
    EXPECT_EQ(e.b_Liga->enabled(), !c.desliga);
    EXPECT_EQ(e.estado.CodBarra.empty(), c.sem_codigo);
    EXPECT_EQ(e.Edit_Carcaca->text().empty(), c.sem_carcaca);
    // Two booleans are compared, so this also requires that no case outside D_ leaves the mark.
    EXPECT_EQ(e.estado.historico_estoque == "( X )", std::string(c.nome).starts_with("D_"));
    EXPECT_EQ(peso_expedido(), "-");
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
    EXPECT_FALSE(e.TransacaoRetida());
    // A missing file makes remove return false rather than throw, so a case that wrote none passes
    // too.
    std::filesystem::remove(arquivo);
}

// Each case is listed under its nome, for instance
// Recusas/RecusaRastreabilidadeTest.RefusesTheLabelAndWritesNothing/A_SemCodigo, and GoogleTest
// rejects a repeated one.
INSTANTIATE_TEST_SUITE_P(Recusas, RecusaRastreabilidadeTest, ::testing::ValuesIn(kRecusas),
                         [](const auto& i) { return std::string(i.param.nome); });

// The piece's own box in stock is the one to ship; its shipped weight waits in the held
// transaction for the box's record.
TEST_F(RastreabilidadeTest, AcceptsAPieceWithItsBoxAndLoadsTheCarcassAndTheParameters) {
    auto& e = *estacao;
    // Outer spaces and lower case are normalised, as the text of Edit_Carcaca shows after the
    // read.
    le(" r0000000000501a1 ");
    EXPECT_TRUE(e.estado.etiqueta_lida);
    EXPECT_EQ(e.Edit_Carcaca->text(), kEtiqueta);
    // The number of lot 900, to which the seeded quarter of record 501, side 1, piece 1 points.
    EXPECT_EQ(e.estado.numero_caixa_rastreabilidade, "90000900");
    EXPECT_DOUBLE_EQ(e.estado.id_registro_abate, 501);
    EXPECT_EQ(e.estado.banda, 1);
    EXPECT_EQ(e.estado.tipo_peca, 1);
    EXPECT_DOUBLE_EQ(e.estado.id_carcaca_pesagem, 71);
    // The record holds 14:30 of that day; the time part is dropped.
    EXPECT_DOUBLE_EQ(e.estado.v_dataAbateEtiqueta.value(),
                     core::DateTime::from_date(2026, 3, 2).value());
    EXPECT_EQ(e.estado.v_sexo_produto, "MACHO");
    EXPECT_DOUBLE_EQ(e.estado.tipo_movimento_entrada, 20);
    EXPECT_DOUBLE_EQ(e.estado.tipo_movimento_saida, 21);
    EXPECT_EQ(e.estado.id_endereco_almox, 11);
    EXPECT_EQ(e.estado.codigo_almox, 1);
    ASSERT_TRUE(e.TransacaoRetida());
    EXPECT_EQ(peso_expedido(), "-");  // not committed yet
    e.EncerraTransacaoRetida(true);
    // 20 is the station's net weight, not the 19 stored as the box's own; the column gives three
    // decimals.
    EXPECT_EQ(peso_expedido(), "20.000");
}

TEST_F(RastreabilidadeTest, WithoutConfirmedWeightsTheBoxIsNamedAndNothingIsWritten) {
    auto& e = *estacao;
    // Set after the constructor, whose reabre left it at 1. The box is still found: the write
    // depends on this setting, the search does not.
    e.estado.v_confirma_peso_expedicao = 0;
    le(kEtiqueta);
    EXPECT_TRUE(e.estado.etiqueta_lida);
    EXPECT_EQ(e.estado.numero_caixa_rastreabilidade, "90000900");
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

// One accepted label and what it leaves in the state. An empty caixa is an accepted piece for
// which no box was found to ship, and tipo_peca is the digit as read, so a 9 stays 9 although it
// is checked as a P.A.
struct Aceita {
    const char* nome;
    const char* sql;
    const char* produto;
    std::string etiqueta;
    std::string caixa;  // numero_caixa_rastreabilidade
    int tipo_peca;
};

// R000000000050123 is record 501, side 2, piece 3. CaixaDevolvida reads side A but finds a box
// numbered with 1 for the side, so the search covers the label's other written form. The last case
// reads female carcass 502 against a male product and differs from refusal E in the sales
// parameter alone.
const Aceita kAceitas[] = {
    // A P.A. label: 9 reads as the P.A. of the family and of the quarters.
    {"PAComNove", "", "302", "R0000000000501A9", "", 9},
    // The side given as its number.
    {"LadoEmNumero", "", "303", "R000000000050123", "", 3},
    // A returned box of the piece no quarter points to is free, and it is the one to ship.
    {"CaixaDevolvida",
     "DELETE FROM korva_pcp.quarteio; "
     "INSERT INTO korva_pcp.lote_devolucao (id_lote_devolucao) VALUES (1); "
     "INSERT INTO korva_pcp.item_lote_devolucao (id_item_lote_devolucao, id_lote_devolucao) "
     "VALUES (1, 1); "
     "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
     "sequencial_produto, expedido, cancelado, id_item_lote_devolucao) "
     "VALUES (901, 'R000000000050111', 1, 301, 0, 0, 1)",
     "301", kEtiqueta, "R000000000050111", 1},
    // The sexes are compared only when the sales parameters ask.
    {"SexoNaoValidado", "UPDATE korva_ven.parametros SET validar_sexo_produto_expedicao = 0", "301",
     "R0000000000502A1", "", 1},
};

class AceitaRastreabilidadeTest : public RastreabilidadeTest,
                                  public ::testing::WithParamInterface<Aceita> {};

TEST_P(AceitaRastreabilidadeTest, AcceptsTheLabel) {
    const Aceita& c = GetParam();
    auto& e = *estacao;
    if (*c.sql != 0) {
        db.exec(c.sql);
        reabre();
    }
    // Set after reabre, which writes 301 here; the P.A. and forequarter cases need their own
    // product for the family check.
    e.NumEdit3->set_text(c.produto);
    le(c.etiqueta);
    EXPECT_TRUE(e.estado.etiqueta_lida);
    EXPECT_EQ(e.estado.numero_caixa_rastreabilidade, c.caixa);
    EXPECT_EQ(e.estado.tipo_peca, c.tipo_peca);
    EXPECT_EQ(e.estado.codigo_almox, 1);
    if (e.TransacaoRetida()) e.EncerraTransacaoRetida(false);
}

INSTANTIATE_TEST_SUITE_P(Etiquetas, AceitaRastreabilidadeTest, ::testing::ValuesIn(kAceitas),
                         [](const auto& i) { return std::string(i.param.nome); });

// Typed by hand, a short code gets the record's leading zeros; a record past 32 bits is a
// conversion error that writes nothing.
TEST_F(RastreabilidadeTest, ATypedCodeIsPaddedAndARecordPast32BitsIsAnError) {
    auto& e = *estacao;
    e.CheckBoxManual->set_checked(true);
    // The three digits of the record become thirteen. Without the manual box checked, a short
    // label is not completed: R0000000000501A is refused as invalid.
    le("R501A1");
    EXPECT_TRUE(e.estado.etiqueta_lida);
    EXPECT_EQ(e.estado.CodBarra, kEtiqueta);
    EXPECT_EQ(e.Edit_Carcaca->text(), kEtiqueta);
    EXPECT_DOUBLE_EQ(e.estado.id_registro_abate, 501);
    e.EncerraTransacaoRetida(false);

    // Twelve digits are first padded to thirteen and then converted, so the exception leaves both
    // fields holding the padded code.
    EXPECT_THROW(le("R123456789012A1"), core::ConversionError);
    EXPECT_EQ(e.estado.CodBarra, "R0123456789012A1");
    EXPECT_EQ(e.Edit_Carcaca->text(), "R0123456789012A1");
    e.CheckBoxManual->set_checked(false);
    // 2147483648 is one past the largest signed 32-bit value, 2147483647. This label is already
    // full length, so the error does not depend on typing by hand.
    EXPECT_THROW(le("R0002147483648A1"), core::ConversionError);
    EXPECT_EQ(peso_expedido(), "-");
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

// "RSE" weighs without carcass label: with a product only the movement types and the
// warehouse are loaded; without one nothing happens. A box of a product reception passes
// unchecked.
TEST_F(RastreabilidadeTest, RSEAndAReceptionBoxSkipTheLabelChecks) {
    auto& e = *estacao;
    EstadoEstacao& s = e.estado;
    // The marks differ from what a completed read would give here, so a field that still has its
    // mark was not touched by the call.
    auto marca = [&] {
        s.id_registro_abate = 7;
        s.tipo_peca = 7;
        s.tipo_movimento_entrada = -1;
        s.codigo_almox = -1;
    };
    marca();
    le("RSE");
    EXPECT_TRUE(s.etiqueta_lida);
    EXPECT_DOUBLE_EQ(s.id_registro_abate, 0);
    EXPECT_EQ(s.tipo_peca, 0);
    EXPECT_DOUBLE_EQ(s.tipo_movimento_entrada, 20);
    EXPECT_EQ(s.codigo_almox, 1);

    marca();
    // A 0 in NumEdit3 counts as no product: the marks survive, so even the carcass fields are not
    // reset to zero.
    e.NumEdit3->set_text("0");
    le("RSE");
    EXPECT_DOUBLE_EQ(s.id_registro_abate, 7);
    EXPECT_DOUBLE_EQ(s.tipo_movimento_entrada, -1);

    // Record 503 has no carcass weighing, and its label is refused by D. A lot with the same
    // number and an id_item_recepcao_produto is enough to let it pass, and the marks stay as they
    // were.
    db.exec(
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
        "sequencial_produto, expedido, cancelado, id_item_recepcao_produto) VALUES (902, "
        "'R0000000000503A1', 1, 301, 0, 0, 5)");
    e.NumEdit3->set_text("301");
    le("R0000000000503A1");
    EXPECT_TRUE(s.etiqueta_lida);
    EXPECT_DOUBLE_EQ(s.id_registro_abate, 7);
    EXPECT_EQ(s.codigo_almox, -1);
    EXPECT_EQ(e.Edit_Carcaca->text(), "R0000000000503A1");
}

// A question put to validaQuartoTraseiro and its answer. sql shapes the quarter already recorded
// for side 1; produto and tipo_peca describe the one asked for.
struct Quarto {
    const char* nome;
    const char* sql;
    double produto;
    int tipo_peca;
    std::string texto;  // empty: allowed
};

// For a P.A. the recorded product decides: set to 301 it blocks, even when that quarter was
// reversed, while PASemTraseiro is allowed because the seeded row, although piece 1, has no
// product. In the other direction a recorded piece 9 blocks product 301. Product 303 is not marked
// quarto_traseiro, so it is allowed after a P.A. even when asked for as piece 1.
const Quarto kQuartos[] = {
    {"PADepoisDoTraseiroEstornado",
     "UPDATE korva_pcp.quarteio SET sequencial_produto = 301, data_estorno = now()", 302, 2,
     "Operação não permitida! Etiqueta de P.A. já baixada, foi produzido o quarto traseiro dessa "
     "carcaça."},
    {"PANoveDepoisDoTraseiro", "UPDATE korva_pcp.quarteio SET sequencial_produto = 301", 302, 9,
     "Operação não permitida! Etiqueta de P.A. já baixada, foi produzido o quarto traseiro dessa "
     "carcaça."},
    {"TraseiroDepoisDaPA", "UPDATE korva_pcp.quarteio SET tipo_peca = 9", 301, 1,
     "Operação não permitida! Não é possivel produzir quarto traseiro dessa carcaça pois a "
     "etiqueta de P.A já foi baixada"},
    {"TraseiroSemPA", "", 301, 1, ""},
    {"PASemTraseiro", "", 302, 2, ""},
    {"NaoTraseiroDepoisDaPA", "UPDATE korva_pcp.quarteio SET tipo_peca = 2", 303, 1, ""},
    {"NaoTraseiroDianteiro", "UPDATE korva_pcp.quarteio SET tipo_peca = 2", 303, 3, ""},
};

class QuartoTraseiroTest : public RastreabilidadeTest,
                           public ::testing::WithParamInterface<Quarto> {};

TEST_P(QuartoTraseiroTest, HindquarterAndPAOfOneSideExcludeEachOther) {
    const Quarto& c = GetParam();
    if (*c.sql != 0) db.exec(c.sql);
    if (!c.texto.empty()) espera_mensagem(c.texto, 15);
    // True means allowed. The last argument is the side, and the seeded quarter is on side 1.
    EXPECT_EQ(estacao->Rastreabilidade.validaQuartoTraseiro(501, c.produto, c.tipo_peca, 1),
              c.texto.empty());
    EXPECT_EQ(multilinha_mostrada, !c.texto.empty());
    // The other side is free.
    EXPECT_TRUE(estacao->Rastreabilidade.validaQuartoTraseiro(501, c.produto, c.tipo_peca, 2));
}

INSTANTIATE_TEST_SUITE_P(Quartos, QuartoTraseiroTest, ::testing::ValuesIn(kQuartos),
                         [](const auto& i) { return std::string(i.param.nome); });

// Refused by the hindquarter rule, the label leaves the switch on and writes nothing.
TEST_F(RastreabilidadeTest, APALabelAfterTheHindquarterIsRefused) {
    auto& e = *estacao;
    lista->arquivo_balanca = ::testing::TempDir() + "rastreabilidade_pa.txt";
    db.exec("UPDATE korva_pcp.quarteio SET sequencial_produto = 301, data_estorno = now()");
    // The P.A. product agrees with the label's piece 2, so the family check passes and the
    // hindquarter rule is the one that refuses.
    e.NumEdit3->set_text("302");
    e.b_Liga->set_enabled(true);
    e.b_Liga->set_on(true);
    e.estado.gravou = true;
    espera_mensagem(
        "Operação não permitida! Etiqueta de P.A. já baixada, foi produzido o quarto traseiro "
        "dessa carcaça.",
        15);
    le("R0000000000501A2");
    EXPECT_FALSE(e.estado.etiqueta_lida);
    EXPECT_FALSE(e.estado.gravou);
    // A family mismatch turns the scale switch off, but this refusal leaves it on; the finisher
    // still ran, as gravou shows.
    EXPECT_TRUE(e.b_Liga->on());
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

// The confirmation on a load whose product is the hindquarter (a tendal line's) and whose
// layout ships nothing: the piece's own box is the one the weighing takes, and its shipped
// weight goes back with the box that did not ship.
class ConfirmacaoRastreabilidadeTest : public RastreabilidadeTest {
protected:
    ConfirmacaoRastreabilidadeTest() {
        db.exec(R"(
            INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (100, 'Cliente');
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa,
                                            situacao_romaneio) VALUES (7001, 1, 'A');
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                          codigo_cliente, codigo_empresa, situacao, expedido,
                                          fechado, ordem_carregamento)
            VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade, expedido)
            VALUES (91011, 9101, 301, 2, 0);
            INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
            VALUES (1, 'Tendal', 'T');
            UPDATE korva_ven.produto SET id_linha_produto = 1;
            INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES (6490, 'X', 2);
            UPDATE korva_mat.material SET id_layout_exp = 6490;)");
        // The scale row is keyed by the name of the machine running the test, and the query that
        // follows looks it up with the same call.
        db.exec(
            "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
            "estacao, tipo_leitor) VALUES (99, 1, '" +
            frame::NomeTerminal() + "', 'L')");
        // The load opens in reader mode; the weighing mode comes back with the parameters.
        estacao->rbEmbarqueLeitor->set_checked(true);
        abre_carga(7001, 9101);
        lista->Q_ParametroBalanca.reopen(
            {{"ESTACAO", frame::NomeTerminal()}, {"CODIGO_EMPRESA", 1.0}});
        reabre();
        auto& e = *estacao;
        e.cbPesaAutomatico->set_checked(false);
        e.AdrockDateTimeEdit1->set_visible(false);
        e.NumEdit1->SetValue(5);
        e.NumEdit2->SetValue(1.5);
        e.nedtFatorPesagem->SetValue(1);
        e.NumEdit4->SetValue(1);
        // The figures agree: 21.5 gross less the 1.5 in NumEdit2 is the net weight of 20 that
        // reabre set, and a factor of 1 leaves it unchanged.
        e.estado.peso_bruto_estabilizado = 21.5;
        e.B_Confirma->set_enabled(true);
    }
};

// Runs the whole confirmation, not the label routine alone. The sequence's is_called stays false
// until its first nextval, and PostgreSQL does not undo a draw on rollback, so "f" shows that no
// number was taken even inside a discarded transaction.
TEST_F(ConfirmacaoRastreabilidadeTest, ThePiecesBoxIsTakenAndItsWeightEndsWithTheWeighing) {
    auto& e = *estacao;
    e.Edit_Carcaca->set_text(kEtiqueta);
    e.Confirmacao.B_ConfirmaClick(e.B_Confirma);
    EXPECT_TRUE(e.estado.gerou_quarteio);
    // No new box: no number drawn, no stock entry.
    EXPECT_EQ(db.scalar("SELECT is_called FROM korva_pcp.sq_numero_caixa"), "f");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada"), "1");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote"), "0");
    EXPECT_EQ(peso_expedido(), "-");
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
    EXPECT_FALSE(e.TransacaoRetida());
}

}  // namespace
}  // namespace korva::shipping
