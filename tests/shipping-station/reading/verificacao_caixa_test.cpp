// The stock checks of a read box, one table of their edge cases on a fresh demo database:
// second reads, requisitions, weights and dates printed on labels without stock, traceability
// labels in reader mode, shelves, outside parties' and other companies' warehouses, cancelled
// entries, open returns, the returns warehouse, inspection services, production leftovers, a
// tendal box's shipping weight, the delivery deadline. A refusal leaves the database as it was,
// but for the load's stoppage it ends.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/core/errors.h"
#include "platform/db/field.h"
#include "platform/ui/date_edit.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/fila_entrada.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

// A load of company 1 with order 9101 (closed) and its item of product 1010 for 100 units; boxes
// of 1010 in stock in warehouse 1, some on shelves of place A/01/2, one in the outside party's
// warehouse 3 (entity 50), one cancelled, one in warehouse 9 of company 2; an open stoppage.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 100, 0);
    INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (50, 'Frio Sul');
    UPDATE korva_mat.almoxarifado SET id_entidade = 50 WHERE codigo_almoxarifado = 3;
    INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
    VALUES (9, 'Outra', 2);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (601, '10000011', 1, 9001, 1, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (602, '10000012', 1, 9001, 1, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (621, '10000021', 1, 9001, 1, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (623, '10000023', 1, 9001, 1, 1, 20, 0.8, '2026-01-01', '2026-02-01', 0, 0),
           (624, '10000024', 1, 9001, 1, 1, 20, 0.8, '2026-01-01', '2026-02-01', 0, 0),
           (631, '10000031', 1, 9001, 3, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (641, '10000041', 1, 9001, 1, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 1),
           (651, '10000051', 2, 9001, 9, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (661, '10000061', 1, 9001, 1, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (662, '10000062', 1, 9001, 1, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (663, '10000063', 1, 9001, 1, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (664, '10000064', 1, 9001, 1, 1, 20, 0.8, current_date - 10, current_date + 5, 0, 0),
           (665, '10000065', 1, 9001, 1, 1, 20, 0.8, current_date - 10, current_date + 5, 0, 0),
           (666, '10000066', 1, 9001, 4, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (667, '10000067', 1, 9001, 1, 1, 20, 0.8, '2026-01-15', '2026-03-15', 0, 0);
    INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
    VALUES (4, 'Devolução', 1);
    INSERT INTO korva_pcp.tabela_pcp VALUES (5, 'Tendal', 'T');
    UPDATE korva_pcp.lote_entrada SET id_tabela_pcp = 5 WHERE id_lote_entrada = 667;
    INSERT INTO korva_pcp.lote_devolucao (id_lote_devolucao, codigo_empresa) VALUES (1, 1);
    INSERT INTO korva_pcp.item_lote_devolucao VALUES (1, 1);
    UPDATE korva_pcp.lote_entrada SET id_item_lote_devolucao = 1, liberado = 0
     WHERE id_lote_entrada = 661;
    UPDATE korva_pcp.lote_entrada SET codigo_sif = 123 WHERE id_lote_entrada = 662;
    UPDATE korva_pcp.lote_entrada SET sobra_producao = 1 WHERE id_lote_entrada = 663;
    UPDATE korva_ven.produto SET id_linha_produto = 77, dias_validade = 30
     WHERE sequencial_produto = 9001;
    INSERT INTO korva_ven.restricao_sif_cliente VALUES (100, 77, 123);
    INSERT INTO korva_pcp.prateleira VALUES (2, 1, 'A', '01', '2');
    INSERT INTO korva_pcp.item_prateleira VALUES (13, 2, '3', 621), (15, 2, '5', 623),
                                                 (16, 2, '6', 624);
    INSERT INTO korva_pcp.paralisacao (id_paralisacao, sequencial_romaneio, data_inicial)
    VALUES (1, 7001, localtimestamp);
    INSERT INTO korva_mat.requisicao VALUES (77, 'REQ-77', '2026-12-10');)";

// A box label of 40 characters: EAN, box number, pieces, weight, production date, factory.
std::string etiqueta(const std::string& caixa, const std::string& peso = "002050",
                     const std::string& data = "260115", const std::string& fabrica = "000",
                     const std::string& ean = "789100000") {
    // The parts add up to 9 + 8 + 3 + 6 + 6 + 3 + 5 = 40 characters. Nothing is padded here, so an
    // argument of another length would shift the fields after it: the box number needs 8
    // characters, the weight 6, the date 6 as YYMMDD, and the factory 3.
    return ean + caixa + "001" + peso + data + fabrica + "00000";
}

// What a refusal must leave as it was: the records, the stock entries, the shelves, the items.
constexpr const char* kEstado = R"(SELECT
    (SELECT count(*) FROM korva_ven.item_pedido_lote) || '/' ||
    (SELECT string_agg(id_lote_entrada || ':' || coalesce(expedido, 0) || ':' ||
                       coalesce(peso_expedido, 0), ',' ORDER BY id_lote_entrada)
       FROM korva_pcp.lote_entrada) || '/' ||
    (SELECT string_agg(id_item_prateleira || ':' || coalesce(id_lote_entrada, 0), ','
                       ORDER BY id_item_prateleira) FROM korva_pcp.item_prateleira) || '/' ||
    (SELECT string_agg(sequencial_item_pedido || ':' || coalesce(expedido, 0), ',')
       FROM korva_ven.item_pedido))";

// Fixture for the stock checks: load 7001 is open on order 9101, and the boxes of kCarga each
// carry one peculiarity. Its helpers feed a label straight into the reading course, refresh the
// open orders and look up what was recorded for a box.
class VerificacaoCaixaTest : public testing::EstacaoTest {
protected:
    // kCarga must be in the database before the station opens the load, which reads the order and
    // its item from there.
    VerificacaoCaixaTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
    }
    void processa(const std::string& codigo) {
        // A read holds the station busy, as every entry does.
        FilaEntrada::Ocupacao lendo(estacao->Fila);
        // The guard above lives until the end of this function, so the station is released also
        // when the read leaves by an exception, as it does for another company's box.
        estacao->estado.CodBarra = codigo;
        estacao->Leitura.ProcessaLeituraEtiqueta();
    }
    // The station works on the orders already loaded in this query; a change made directly in the
    // tables takes effect on the checks after this.
    void reabre_pedidos() {
        estacao->Q_Pedidos.close();
        estacao->Q_Pedidos.open();
    }
    // `coluna` is pasted in as SQL, so a caller may pass an expression, such as a to_char() of the
    // production date, as well as a plain column.
    std::string registro(const std::string& caixa, const std::string& coluna) {
        return db.scalar("SELECT " + coluna +
                         " FROM korva_ven.item_pedido_lote WHERE numero_caixa = '" + caixa + "'");
    }
};

// Runs the whole reading course once per row. The rows share one database and one station and
// build on each other: boxes stay shipped and parameters stay set unless a later row changes them.
// A new row therefore has to suit the state that the rows before it leave.
TEST_F(VerificacaoCaixaTest, EachEdgeCaseOfTheStockChecksRefusesOrShipsAsItShould) {
    auto& e = *estacao;
    // Weights decoded from labels reach 1234.5 kg: the sales parameters' band holds them.
    db.exec(
        "UPDATE korva_ven.parametros SET peso_maximo_expedicao = 9000, peso_limite_expedicao = "
        "9000 "
        "WHERE codigo_empresa = 1");
    // The check works on the open query, so the wide band set above counts from here on.
    e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    // The three endings differ in what must hold afterwards: a refusal leaves the state untouched,
    // a shipment adds one record, and an abort leaves by an exception with the state untouched.
    enum class Fim { Recusa, Expede, Aborta };
    struct Caso {
        const char* nome;
        // Optional, like `confere`: an empty function is written {} and tested before the call.
        std::function<void()> prepara;
        std::string codigo;
        std::string mensagem;  // empty: none; a leading '~' for a part of it
        int tamanho;
        Fim fim;
        std::function<void()> confere;
    };
    // Checking one of the two buttons selects where the weight comes from, the scale or the
    // reader.
    auto balanca = [&](bool sim) {
        (sim ? e.rbEmbarqueBalanca : e.rbEmbarqueLeitor)->set_checked(true);
    };
    // The first row ships box 10000011 in its preparation, so the read under test is the second
    // one and comes within the 10 seconds. It is refused without a message, though the error flag
    // is set.
    const Caso casos[] = {
        {"a second read within 10 s", [&] { processa(etiqueta("10000011")); }, etiqueta("10000011"),
         "", 0, Fim::Recusa, [&] { EXPECT_TRUE(e.estado.vErro); }},
        {"a later read names order, load and date",
         [&] {
             // Moves the record a minute into the past instead of waiting, which takes the read
             // out of the 10 seconds; the same box is now refused with a message.
             db.exec(
                 "UPDATE korva_ven.item_pedido_lote SET data_movimentacao = "
                 "data_movimentacao - interval '1 minute' WHERE numero_caixa = '10000011'");
         },
         etiqueta("10000011"), "~Este produto já foi expedido no Pedido: 9101, Romaneio: 7001 em: ",
         12, Fim::Recusa, [&] { EXPECT_TRUE(e.estado.vErro); }},
        {"a requisition names its document",
         [&] {
             // The box is shipped first and then entered in the requisition. The expected message
             // names the requisition, so that check answers before the one for a second read.
             processa(etiqueta("10000012"));
             db.exec("INSERT INTO korva_mat.item_requisicao VALUES (77, 602)");
         },
         etiqueta("10000012"),
         "Esta Etiqueta foi consumida na Recepção de Produto Documento : REQ-77 Data: 10/12/2026!",
         12,
         Fim::Recusa,
         {}},
        {"factory 90 reads grams", [&] { balanca(true); },
         etiqueta("20000001", "012345", "260115", "090", "789101000"), "", 0, Fim::Expede,
         [&] { EXPECT_EQ(registro("20000001", "peso"), "1234.5"); }},
        {"factory 10 reads two decimals", [&] { balanca(true); },
         etiqueta("20000002", "012345", "260115", "010", "789101000"), "", 0, Fim::Expede,
         [&] { EXPECT_EQ(registro("20000002", "peso"), "123.45"); }},
        {"zero weight of factory 90",
         [&] { balanca(true); },
         etiqueta("20000003", "000000", "260115", "090", "789101000"),
         "Peso do produto deve ser maior que zero !",
         26,
         Fim::Recusa,
         {}},
        {"zero weight of factory 10",
         [&] { balanca(true); },
         etiqueta("20000004", "000000", "260115", "010", "789101000"),
         "Peso do produto deve ser maior que zero !",
         26,
         Fim::Recusa,
         {}},
        {"YYMMDD 240131", [&] { balanca(true); },
         etiqueta("20000006", "001000", "240131", "010", "789101000"), "", 0, Fim::Expede,
         [&] {
             // The digits are taken as year, month and day: 240131 becomes 31 January 2024. Day 31
             // could not be read as a month, so a mix-up of the order would show.
             EXPECT_EQ(registro("20000006", "to_char(data_producao, 'DD/MM/YYYY')"), "31/01/2024");
         }},
        {"a traceability label in reader mode without stock",
         {},
         "R" + etiqueta("20000005").substr(1),
         "Para leitura de etiqueta de Rastreabilidade é necessário informar a opção Balança!",
         14,
         Fim::Recusa,
         {}},
        {"an older validity on another shelf",
         {},
         etiqueta("10000021"),
         "Esta Etiqueta não pode ser expedida porque existe caixa com data de validade "
         "menor.\r\n\r\nVerifique a caixa 10000023 em A/01/2/5 !",
         20,
         Fim::Recusa,
         {}},
        {"the oldest but not the lowest number warns",
         {},
         etiqueta("10000024"),
         "A caixa 10000023 em A/01/2/5 foi produzida anteriormente. Verifique!",
         14,
         Fim::Expede,
         [&] {
             // Box 10000024 has the same dates as 10000023 but a higher number, so the station
             // warns and still ships it. Its place on the shelf is emptied, while the record keeps
             // place 16 so that the origin is not lost.
             EXPECT_EQ(db.scalar("SELECT coalesce(id_lote_entrada, 0) FROM "
                                 "korva_pcp.item_prateleira WHERE id_item_prateleira = 16"),
                       "0")
                 << "the box left its place";
             EXPECT_EQ(registro("10000024", "id_item_prateleira"), "16");
         }},
        {"an outside party's box for an order that returns nothing",
         {},
         etiqueta("10000031"),
         "~Atenção! Etiqueta pertence ao Almoxarifado de Terceiro 3-",
         16,
         Fim::Recusa,
         {}},
        {"an outside party's box for another party's return",
         [&] {
             // The order now counts as a return to an outside party, but its customer is not yet
             // tied to entity 50, the owner of warehouse 3. The refusal therefore changes from the
             // general one to one that names the owner.
             db.exec("UPDATE korva_ven.pedido SET retorno_benef_terceiro = 1");
             reabre_pedidos();
         },
         etiqueta("10000031"),
         "~ do terceiro 50 - Frio Sul",
         16,
         Fim::Recusa,
         {}},
        {"an outside party's box for its own return",
         [&] {
             // Gives customer 100 the same entity as warehouse 3. With the return flag still set
             // by the row before, the box now goes back to its owner and ships.
             db.exec("UPDATE korva_fin.cliente SET id_entidade = 50 WHERE codigo_cliente = 100");
             reabre_pedidos();
         },
         etiqueta("10000031"),
         "",
         0,
         Fim::Expede,
         {}},
        {"a cancelled entry",
         [&] {
             // Takes the return flag back, so that the rows from here on are judged as ordinary
             // sales.
             db.exec("UPDATE korva_ven.pedido SET retorno_benef_terceiro = 0");
             reabre_pedidos();
         },
         etiqueta("10000041"),
         "Esta etiqueta está cancelada no sistema. Será necessário fazer o reprocessamento desta "
         "caixa!",
         20,
         Fim::Recusa,
         {}},
        {"a box of a return still open",
         {},
         etiqueta("10000061"),
         "Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se "
         "em aberto! É necessário concluir a Devolução para efetuar a saida desta etiqueta!",
         20,
         Fim::Recusa,
         {}},
        {"an inspection service the customer may not receive",
         {},
         etiqueta("10000062"),
         "~Não é permitido enviar produtos do SIF 123 para o cliente 100 - ",
         20,
         Fim::Recusa,
         {}},
        {"a production leftover",
         {},
         etiqueta("10000063"),
         "Não é possível expedir este produto, ele foi produzido como \"Sobra de Produção\", só "
         "pode ser lido na Entrada da Desossa!",
         20,
         Fim::Recusa,
         {}},
        {"a box in the returns warehouse",
         [&] {
             // Makes warehouse 4, where box 10000066 lies, the returns warehouse. The description
             // set here is the name that the message quotes.
             db.exec(
                 "UPDATE korva_ven.parametros SET almoxarifado_devolucao = 4, devolucao = 1, "
                 "descricao = 'Qualidade'");
             e.Q_Parametro_Venda.close();
             e.Q_Parametro_Venda.open();
         },
         etiqueta("10000066"),
         "Operação não Permitida! Etiqueta se Encontra no Almoxarifado Devolução: "
         "\"Qualidade\".\r É Necessário Finalizar o Controle de Qualidade para Transferir esta "
         "Etiqueta para o Almoxarifado de Produção!",
         18,
         Fim::Recusa,
         {}},
        {"a tendal box weighed at shipping keeps that weight",
         [&] {
             // The stock entry says 20 kg and the stabilised weight is 21.5 kg. Two different
             // figures are needed to see which one the shipment keeps.
             e.estado.v_confirma_peso_expedicao = 1;
             e.estado.peso_liquido_estabilizado = 21.5;
         },
         etiqueta("10000067"), "", 0, Fim::Expede,
         [&] {
             // Switches the weighing at shipping off again, so that the following boxes are not
             // given the stabilised weight of this one.
             e.estado.v_confirma_peso_expedicao = 0;
             // Both the stock entry and the shipment record must hold 21.5, not the 20 kg the box
             // came in with.
             EXPECT_EQ(db.scalar("SELECT peso_expedido FROM korva_pcp.lote_entrada WHERE "
                                 "id_lote_entrada = 667"),
                       "21.500");
             EXPECT_EQ(registro("10000067", "peso"), "21.5");
         }},
        {"a validity within the delivery deadline",
         [&] {
             // The box is valid for five more days and the delivery limit is ten, so it falls
             // inside the deadline and is refused.
             db.exec(
                 "UPDATE korva_ven.parametros SET trava_data_validade_expedicao = 1, "
                 "limite_dias_entrega = 10");
             e.Q_Parametro_Venda.close();
             e.Q_Parametro_Venda.open();
         },
         etiqueta("10000064"),
         "~ atingiu o prazo de entrega ",
         17,
         Fim::Recusa,
         {}},
        {"a validity within the deadline, released for the order",
         [&] {
             // The deadline stays in force from the row before, and this box has the same dates as
             // the refused one. What lets it ship is the customer's permission together with the
             // release of product 9001 for order 9101.
             db.exec(
                 "UPDATE korva_fin.cliente SET permite_expedir_prod_vencido = 1 WHERE "
                 "codigo_cliente = 100; INSERT INTO korva_ven.liberacao_vencidos VALUES (9101, "
                 "9001)");
         },
         etiqueta("10000065"),
         "",
         0,
         Fim::Expede,
         {}},
        {"another company's warehouse",
         {},
         etiqueta("10000051"),
         "A caixa não pode ser expedida! Pertence ao Almoxarifado 9-Outra da empresa 2 !",
         10,
         Fim::Aborta,
         [&] { EXPECT_FALSE(e.estado.vErro); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each row starts in reader mode; one that needs the scale selects it in its preparation,
        // which must therefore run after this line.
        balanca(false);
        if (c.prepara) c.prepara();
        // Taken after the preparation, because that may itself ship a box or change an entry. The
        // comparison then covers the read under test alone.
        const std::string antes = db.scalar(kEstado);
        const std::string registros = db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote");
        // For an abort the flag starts as true, so that finding it false afterwards proves that
        // the read cleared it. In the other rows it starts as false and a refusal has to raise it.
        e.estado.vErro = c.fim == Fim::Aborta;
        // With no message announced, the check after the read has nothing to wait for; these rows
        // must pass in silence.
        if (c.mensagem.empty()) {
        } else if (c.mensagem[0] == '~') {
            espera_mensagem_contendo(c.mensagem.substr(1), c.tamanho);
        } else {
            espera_mensagem(c.mensagem, c.tamanho);
        }
        // The abort has to reach the caller as an exception, which the station's entry points
        // would otherwise absorb.
        if (c.fim == Fim::Aborta)
            EXPECT_THROW(processa(c.codigo), core::SilentAbort);
        else
            processa(c.codigo);
        EXPECT_TRUE(drv.verify());
        if (c.fim == Fim::Expede) {
            EXPECT_TRUE(e.estado.gravou);
            // Exactly one more record than after the preparation: a box that was recorded twice
            // fails here as well.
            EXPECT_EQ(std::stoi(db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote")),
                      std::stoi(registros) + 1);
        } else {
            EXPECT_FALSE(e.estado.gravou);
            // Compares records, stock entries, shelves and items in one text, so that a partial
            // write before the refusal shows up too.
            EXPECT_EQ(db.scalar(kEstado), antes);
        }
        if (c.confere) c.confere();
    }
    // kCarga opens one stoppage for the load. The first read closes it, and no later read may open
    // another.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_pcp.paralisacao WHERE data_final IS NULL"), "0")
        << "the first read ended the stoppage";
}

// The two steps answer what they decided and tell nothing: the course tells the operator and
// makes the refusal's effects, another company's box's silent abort included. Each box runs
// the first step, then the second when the first goes on, as the course runs them.
TEST_F(VerificacaoCaixaTest, TheStepsAnswerTheirRefusalsAndTellNothing) {
    auto& e = *estacao;
    struct Caso {
        const char* nome;
        std::string caixa;
        // Fills the context with what a lookup of the box would have found, since no such lookup
        // runs here.
        std::function<void(ContextoLeitura&)> prepara;  // what the entry asked of the box
        std::string texto;                              // a leading '~' for its start
        int tamanho;
        bool multilinha, desliga, finaliza;
        // Has three states: the error flag is to be raised, to be cleared, or is not mentioned by
        // the refusal at all.
        std::optional<bool> erro;
        bool esquece, aborta, foca;
    };
    // Stands for a box found shipped in the current order.
    auto no_pedido = [](ContextoLeitura& c) {
        // The object must be assigned before the next line reaches into it.
        c.consultada = CaixaConsultada{};
        c.consultada->caixa = c.numero_caixa;
        c.expedida_caixa = c.numero_caixa;
        c.expedida_no_pedido = true;
    };
    // Stands for a box whose shipment record, in order 9101 and load 7001, was made moments ago.
    auto relida = [](ContextoLeitura& c) {
        c.consultada = CaixaConsultada{};
        c.consultada->caixa = c.numero_caixa;
        c.consultada->registro = CaixaConsultada::Registro{"9101", "7001", "", "", false};
    };
    // The production date is demanded when its edit is visible, enabled and empty, so all three
    // are set. Nothing turns the edit off again, which is why the row using this stands last.
    auto sem_data = [&](ContextoLeitura&) {
        e.AdrockDateTimeEdit1->set_visible(true);
        e.AdrockDateTimeEdit1->set_enabled(true);
        e.AdrockDateTimeEdit1->clear_date();
    };
    // An empty text alone does not mean that the box passes. The box read again has no text but a
    // size of 12: it is refused in silence. Text and size must both be empty for a row in which
    // the steps go on.
    const Caso casos[] = {
        {"a box the load takes",
         "10000011",
         {},
         "",
         0,
         false,
         false,
         false,
         {},
         false,
         false,
         false},
        {"shipped in this order", "10000012", no_pedido,
         "Este produto já foi expedido no Pedido: 9101 !", 12, false, true, true, true, false,
         false, false},
        {"read again within 10 s", "10000012", relida, "", 12, false, true, true, true, false,
         false, false},
        {"an outside party's warehouse",
         "10000031",
         {},
         "~\r\rAtenção! Etiqueta pertence ao Almoxarifado de Terceiro 3-",
         16,
         true,
         true,
         false,
         {},
         true,
         false,
         false},
        {"another company's warehouse",
         "10000051",
         {},
         "A caixa não pode ser expedida! Pertence ao Almoxarifado 9-Outra da empresa 2 !",
         10,
         false,
         true,
         true,
         false,
         false,
         true,
         false},
        {"a cancelled entry",
         "10000041",
         {},
         "Esta etiqueta está cancelada no sistema. Será necessário fazer o reprocessamento desta "
         "caixa!",
         20,
         true,
         false,
         true,
         {},
         false,
         false,
         false},
        {"a return still open",
         "10000061",
         {},
         "Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se "
         "em aberto! É necessário concluir a Devolução para efetuar a saida desta etiqueta!",
         20,
         true,
         false,
         false,
         {},
         false,
         false,
         false},
        {"the production date's edit on and empty",
         "10000011",
         sem_data,
         "Informe a Data de Produção !",
         28,
         false,
         true,
         true,
         {},
         false,
         false,
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        e.estado.CodBarra = etiqueta(c.caixa);
        // Starts as false, so that a true value after the steps could come from nowhere but the
        // steps themselves.
        e.estado.vErro = false;
        // Closed so that the entry left by the previous row cannot be taken for this box's; the
        // steps have to open it themselves.
        e.Q_LoteEntrada.close();
        ContextoLeitura& l = e.Leitura.Contexto;
        l.Limpa();
        // The steps take the box from the context. The number is set here because nothing decodes
        // the label in this test.
        l.numero_caixa = c.caixa;
        if (c.prepara) c.prepara(l);
        // Refuses for what is already known of the shipment, before the stock is looked at.
        Passo p = e.Verificacao.VerificaCaixaExpedicao(e.Leitura.Atual());
        // A refusal of the first step must stand: running the second one regardless would
        // overwrite its answer.
        if (p.Continua()) p = e.Verificacao.VerificaEstoqueCaixa(e.Leitura.Atual());
        EXPECT_TRUE(drv.verify());
        EXPECT_FALSE(e.estado.vErro) << "the course sets it";
        // The step asks for the focus in its answer; moving it is left to the course.
        EXPECT_FALSE(e.AdrockDateTimeEdit1->focused());
        if (c.texto.empty() && c.tamanho == 0) {
            EXPECT_EQ(p.fim, Passo::Fim::Segue);
            // Going on is not enough: the second step must also leave this box's stock entry
            // loaded for what follows.
            EXPECT_EQ(e.Q_LoteEntrada.field_as<std::string>("NUMERO_CAIXA", ""), c.caixa);
            continue;
        }
        // Stops the row here when there is no refusal, since the lines below read its fields.
        ASSERT_EQ(p.fim, Passo::Fim::Recusado);
        ASSERT_TRUE(p.recusa.has_value());
        const Recusa& r = *p.recusa;
        // The marker is not part of the text, so the length compared is one less than the size
        // written in the row.
        if (!c.texto.empty() && c.texto[0] == '~')
            EXPECT_EQ(r.texto.substr(0, c.texto.size() - 1), c.texto.substr(1));
        else
            EXPECT_EQ(r.texto, c.texto);
        EXPECT_EQ(r.tamanho, c.tamanho);
        EXPECT_EQ(r.multilinha, c.multilinha);
        EXPECT_EQ(r.desliga_arquivo, c.desliga);
        EXPECT_EQ(r.finaliza, c.finaliza);
        // Compares presence as well as value: a refusal that says false differs from one that says
        // nothing about the flag.
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.esquece_almoxarifado, c.esquece);
        // The step reports the abort as a wish and throws nothing; the exception of the previous
        // test comes from the course.
        EXPECT_EQ(r.aborta, c.aborta);
        EXPECT_EQ(r.foca_data_producao, c.foca);
        EXPECT_FALSE(r.limpa_codigo);
    }
}

// Load 7401 of the demo's dock, whose contrafilé item takes box 00020011 (9.45 kg, its tare
// 0.6 kg); box 00020091, its like, lies in warehouse 9 of company 2.
constexpr const char* kOutraEmpresa = R"(
    UPDATE korva_pcp.lote_entrada SET tara_total = 0.6 WHERE numero_caixa = '00020011';
    INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao)
    VALUES (9, 2, 'Outra');
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        codigo_almoxarifado, sequencial_produto, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade)
    SELECT 7091, '00020091', 2, 9, sequencial_produto, quantidade, peso_liquido, tara_total,
           data_producao, data_validade
      FROM korva_pcp.lote_entrada WHERE numero_caixa = '00020011';)";

// The parameter is the kind of reader in the company's configuration, so the same scenario runs
// once for each letter.
class AlmoxarifadoOutraEmpresaTest : public testing::VarreduraFixture,
                                     public ::testing::WithParamInterface<char> {};

// A box of another company's warehouse is refused with its message and nothing written; the
// read leaves silently, and the next ordinary box ships, committed, at its stock weight with its
// tare.
TEST_P(AlmoxarifadoOutraEmpresaTest, TheBoxIsRefusedAndTheNextBoxShipsAtItsStockWeight) {
    testing::ConfiguracaoEmpresa c;
    c.leitor = GetParam();
    // With the scale off the boxes are read and not weighed, so the weight has to come from the
    // stock entry.
    c.balanca = false;
    configura(c);
    // Inserted before the load is opened; box 00020091 copies product, weight and dates from
    // 00020011, so that the warehouse and its company are what sets them apart.
    db.exec(kOutraEmpresa);
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.responde_mensagem();
        // The label has the 40-character layout: 000002040, box 00020091, 001, weight 000945, date
        // 261210, 001 and 00000. The weight digits stand for 9.45 kg, the same as in stock.
        op.le("0000020400002009100100094526121000100000");
        // Fatal, because the next lines look at the last message and need one to exist.
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto,
                  "A caixa não pode ser expedida! Pertence ao Almoxarifado 9-Outra da empresa 2 !");
        EXPECT_EQ(op.ultima_mensagem().tamanho, 10);
        EXPECT_EQ(ultimo_som(), "Erro.wav");
        EXPECT_EQ(registros_caixas("00020091"), "");
        EXPECT_EQ(registros_caixas("00020011"), "");
        EXPECT_EQ(estoque_caixas("00020091"), "00020091 0");
        // The edit must be empty again, or the next label would be joined to the refused one.
        EXPECT_EQ(op.legenda("EditCodBarra"), "");

        // Differs from the first label in the box number alone. That it ships shows that the abort
        // left the station ready for the next read.
        op.le("0000020400002001100100094526121000100000");
        // The count still includes the refusal, so 1 means that this box raised no message;
        // otherwise its text is printed.
        EXPECT_EQ(op.mensagens.size(), 1u) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("00020011"), "00020011 74012 9.450");
        EXPECT_EQ(registros_caixas("00020091"), "");
        // Read, not weighed: the record takes no tare of the station's, the box keeps its own.
        EXPECT_EQ(sql("SELECT tara::numeric(12,3) FROM korva_ven.item_pedido_lote WHERE "
                      "numero_caixa = '00020011'"),
                  "0.000");
        // The 0.6 kg given in kOutraEmpresa must survive the shipment; a record without tare may
        // not overwrite the box's own.
        EXPECT_EQ(sql("SELECT tara_total::numeric(12,3) FROM korva_pcp.lote_entrada WHERE "
                      "numero_caixa = '00020011'"),
                  "0.600");
        EXPECT_EQ(estoque_caixas("00020011"), "00020011 1");
        // Checked again after the second read, in case the refused box had been left pending and
        // was written along with the next one.
        EXPECT_EQ(estoque_caixas("00020091"), "00020091 0");
    });
}

INSTANTIATE_TEST_SUITE_P(Leitores, AlmoxarifadoOutraEmpresaTest, ::testing::Values('L', 'S'),
                         [](const ::testing::TestParamInfo<char>& i) {
                             // The letter itself becomes the end of the test's name, which
                             // GoogleTest requires to be alphanumeric and unique within the suite.
                             return std::string(1, i.param);
                         });

}  // namespace
}  // namespace korva::shipping
