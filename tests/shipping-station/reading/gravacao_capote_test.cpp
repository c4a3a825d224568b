// The writer's rows and what rides in their unit of work: accept and close, the pieces of a
// capote with their labels and shares of the weight, the exchange log and the shelf, an order
// cancelled by another connection between the checks and the write, and failures of a later
// row, the shelf write-off and the pallet that leave nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/data_base.h"
#include "platform/db/database.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// Order 1 of load 1 with item 11 (product 1001, 5 units) and item 12 of the capote 2000 whose
// three children share its weight at 33.333 %; box 000123 of 1001 on shelf place 41; the labels
// of the carcass R0000000000123 for the three children.
constexpr const char* kCarga = R"(
    INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
    VALUES (1, 'Câmara', 1);
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao)
    VALUES (10, '1001', 'Costela'), (20, '2000', 'Capote'), (21, '2001', 'Traseiro'),
           (22, '2002', 'Dianteiro'), (23, '2003', 'Ponta');
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      codigo_almoxarifado, percentual_peso, capote)
    VALUES (20, 21, 1, 33.333, 0), (20, 22, 1, 33.333, 0), (20, 23, 1, 33.333, 0);
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (1, 1);
    INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (7, 'Mercado');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, fechado)
    VALUES (1, 1, 'P1', 7, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, quantidade_original)
    VALUES (11, 1, 10, 5, 5), (12, 1, 20, 5, 5);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total)
    VALUES (500, '000123', 1, 10, 1, 1, 12.5, 0.6),
           (521, 'R000000000012311', 1, 21, 1, 1, 30.5, 0),
           (522, 'R000000000012312', 1, 22, 1, 1, 31.25, 0),
           (523, 'R000000000012313', 1, 23, 1, 1, 33, 0);
    INSERT INTO korva_pcp.prateleira VALUES (4, 1, 'B', '02', '1');
    INSERT INTO korva_pcp.item_prateleira VALUES (41, 4, '7', 500);)";

// The tests call the writer directly, without a label read: caixa() and carcaca() place the
// datasets, the state and the read context by hand, and the results are checked in the tables from
// a second connection.
class GravacaoCapoteTest : public testing::EstacaoTest {
protected:
    // The rows go in before the station is created and load 1 with order 1 is opened, so that its
    // datasets find them.
    GravacaoCapoteTest() {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(1, 1);
    }
    // The connection the writer works on. db is another one, so visto() sees only what was
    // committed.
    db::Database& banco() { return session.database(frame::kDataBase); }
    std::string visto(const std::string& sql) { return db.scalar(sql); }

    // Box 000123 as the core leaves it for the writer.
    void caixa() {
        // Can be called again for each case, since it sets every value it needs anew. A test that
        // wants further context flags must set them after this call.
        auto& e = *estacao;
        e.Q_Itens.reopen({{"SEQUENCIAL_PEDIDO", 1.0}, {"CODIGO_EMPRESA", 1.0}});
        // reopen() comes first and locate() then puts the cursor on item 11, the same item the
        // context names below.
        e.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(11.0));
        e.estado.gravou = true;  // as the read's entry leaves it
        e.estado.vComposicaoCapote = false;
        e.estado.CodBarra = "000123";
        e.estado.peso = 12.5;
        e.estado.xquantidade = 1;
        ContextoLeitura& c = e.Leitura.Contexto;
        c.Limpa();
        // Limpa() has to come before the assignments, or it would wipe them; it also drops flags
        // such as substituido left by an earlier case.
        c.numero_caixa = "000123";
        c.codigo_produto = c.codigo_produto_expedido = "1001";
        c.sequencial_item_pedido = 11;
        c.data_producao = core::DateTime::from_date(2026, 12, 10);
        c.codigo_almoxarifado = 1;
        // The stock row of the box must be open as well; it is read here, so changes to
        // lote_entrada belong before caixa().
        e.Q_LoteEntrada.reopen({{"NUMERO_CAIXA", "000123"}, {"CODIGO_EMPRESA", 1.0}});
    }
    // The carcass label read into the capote item, weighed at peso (0: not weighed).
    void carcaca(double pesado) {
        // Unlike caixa(), this opens the composition of item 12 and marks the read as a capote,
        // which makes one call write three records instead of one.
        auto& e = *estacao;
        e.Q_Itens.reopen({{"SEQUENCIAL_PEDIDO", 1.0}, {"CODIGO_EMPRESA", 1.0}});
        e.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(12.0));
        e.estado.gravou = true;  // as the read's entry leaves it
        e.Q_Composicao.reopen({{"CODIGO_EMPRESA", 1.0}, {"SEQUENCIAL_ITEM_PEDIDO", 12.0}});
        e.estado.vComposicaoCapote = true;
        // No stock row has this number. The three pieces share all of it but the last character:
        // they end in 11, 12 and 13, the label read in 19.
        e.estado.CodBarra = "R000000000012319";
        // Stays at 100 in both weighing cases. Only peso_liquido_estabilizado tells the writer
        // whether to share a weight or to keep the labelled ones.
        e.estado.peso = 100;
        e.estado.peso_liquido_estabilizado = pesado;
        e.estado.xquantidade = 1;
        ContextoLeitura& c = e.Leitura.Contexto;
        c.Limpa();
        c.numero_caixa = "R000000000012319";
        c.codigo_produto = c.codigo_produto_expedido = "2000";
        c.sequencial_item_pedido = 12;
        c.data_producao = core::DateTime::from_date(2026, 12, 10);
    }
    std::string pecas() {
        // Gives the records in key order as number=weight:link. The link is 'first' for a null
        // capote key, 'first key' when it equals the lowest key in the table and 'other' for
        // anything else. The lowest key is taken over the whole table, so records of an earlier
        // case must be deleted first.
        return visto(
            "SELECT string_agg(numero_caixa || '=' || peso || ':' || CASE WHEN "
            "id_item_pedido_lote_capote IS NULL THEN 'first' WHEN id_item_pedido_lote_capote = "
            "(SELECT min(id_item_pedido_lote) FROM korva_ven.item_pedido_lote) THEN 'first key' "
            "ELSE 'other' END, ',' ORDER BY id_item_pedido_lote) FROM korva_ven.item_pedido_lote");
    }
};

// Accepting and closing are independent: accepting writes the record and leaves the item open,
// closing marks the item as shipped without any record, and with neither nothing changes.
TEST_F(GravacaoCapoteTest, AcceptAndCloseDecideWhatIsWritten) {
    struct Caso {
        bool aceita, encerra;
        const char* registros;
        const char* expedido;
    } casos[] = {{false, false, "0", "0"}, {false, true, "0", "1"}, {true, false, "1", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.aceita) + std::to_string(c.encerra));
        // The seed rows are inserted once per test, so each case has to undo the record and both
        // shipped flags of the one before.
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote; UPDATE korva_ven.item_pedido SET "
            "expedido = 0; UPDATE korva_pcp.lote_entrada SET expedido = 0");
        // Needed in each round because a write uses up part of the state; xquantidade, for one, is
        // back at 0 after a record.
        caixa();
        estacao->Gravacao.GravaItemPedidoLote(c.aceita, c.encerra);
        // Whatever the case, the writer must close the transaction it opened itself.
        EXPECT_FALSE(banco().in_transaction());
        EXPECT_EQ(visto("SELECT count(*) FROM korva_ven.item_pedido_lote"), c.registros);
        EXPECT_EQ(visto("SELECT expedido FROM korva_ven.item_pedido WHERE "
                        "sequencial_item_pedido = 11"),
                  c.expedido);
    }
}

// One read of the carcass label writes all three pieces. The first record has no capote key and
// the other two carry the key of the first, which ties the group together.
TEST_F(GravacaoCapoteTest, TheCapoteOfACarcassIsWrittenWholeOnTheFirstRowsKey) {
    struct Caso {
        double pesado;
        // With 100 weighed, each share is 100 x 33.333 % = 33.333 and the three add up to 99.999.
        // The missing 0.001 goes to the piece ending in 11, which becomes 33.334, so the total is
        // 100 again.
        const char* pecas;
    } casos[] = {
        // Not weighed: each piece as labelled.
        {0,
         "R000000000012311=30.5:first,R000000000012312=31.25:first key,"
         "R000000000012313=33:first key"},
        // Weighed: the weight shared whole, the remainder to the lowest box number.
        {100,
         "R000000000012311=33.334:first,R000000000012312=33.333:first key,"
         "R000000000012313=33.333:first key"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pesado);
        // The sequence is not reset, so the keys grow from case to case; this is why pecas()
        // compares with the lowest key and not with a fixed number.
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote; UPDATE korva_pcp.lote_entrada SET "
            "expedido = 0");
        carcaca(c.pesado);
        estacao->Gravacao.GravaItemPedidoLote(true, false);
        // carcaca() sets gravou to true and the writer clears it on failure, so true here means
        // that no piece failed.
        EXPECT_TRUE(estacao->estado.gravou);
        EXPECT_EQ(pecas(), c.pecas);
    }
}

// Item 13 of a kit whose child 2000 is a capote; box 000555 holds its piece 2001, the other two
// pieces have no label: they are written on the box read, each with its share of the weight.
TEST_F(GravacaoCapoteTest, PiecesOfACapoteWithoutALabelTakeTheirShareOfTheWeight) {
    // The capote now sits one level down: kit 3000 contains product 2000, and that row of the
    // composition has the capote flag. The writer has to go from the kit to 2000 and on to its
    // three pieces.
    db.exec(R"(
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao)
        VALUES (30, '3000', 'Kit');
        UPDATE korva_ven.composicao SET capote = 0;
        INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                          codigo_almoxarifado, percentual_peso, capote)
        VALUES (30, 20, 1, 100, 1);
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto, quantidade, quantidade_original)
        VALUES (13, 1, 30, 5, 5);
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, codigo_almoxarifado, quantidade,
                                            peso_liquido, tara_total)
        VALUES (530, '000555', 1, 21, 1, 1, 30, 0);)");
    auto& e = *estacao;
    e.Q_Itens.reopen({{"SEQUENCIAL_PEDIDO", 1.0}, {"CODIGO_EMPRESA", 1.0}});
    ASSERT_TRUE(e.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(13.0)));
    // The composition is opened for item 13, whose product is the kit, not the capote itself.
    e.Q_Composicao.reopen({{"CODIGO_EMPRESA", 1.0}, {"SEQUENCIAL_ITEM_PEDIDO", 13.0}});
    e.estado.gravou = true;
    // The read itself is of an ordinary box, so this flag is false; the capote is found through
    // the composition of the item.
    e.estado.vComposicaoCapote = false;
    e.estado.CodBarra = "000555";
    // The base of the shares for pieces without a label: 60 x 33.333 % = 19.9998, written as 20.
    e.estado.peso = 60;
    e.estado.peso_liquido_estabilizado = 0;
    e.estado.xquantidade = 1;
    ContextoLeitura& c = e.Leitura.Contexto;
    c.Limpa();
    c.numero_caixa = "000555";
    // The box holds piece 2001, so the read names neither the kit nor the capote as its product.
    c.codigo_produto = c.codigo_produto_expedido = "2001";
    c.sequencial_item_pedido = 13;
    c.data_producao = core::DateTime::from_date(2026, 12, 10);
    e.Gravacao.GravaItemPedidoLote(true, false);
    EXPECT_TRUE(e.estado.gravou);
    // The labelled piece keeps the 30 of its stock row and does not take a share. All three
    // records bear number 000555, and the second and third point to the first.
    EXPECT_EQ(pecas(), "000555=30:first,000555=20:first key,000555=20:first key");
    // As the box number is the same in all three records, only the product tells the pieces apart.
    // The piece read comes first and the others follow.
    EXPECT_EQ(visto("SELECT string_agg(codigo_produto, ',' ORDER BY id_item_pedido_lote) FROM "
                    "korva_ven.item_pedido_lote L JOIN korva_ven.produto P ON "
                    "P.sequencial_produto = L.sequencial_produto"),
              "2001,2002,2003");
}

TEST_F(GravacaoCapoteTest, ASubstituteIsLoggedAndAShelfBoxLeavesItsPlace) {
    caixa();
    // Both flags are set after caixa(), which clears the context.
    estacao->Leitura.Contexto.substituido = true;
    estacao->Leitura.Contexto.prateleira_verificada = true;
    estacao->Gravacao.GravaItemPedidoLote(true, false);
    // Ordered and shipped product are both 1001 here, so it is the flag substituido that causes
    // the log row, not a comparison of the codes.
    EXPECT_EQ(visto("SELECT descricao FROM korva_ven.item_pedido_log"),
              "(TROCA PRODUTO) - PRODUTO PEDIDO : 1001 - PRODUTO EXPEDIDO : 1001 - PEDIDO : P1");
    // The shelf place itself stays as a row; only its reference to the stock entry becomes null,
    // which coalesce turns into 0.
    EXPECT_EQ(visto("SELECT coalesce(id_lote_entrada, 0) FROM korva_pcp.item_prateleira"), "0");
    // The record keeps the number of the place the box was taken from, since the place no longer
    // points to the box.
    EXPECT_EQ(visto("SELECT id_item_prateleira FROM korva_ven.item_pedido_lote"), "41");
}

TEST_F(GravacaoCapoteTest, AnOrderCancelledBetweenTheChecksAndTheWriteIsRefused) {
    caixa();
    // Called from inside GravaItemPedidoLote. The update runs on the second connection and is
    // committed when the hook returns, so the writer can only notice it by reading the order's
    // status again before it writes.
    estacao->Gravacao.AntesDaTrava = [&] {
        db.exec("UPDATE korva_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 1");
    };
    // The expected box is queued before the call, because it opens while GravaItemPedidoLote is
    // still running.
    espera_mensagem("Pedido Cancelado. Impossível expedir !", 28);
    estacao->Gravacao.GravaItemPedidoLote(true, false);
    EXPECT_TRUE(drv.verify());
    // caixa() left gravou at true, so false proves that the writer itself ended the read as not
    // recorded.
    EXPECT_FALSE(estacao->estado.gravou);
    EXPECT_EQ(visto("SELECT count(*) FROM korva_ven.item_pedido_lote"), "0");
}

// Each case makes the database fail at a different point of the same unit of work, after earlier
// statements have already succeeded, and then checks that these were undone too.
TEST_F(GravacaoCapoteTest, AFailureOfALaterRowTheShelfOrThePalletLeavesNothing) {
    // The function is shared by the three triggers. Pallet 5 is marked for automatic dismantling,
    // which makes shipping a box on it clear the id_pallet of the stock entry.
    db.exec(R"(
        CREATE FUNCTION public.falha() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN RAISE EXCEPTION 'falha injetada'; END $$;
        INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa, desmontar_automatico)
        VALUES (5, 1, 1);)");
    struct Caso {
        const char* nome;
        const char* tabela;
        const char* gatilho;
        std::function<void()> prepara;
        // Decides how the failure is expected to surface: an error in a piece's record is shown to
        // the operator and ends there, while errors of the shelf and of the pallet are thrown out
        // of GravaItemPedidoLote.
        bool sai;  // the error goes on to the caller
    } casos[] = {
        {"second piece of a capote", "korva_ven.item_pedido_lote",
         "CREATE TRIGGER falha BEFORE INSERT ON korva_ven.item_pedido_lote FOR EACH ROW WHEN "
         "(NEW.numero_caixa = 'R000000000012312') EXECUTE FUNCTION public.falha()",
         [&] { carcaca(0); }, false},
        {"shelf write-off", "korva_pcp.item_prateleira",
         "CREATE TRIGGER falha BEFORE UPDATE ON korva_pcp.item_prateleira FOR EACH ROW "
         "EXECUTE FUNCTION public.falha()",
         [&] {
             // The flag follows caixa() for the same reason as above, and without it the shelf row
             // would not be updated and the trigger would never fire.
             caixa();
             estacao->Leitura.Contexto.prateleira_verificada = true;
         },
         true},
        {"pallet dismantling", "korva_pcp.lote_entrada",
         "CREATE TRIGGER falha BEFORE UPDATE ON korva_pcp.lote_entrada FOR EACH ROW WHEN "
         "(NEW.id_pallet IS NULL AND OLD.id_pallet = 5) EXECUTE FUNCTION public.falha()",
         [&] {
             // The trigger already exists at this point but does not fire, as the new id_pallet is
             // 5 and not null. The update precedes caixa() so that the stock row is read with its
             // pallet.
             db.exec("UPDATE korva_pcp.lote_entrada SET id_pallet = 5 WHERE id_lote_entrada = 500");
             caixa();
         },
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(std::string(c.gatilho));
        c.prepara();
        if (c.sai) {
            EXPECT_ANY_THROW(estacao->Gravacao.GravaItemPedidoLote(true, false));
        } else {
            espera_mensagem("falha injetada", 18);
            estacao->Gravacao.GravaItemPedidoLote(true, false);
            EXPECT_TRUE(drv.verify());
        }
        EXPECT_FALSE(banco().in_transaction());
        // In the capote case the first piece had already been inserted when the second failed, so
        // a count of 0 shows that it was rolled back with it.
        EXPECT_EQ(visto("SELECT count(*) FROM korva_ven.item_pedido_lote"), "0");
        EXPECT_EQ(visto("SELECT id_lote_entrada FROM korva_pcp.item_prateleira"), "500");
        EXPECT_EQ(visto("SELECT expedido FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 500"),
                  "0");
        // Without the drop the next case could fail at this point instead of its own. The triggers
        // share one name, so the table says which one goes.
        db.exec(std::string("DROP TRIGGER falha ON ") + c.tabela);
    }
}

}  // namespace
}  // namespace korva::shipping
