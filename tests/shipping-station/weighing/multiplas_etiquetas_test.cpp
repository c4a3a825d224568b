// Several labels for one weighing: every listed label ships as a box of the current item with
// an equal share of the weight, each box committed on its own; a carcass-quarter label without
// stock box first gets one with its quarter. After every outcome the station holds no
// transaction and a second connection sees exactly what was committed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/field.h"
#include "platform/ui/headless.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/labels/etiqueta_fixture.h"
#include "tests/shipping-station/weighing/modelos_balanca.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Boxes 71000001 to 71000004 of product 1010 in stock, its item taking today's production; carcass
// 7100001 (weighing 7101); a box of a product reception, R0000007100009A1. The customer label
// (7101) prints the box number, the weighing's label (6499) "PESAGEM".
constexpr const char* kDados = R"(
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado,
                                        id_endereco_almoxarifado, quantidade, peso_liquido,
                                        tara_total, data_producao, data_validade, expedido,
                                        cancelado)
    SELECT 7100 + n, '7100000' || n, 1, 9001, 1, 11, 1, 10, 0.8, current_date - 2,
           current_date + 40, 0, 0
      FROM generate_series(1, 4) n;
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, data_producao, data_validade, expedido,
                                        cancelado, id_item_recepcao_produto)
    VALUES (7109, 'R0000007100009A1', 1, 9001, 1, 1, 10, current_date - 2, current_date + 40,
            0, 0, 7101);
    INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                   campo_chave) VALUES (7116, 'Recepção', 16);
    INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES (71161, 7116, 'NUMERO_CAIXA', 1, 16);
    INSERT INTO korva_ven.recepcao_produto (id_recepcao_produto, tipo_recepcao) VALUES (7101, 'N');
    INSERT INTO korva_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto)
    VALUES (7101, 7101);
    INSERT INTO korva_pec.carcaca_pesagem (id_carcaca_pesagem, peso) VALUES (7101, 250);
    INSERT INTO korva_pec.registro_abate (id_registro_abate, data_abate, sexo, id_carcaca_pesagem)
    VALUES (7100001, current_date - 3, 'M', 7101);
    INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, sql)
    VALUES (7101, 'Cliente', 0, 1,
            'SELECT CAST(:NUMERO_CAIXA AS VARCHAR(30)) NUMERO_CAIXA FROM DUAL');
    INSERT INTO korva_ven.layout_exp_registro VALUES (71011, 7101, 1);
    INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem,
                                            tipo, formato, tamanho, conteudo)
    VALUES (710111, 71011, 1, 'V', NULL, 16, 'NUMERO_CAIXA');
    UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = 7101 WHERE codigo_cliente = 100;
    UPDATE korva_ven.produto SET emitir_etiqueta = 1 WHERE sequencial_produto = 9001;
    UPDATE korva_ven.item_pedido SET quantidade_peso = 999, permite_carregar_producao_dia = 1
     WHERE sequencial_item_pedido = 91011;)";

// A listed label: its text, and for a carcass quarter its piece and stock box.
struct Etiqueta {
    // The defaults let a single string in braces, such as {"71000001"}, stand for a plain box
    // label: piece 0, no stock box and no reception item.
    Etiqueta(std::string c, int peca = 0, std::string numero = "", int item_recepcao = 0)
        : codigo(std::move(c)),
          tipo_peca(peca),
          numero_rastreabilidade(std::move(numero)),
          recepcao(item_recepcao) {}
    std::string codigo;
    int tipo_peca;
    // Stock box of a carcass quarter. When it is empty and recepcao is 0, a carcass label has no
    // box yet and the weighing is expected to create one.
    std::string numero_rastreabilidade;
    // Reception item the label's box came in with. When it is set, as 7101 for R0000007100009A1,
    // the box is shipped under the label's own text and no quarter is created.
    int recepcao;
};

// Fixture for weighings with a list of labels. A test fills the dialog's list with lista, ships it
// with pesa, then compares the text that expedidas, quarteios and peso_item read back through db.
// pesa also checks the state the station must be left in, so it serves for accepted and refused
// weighings alike.
class MultiplasEtiquetasTest : public testing::EtiquetaTest {
protected:
    // The rows go in first and the station's queries are reopened after them, so that they read
    // the customer label, the item and the parameters that kDados sets.
    MultiplasEtiquetasTest() {
        db.exec(kDados);
        // A fixed text makes the weighing's label easy to tell from a customer label, which prints
        // a box number.
        campo(1, 1, "C", "", 7, "PESAGEM");
        auto& e = *estacao;
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.Q_Pedidos.reopen();
        no_item(91011);
        pesagem();
        e.AdrockDateTimeEdit1->set_date(core::DateTime::today());
        e.cbImprimeEtiquetaCliente->set_visible(true);
        // Set by hand, since these tests fill the list directly. MultiplasEtiquetasBalancaTest
        // clears it again and expects the label reader to set it.
        e.estado.pendente.multiplas_etiquetas = true;
        dialogo().EsvaziaEtiquetas();
    }
    TF_ExpedicaoNovoDetalheLeituraEtiqueta& dialogo() {
        return *F_ExpedicaoNovoDetalheLeituraEtiqueta;
    }
    // The list as the dialog leaves it.
    void lista(const std::vector<Etiqueta>& etiquetas) {
        db::Query& q = dialogo().Q_Etq;
        for (const Etiqueta& et : etiquetas) {
            // The first letter alone decides, in either case. "r0000007100001A1" gets record
            // 7100001, side 1, carcass weighing 7101 and movements 30 and 31, while "71000001"
            // gets zeros. The reception's box R0000007100009A1 is filled as a carcass label too,
            // so what sets it apart is its ID_ITEM_RECEPCAO_PRODUTO.
            const bool carcaca = et.codigo[0] == 'R' || et.codigo[0] == 'r';
            q.append();
            q.field_by_name("ID_ETIQUETA").set_value(core::Value(q.record_count() + 1));
            q.field_by_name("CODBAR_ETIQUETA").set_value(core::Value(et.codigo));
            q.field_by_name("ID_REGISTRO_ABATE").set_value(core::Value(carcaca ? 7100001.0 : 0.0));
            q.field_by_name("BANDA").set_value(core::Value(carcaca ? 1 : 0));
            q.field_by_name("TIPO_PECA").set_value(core::Value(et.tipo_peca));
            q.field_by_name("ID_CARCACA_PESAGEM").set_value(core::Value(carcaca ? 7101.0 : 0.0));
            q.field_by_name("ID_ENDERECO_ALMOXARIFADO").set_value(core::Value(0.0));
            q.field_by_name("TIPO_MOVIMENTO_ENTRADA").set_value(core::Value(carcaca ? 30.0 : 0.0));
            q.field_by_name("TIPO_MOVIMENTO_SAIDA").set_value(core::Value(carcaca ? 31.0 : 0.0));
            q.field_by_name("NUMERO_RASTREABILIDADE")
                .set_value(core::Value(et.numero_rastreabilidade));
            q.field_by_name("ID_ITEM_RECEPCAO_PRODUTO").set_value(core::Value(et.recepcao));
            q.post();
        }
    }
    // The weighing confirmed at this net weight, through the busy queue.
    void pesa(double peso) {
        {
            // The occupation of the queue ends with this block, so the checks below see the
            // station after the weighing has let go of it.
            FilaEntrada::Ocupacao ocupada(estacao->Fila);
            // The weighing is taken from the station as it stands and only its net weight is
            // replaced, so these tests need no scale and no tare arithmetic.
            PesagemConfirmada v = PesagemDaEstacao(*estacao);
            v.peso_liquido = peso;
            estacao->Caixas.lerMultiplasEtiquetas(v);
        }
        auto& s = estacao->estado;
        // These hold after a refusal as well as after a success: the flags of the reading are
        // down, weighing is on, the list is empty and both queries stand on the order and item
        // they started from. Anything left over here would carry into the next weighing.
        EXPECT_FALSE(s.pendente.LendoMultiplasEtiquetas);
        EXPECT_FALSE(s.EtiquetaClienteUnica);
        EXPECT_TRUE(s.pesagemAtiva);
        EXPECT_EQ(s.numero_caixa_rastreabilidade, "");
        EXPECT_EQ(dialogo().Q_Etq.record_count(), 0);
        EXPECT_EQ(estacao->Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9101);
        EXPECT_EQ(estacao->Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 91011);
        EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
    }
    // The shipped boxes, in shipping order, with their weights to the gram.
    std::string expedidas() {
        // string_agg over no rows gives NULL, which coalesce turns into an empty string, so
        // "nothing shipped" compares equal to "". A share of 10 / 3 reads as 3.333.
        return db.scalar(
            "SELECT coalesce(string_agg(numero_caixa || ':' || round(peso, 3), ',' ORDER BY "
            "id_item_pedido_lote), '') FROM korva_ven.item_pedido_lote WHERE "
            "sequencial_item_pedido = 91011");
    }
    // The carcass's quarters in order of creation, as record|side|piece|box|weighing form. A null
    // piece shows as "-", as in "7100001|1|-|00000124|P". The inner join lists a quarter only
    // together with its stock box.
    std::string quarteios() {
        return db.scalar(
            "SELECT coalesce(string_agg(q.id_registro_abate || '|' || q.banda || '|' || "
            "coalesce(q.tipo_peca::text, '-') || '|' || le.numero_caixa || '|' || "
            "q.forma_pesagem, ',' ORDER BY q.id_quarteio), '') FROM korva_pcp.quarteio q JOIN "
            "korva_pcp.lote_entrada le ON le.id_lote_entrada = q.id_lote_entrada WHERE "
            "q.id_registro_abate = 7100001");
    }
    // The item's own total, not a sum made here. kDados starts it at 999, so a result such as
    // 10.000 or 0.000 shows that the weighing recalculated it.
    std::string peso_item() {
        return db.scalar(
            "SELECT round(quantidade_peso, 3) FROM korva_ven.item_pedido WHERE "
            "sequencial_item_pedido = 91011");
    }
    // The queue keeps each job in place of the one before: the last label printed is `texto`
    // and stays so (no later job replaces it).
    bool ultima_impressa(const std::string& texto) {
        const std::string arquivo = cups().output_of("Zebra_Doca");
        // Before the first job there is no output file. Reading that as empty text lets the wait
        // below go on instead of failing.
        auto le = [&] { return fs::exists(arquivo) ? test::read_file(arquivo) : std::string(); };
        // Printing finishes some time after the weighing returns, so the loop runs until the text
        // appears, for at most 10 seconds.
        const bool chegou = estacao->app().loop().run_until([&] { return le() == texto; }, 10s);
        // The condition is never true, so this runs the loop for the full half second. A further
        // job would replace the file in that time, and the second reading of it would differ.
        estacao->app().loop().run_until([] { return false; }, 500ms);
        EXPECT_EQ(le(), texto);
        return chegou && le() == texto;
    }
};

// What the customer label prints: the box number, not padded to the field's width of 16, and a
// line end.
std::string Cliente(const std::string& numero) {
    return numero + "\r\n";
}

TEST_F(MultiplasEtiquetasTest, ThreeLabelsShipEqualSharesAndTheirCustomerLabels) {
    struct Caso {
        bool cada_peca, etiqueta_pesagem;
        std::string ultima;  // the last label printed
    };
    // With one customer label for the weighing, the last one printed is the first box's. With one
    // for each piece it is the last box's, 71000004. With the weighing's label switched on as
    // well, that label comes after them.
    const Caso casos[] = {{false, false, Cliente("71000001")},
                          {true, false, Cliente("71000004")},
                          {true, true, "PESAGEM\r\n"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.cada_peca) + std::to_string(c.etiqueta_pesagem));
        // The three cases ship the same boxes, so their shipping records go and the boxes return
        // to stock before each one.
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote; UPDATE korva_pcp.lote_entrada SET "
            "expedido = 0");
        // Without this, a label left by the case before could satisfy ultima_impressa before the
        // new job arrives.
        cups().clear_outputs();
        dialogo().ckbImprimirEtiquetaParaCadaPeca->set_checked(c.cada_peca);
        estacao->cbImprimeEtqAut->set_checked(c.etiqueta_pesagem);
        lista({{"71000001"}, {"71000002"}, {"71000004"}});
        pesa(10);
        EXPECT_TRUE(estacao->estado.gravou);
        EXPECT_EQ(expedidas(), "71000001:3.333,71000002:3.333,71000004:3.333");
        // Each share unrounded: the three add up to 10 only up to floating-point error.
        EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE "
                            "sequencial_item_pedido = 91011 AND abs(peso - 10.0 / 3) < 1e-12 "
                            "AND peso <> round(peso, 3)"),
                  "3");
        // The total comes from the unrounded shares. Three shares of 3.333 would add up to 9.999.
        EXPECT_EQ(peso_item(), "10.000");
        EXPECT_TRUE(ultima_impressa(c.ultima));
    }
}

// The four ways a carcass label finds its box: by the stock box in the list, by the reception's
// box, or, for the last two, by a new box with its quarter.
TEST_F(MultiplasEtiquetasTest, CarcassQuarterLabelsShipTheirStockBoxOrANewOne) {
    struct Caso {
        const char* nome;
        Etiqueta etiqueta;
        std::string expedida;  // box shipped, with its share of 12
        // Empty when the label already has a box. The test then expects no new stock entry and
        // skips the check of the new box's columns.
        std::string quarteio;  // new quarter: record|side|piece|box|weighing form
    };
    // The order matters: the cases share one station, and the new boxes take consecutive numbers,
    // 00000123 and then 00000124. A case added before them that creates a box would shift both.
    // Piece 9 is stored as a null piece, hence the "-".
    const Caso casos[] = {
        {"with its stock box", {"R0000007100001A3", 3, "71000003"}, "71000003:12.000", ""},
        {"a reception's box", {"R0000007100009A1", 1, "", 7101}, "R0000007100009A1:12.000", ""},
        {"lower case, without box",
         {"r0000007100001A1", 1, ""},
         "00000123:12.000",
         "7100001|1|1|00000123|P"},
        {"piece 9, without box",
         {"R0000007100001A9", 9, ""},
         "00000124:12.000",
         "7100001|1|-|00000124|P"},
    };
    estacao->cbImprimeEtqAut->set_checked(false);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Stock entries stay, as each case ships a different box. Clearing the quarters leaves at
        // most the current case's quarter, which the unfiltered join further down relies on to
        // read a single row.
        db.exec("DELETE FROM korva_ven.item_pedido_lote; DELETE FROM korva_pcp.quarteio");
        // The read before left its box's production date on the station.
        estacao->AdrockDateTimeEdit1->set_date(core::DateTime::today());
        // Boxes created by earlier cases are still in stock, so the count is taken anew for each
        // case. It is kept as text and placed in the later query, where the database does the
        // subtraction.
        const std::string entradas = db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada");
        lista({c.etiqueta});
        pesa(12);
        EXPECT_TRUE(estacao->estado.gravou);
        EXPECT_EQ(expedidas(), c.expedida);
        EXPECT_EQ(quarteios(), c.quarteio);
        EXPECT_EQ(db.scalar("SELECT count(*) - " + entradas + " FROM korva_pcp.lote_entrada"),
                  c.quarteio.empty() ? "0" : "1");
        if (c.quarteio.empty()) continue;
        // The new box: the weighing's product, the share, one piece, the line's warehouse, the
        // quarter entry's movement; its quarter with the station's tare, line and order.
        EXPECT_EQ(db.scalar("SELECT le.sequencial_produto || '|' || round(le.peso_liquido, 3) || "
                            "'|' || le.quantidade || '|' || le.tara_total || '|' || "
                            "le.tipo_movimento || '|' || le.especie_movimento || '|' || "
                            "le.codigo_almoxarifado || '|' || le.id_endereco_almoxarifado || '|' "
                            "|| (le.data_validade = current_date + 30) || '|' || "
                            "coalesce(le.id_idioma::text, '-') || '|' || q.tara || '|' || "
                            "q.id_linha_producao || '|' || q.sequencial_pedido || '|' || "
                            "q.id_carcaca_pesagem FROM korva_pcp.lote_entrada le JOIN "
                            "korva_pcp.quarteio q ON q.id_lote_entrada = le.id_lote_entrada"),
                  "9001|12.000|1|0.000|30|PED|1|11|true|-|0.500|1|9101|7101");
    }
}

TEST_F(MultiplasEtiquetasTest, AnEmptyListShipsNothingAndStillUpdatesTheItem) {
    // Taken before the weighing, so the check below compares the shipped boxes with what was there
    // and not with a fixed text.
    const std::string registros = expedidas();
    pesa(10);
    // With no box shipped the weighing does not count as recorded, although nothing was refused
    // and no message is expected.
    EXPECT_FALSE(estacao->estado.gravou);
    EXPECT_EQ(expedidas(), registros);
    // The item's totals recounted from its records (none).
    EXPECT_EQ(peso_item(), "0.000");
}

// Boxes are shipped in list order and the first refusal ends the run. What was committed before it
// stays, and the operator gets the reason followed by a count of the boxes that did ship.
TEST_F(MultiplasEtiquetasTest, ASecondBoxRefusedKeepsTheFirstAndTriesNoMore) {
    db.exec("UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE numero_caixa = '71000002'");
    espera_mensagem(
        "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção! "
        "Verifique!");
    // Comes after the reason for the refusal. The 3 is the length of the list, including the label
    // that was never tried.
    espera_mensagem("Foram expedidas 1 de 3 caixas!", 20);
    const int contador = estacao->estado.contador_caixas;
    // The third label has no stock box, so trying it would create a quarter. That makes the empty
    // quarteios below proof that the run stopped at the second.
    lista({{"71000001"}, {"71000002"}, {"r0000007100001A1", 1, ""}});
    // A transaction the weighing left open ends with the first box.
    estacao->BancoEstacao().start_transaction();
    pesa(30);
    EXPECT_FALSE(estacao->estado.gravou);
    // The share is fixed by the length of the list: 30 / 3 = 10. The 20 that belonged to the other
    // two labels is not moved to the box that shipped.
    EXPECT_EQ(expedidas(), "71000001:10.000");
    EXPECT_EQ(quarteios(), "") << "the third label is not tried";
    EXPECT_EQ(estacao->estado.contador_caixas, contador + 1);
    EXPECT_EQ(peso_item(), "10.000");
    // The first box's customer label is the last printed: no weighing label.
    EXPECT_TRUE(ultima_impressa(Cliente("71000001")));
}

// Each case makes the creation of a carcass quarter's box fail in a different way, behind an
// ordinary box that ships. The stock count and the quarters must then be as before, with the first
// box still shipped.
TEST_F(MultiplasEtiquetasTest, ANewBoxRefusedLeavesNothingOfItAndKeepsTheBoxesBefore) {
    struct Caso {
        const char* nome;
        const char* sql;
        // Undoes sql, so that the next case starts from working data.
        const char* desfaz;
        std::string mensagem;
        int tamanho;  // 0: the error's warning box
    };
    // The first two cases are refused with a message of the station's own. The third renames the
    // quarter table, so that the database itself raises the error, and only the start of that
    // text, "Erro: ", is checked.
    const Caso casos[] = {
        {"no warehouse address",
         "UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = NULL",
         "UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 11",
         "Endereço do Almoxarifado Inválido!!", 20},
        {"inactive quarter layout", "UPDATE korva_pcp.parametros SET layout_quarteio = 7199",
         "UPDATE korva_pcp.parametros SET layout_quarteio = NULL",
         "Layout (7199) parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", "
         "alterar o Layout no cadastro de Parâmetros de Produção!",
         10},
        {"the statement's error", "ALTER TABLE korva_pcp.quarteio RENAME TO quarteio_fora",
         "ALTER TABLE korva_pcp.quarteio_fora RENAME TO quarteio", "Erro: ", 0},
    };
    auto& e = *estacao;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote; UPDATE korva_pcp.lote_entrada SET "
            "expedido = 0");
        db.exec(c.sql);
        // Reopened after the change, so that the station works with this case's production line
        // and parameters and not with the rows read earlier.
        e.Q_LinhaProducao.reopen();
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
        // Clears the warehouse and address held in the station's state, so that none from an
        // earlier weighing is there when the line has no address.
        e.estado.codigo_almox = 0;
        e.estado.id_endereco_almox = 0;
        const std::string entradas = db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada");
        if (c.tamanho > 0)
            espera_mensagem(c.mensagem, c.tamanho);
        else
            drv.expect_dialog(ui::ModalResult::Ok, c.mensagem);
        espera_mensagem("Foram expedidas 1 de 2 caixas!", 20);
        lista({{"71000001"}, {"R0000007100001A2", 2, ""}});
        pesa(20);
        // Must come before the checks: in the last case quarteios() would otherwise query a table
        // that is still renamed.
        db.exec(c.desfaz);
        if (c.tamanho == 0) {
            // Stops the test here if no box was shown, since back() on an empty list is undefined.
            ASSERT_FALSE(drv.dialogs().empty());
            // rfind with position 0 can match only at the start, so this tests that the text
            // begins with "Erro: ", whatever the database adds after it.
            EXPECT_EQ(drv.dialogs().back().request.text.rfind(c.mensagem, 0), 0u);
            EXPECT_EQ(drv.dialogs().back().request.type, ui::DialogType::Warning);
        }
        EXPECT_FALSE(e.estado.gravou);
        // Half of 20 for the first box. The refused label's half is not shipped.
        EXPECT_EQ(expedidas(), "71000001:10.000");
        EXPECT_EQ(db.scalar("SELECT count(*) - " + entradas + " FROM korva_pcp.lote_entrada"), "0");
        EXPECT_EQ(quarteios(), "");
    }
    // Then a new box ships.
    e.Q_LinhaProducao.reopen();
    e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
    db.exec("DELETE FROM korva_ven.item_pedido_lote");
    // The same label that was refused in all three cases. That it ships now shows that the failed
    // attempts left nothing behind that blocks it.
    lista({{"R0000007100001A2", 2, ""}});
    pesa(20);
    EXPECT_TRUE(e.estado.gravou);
    // The first 12 characters are the record, the side and the piece with their separators. The
    // number of the new box is left unchecked.
    EXPECT_EQ(quarteios().substr(0, 12), "7100001|1|2|");
}

// End to end: a product of several labels at a scale station; its labels from the reader's
// pseudo-terminal go to the dialog's list, then a stable frame from the scale ships them.
class MultiplasEtiquetasBalancaTest : public MultiplasEtiquetasTest {
protected:
    // Runs after the base constructor, so the queries it opened are reopened here to read the
    // changed product and parameters. The weight limit matters to the scale: without one, the
    // Toledo routine does not arm on an empty scale.
    MultiplasEtiquetasBalancaTest() {
        db.exec(R"(
            UPDATE korva_ven.produto SET multiplas_etq_expedicao = 1, peso_bruto = 100,
                                         percentual_limite_peso = 15
             WHERE sequencial_produto = 9001;
            UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1 WHERE codigo_empresa = 1;)");
        auto& e = *estacao;
        // Takes back what the base set, so that the test can show the flag being raised by the
        // labels read.
        e.estado.pendente.multiplas_etiquetas = false;
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
        e.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", "1010"}});
        e.panel_rastreabilidade->set_visible(true);
        e.ComPortLeitor.set_port(leitor.path());
        e.ComPortLeitor.open();
    }
    // Runs the station's loop, where the reader's and the scale's input is handled, until the
    // condition holds. It gives false after 10 seconds.
    bool ate(const std::function<bool()>& cond) {
        return app.loop().run_until(cond, std::chrono::seconds(10));
    }
    // As a member it exists before the constructor's body opens the station's port on its path,
    // and it lasts for the whole test.
    io::testing::PtyPair leitor;
};

TEST_F(MultiplasEtiquetasBalancaTest, LabelsReadThenAStableFrameShipTheWeighingByShares) {
    auto& e = *estacao;
    e.NumEdit4->SetValue(2);
    e.cbImprimeEtqAut->set_checked(false);
    // The next label is sent only once the one before is in the list, so the two reads cannot run
    // together.
    for (const char* caixa : {"71000001", "71000002"}) {
        leitor.send(std::string(caixa) + "\r\n");
        ASSERT_TRUE(ate([&] {
            return dialogo().Q_Etq.locate("CODBAR_ETIQUETA", core::Value(caixa));
        })) << caixa;
    }
    EXPECT_TRUE(e.estado.pendente.multiplas_etiquetas);
    // Reading the labels only fills the list. Nothing ships until a weight is confirmed.
    EXPECT_EQ(expedidas(), "");

    e.AdrockDateTimeEdit1->set_visible(false);
    e.NumEdit1->SetValue(5);
    e.NumEdit2->SetValue(1.5);
    e.nedtFatorPesagem->SetValue(1);
    e.NumEdit3->SetValue(1010);
    // A new scale object carries no readings from before. The model's parameters are then set
    // ahead of ConfiguraObjetoBalanca, and the readings are reset before the port opens and frames
    // can arrive.
    e.estado.objBalanca = std::make_unique<peripherals::TBalanca>();
    e.estado.pesagemAtiva = true;
    e.cbPesaAutomatico->set_checked(true);
    e.LblPesoConfirmado->set_visible(false);
    // One model gives both the station's parameters and the simulator's layout, so the frames
    // written are the ones the station is set up to read.
    const testing::ModeloBalanca modelo = testing::Toledo();
    e.estado.parametroPeriferico = modelo.parametros;
    e.Pesagem.ConfiguraObjetoBalanca();
    e.Pesagem.ReiniciaLeituras();
    peers::PtyScale balanca;
    testing::AbrePortaBalanca(e, balanca.path());
    peers::ScaleScript script(modelo.layout);
    // The zero frames arm a new weighing, and the repeated stable 61.5 then confirms it. Each box
    // is due (61.5 - 0.5) / 2 = 30.5.
    script.frames({0, true, 0}, 2).settle(61.5, 3, 6);
    balanca.start(script);
    balanca.wait();
    ASSERT_TRUE(ate([&] { return !expedidas().empty(); }));
    // 61.5 less the weighing's tare of 0.5, in two shares.
    EXPECT_EQ(expedidas(), "71000001:30.500,71000002:30.500");
    // Checked here directly, because this weighing comes in through the scale and does not pass
    // through pesa.
    EXPECT_FALSE(e.estado.pendente.LendoMultiplasEtiquetas);
    EXPECT_EQ(dialogo().Q_Etq.record_count(), 0);
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

}  // namespace
}  // namespace korva::shipping
