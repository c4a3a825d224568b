// The reversal of a read box: the refusals that leave everything as it was, a reversal that
// moves the box's records into the reversal table and reopens its item, the shelf place, the
// box counter, and a failure inside the block that leaves nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/db/database.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// Order 9101 of load 7001 with item 91011 (product 9001): box 10000001 shipped into it (record
// 800, its stock entry 501 marked shipped and the entry 601 the shipping made), box 10000002
// in stock; shelf place 41, empty. The demo's reason 3.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, quantidade_original,
                                       expedido, quantidade_expedido, quantidade_peso)
    VALUES (91011, 9101, 9001, 1, 1, 1, 1, 20.5);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, expedido, cancelado, origem)
    VALUES (501, '10000001', 1, 9001, 1, 1, 20.5, 0.8, 1, 0, NULL),
           (601, '10000001', 1, 9001, 1, 1, 20.5, 0.8, 0, 0, 'E'),
           (502, '10000002', 1, 9001, 1, 1, 19.25, 0.8, 0, 0, NULL);
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                            numero_caixa, peso, quantidade, sequencial_produto,
                                            data_movimentacao)
    VALUES (800, 91011, '10000001', 20.5, 1, 9001, now());
    INSERT INTO korva_pcp.prateleira VALUES (4, 1, 'B', '02', '1');
    INSERT INTO korva_pcp.item_prateleira VALUES (41, 4, '7', NULL);)";

// Opens order 9101 on item 91011 and puts the station into reversal mode by setting its state
// directly. The tests therefore exercise the reversal itself, without the dialogs that would ask
// for user, reason and quantity.
class EstornoCaixaTest : public testing::EstacaoTest {
protected:
    EstornoCaixaTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
        // Has to follow abre_carga, which opens the order whose items are searched. The portrait
        // taken by retrato watches this same item.
        no_item(91011);
        auto& e = estacao->estado;
        e.Estorno = true;
        // Two boxes are to be reversed. One reversal thus leaves the mode on at 1 of 2, and a test
        // that wants the mode to end starts with quantidadeEstornada at 1.
        e.quantidadeEstorno = 2;
        e.UsuarioEstorno = "SUPERVISOR";
        e.codigoMotivoEstorno = 3;
    }
    std::string visto(const std::string& sql) { return db.scalar(sql); }
    // The reversal on the box, as the core calls it after its entry checks.
    bool estorna(const std::string& caixa) {
        // The state gets the full label while the context gets the bare box number, and the call
        // needs both. The result tells whether the box was reversed; a database failure comes out
        // as an exception instead.
        estacao->estado.CodBarra = testing::etiqueta_caixa(caixa);
        // Clears what an earlier read in the same test left in the context, above all its sucesso
        // flag, before the new box number goes in.
        estacao->Leitura.Contexto.Limpa();
        estacao->Leitura.Contexto.numero_caixa = caixa;
        return estacao->Reversao.EstornaCaixaLida();
    }
    // What the box, its item, its entries and the shelf look like.
    std::string retrato() {
        // The parts, in order: records shipped into item 91011, rows in the reversal table,
        // entries of box 10000001 as id:expedido, the item's expedido:quantidade_expedido, the
        // entry on shelf place 41, and the item's log rows. In SQL a null in any part makes the
        // whole joined text null, which is why an empty shelf place is turned into 0.
        return visto(
            "SELECT (SELECT count(*) FROM korva_ven.item_pedido_lote WHERE sequencial_item_pedido "
            "= "
            "91011) || '|' || "
            "(SELECT count(*) FROM korva_ven.item_pedido_lote_estorno) || '|' || "
            "(SELECT string_agg(id_lote_entrada || ':' || expedido, ',' ORDER BY id_lote_entrada)"
            "   FROM korva_pcp.lote_entrada WHERE numero_caixa = '10000001') || '|' || "
            "(SELECT expedido || ':' || quantidade_expedido FROM korva_ven.item_pedido "
            "  WHERE sequencial_item_pedido = 91011) || '|' || "
            "(SELECT coalesce(id_lote_entrada, 0) FROM korva_pcp.item_prateleira "
            "  WHERE id_item_prateleira = 41) || '|' || "
            "(SELECT count(*) FROM korva_ven.item_pedido_log WHERE sequencial_item_pedido = "
            "91011)");
    }
};

// Read by retrato's parts: one shipped record, no reversal, entry 501 marked shipped beside 601
// made by the shipping, the item closed with one box, shelf place 41 empty, no log row.
constexpr const char* kAntes = "1|0|501:1,601:0|1:1|0|0";

// The rows share one database and their changes add up. The second row sets the order back to 'A',
// otherwise the third would still meet the invoiced order of the first.
TEST_F(EstornoCaixaTest, RefusalsLeaveEverythingAsItWas) {
    struct Caso {
        const char* nome;
        const char* prepara;
        const char* caixa;
        const char* mensagem;
        int tamanho;
        bool parametros;  // the list's parameters read again
    } casos[] = {
        {"invoiced order",
         "UPDATE korva_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 9101", "10000001",
         "Pedido Faturado. Impossível estornar !", 28, false},
        {"box not shipped",
         "UPDATE korva_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = 9101", "10000002",
         "Este produto não foi expedido !", 28, false},
        {"boxes of a remittance import",
         "UPDATE korva_ven.parametros SET utiliza_remessa_armazenagem = 1;"
         "UPDATE korva_ven.item_pedido_lote SET importado = 1",
         "10000001",
         "Não foi possivel estornar a caixa: 10000001. Pois existem caixas expedidas pelo arquivo "
         "de remessa armazenagem. Utilize a opção importação de caixas !",
         18, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(c.prepara);
        // The third row changes a sales parameter, which the open list has already read; opening
        // it again brings the new value in.
        if (c.parametros) abre_lista(true);
        espera_mensagem(c.mensagem, c.tamanho);
        EXPECT_FALSE(estorna(c.caixa));
        EXPECT_TRUE(drv.verify());
        // The flag is compared with c.parametros because both are true for the same row: the long
        // remittance message is the one shown as multi-line text.
        EXPECT_EQ(multilinha_mostrada, c.parametros);
        // One portrait serves all three rows, even the one that reads box 10000002, since no
        // refusal may touch the shipped box either.
        EXPECT_EQ(retrato(), kAntes);
        EXPECT_EQ(estacao->estado.quantidadeEstornada, 0);
        // A refusal does not count towards the two boxes and does not end the mode, so the
        // operator can go on with another box.
        EXPECT_TRUE(estacao->estado.Estorno);
    }
}

TEST_F(EstornoCaixaTest, AReversalMovesTheRecordsReopensTheItemAndReturnsTheShelfPlace) {
    // Ties the shipped record to shelf place 41, which is empty, so the reversal has a place to
    // return the box to.
    db.exec(
        "UPDATE korva_ven.item_pedido_lote SET id_item_prateleira = 41 WHERE id_item_pedido_lote = "
        "800");
    // Starting at 0 tests the lower bound: taking one off for the reversed box would give -1.
    estacao->estado.contador_caixas = 0;
    EXPECT_TRUE(estorna("10000001"));
    // Against kAntes: the shipped record is gone and one reversal row exists, 501 is back in stock
    // and 601 deleted, the item is open again with 0 shipped, the shelf holds 501, and one log row
    // was written.
    EXPECT_EQ(retrato(), "0|1|501:0|0:0|501|1");
    // The row keeps the id 800 of the record it replaces. Its quantity 2 is the mode's
    // quantidadeEstorno, not the record's own 1, and user and reason 3 also come from the mode.
    // The date is tested just for being filled, as its value depends on the clock.
    EXPECT_EQ(visto("SELECT id_item_pedido_lote || ':' || sequencial_item_pedido || ':' || "
                    "usuario || ':' || quantidade || ':' || id_motivo_estorno_expedicao || ':' || "
                    "numero_caixa || ':' || peso || ':' || (data IS NOT NULL) "
                    "FROM korva_ven.item_pedido_lote_estorno"),
              "800:91011:SUPERVISOR:2:3:10000001:20.5:true");
    // The product code is looked up instead of written out, because product 9001 comes from the
    // template database and not from kCarga.
    EXPECT_EQ(
        visto(
            "SELECT descricao FROM korva_ven.item_pedido_log WHERE sequencial_item_pedido = 91011"),
        "(ESTORNO) - PRODUTO : " +
            visto("SELECT codigo_produto FROM korva_ven.produto "
                  "WHERE sequencial_produto = 9001") +
            " - PEDIDO : 47001 - NUMERO CAIXA : 10000001");
    EXPECT_TRUE(estacao->Leitura.Contexto.sucesso);
    EXPECT_EQ(estacao->estado.contador_caixas, 0);  // never below 0
    // One of two boxes is done, so the mode checked on the next line has to stay on.
    EXPECT_EQ(estacao->estado.quantidadeEstornada, 1);
    EXPECT_TRUE(estacao->estado.Estorno);
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
}

TEST_F(EstornoCaixaTest, AFilledShelfPlaceKeepsTheBoxOffItAndTheLastBoxEndsTheMode) {
    // Entry 999 already occupies the place the box came from. The reversal must leave it there
    // instead of overwriting it.
    db.exec(
        "UPDATE korva_ven.item_pedido_lote SET id_item_prateleira = 41 WHERE id_item_pedido_lote = "
        "800;"
        "UPDATE korva_pcp.item_prateleira SET id_lote_entrada = 999 WHERE id_item_prateleira = 41");
    estacao->estado.contador_caixas = 3;
    // One box counts as done beforehand, so this reversal is the second of two and reaches
    // quantidadeEstorno.
    estacao->estado.quantidadeEstornada = 1;
    espera_mensagem("A caixa deve ser Reprocessada antes de voltar ao estoque !", 18);
    // The message about reprocessing is a notice, not a refusal: the call still returns true and
    // the box is reversed.
    EXPECT_TRUE(estorna("10000001"));
    EXPECT_TRUE(drv.verify());
    // Same as a full reversal except for the shelf part, which still reads 999 where the free
    // place received 501.
    EXPECT_EQ(retrato(), "0|1|501:0|0:0|999|1");
    EXPECT_TRUE(estacao->Leitura.Contexto.sucesso);
    EXPECT_EQ(estacao->estado.contador_caixas, 2);
    // Reaching 2 of 2 switches the mode off, and the screen must follow: button caption, form
    // title and reversal panel all go back to shipping.
    EXPECT_FALSE(estacao->estado.Estorno);
    EXPECT_EQ(estacao->B_Processo->caption(), "E&stornar");
    EXPECT_EQ(estacao->caption(), "Detalhes da Expedição");
    EXPECT_FALSE(estacao->pnlEstorno->visible());
}

TEST_F(EstornoCaixaTest, AFailureInsideTheBlockLeavesTheBoxShippedAndOnNoShelf) {
    // The trigger raises an error when record 800 is deleted, which makes the reversal fail in the
    // middle of its own work. The WHEN clause ties the failure to that one record.
    db.exec(R"(
        UPDATE korva_ven.item_pedido_lote SET id_item_prateleira = 41 WHERE id_item_pedido_lote = 800;
        CREATE FUNCTION public.falha() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN RAISE EXCEPTION 'falha injetada'; END $$;
        CREATE TRIGGER falha BEFORE DELETE ON korva_ven.item_pedido_lote FOR EACH ROW
        WHEN (OLD.id_item_pedido_lote = 800) EXECUTE FUNCTION public.falha();)");
    estacao->estado.contador_caixas = 3;
    // The database error must leave EstornaCaixaLida as an exception and not turn into a false
    // result; its type does not matter here.
    EXPECT_ANY_THROW(estorna("10000001"));
    // The record is linked to shelf place 41, so the 0 at the shelf part also shows that no
    // placing of the box survived the rollback.
    EXPECT_EQ(retrato(), kAntes);
    // The counters live in memory, where a database rollback does not reach, so they must not have
    // moved on the failing path.
    EXPECT_EQ(estacao->estado.contador_caixas, 3);
    EXPECT_EQ(estacao->estado.quantidadeEstornada, 0);
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
}

// Item 91012 of the kit 9060 whose child 9061 is a capote of three pieces: carcass 777's
// pieces R00000000007771x shipped into it (their quarters not reversed yet), a piece of
// another carcass in the same item, and a piece of the same prefix in another order.
constexpr const char* kCapote = R"(
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao)
    VALUES (9060, '7060', 'Kit'), (9061, '7061', 'Capote'), (9062, '7062', 'Traseiro'),
           (9063, '7063', 'Dianteiro'), (9064, '7064', 'Ponta');
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      codigo_almoxarifado, percentual_peso, capote)
    VALUES (9060, 9061, 1, 100, 1), (9061, 9062, 1, 33.333, 0), (9061, 9063, 1, 33.333, 0),
           (9061, 9064, 1, 33.334, 0);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9102, 7001, '47002', 100, 1, 'A', 0, 1, 2);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, quantidade_original,
                                       expedido, quantidade_expedido)
    VALUES (91012, 9101, 9060, 2, 2, 0, 4), (91021, 9102, 9061, 1, 1, 0, 1);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, expedido, cancelado, origem)
    SELECT 700 + n, c, 1, p, 1, 1, 30, 1, 0, NULL FROM (VALUES
        (1, 'R000000000077711', 9062), (2, 'R000000000077712', 9063),
        (3, 'R000000000077713', 9064), (4, 'R000000000077811', 9062),
        (5, 'R000000000077714', 9062)) AS x(n, c, p)
    UNION ALL
    SELECT 710 + n, c, 1, p, 1, 1, 30, 0, 0, 'E' FROM (VALUES
        (1, 'R000000000077711', 9062), (2, 'R000000000077712', 9063),
        (3, 'R000000000077713', 9064), (4, 'R000000000077811', 9062),
        (5, 'R000000000077714', 9062)) AS x(n, c, p);
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                            numero_caixa, peso, quantidade, sequencial_produto,
                                            id_registro_abate_capote, data_movimentacao)
    VALUES (811, 91012, 'R000000000077711', 30, 1, 9062, 777, now()),
           (812, 91012, 'R000000000077712', 30, 1, 9063, 777, now()),
           (813, 91012, 'R000000000077713', 30, 1, 9064, 777, now()),
           (814, 91012, 'R000000000077811', 30, 1, 9062, 778, now()),
           (815, 91021, 'R000000000077714', 30, 1, 9062, NULL, now());
    INSERT INTO korva_pcp.quarteio (id_quarteio, id_registro_abate, banda, tipo_peca)
    VALUES (1, 777, 1, 1), (2, 777, 2, 1), (3, 778, 1, 1);)";

// Reading the label of one piece, 77712, must bring back 77711 to 77713. Item 91012 also holds
// 77811 of carcass 778, and 77714 has the right prefix but sits in another order, so a match on
// the item alone or on the prefix alone would take too much.
TEST_F(EstornoCaixaTest, OneLabelOfACapoteTakesBackEveryChildBoxOfItsPrefixInTheItem) {
    db.exec(kCapote);
    // The constructor opened the order before kCapote added item 91012. The items are read again
    // first, then no_item can find the new one, and last the composition is opened for it.
    estacao->Q_Itens.reopen({{"SEQUENCIAL_PEDIDO", 9101.0}, {"CODIGO_EMPRESA", 1.0}});
    no_item(91012);
    estacao->Q_Composicao.reopen({{"CODIGO_EMPRESA", 1.0}, {"SEQUENCIAL_ITEM_PEDIDO", 91012.0}});
    EXPECT_TRUE(estorna("R000000000077712"));
    EXPECT_EQ(visto("SELECT string_agg(numero_caixa, ',' ORDER BY numero_caixa) FROM "
                    "korva_ven.item_pedido_lote_estorno"),
              "R000000000077711,R000000000077712,R000000000077713");
    // The pattern stops before the digit that separates carcass 777 from 778, so it covers the
    // pieces of both and shows what was left shipped.
    EXPECT_EQ(visto("SELECT string_agg(numero_caixa, ',' ORDER BY numero_caixa) FROM "
                    "korva_ven.item_pedido_lote WHERE numero_caixa LIKE 'R000000000077%'"),
              "R000000000077714,R000000000077811");
    // Entries 701 to 705 are the pieces' stock and 711 to 715 those made by shipping. The three
    // reversed pieces have stock entries back at 0 and lose 711 to 713; 704 and 705 stay marked
    // shipped and keep 714 and 715.
    EXPECT_EQ(visto("SELECT string_agg(id_lote_entrada || ':' || expedido, ',' ORDER BY "
                    "id_lote_entrada) FROM korva_pcp.lote_entrada "
                    "WHERE numero_caixa LIKE 'R000000000077%'"),
              "701:0,702:0,703:0,704:1,705:1,714:0,715:0")
        << "the pieces in stock, their shipping entries gone; the others untouched";
    // Quarters 1 and 2 belong to carcass 777, quarter 3 to carcass 778. The stamp carries KORVA
    // and not the mode's SUPERVISOR, which goes into the reversal table instead.
    EXPECT_EQ(visto("SELECT string_agg(id_quarteio || ':' || (data_estorno IS NOT NULL) || ':' || "
                    "coalesce(usuario_estorno, '-'), ',' ORDER BY id_quarteio) "
                    "FROM korva_pcp.quarteio"),
              "1:true:KORVA,2:true:KORVA,3:false:-")
        << "the carcass's quarters stamped by the module's user";
    // The item began with 4 shipped and three pieces came back, so 4 - 3 = 1, the piece of carcass
    // 778.
    EXPECT_EQ(visto("SELECT quantidade_expedido FROM korva_ven.item_pedido "
                    "WHERE sequencial_item_pedido = 91012"),
              "1");
}

// Box 10000001 was cut from entry 400, a composed product of a goods receipt (cancelled when
// it was cut): the reversal makes it valid again and books it into the stock account, in the
// same unit as the rest; the account failing for it leaves everything as it was.
TEST_F(EstornoCaixaTest, AComposedProductsEntryIsValidAgainWithTheReversalOrNothingIs) {
    // Entry 400 starts cancelled, and id_lote_entrada_anterior links the box's entry 501 back to
    // it. That link is how the reversal gets from the box to the entry it was cut from.
    db.exec(R"(
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, codigo_almoxarifado, quantidade,
                                            peso_liquido, especie_movimento, tipo_movimento,
                                            produto_composto, id_item_recepcao_produto,
                                            expedido, cancelado)
        VALUES (400, 'CP000400', 1, 9001, 1, 1, 80, 'ENT', 12, 1, 55, 0, 1);
        UPDATE korva_pcp.lote_entrada SET id_lote_entrada_anterior = 400
         WHERE id_lote_entrada = 501;)");
    // entrada is entry 400 as expedido:cancelado, so "0:1" means still cancelled and "0:0" valid
    // again. chamadas lists the stock account calls found in the table afterwards.
    struct Caso {
        bool falha;
        const char* entrada;
        const char* chamadas;
        const char* retrato;
        int estornadas;
    } casos[] = {
        {true, "0:1", "", kAntes, 0},
        {false, "0:0", "INCLUIR_CONTA_CORRENTE:400:80:E", "0|1|501:0|0:0|0|1", 1},
    };
    // The failing case has to come first: it leaves the box shipped, so the second case can
    // reverse the same box. In the other order there would be nothing left to reverse.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        // A row for entry 400 in estorno_falha makes the account booking fail; deleting it lets
        // the second case through.
        db.exec(c.falha ? "INSERT INTO korva_pcp.estorno_falha (id_lote_entrada) VALUES (400)"
                        : "DELETE FROM korva_pcp.estorno_falha");
        if (c.falha)
            EXPECT_ANY_THROW(estorna("10000001"));
        else
            EXPECT_TRUE(estorna("10000001"));
        EXPECT_EQ(visto("SELECT expedido || ':' || cancelado FROM korva_pcp.lote_entrada "
                        "WHERE id_lote_entrada = 400"),
                  c.entrada);
        // The weight booked is the 80 of entry 400, not the 20.5 of the box cut from it. After the
        // failure the table is empty, so no booking outlives the reversal it belonged to.
        EXPECT_EQ(visto("SELECT coalesce(string_agg(rotina || ':' || id_lote_entrada || ':' || "
                        "peso || ':' || origem, ','), '') FROM korva_pcp.estorno_chamada"),
                  c.chamadas);
        // In the successful case the shelf part stays 0, because record 800 has no shelf place in
        // this test.
        EXPECT_EQ(retrato(), c.retrato);
        EXPECT_EQ(estacao->estado.quantidadeEstornada, c.estornadas);
        EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
    }
}

}  // namespace
}  // namespace korva::shipping
