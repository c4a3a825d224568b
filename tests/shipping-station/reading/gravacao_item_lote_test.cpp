// The shipping record writer on a fresh database through the module's session: the record and
// the item's totals, a database error as the operator reads it, the held transaction seen from
// a second connection, the cost in round trips, the item closing and the shipped panel.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "frame/data_base.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/ui/headless.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/contexto_leitura_sql.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/reading/grava_mensagem_oracle.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// One load, one closed order with one item of product 1001 (5 units), one box of it in stock.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao)
    VALUES (10, '1001', 'Costela');
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (1, 1);
    INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (7, 'Mercado');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, fechado)
    VALUES (1, 1, 'P1', 7, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, quantidade_original)
    VALUES (11, 1, 10, 5, 5);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, quantidade, peso_liquido, tara_total)
    VALUES (500, '000123', 1, 10, 3, 12.5, 0.6);)";

// leitura() stands in for the label read, so the tests exercise the writer alone. What was written
// is checked from a second connection, what is still pending from the session's own.
class GravaItemPedidoLoteTest : public testing::EstacaoTest {
protected:
    // Only the orders of load 1 are opened here; a test that looks at the items has to open
    // Q_Itens itself.
    GravaItemPedidoLoteTest() {
        db.exec(kCarga);
        cria().Q_Pedidos.reopen({{"SEQUENCIAL_ROMANEIO", 1.0}});
    }
    // The session's connection, on which the writer and a held transaction run; queries through it
    // also see rows not yet committed.
    db::Database& banco() { return session.database(frame::kDataBase); }
    // Runs on the second connection, so rows of a transaction still open at the station do not
    // show up.
    std::string visto(const std::string& sql) { return db.scalar(sql); }
    std::string registros() { return visto("SELECT count(*) FROM korva_ven.item_pedido_lote"); }

    // The read of box 000123 as the core leaves it for the writer.
    void leitura() {
        // The whole label goes to id_lote of the record, while the box number taken from it is set
        // separately in the context.
        estacao->estado.CodBarra = "0001230010012512202600012500000000000001";
        estacao->estado.peso = 12.5;
        estacao->estado.xquantidade = 1;
        estacao->estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        // Differs on purpose from the 0.6 of the stock entry: 0.4 must appear in the record and
        // must not reach tara_total.
        estacao->estado.valorTara = 0.4;
        ContextoLeitura& c = estacao->Leitura.Contexto;
        // Clears what an earlier read left and so must precede the fields set below.
        c.Limpa();
        c.numero_caixa = "000123";
        c.codigo_produto = c.codigo_produto_expedido = "1001";
        c.sequencial_item_pedido = 11;
        c.data_producao = core::DateTime::from_date(2026, 12, 10);
        // The seeded stock entry has no warehouse, so the 3 found in the record can only come from
        // this context.
        c.codigo_almoxarifado = 3;
        // Opened last and again on each call, so it reflects the stock as the test has just
        // prepared it. If the box was deleted, the dataset is simply empty.
        estacao->Q_LoteEntrada.reopen({{"NUMERO_CAIXA", "000123"}, {"CODIGO_EMPRESA", 1.0}});
    }
};

// The text after the first ORA code and its colon is kept up to the end of that line, without
// surrounding blanks; text before the code and further lines are dropped. If no colon follows the
// code, the code itself is returned, and a text without any code comes back unchanged.
TEST(ExtraiMensagemOracleTest, KeepsTheMessageOfTheFirstOracleLine) {
    struct Caso {
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {"ORA-00001: unique constraint (X.PK) violated", "unique constraint (X.PK) violated"},
        {"ORA-20001: Caixa bloqueada\nORA-06512: at line 4", "Caixa bloqueada"},
        {"Erro ao gravar:\n ORA-01400: cannot insert NULL \r\n", "cannot insert NULL"},
        {"falha ORA-03113 ", "ORA-03113"},
        {"Sem conexão com o banco", "Sem conexão com o banco"},
        {"", ""},
    };
    // The input is printed on failure, since the expected message alone would not tell which case
    // broke.
    for (const Caso& c : casos)
        EXPECT_EQ(ExtraiMensagemOracle(c.texto), c.mensagem) << c.texto;
}

// Follows a single accepted box through everything it changes: the record, the item's totals, the
// stock entry, the counter, the sound and the panel that hides itself.
TEST_F(GravaItemPedidoLoteTest, OneBoxWritesItsRecordTheItemsTotalsAndShowsTheCounter) {
    leitura();
    estacao->Gravacao.GravaItemPedidoLote(true, false);

    // concat_ws leaves out null columns, so a column that was not written would shorten the text
    // and fail the comparison. The two tests at the end stand for values that vary or must be
    // absent: a null capote key, as the box is no piece, and a movement time that is set.
    EXPECT_EQ(visto("SELECT concat_ws('|', sequencial_item_pedido, id_lote, peso, numero_caixa, "
                    "to_char(data_producao, 'DD/MM/YYYY'), sequencial_produto, quantidade, "
                    "codigo_almoxarifado, importado, nome_terminal, tara, "
                    "id_item_pedido_lote_capote IS NULL, data_movimentacao IS NOT NULL) "
                    "FROM korva_ven.item_pedido_lote"),
              "11|0001230010012512202600012500000000000001|12.5|000123|10/12/2026|10|1|3|0|"
              "DOCA1|0.4|t|t")
        << "the quantity is 1 for a product that does not count shipped pieces";
    // The totals start at 0 and grow by 1 unit and 12.5 of weight. The item stays open, because
    // only 1 of 5 units went out and the call did not ask to close it.
    EXPECT_EQ(visto("SELECT quantidade_expedido || '|' || quantidade_peso || '|' || expedido "
                    "FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 11"),
              "1|12.5|0");
    EXPECT_EQ(visto("SELECT expedido || '|' || tara_total FROM korva_pcp.lote_entrada"), "1|0.600")
        << "the stock entry is shipped; outside the multi-box modes its tare stays";
    // Nobody held a transaction, so the writer had to open and commit its own.
    EXPECT_FALSE(banco().in_transaction());
    EXPECT_EQ(estacao->txtContador->caption(), "000001");
    // The quantity read is used up by the write, which is why leitura() sets it again before each
    // further one.
    EXPECT_EQ(estacao->estado.xquantidade, 0);
    EXPECT_TRUE(estacao->estado.v_expediu_quarteio);
    EXPECT_TRUE(estacao->Q_Pedidos.active());
    EXPECT_EQ(som.played, (std::vector<std::string>{"beep"})) << "the OK sound";
    EXPECT_TRUE(estacao->pnlEtiquetaExpedida->visible());
    // The driver's clock is moved, no real time passes: at 2.9 s the panel must still be there, at
    // 3.1 s it must be gone.
    drv.advance(2900ms);
    EXPECT_TRUE(estacao->pnlEtiquetaExpedida->visible());
    drv.advance(200ms);
    EXPECT_FALSE(estacao->pnlEtiquetaExpedida->visible()) << "hidden after 3 s";
    // The timer has to stop after hiding the panel, otherwise it would go on firing.
    EXPECT_FALSE(estacao->TimerEtiquetaLida->enabled());
}

TEST_F(GravaItemPedidoLoteTest, TheStockQuantityIsWrittenForAProductThatCountsPieces) {
    // With this flag the quantity comes from the stock entry, so the record gets 3 although the
    // read itself says 1.
    db.exec("UPDATE korva_ven.produto SET apuracao_quantidade_expedida = 1");
    leitura();
    estacao->Gravacao.GravaItemPedidoLote(true, false);
    EXPECT_EQ(visto("SELECT quantidade FROM korva_ven.item_pedido_lote"), "3");
    // Without a stock entry the read's own quantity is written.
    db.exec("DELETE FROM korva_ven.item_pedido_lote; DELETE FROM korva_pcp.lote_entrada");
    // Has to follow the delete, so that Q_LoteEntrada is opened again and found empty.
    leitura();
    // Set after leitura(), which would put it back to 1; 2 also differs from both the default of 1
    // and the stock's 3.
    estacao->estado.xquantidade = 2;
    estacao->Gravacao.GravaItemPedidoLote(true, false);
    EXPECT_EQ(visto("SELECT quantidade FROM korva_ven.item_pedido_lote"), "2");
}

TEST_F(GravaItemPedidoLoteTest, ADatabaseErrorShowsOnlyItsMessageAndEndsTheReadAsNotRecorded) {
    // The sequence hands out a key already taken.
    db.exec(
        "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, "
        "numero_caixa) VALUES (5, 11, 'OUTRA'); SELECT setval('korva_ven.sq_item_pedido_lote', 4)");
    leitura();
    // leitura() does not touch gravou. It is set to true here so that false afterwards can only
    // come from the writer.
    estacao->estado.gravou = true;
    // The Oracle line's message alone: the server's own text and detail stay for the error
    // form.
    espera_mensagem("unique constraint (KORVA_VEN.ITEM_PEDIDO_LOTE_PKEY) violated");
    // The sequence was set to 4, so the new record asks for key 5, which the row 'OUTRA' already
    // has, and the primary key rejects it. The error does not leave this call; it ends in the
    // message.
    estacao->Gravacao.GravaItemPedidoLote(true, false);

    EXPECT_EQ(tamanho_mostrado, 18);
    EXPECT_TRUE(multilinha_mostrada);
    EXPECT_FALSE(estacao->estado.gravou);
    // The one row is 'OUTRA', inserted by the test itself.
    EXPECT_EQ(registros(), "1");
    EXPECT_EQ(visto("SELECT expedido FROM korva_pcp.lote_entrada"), "0");
    EXPECT_EQ(estacao->txtContador->caption(), "000000");
    EXPECT_FALSE(estacao->pnlEtiquetaExpedida->visible());
    EXPECT_EQ(estacao->estado.xquantidade, 1) << "nothing of the write was done";
}

// A caller may hold a transaction around several steps. The writer must then join it, and the end
// chosen by the caller decides over the box, its shipped flag and the record alike.
TEST_F(GravaItemPedidoLoteTest, UnderAHeldTransactionBoxStockAndRecordEndTogether) {
    for (bool confirma : {true, false}) {
        SCOPED_TRACE(confirma ? "committed" : "rolled back");
        // Renaming the boxes frees number 000123 for the insert below. Adding the id keeps the new
        // numbers distinct, also in the second round, when the box committed in the first is
        // renamed too.
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote; UPDATE korva_pcp.lote_entrada "
            "SET expedido = 0, numero_caixa = 'OLD' || id_lote_entrada");
        estacao->IniciaTransacaoRetida();
        // The route creates the box it ships.
        db::execute(banco(),
                    "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, "
                    "CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, TARA_TOTAL) VALUES "
                    "(KORVA_PCP.SQ_LOTE_ENTRADA.NEXTVAL, '000123', 1, 10, 0.6)");
        // Comes after the insert, so that Q_LoteEntrada finds the new box; it can, because it
        // reads on the connection that holds the transaction.
        leitura();
        estacao->Gravacao.GravaItemPedidoLote(true, false);
        EXPECT_TRUE(banco().in_transaction()) << "the writer commits nothing of a held route";
        EXPECT_EQ(registros(), "0");
        EXPECT_EQ(visto("SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa = "
                        "'000123'"),
                  "0");
        // Asked on the session's own connection, in contrast to the count of 0 above, which shows
        // that the record exists but is still pending.
        EXPECT_EQ(
            db::query_value<int64_t>(banco(), "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE"), 1)
            << "the route sees its record";
        // true commits the held transaction and false rolls it back.
        estacao->EncerraTransacaoRetida(confirma);
        EXPECT_EQ(registros(), confirma ? "1" : "0");
        EXPECT_EQ(visto("SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa = "
                        "'000123' AND expedido = 1 AND tara_total = 0.6"),
                  confirma ? "1" : "0")
            << "a weighed box keeps its tare";
        // Without the conditions on shipped flag and tare, this shows that after a rollback the
        // box itself is gone, not merely unshipped.
        EXPECT_EQ(visto("SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa = "
                        "'000123'"),
                  confirma ? "1" : "0");
    }
}

TEST_F(GravaItemPedidoLoteTest, AMultiBoxModeHoldsTheRecordAndZeroesTheBoxsTotalTare) {
    estacao->IniciaTransacaoRetida();
    // This flag is what zeroes the tare. In the test above a transaction was held as well, yet the
    // box kept its 0.6.
    estacao->estado.gancheiraEmCurso = true;
    leitura();
    estacao->Gravacao.GravaItemPedidoLote(true, false);
    // Still pending: the multi-box mode also leaves the commit to whoever holds the transaction.
    EXPECT_EQ(registros(), "0");
    estacao->estado.gancheiraEmCurso = false;
    estacao->EncerraTransacaoRetida(true);
    EXPECT_EQ(registros(), "1");
    EXPECT_EQ(visto("SELECT tara_total FROM korva_pcp.lote_entrada"), "0.000");
}

// Calls Q_Item_Lote without the writer around it, to count exactly what the record costs and to
// see what a failure leaves in each kind of transaction.
TEST_F(GravaItemPedidoLoteTest, TheRecordIsOneRoundTripAndAllOrNothing) {
    leitura();
    ParametrosItemLote p;
    p.ACEITA = true;
    p.SEQUENCIAL_ITEM_PEDIDO = 11;
    p.ID_ITEM_PEDIDO_LOTE = 1;
    p.ID_LOTE = p.NUMERO_CAIXA = "000123";
    p.PESO = 12.5;
    p.CODIGO_PRODUTO = "1001";
    p.QUANTIDADE = 1;
    p.DATA_MOVIMENTACAO = core::DateTime::now();
    p.NOME_TERMINAL = "DOCA1";
    db::Connection& c = banco().connection();
    for (bool retido : {false, true}) {
        SCOPED_TRACE(retido ? "held" : "own transaction");
        // Started before the counter is read, so that its own trip is not added to that of the
        // record.
        if (retido) banco().start_transaction();
        // The parameters are reused, so each call needs a new key: 2 for the first round and 3 for
        // the second.
        ++p.ID_ITEM_PEDIDO_LOTE;
        const uint64_t antes = c.round_trips();
        // The last argument says whether the call has to wrap the statements in a transaction of
        // its own. Even then the begin, the statements and the commit must travel together to stay
        // at one trip.
        Q_Item_Lote(banco(), p, !retido);
        EXPECT_EQ(c.round_trips() - antes, 1u);
        if (retido) {
            EXPECT_TRUE(banco().in_transaction());
            // The held round has to be committed here, or the count below, made on the second
            // connection, would miss its record.
            banco().commit();
        }
    }
    EXPECT_EQ(registros(), "2");
    // A terminal name too long for its column fails the insert after the item's update was
    // sent with it: nothing stays, and a held transaction stays usable.
    p.NOME_TERMINAL = std::string(61, 'X');
    ++p.ID_ITEM_PEDIDO_LOTE;
    banco().start_transaction();
    EXPECT_THROW(Q_Item_Lote(banco(), p, false), std::exception);
    EXPECT_TRUE(banco().in_transaction());
    // PostgreSQL refuses further statements in a transaction after an error unless it was taken
    // back to a savepoint. That this query runs at all shows the held transaction survived, and
    // the 2 shows that the failed record is not in it.
    EXPECT_EQ(db::query_value<int64_t>(banco(), "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE"),
              2);
    banco().rollback();
}

// EncerraItemPedido leaves the commit to its caller and places the item dataset on the item it
// closed.
TEST_F(GravaItemPedidoLoteTest, ClosingAnItemCommitsNothingOfItsOwnAndStandsOnIt) {
    // Opened here because the fixture does not do it, and the cursor position is checked below.
    estacao->Q_Itens.reopen({{"SEQUENCIAL_PEDIDO", 1.0}, {"CODIGO_EMPRESA", 1.0}});
    banco().start_transaction();
    estacao->Gravacao.EncerraItemPedido(11);
    // The second connection still sees the item open, so the close has not been committed yet.
    EXPECT_EQ(visto("SELECT expedido FROM korva_ven.item_pedido"), "0");
    EXPECT_EQ(estacao->Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 11);
    banco().commit();
    // Only the shipped flag changes: an item can be closed with 0 units shipped, and the close
    // does not fill in its quantity.
    EXPECT_EQ(visto("SELECT expedido || '|' || quantidade_expedido FROM korva_ven.item_pedido"),
              "1|0");
}

// Runs the query on its own. It goes from the return invoice to the incoming invoice, from there
// to the receipt items and then to the stock entry, and a row comes back only if the whole chain
// holds.
TEST_F(GravaItemPedidoLoteTest, AReturnedOrderFindsOnlyTheBoxesOfTheInvoiceItReturns) {
    // Return invoice 1 sends back incoming invoice 77, whose receipt brought box 000123 in;
    // box 000124 came with invoice 78.
    db.exec(R"(
        INSERT INTO korva_fis.nota_saida (sequencial_nota_saida, sequencial_nota_entrada)
        VALUES (1, 77), (2, 78);
        INSERT INTO korva_ven.item_recepcao_produto (id_item_recepcao_produto,
                                                     sequencial_nota_entrada)
        VALUES (5, 77), (6, 78);
        UPDATE korva_pcp.lote_entrada SET id_item_recepcao_produto = 5;
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            id_item_recepcao_produto)
        VALUES (501, '000124', 1, 6), (502, '000125', 1, 5);
        UPDATE korva_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 502;)");
    // Invoice 1 leads to 77, receipt item 5 and box 000123; box 000124 hangs on receipt item 6 and
    // belongs to invoice 2. Box 000125 has the right receipt but is cancelled, and invoice 3 does
    // not exist.
    struct Caso {
        double nota;
        const char* caixa;
        bool pertence;
    } casos[] = {{1, "000123", true},
                 {1, "000124", false},
                 {2, "000124", true},
                 {1, "000125", false},
                 {3, "000123", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.nota) + " " + c.caixa);
        // Only the presence of a row matters here, not the value it returns.
        EXPECT_EQ(db::query_value<double>(banco(), kVerificaCaixaRecepcaoProduto, c.nota,
                                          std::string(c.caixa))
                      .has_value(),
                  c.pertence);
    }
}

}  // namespace
}  // namespace korva::shipping
