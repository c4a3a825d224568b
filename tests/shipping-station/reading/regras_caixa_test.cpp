// The rules the station asks of a read box: export destination, order category, group
// companies, tendal weight confirmation, FIFO campaigns, the oldest-date queries and the stock
// checks; on a fresh database, messages answered by the test driver.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/date_edit.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// Calls the station form's rule and stock objects directly, without a whole box read, on rows
// seeded for each test. The base fixture seeds one company, two products, load 1, order 1 and its
// item 11, then creates the form; the derived fixtures add their own rows afterwards, since their
// constructors run later. A test changes rows, reopens the station query the rule reads where it
// needs one, and checks the answer. An expected refusal is announced with espera_mensagem_contendo
// before the call that shows it, and its text, size and multi-line flag are then read from the
// fixture's members.
class RegrasCaixaTest : public testing::EstacaoTest {
protected:
    RegrasCaixaTest() {
        db.exec(R"(
            INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cgc)
            VALUES (1, 'Frigorífico', '12.345.678/0001-90');
            INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1);
            INSERT INTO korva_ven.parametros (codigo_empresa) VALUES (1);
            INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                           tipo_classificacao, tipo_peca)
            VALUES (10, '100', 'Traseiro bovino', 'CCO', 1), (20, '200', 'Picanha', NULL, NULL);
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (1, 1);
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido)
            VALUES (1, 1, 'P1');
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto)
            VALUES (11, 1, 10);)");
        // Comes after the seed so that the form is created with the company, user and parameters
        // in place. Rows that a derived fixture inserts come later still, so only queries run from
        // then on can see them.
        cria();
    }
    // The product details of the code, as the product edit opens them.
    void detalhes(const std::string& codigo) {
        estacao->Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", codigo}});
    }
    // The station name must match the parametro_balanca row a test inserts. The result is a
    // snapshot, so call it again after changing the scale rows.
    void balancas() {
        estacao->qryBalanca.reopen({{"CODIGO_EMPRESA", 1.0}, {"NOME_ESTACAO", "DOCA1"}});
    }
};

// --- destination and laboratory -------------------------------------------------------------

class DestinoTest : public RegrasCaixaTest {
protected:
    // Box CX1 reaches OP 4321 through id_tabela_pcp. Both analysis types are required for
    // destination 5 and both analyses, 1 and 2, are tied to that OP, so a test only has to add the
    // results and the export chain.
    DestinoTest() {
        db.exec(R"(
            INSERT INTO korva_pec.destino_abate VALUES (5, 'União Europeia');
            INSERT INTO korva_pcp.analise_tipo VALUES (1, 'Salmonella'), (2, 'Listeria');
            INSERT INTO korva_pcp.analise_tipo_destino VALUES (1, 5), (2, 5);
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, id_tabela_pcp)
            VALUES (1, 'CX1', 1, 10, 4321);
            INSERT INTO korva_pcp.analise_laboratorial_op VALUES (1, 4321), (2, 4321);)");
    }
    // The order's export chain, up to the sales order and its destination.
    void exportacao(const std::string& destino) {
        // The destination is pasted in as SQL text, so "NULL" gives a sales order without a
        // destination and "5" one bound for it. Each row refers to the one inserted before it:
        // sales order, invoice, container.
        db.exec("INSERT INTO korva_ven.ordem_venda VALUES (70, 'OV70', " + destino +
                "); INSERT INTO korva_ven.invoice VALUES (60, 'INV60', 70);"
                " INSERT INTO korva_ven.container VALUES (50, 1, 60, 'CONT50');");
    }
};

TEST_F(DestinoTest, WithoutAnExportDestinationTheAnalysesAreNotAsked) {
    // The pending analysis exists from the start, so the two false answers below come from the
    // missing destination and not from a lack of analyses.
    db.exec("INSERT INTO korva_pcp.analise_laboratorial VALUES (1, 1, 'P')");
    // Were the analysis query run, it would fail on the missing table.
    db.exec("ALTER TABLE korva_pcp.analise_laboratorial RENAME TO analise_fora");
    EXPECT_FALSE(estacao->Regras.CaixaBloqueadaAnaliseLaboratorial("CX1", 1)) << "no container";
    exportacao("NULL");
    EXPECT_FALSE(estacao->Regras.CaixaBloqueadaAnaliseLaboratorial("CX1", 1)) << "no destination";
    // Puts the table back and sets the destination together: from here the analysis query has to
    // run, and the row that was ignored so far bars the box.
    db.exec(
        "ALTER TABLE korva_pcp.analise_fora RENAME TO analise_laboratorial;"
        " UPDATE korva_ven.ordem_venda SET id_destino_abate = 5");
    espera_mensagem_contendo("está em processo de Análise Laboratorial");
    EXPECT_TRUE(estacao->Regras.CaixaBloqueadaAnaliseLaboratorial("CX1", 1));
    EXPECT_TRUE(multilinha_mostrada);
}

// Both analyses fail in each case, with the results swapped. The message names Salmonella both
// times, so the first analysis alone decides the wording, P for in process and N for not released,
// and the second is not told.
TEST_F(DestinoTest, AnAnalysisInProcessOrNotReleasedBarsTheBoxWithItsMessage) {
    exportacao("5");
    struct Caso {
        const char* primeira;
        const char* segunda;
        const char* texto;
    };
    const Caso casos[] = {
        {"P", "N",
         "A caixa não pode ser expedida! A OP 4321 está em processo de Análise Laboratorial "
         "[Salmonella] para o destino União Europeia !"},
        {"N", "P",
         "A caixa não pode ser expedida! A OP 4321 não foi liberada na Análise Laboratorial "
         "[Salmonella] para o destino União Europeia !"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.primeira);
        db.exec(std::string("DELETE FROM korva_pcp.analise_laboratorial;"
                            " INSERT INTO korva_pcp.analise_laboratorial VALUES (1, 1, '") +
                c.primeira + "'), (2, 2, '" + c.segunda + "')");
        espera_mensagem_contendo(c.texto);
        EXPECT_TRUE(estacao->Regras.CaixaBloqueadaAnaliseLaboratorial("CX1", 1));
        EXPECT_TRUE(multilinha_mostrada);
        // The expectation above only asks that the message contain the text; this comparison also
        // rules out anything added around it.
        EXPECT_EQ(mostrada, c.texto);
        EXPECT_EQ(tamanho_mostrado, 14);
    }
    // Updates both rows at once, since one result still at P or N would be enough to keep the box
    // barred.
    db.exec("UPDATE korva_pcp.analise_laboratorial SET resultado = 'A'");
    EXPECT_FALSE(estacao->Regras.CaixaBloqueadaAnaliseLaboratorial("CX1", 1)) << "released";
}

TEST_F(DestinoTest, ADeclassifiedBatchGivesTheDestinationsName) {
    db.exec("INSERT INTO korva_pec.lote_abate_desclassificado VALUES (900, 5)");
    // Starts with a value that neither call may leave behind. Batch 900 must overwrite it with the
    // name, and batch 901, which has no row, must empty it, or the caller would go on with the
    // name from the previous batch.
    std::string resultado = "x";
    estacao->Regras.VerificaDesclassificacaoDestino(900, 5, resultado);
    EXPECT_EQ(resultado, "União Europeia");
    estacao->Regras.VerificaDesclassificacaoDestino(901, 5, resultado);
    EXPECT_EQ(resultado, "");
}

// --- order category and group companies -----------------------------------------------------

TEST_F(RegrasCaixaTest, TheCategoryAndTheGroupsTaxNumbers) {
    // Category 3 holds NULL and category 4 has no row; both must read as false, the same as an
    // explicit 0.
    db.exec(R"(INSERT INTO korva_ven.categoria_pedido
                   (sequencial_categoria_pedido, gera_consistencia_entrada)
               VALUES (1, 1), (2, 0), (3, NULL))");
    EXPECT_TRUE(estacao->Regras.GeraConsistenciaEntrada(1));
    EXPECT_FALSE(estacao->Regras.GeraConsistenciaEntrada(2));
    EXPECT_FALSE(estacao->Regras.GeraConsistenciaEntrada(3));
    EXPECT_FALSE(estacao->Regras.GeraConsistenciaEntrada(4)) << "no category";
    // The company is seeded with a punctuated tax number, yet both the bare digits and the
    // punctuated form must match, so the comparison cannot depend on punctuation. An empty number
    // belongs to no company of the group.
    EXPECT_TRUE(estacao->Regras.EmpresaDoGrupo("12345678000190"));
    EXPECT_TRUE(estacao->Regras.EmpresaDoGrupo("12.345.678/0001-90"));
    EXPECT_FALSE(estacao->Regras.EmpresaDoGrupo("98.765.432/0001-10"));
    EXPECT_FALSE(estacao->Regras.EmpresaDoGrupo(""));
}

// --- tendal weight confirmation ---------------------------------------------------------------

TEST_F(RegrasCaixaTest, TheTendalWeightIsConfirmedForCarcassProductsNotExemptedWithAScale) {
    // The scale's header row stays for all the cases; a case has a scale or not by its
    // parametro_balanca_item row alone. The first four cases each fail one condition and the last
    // meets them all, so each condition is shown to be needed.
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao,
                                                 porta)
        VALUES (1, 1, 'DOCA1', 'COM1');)");
    struct Caso {
        const char* nome;
        int parametro;
        const char* produto;
        bool isento;
        bool balanca;
        double esperado;
    };
    // Product 100 is seeded with classification CCO and product 200 with none, which is what makes
    // the second case fail.
    const Caso casos[] = {
        {"parameter off", 0, "100", false, true, 0},
        {"not a carcass product", 1, "200", false, true, 0},
        {"exempted", 1, "100", true, true, 0},
        {"no scale", 1, "100", false, false, 0},
        {"confirmed", 1, "100", false, true, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears the exemption and the scale item left by the case before, so that each case
        // differs only by its own columns.
        db.exec("UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = " +
                std::to_string(c.parametro) +
                "; DELETE FROM korva_ven.parametro_expedicao_tendal;"
                " DELETE FROM korva_pcp.parametro_balanca_item;");
        if (c.isento) db.exec("INSERT INTO korva_ven.parametro_expedicao_tendal VALUES (1, 10)");
        if (c.balanca)
            db.exec(
                "INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item,"
                " id_parametro_balanca, padrao) VALUES (1, 1, 1)");
        // The list and the scale query are opened only once the case's rows are written, so that
        // neither holds data of the previous case.
        abre_lista(true);
        balancas();
        // 7 is neither of the expected values, so a flag left untouched fails the case even where
        // 0 is expected.
        estacao->estado.v_confirma_peso_expedicao = 7;
        // Opening the product details sets the flag for their product.
        detalhes(c.produto);
        EXPECT_EQ(estacao->estado.v_confirma_peso_expedicao, c.esperado);
        // Opening the details has already set the right answer; putting 7 back makes the direct
        // call below prove that it sets the flag by itself.
        estacao->estado.v_confirma_peso_expedicao = 7;
        estacao->Regras.DefineConfirmacaoPesoTendal(c.produto);
        EXPECT_EQ(estacao->estado.v_confirma_peso_expedicao, c.esperado);
    }
}

// --- FIFO campaigns -----------------------------------------------------------------------

class CampanhaTest : public RegrasCaixaTest {
protected:
    // A running campaign of product 10 by validity range with 10 boxes available, 7 of them
    // already shipped into its items, and three boxes in its range.
    CampanhaTest() {
        // Item 31 belongs to order 3, whose situation is F, and its 5 boxes must not be taken off
        // the reserve. With only item 21 counted, 10 - 7 leaves 3 reserved; with both, 10 - 12
        // would leave nothing and CX1 would pass. CX1 to CX3 expire in 15 days, inside the range
        // of 10 to 20, and FORA in 30, outside it.
        db.exec(R"(
            INSERT INTO korva_ven.campanha_fifo (id_campanha_fifo, descricao, tipo_faixa,
                                                 codigo_empresa, data_vigencia_final)
            VALUES (3, 'Natal', 'F', 1, current_date + 2);
            INSERT INTO korva_ven.campanha_fifo_item (id_campanha_fifo_item, id_campanha_fifo,
                sequencial_produto, quantidade_disponivel, data_validade_inicial,
                data_validade_final)
            VALUES (1, 3, 10, 10, current_date + 10, current_date + 20);
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, situacao)
            VALUES (2, 1, 'A'), (3, 1, 'F');
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, id_campanha_fifo)
            VALUES (21, 2, 10, 3), (31, 3, 10, 3);
            INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)
            SELECT g, 21 FROM generate_series(1, 7) g;
            INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)
            SELECT g, 31 FROM generate_series(8, 12) g;
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, data_validade)
            SELECT g, 'CX' || g, 1, 10, current_date + 15 FROM generate_series(1, 3) g;
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, data_validade)
            VALUES (9, 'FORA', 1, 10, current_date + 30);)");
    }
    // The last two arguments are the seeded item 11 and its product 10. That item carries no
    // campaign unless a test gives it one, so by default the box is judged as sold outside the
    // campaign.
    bool valida(const std::string& caixa) {
        return estacao->Estoque.ValidaCampanhaFIFO(caixa, 1, 1, 11, 10);
    }
};

TEST_F(CampanhaTest, ABoxAmongNoMoreThanTheReservedQuantityIsHeldForTheCampaign) {
    // With a scale file named and the switch on, the refusal has to turn the switch off and also
    // disable it. The next test covers the refusal without a file.
    lista->arquivo_balanca = "balanca.txt";
    estacao->b_Liga->set_on(true);
    const std::string texto =
        "Esta etiqueta não pode ser expedida neste pedido!\r"
        " A mesma encontra-se reservada para venda da campanha: \r3-Natal\r";
    espera_mensagem_contendo(texto);
    EXPECT_FALSE(valida("CX1")) << "3 reserved (10 less 7 shipped into open orders) >= 3 boxes";
    EXPECT_TRUE(multilinha_mostrada);
    EXPECT_EQ(mostrada, texto);
    EXPECT_EQ(tamanho_mostrado, 16);
    EXPECT_FALSE(estacao->b_Liga->on());
    EXPECT_FALSE(estacao->b_Liga->enabled());
    EXPECT_TRUE(valida("FORA")) << "outside the campaign's range";

    // CX4 expires in 12 days, inside the range, and raises the boxes in stock from 3 to 4. With 3
    // still reserved one box is free, so CX1, refused a moment ago, may now ship.
    db.exec(R"(INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa,
                   codigo_empresa, sequencial_produto, data_validade)
               VALUES (4, 'CX4', 1, 10, current_date + 12))");
    EXPECT_TRUE(valida("CX1")) << "3 reserved < 4 boxes";
}

TEST_F(CampanhaTest, AnItemOfACampaignOrACampaignThatEndedTakesTheBox) {
    // The counts still stand at 3 reserved against 3 boxes, which would hold CX1; only the item's
    // own campaign lets it through.
    db.exec(
        "UPDATE korva_ven.item_pedido SET id_campanha_fifo = 3 WHERE sequencial_item_pedido = 11");
    EXPECT_TRUE(valida("CX1")) << "the item itself is sold under a campaign";
    // Takes the campaign off the item again, so that the acceptance that follows can come only
    // from the end date.
    db.exec(R"(UPDATE korva_ven.item_pedido SET id_campanha_fifo = NULL
                WHERE sequencial_item_pedido = 11;
               UPDATE korva_ven.campanha_fifo SET data_vigencia_final = current_date - 1)");
    EXPECT_TRUE(valida("CX1")) << "the campaign ended yesterday";
    // The last day is inclusive: yesterday's end released the box, today's holds it again.
    db.exec("UPDATE korva_ven.campanha_fifo SET data_vigencia_final = current_date");
    lista->arquivo_balanca.clear();
    estacao->b_Liga->set_on(true);
    espera_mensagem_contendo("reservada para venda da campanha");
    EXPECT_FALSE(valida("CX1")) << "a campaign ending today still runs";
    EXPECT_TRUE(multilinha_mostrada);
    EXPECT_TRUE(estacao->b_Liga->on()) << "no scale file: the switch stays";
}

// --- oldest dates ----------------------------------------------------------------------------

class MenorDataTest : public RegrasCaixaTest {
protected:
    // A plain box 5 days old, valid for 60 more days, always counted; box 2 (produced 10 days
    // ago, valid for 30) is what each case changes. Campaign 3 holds the boxes valid for 15 to
    // 25 days.
    MenorDataTest() {
        // The four lot parameters are all the pairs of the two leftover flags: 1 is 0/0, 2 is 1/0,
        // 3 is 0/1 and 4 is 1/1. The cases expect a box to count when the flags are equal and to
        // be left out when they differ.
        db.exec(R"(
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                sequencial_produto, data_impressa, data_validade)
            VALUES (1, 'BASE', 1, 10, current_date - 5, current_date + 60);
            INSERT INTO korva_pcp.parametro_lote (id_parametro_lote, sobra_producao,
                                                  permiti_expedir_sobra)
            VALUES (1, 0, 0), (2, 1, 0), (3, 0, 1), (4, 1, 1);
            INSERT INTO korva_ven.campanha_fifo (id_campanha_fifo, descricao, tipo_faixa,
                                                 codigo_empresa, data_vigencia_final)
            VALUES (3, 'Natal', 'F', 1, current_date + 2);
            INSERT INTO korva_ven.campanha_fifo_item (id_campanha_fifo_item, id_campanha_fifo,
                sequencial_produto, quantidade_disponivel, data_validade_inicial,
                data_validade_final)
            VALUES (1, 3, 10, 10, current_date + 15, current_date + 25);)");
    }
    // Takes the day from the database's current_date, the same source as the seeded dates, so a
    // different clock or time zone in the test process cannot shift the expected values.
    core::DateTime dia(int dias) {
        return core::DateTime::parse_iso(
            db.scalar("SELECT (current_date + " + std::to_string(dias) + ")::text"));
    }
    // The oldest production date, or 0 without a row.
    double producao(double campanha, int devolucao, core::DateTime criterio) {
        // The criterion is set as a date before the reopen, which passes only the other four
        // parameters; leaving that line out would run the query without this case's criterion.
        db::Query& q = estacao->Estoque.Q_MenorDataProducao;
        q.param_by_name("DATA_CRITERIO").set_as_date_time(criterio);
        q.reopen({{"CODIGO_EMPRESA", 1.0},
                  {"CODIGO_PRODUTO", "100"},
                  {"INCLUIR_DEVOLUCAO_PEPS", static_cast<double>(devolucao)},
                  {"ID_CAMPANHA_FIFO", campanha}});
        double d = q.is_empty() ? 0 : q.field_by_name("MENOR_DATA_PRODUCAO").as_float();
        EXPECT_LE(q.record_count(), 1);
        q.close();
        return d;
    }
    // This query takes neither a campaign nor a criterion, so its result can differ from the
    // production one for the same box. A box produced before the criterion still counts here, and
    // a box held by a campaign is left out even when the production query is asked for that
    // campaign.
    double validade(int devolucao) {
        db::Query& q = estacao->Estoque.Q_MenorDataValidade;
        q.reopen({{"CODIGO_EMPRESA", 1.0},
                  {"CODIGO_PRODUTO", "100"},
                  {"INCLUIR_DEVOLUCAO_PEPS", static_cast<double>(devolucao)}});
        double d = q.is_empty() ? 0 : q.field_by_name("MENOR_DATA_VALIDADE").as_float();
        q.close();
        return d;
    }
};

TEST_F(MenorDataTest, TheOldestDatesCountOnlyTheBoxesTheRuleMayShip) {
    // Which box should give the oldest production date: none (0), BASE (5 days ago) or the case's
    // box (10 days ago).
    enum Conta { Nenhuma, Base, Caixa };
    struct Caso {
        const char* nome;
        int id;             // 3 carries a blocked latest history
        const char* caixa;  // the changes to the box
        double campanha;
        int devolucao;
        // -1000 lies before both boxes and so excludes nothing. -8 drops the box produced 10 days
        // ago and keeps BASE, produced 5 days ago.
        int criterio;  // days from today; the production date must not be before it
        Conta producao;
        bool conta_validade;
    };
    // The box is older than BASE and expires sooner, so whenever it counts it wins both minimums,
    // and BASE shows only when the box is left out. Asking for campaign 3 with an unheld box gives
    // no row, because BASE, valid for 60 days, is outside the range of 15 to 25 too.
    const Caso casos[] = {
        {"plain box", 2, "", 0, 0, -1000, Caixa, true},
        {"held by a campaign, no campaign asked", 2, "data_validade = current_date + 20", 0, 0,
         -1000, Base, false},
        {"not held, the campaign asked", 2, "", 3, 0, -1000, Nenhuma, true},
        {"held, its campaign asked", 2, "data_validade = current_date + 20", 3, 0, -1000, Caixa,
         false},
        {"neither leftover flag", 2, "id_parametro_lote = 1", 0, 0, -1000, Caixa, true},
        {"leftover only", 2, "id_parametro_lote = 2", 0, 0, -1000, Base, false},
        {"shippable leftover only", 2, "id_parametro_lote = 3", 0, 0, -1000, Base, false},
        {"both leftover flags", 2, "id_parametro_lote = 4", 0, 0, -1000, Caixa, true},
        {"returned box", 2, "id_item_lote_devolucao = 5", 0, 0, -1000, Base, false},
        {"returned box, returns included", 2, "id_item_lote_devolucao = 5", 0, 1, -1000, Caixa,
         true},
        {"produced before the criterion", 2, "", 0, 0, -8, Base, true},
        {"expired", 2, "data_validade = current_date - 1", 0, 0, -1000, Base, false},
        {"shipped", 2, "expedido = 1", 0, 0, -1000, Base, false},
        {"in an order item", 2, "id_item_pedido_lote = 77", 0, 0, -1000, Base, false},
        {"blocked by its latest history", 3, "", 0, 0, -1000, Base, false},
        {"blocked in production", 2, "numero_caixa = 'BLOQ'", 0, 0, -1000, Base, false},
    };
    // Entry 3 has an unblocked history row followed by a blocked one, so the latest must decide;
    // entry 2 has none. The production block is tied to the box number BLOQ, which is why that
    // case renames its box.
    db.exec(R"(INSERT INTO korva_mat.bloqueio_producao VALUES (1, NULL, 'BLOQ', 2);
               INSERT INTO korva_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada,
                   id_lote_entrada, bloqueado) VALUES (1, 3, 0), (2, 3, 1))");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Keeps BASE and builds the case's box anew, so no change from an earlier case survives.
        db.exec(
            "DELETE FROM korva_pcp.lote_entrada WHERE id_lote_entrada <> 1;"
            " INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa,"
            " codigo_empresa, sequencial_produto, data_impressa, data_validade) VALUES (" +
            std::to_string(c.id) + ", 'CX2', 1, 10, current_date - 10, current_date + 30)");
        // An empty change is skipped, since an UPDATE with nothing to set is not valid SQL. The
        // condition on the id reaches the box whether the case numbered it 2 or 3.
        if (*c.caixa)
            db.exec(std::string("UPDATE korva_pcp.lote_entrada SET ") + c.caixa +
                    " WHERE id_lote_entrada <> 1");
        const double esperada_producao =
            c.producao == Nenhuma ? 0 : (c.producao == Caixa ? dia(-10) : dia(-5)).value();
        EXPECT_EQ(producao(c.campanha, c.devolucao, dia(c.criterio)), esperada_producao);
        // Read from the case's SQL text: "+ 20" means 20 days, anything else the inserted 30. A
        // new case that sets another validity and counts for it needs this line changed too. The
        // expired case also yields 30 here, but it expects BASE's 60 and never uses it.
        const int validade_caixa = std::string(c.caixa).find("+ 20") != std::string::npos ? 20 : 30;
        EXPECT_EQ(validade(c.devolucao),
                  (c.conta_validade ? dia(validade_caixa) : dia(60)).value());
    }
    // A product without boxes has no row at all.
    db.exec("DELETE FROM korva_pcp.lote_entrada");
    EXPECT_EQ(producao(0, 0, dia(-1000)), 0);
    EXPECT_EQ(validade(0), 0);
}

// --- stock checks ----------------------------------------------------------------------------

class EstoqueTest : public RegrasCaixaTest {
protected:
    // ValidaProdutoSemEtiqueta takes no argument and judges the box open in this query, so this
    // must be called before it. A number not in stock leaves the query empty.
    void abre_caixa(const std::string& caixa) {
        estacao->Q_LoteEntrada.reopen({{"NUMERO_CAIXA", caixa}, {"CODIGO_EMPRESA", 1.0}});
    }
};

TEST_F(EstoqueTest, ABoxOfAProductWithoutLabelsIsRefusedUnlessItsLabelCameFromOutside) {
    // Only product 10 gets the two settings that mark it as having no labels. EXT passes by its
    // origin E, PIC because product 20 is unchanged, and PRD has neither reason to pass.
    db.exec(R"(
        UPDATE korva_ven.produto SET movimentacao_producao = 'A', forma_movimentacao = 'S'
         WHERE sequencial_produto = 10;
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, origem_etiqueta)
        VALUES (1, 'EXT', 1, 10, 'E'), (2, 'PRD', 1, 10, NULL), (3, 'PIC', 1, 20, NULL);)");
    abre_caixa("EXT");
    EXPECT_TRUE(estacao->Estoque.ValidaProdutoSemEtiqueta());
    abre_caixa("PIC");
    EXPECT_TRUE(estacao->Estoque.ValidaProdutoSemEtiqueta()) << "a product with labels";
    abre_caixa("NENHUMA");
    EXPECT_TRUE(estacao->Estoque.ValidaProdutoSemEtiqueta()) << "no box";

    abre_caixa("PRD");
    db::Database& banco = estacao->BancoEstacao();
    // Opens a transaction with a pending change on the station's own connection, so the refusal
    // can be seen to end it and to discard what the read had written.
    banco.start_transaction();
    db::execute(banco, "UPDATE KORVA_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE NUMERO_CAIXA = 'PRD'");
    const std::string texto =
        "Atenção! Operação não permitida, o produto 100-Traseiro bovino não está configurado "
        "para utilizar etiquetas!";
    espera_mensagem_contendo(texto);
    EXPECT_FALSE(estacao->Estoque.ValidaProdutoSemEtiqueta());
    EXPECT_TRUE(multilinha_mostrada);
    EXPECT_EQ(mostrada, texto);
    EXPECT_EQ(tamanho_mostrado, 18);
    EXPECT_TRUE(estacao->estado.vErro);
    EXPECT_FALSE(banco.in_transaction());
    // The closed transaction alone would not tell a commit from a rollback; expedido still at 0
    // does.
    EXPECT_EQ(db.scalar("SELECT expedido FROM korva_pcp.lote_entrada WHERE numero_caixa = 'PRD'"),
              "0")
        << "the read's transaction was rolled back";
}

TEST_F(EstoqueTest, AThirdPartysWarehouse) {
    // Only an explicit 1 marks a third party's warehouse: 0, NULL and the unknown code 4 all
    // answer false.
    db.exec(
        "INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, terceiros)"
        " VALUES (1, 1), (2, 0), (3, NULL)");
    EXPECT_TRUE(estacao->Estoque.AlmoxarifadoTerceiros(1));
    EXPECT_FALSE(estacao->Estoque.AlmoxarifadoTerceiros(2));
    EXPECT_FALSE(estacao->Estoque.AlmoxarifadoTerceiros(3));
    EXPECT_FALSE(estacao->Estoque.AlmoxarifadoTerceiros(4));
}

TEST_F(EstoqueTest, APartShippedInAnotherLoadIsNamedWithItsLoadUnlessThatWasARedelivery) {
    // Entry 7 leads to load 42 through shipping record 500, item 21 and order 2. Entry 8 has no
    // shipping record and so counts as not shipped.
    db.exec(R"(
        INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (42, 1);
        INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, reentrega)
        VALUES (2, 42, 0);
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto)
        VALUES (21, 2, 10);
        INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)
        VALUES (500, 21);
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, id_item_pedido_lote)
        VALUES (7, 'R000000001234A1', 1, 10, 500), (8, 'LIVRE', 1, 10, NULL);)");
    struct Caso {
        int tipo_peca;
        const char* texto;
    };
    // The part's name follows the product's tipo_peca. A type without a name, such as 9, leaves it
    // empty, hence the two spaces in the last text.
    const Caso casos[] = {{1, "Etiqueta do Traseiro já expedida no Romaneio 42."},
                          {2, "Etiqueta da PA já expedida no Romaneio 42."},
                          {3, "Etiqueta do Dianteiro já expedida no Romaneio 42."},
                          {9, "Etiqueta  já expedida no Romaneio 42."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo_peca);
        db.exec("UPDATE korva_ven.produto SET tipo_peca = " + std::to_string(c.tipo_peca) +
                " WHERE sequencial_produto = 10");
        espera_mensagem_contendo(c.texto);
        // The argument is the entry's id as text, not the number on the box.
        EXPECT_TRUE(estacao->Estoque.EtiquetaJaExpedida("7"));
        EXPECT_TRUE(multilinha_mostrada);
        EXPECT_EQ(mostrada, c.texto);
        EXPECT_EQ(tamanho_mostrado, 20);
    }
    EXPECT_FALSE(estacao->Estoque.EtiquetaJaExpedida("8"));
    // The shipping record stays in place; the order's re-delivery flag alone is enough to let the
    // label be read again.
    db.exec("UPDATE korva_ven.pedido SET reentrega = 1 WHERE sequencial_pedido = 2");
    EXPECT_FALSE(estacao->Estoque.EtiquetaJaExpedida("7")) << "a re-delivery";
}

TEST_F(EstoqueTest, TheProductionDateOfTheScreen) {
    auto* edit = estacao->AdrockDateTimeEdit1;
    // Differs from the screen's date in both day and time, so the result shows which of the two
    // was returned.
    const auto arg = core::DateTime::from_parts(2024, 1, 31, 9, 15, 0, 0);
    edit->set_date(core::DateTime::from_parts(2024, 3, 5, 14, 30, 0, 0));
    // The screen's date counts only while the field is both visible and enabled. Each condition is
    // switched off in turn, and the argument must then come back with its 9:15 intact.
    edit->set_visible(false);
    edit->set_enabled(true);
    EXPECT_EQ(estacao->Estoque.DataProducaoTela(arg).value(), arg.value()) << "hidden";
    edit->set_visible(true);
    edit->set_enabled(false);
    EXPECT_EQ(estacao->Estoque.DataProducaoTela(arg).value(), arg.value()) << "disabled";
    edit->set_enabled(true);
    // The field was given 14:30 on 5 March, and the result is that day at midnight: the time of
    // day is dropped.
    EXPECT_EQ(estacao->Estoque.DataProducaoTela(arg).value(),
              core::DateTime::from_date(2024, 3, 5).value());

    // A box read while the operator may not set the date puts its own date there.
    db.exec(R"(INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                   sequencial_produto, data_producao)
               VALUES (1, 'CX1', 1, 10, '2024-02-10 00:00'))");
    // With the field enabled the operator's 5 March must survive the opening of the box; the same
    // box opened again with the field disabled replaces it with its own 10 February.
    abre_caixa("CX1");
    EXPECT_EQ(edit->date().value(), core::DateTime::from_date(2024, 3, 5).value()) << "enabled";
    edit->set_enabled(false);
    abre_caixa("CX1");
    EXPECT_EQ(edit->date().value(), core::DateTime::from_date(2024, 2, 10).value());
}

}  // namespace
}  // namespace korva::shipping
