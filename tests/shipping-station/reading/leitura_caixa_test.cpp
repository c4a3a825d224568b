// The box-label core and the reader's route: a label read on a pseudo-terminal ships its box
// end to end; the entry refusals, the held transaction and the customer label, on a fresh demo
// database through the module's session, with the station's messages answered by the driver.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frame/terminal.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_som.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// A load of company 1 with two orders: 9101 (closed for shipping, not released) with one item
// of two boxes of product 1010, and 9102, already released (EXPEDIDO 1). Three boxes of 1010
// in stock; the demo layouts read labels of 40 characters and box numbers of 8.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1),
           (9102, 7001, '47002', 101, 1, 'A', 1, 1, 2);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 2, 0), (91021, 9102, 9001, 5, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (501, '10000001', 1, 9001, 1, 1, 20.5, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (502, '10000002', 1, 9001, 1, 1, 19.25, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (503, '10000003', 1, 9001, 1, 1, 18, 0.8, '2026-01-16', NULL, 0, 0);)";

// The labels of these boxes say 2.050 kg.
std::string etiqueta(const std::string& caixa) {
    // The printed 2.050 differs from the stock weights of 20.5, 19.25 and 18, so the 20.5 read
    // back after the first reader label can only have come from the stock row.
    return testing::etiqueta_caixa(caixa, "002050");
}

// Each test gets a station already standing on order 9101. demo_ is counted as a member
// initialiser, before the constructor body loads kCarga; the load adds nothing to
// item_pedido_lote, so demo_ stays the baseline for "nothing written".
class LeituraTest : public testing::EstacaoTest {
protected:
    LeituraTest() : EstacaoTest("korva_tpl_demo") {
        // The load must be in the database before the station is created and asked to open it. The
        // terminal name is set in between, and DOCA1 is what the shipped row must carry in
        // nome_terminal.
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
    }
    // The reader on a pseudo-terminal.
    void liga_leitor(io::testing::PtyPair& leitor) {
        // The port name has to be set before the port is opened. What the test then sends through
        // the pair arrives as if scanned, and what the station sends back can be read from the
        // same object.
        estacao->ComPortLeitor.set_port(leitor.path());
        estacao->ComPortLeitor.open();
    }
    // The core on a code, called directly as the entry paths call it (the fixture's le goes
    // through the input queue and the reader's route).
    void processa(const std::string& codigo) {
        // The code goes in through the shared state, not as an argument, and the core takes it
        // from there. Being a direct call, it lets an exception from the core reach the test,
        // which the failing customer label relies on.
        estacao->estado.CodBarra = codigo;
        estacao->Leitura.ProcessaLeituraEtiqueta();
    }
    // Counts through db, a different session from the station's BancoEstacao, so rows the station
    // has not committed are not counted. The condition is pasted into the SQL as it stands and
    // must be complete, quotes included; the default counts the whole table.
    int linhas(const std::string& where = "TRUE") {
        return std::stoi(
            db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE " + where));
    }
    // The demo's own shipping records.
    const int demo_ = linhas();
};

TEST_F(LeituraTest, AnEmptyLabelCommitsTheCallersTransactionAndClearsTheEditsAndTheWeight) {
    auto& e = *estacao;
    db::Database& banco = e.BancoEstacao();
    banco.start_transaction();
    // The update runs on the station's own connection inside the open transaction. Reading 21.000
    // back through db, another session, is therefore proof of a commit and not merely of a closed
    // transaction.
    banco.connection().exec_native(
        "UPDATE korva_pcp.lote_entrada SET peso_liquido = 21 WHERE id_lote_entrada = 503");
    e.EditCodBarra->set_text("X");
    e.Edit_Carcaca->set_text("Y");
    e.estado.peso = 12;
    // Set to the opposite of what is expected, like the edits and the weight above, so that the
    // checks below can pass only if the call changed them.
    e.estado.gravou = false;
    processa("");
    EXPECT_FALSE(banco.in_transaction());
    EXPECT_EQ(
        db.scalar("SELECT peso_liquido FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 503"),
        "21.000");
    EXPECT_TRUE(e.estado.gravou);
    EXPECT_EQ(e.EditCodBarra->text(), "");
    EXPECT_EQ(e.Edit_Carcaca->text(), "");
    EXPECT_EQ(e.estado.peso, 0);
}

TEST_F(LeituraTest,
       TheBoxNumberCarriesTheFactoryCodeWhenTheCompanyPrintsItAndTheSideIsCharacter15) {
    // Labels of 16: the box at 1 (6 digits), the factory code at 7 (3 digits).
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_codigo_barras VALUES (9, 'Dezesseis', 16);
        INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
            (91, 9, 'NUMERO_CAIXA', 1, 6), (92, 9, 'CODIGO_FABRICA', 7, 3);)");
    struct Caso {
        int imprime;
        const char* codigo;
        const char* caixa;
        int banda;
    };
    // Counting from 1, "123456001XXXXX2Y" has the box in characters 1 to 6, the factory code 001
    // in 7 to 9 and the side in 15. With printing off the box is 123456, with it on 123456001. A
    // letter in 15 gives side 1, and so does the 8-character code, which has no character 15.
    const Caso casos[] = {{0, "123456001XXXXX2Y", "123456", 2},
                          {1, "123456001XXXXX2Y", "123456001", 2},
                          {1, "123456001XXXXXAY", "123456001", 1},
                          {0, "10000001", "10000001", 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        db.exec("UPDATE korva_pcp.parametro_numero_etiqueta SET imprime_empresa = " +
                std::to_string(c.imprime));
        // Zero is none of the expected sides, so a value left by the previous case cannot pass for
        // this one's.
        estacao->estado.banda = 0;
        // Only the last is a box in stock; the others, without an EAN in their layout, are
        // refused there, once decoded.
        if (std::string(c.caixa) != "10000001")
            espera_mensagem("É necessário informar o Código EAN no Cadastro de Produtos !", 18);
        processa(c.codigo);
        EXPECT_EQ(estacao->Leitura.Contexto.numero_caixa, c.caixa);
        EXPECT_EQ(estacao->estado.banda, c.banda);
    }
}

// The cases share one database and one station, so each prepares its own fault, runs and is then
// undone. The last part depends on rows that the returned-invoice case leaves behind.
TEST_F(LeituraTest, EveryEntryRefusalShowsItsMessageWritesNothingAndLeavesAHeldTransactionOpen) {
    // Labels of 10 whose box number would reach past their end.
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_codigo_barras VALUES (9, 'Dez', 10);
        INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES (91, 9, 'NUMERO_CAIXA', 5, 8);)");
    struct Caso {
        const char* nome;
        // Runs inside the loop, just before the case's read, so a fault does not exist while
        // earlier cases run.
        std::function<void()> prepara;
        const char* codigo;
        const char* mensagem;
    };
    // The "short" code has the 10 characters its layout asks for, but a box number of 8 starting
    // at character 5 would need 12. "1234" fails earlier, as no layout has its length.
    const Caso casos[] = {
        {"no layout", [] {}, "1234", "Código de barra inválido !"},
        {"short", [] {}, "ABCD123456", "Código de barra inválido !"},
        {"order not closed",
         [&] { db.exec("UPDATE korva_ven.pedido SET fechado = 0 WHERE sequencial_pedido = 9101"); },
         "10000001", "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!"},
        // The order returns invoice 77, whose goods came with incoming invoice 66: box 10000002
        // was received with it, 10000001 was not.
        {"not in the returned invoice's receipt",
         [&] {
             db.exec(R"(
                 INSERT INTO korva_fis.nota_saida VALUES (77, 1, 1077, 66);
                 INSERT INTO korva_ven.item_recepcao_produto VALUES (1, 1, 66, 9001, NULL);
                 UPDATE korva_pcp.lote_entrada SET id_item_recepcao_produto = 1
                  WHERE id_lote_entrada = 502;
                 UPDATE korva_ven.pedido SET sq_nota_saida_devolucao = 77
                  WHERE sequencial_pedido = 9101;)");
         },
         "10000001",
         "Esta etiqueta não pertence a Recepção Física da Nota Entrada que está sendo devolvida!"},
        {"on a hook",
         [&] {
             db.exec(
                 "UPDATE korva_pcp.lote_entrada SET id_gancheira = 5 WHERE id_lote_entrada = 501");
         },
         "10000001",
         "Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta da "
         "gancheira!"},
    };
    auto& e = *estacao;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // The order's fields are held in the open query. Without closing and opening it the
        // station would still see the order as it was before prepara changed it through the other
        // session.
        e.Q_Pedidos.close();
        e.Q_Pedidos.open();
        // Opened after prepara, so the fault is already committed and the transaction belongs to
        // the caller by the time the core refuses. This is the reverse of the empty label, which
        // commits what it finds open.
        e.IniciaTransacaoRetida();
        e.estado.etiqueta_lida = true;
        espera_mensagem(c.mensagem);
        processa(c.codigo);
        EXPECT_TRUE(drv.verify());
        EXPECT_FALSE(e.estado.gravou);
        EXPECT_EQ(e.estado.CodBarra, "");
        EXPECT_TRUE(e.BancoEstacao().in_transaction()) << "the holder ends it";
        // The refusal left the transaction open, so the test has to end it here, discarding it,
        // before the next case starts its own.
        e.EncerraTransacaoRetida(false);
        EXPECT_EQ(linhas(), demo_) << "the demo's rows only";
        // The two codes that fail while being decoded are left out: the flag is checked just for
        // the refusals that come once a box number is known.
        if (std::string(c.nome) != "no layout" && std::string(c.nome) != "short") {
            EXPECT_FALSE(e.estado.etiqueta_lida);
        }
        // Undoes the three faults for the next case. The link from box 10000002 to the receipt is
        // not undone, nor are the rows of invoice 77; the shipping at the end of the test needs
        // them.
        db.exec(R"(
            UPDATE korva_ven.pedido SET fechado = 1, sq_nota_saida_devolucao = NULL;
            UPDATE korva_pcp.lote_entrada SET id_gancheira = 0;)");
    }
    // The box of the returned invoice's receipt passes the entry and ships.
    db.exec(
        "UPDATE korva_ven.pedido SET sq_nota_saida_devolucao = 77 WHERE sequencial_pedido = 9101");
    e.Q_Pedidos.close();
    e.Q_Pedidos.open();
    // The order returns invoice 77 again and this box is linked to receipt item 1 of incoming
    // invoice 66, so the check that refused 10000001 lets it through.
    processa("10000002");
    EXPECT_EQ(linhas("numero_caixa = '10000002'"), 1);
}

TEST_F(LeituraTest, AReaderLabelShipsItsBoxAndTheLastBoxClosesItsItemOnTheSameOrder) {
    auto& e = *estacao;
    io::testing::PtyPair leitor;
    liga_leitor(leitor);
    leitor.send(etiqueta("10000001") + "\r\n");
    // Bytes from the reader are handled by the application's loop, so the test has to run it until
    // the row can be seen from the other session. ASSERT stops the test after 5 s, since the
    // checks below would have no row to look at.
    ASSERT_TRUE(app.loop().run_until([&] { return linhas("numero_caixa = '10000001'") == 1; }, 5s));
    // The row mixes sources: weight 20.5 and date 15/01/2026 come from the stock entry, not from
    // the label's 2.050 kg, while tara is written as 0 although the stock entry says 0.8.
    EXPECT_EQ(db.scalar("SELECT sequencial_item_pedido || ' ' || peso || ' ' || quantidade || ' ' "
                        "|| to_char(data_producao, 'DD/MM/YYYY') || ' ' || nome_terminal || ' ' "
                        "|| tara || ' ' || importado FROM korva_ven.item_pedido_lote "
                        "WHERE numero_caixa = '10000001'"),
              "91011 20.5 1 15/01/2026 DOCA1 0 0");
    EXPECT_EQ(e.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 91011);
    EXPECT_EQ(e.Q_Itens.field_by_name("PESADO").as_float(), 1) << "the grid's item shows the box";
    // The item asks for 2 boxes and 1 has shipped, so 1 remains.
    EXPECT_EQ(e.Q_Itens.field_by_name("RESTANTE").as_float(), 1);
    EXPECT_EQ(e.txtContador->caption(), "000001");
    EXPECT_TRUE(e.estado.gravou);
    EXPECT_EQ(e.estado.CodBarra, "");
    EXPECT_TRUE(e.pnlEtiquetaExpedida->visible());
    // The driver moves the clock: 2.9 s is just short of the limit and 200 ms more makes 3.1 s,
    // just past it. The two checks together pin the delay down without a real wait.
    drv.advance(2900ms);
    EXPECT_TRUE(e.pnlEtiquetaExpedida->visible());
    drv.advance(200ms);
    EXPECT_FALSE(e.pnlEtiquetaExpedida->visible()) << "hidden after 3 s";

    // The last box closes the item; the order is not released, so the station stays on it.
    leitor.send(etiqueta("10000002") + "\r\n");
    ASSERT_TRUE(app.loop().run_until([&] { return linhas("numero_caixa = '10000002'") == 1; }, 5s));
    EXPECT_EQ(
        db.scalar(
            "SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 91011"),
        "1");
    EXPECT_EQ(e.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9101);
    EXPECT_EQ(e.txtContador->caption(), "000002");

    // The same label a minute later: refused as shipped, naming order, load and date; nothing
    // written.
    db.exec(
        "UPDATE korva_ven.item_pedido_lote SET data_movimentacao = data_movimentacao - "
        "interval '1 minute' WHERE numero_caixa = '10000001'");
    // Emptied because the wait below ends on the first non-empty text; one left from earlier would
    // end it before this read had been refused.
    mostrada.clear();
    espera_mensagem_contendo("Este produto já foi expedido no Pedido: 9101, Romaneio: 7001 em: ");
    leitor.send(etiqueta("10000001") + "\r\n");
    // Waiting for the message alone would be too early: it is shown while the read is still
    // running, and vErro and gravou are checked once the queue is idle.
    ASSERT_TRUE(app.loop().run_until([&] { return !mostrada.empty() && e.Fila.ociosa(); }, 5s));
    EXPECT_EQ(linhas("numero_caixa LIKE '1000000%'"), 2);
    EXPECT_TRUE(e.estado.vErro);
    EXPECT_FALSE(e.estado.gravou);
}

// Five labels go out in one write and a sixth arrives during the first read. Each must wait its
// turn in the queue, even when it comes in while a box is being written.
TEST_F(LeituraTest, ASerialReaderShipsEveryLabelOfABurstAndOneSentDuringAReadInOrder) {
    auto& e = *estacao;
    db.exec(R"(
        UPDATE korva_ven.item_pedido SET quantidade = 20 WHERE sequencial_item_pedido = 91011;
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, codigo_almoxarifado, quantidade,
                                            peso_liquido, tara_total, data_producao, expedido,
                                            cancelado)
        SELECT 510 + g, to_char(10000010 + g, 'FM00000000'), 1, 9001, 1, 1, 20, 0.8,
               '2026-01-15', 0, 0
          FROM generate_series(1, 6) g;)");
    db.exec(
        "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
        "estacao, tipo_leitor) VALUES (99, 1, '" +
        frame::NomeTerminal() + "', 'S')");
    // The station already holds its scale parameters, so the row just inserted with reader type S
    // takes effect only when the query is opened again with this station's name.
    lista->Q_ParametroBalanca.reopen({{"ESTACAO", frame::NomeTerminal()}, {"CODIGO_EMPRESA", 1.0}});
    io::testing::PtyPair leitor;
    liga_leitor(leitor);
    // One more label arrives while the first read runs.
    bool enviada = false;
    // The hook is called during a box's write and would run again for the following boxes. The
    // flag, set before sending, keeps it to one extra label.
    e.Gravacao.AntesDaTrava = [&] {
        if (enviada) return;
        enviada = true;
        leitor.send(etiqueta("10000016") + "\r\n");
        // Gives the bytes time to reach the port while this read is still in progress, which is
        // the situation being tested.
        std::this_thread::sleep_for(50ms);
    };
    std::string rajada;
    for (const char* c : {"10000011", "10000012", "10000013", "10000014", "10000015"})
        rajada += etiqueta(c) + "\r\n";
    // Sent as a single string, so the station has to split the labels at their line ends itself.
    leitor.send(rajada);
    // Six rows are the five of the burst and the one sent by the hook. The queue must be idle too,
    // as the counter checked at the end may be updated after the row is committed.
    ASSERT_TRUE(app.loop().run_until(
        [&] { return linhas("numero_caixa LIKE '1000001%'") == 6 && e.Fila.ociosa(); }, 10s))
        << linhas("numero_caixa LIKE '1000001%'");
    // Written in the order read: a read nested in another would have written first.
    EXPECT_EQ(db.scalar("SELECT string_agg(right(numero_caixa, 2), ' ' ORDER BY "
                        "id_item_pedido_lote) FROM korva_ven.item_pedido_lote "
                        "WHERE numero_caixa LIKE '1000001%'"),
              "11 12 13 14 15 16");
    EXPECT_EQ(e.txtContador->caption(), "000006");
}

TEST_F(LeituraTest, AnotherProductAndABoxOutOfStockAreRefusedAloud) {
    auto& e = *estacao;
    test::TempDir pasta;
    std::filesystem::create_directories(pasta.path() / "work");
    pasta.write("work/Erro.wav", "RIFF");
    // Maps the C drive to the temporary folder, so that a sound path on that drive finds the
    // Erro.wav written there.
    CaminhosModulo().set_drive('C', pasta.path().string());
    db.exec(R"(
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, codigo_almoxarifado, quantidade,
                                            peso_liquido, tara_total, data_producao, expedido,
                                            cancelado)
        VALUES (504, '10000004', 1, 9002, 1, 1, 20, 0.8, '2026-01-15', 0, 0);)");
    e.Q_Itens.close();
    e.Q_Itens.open();
    struct Caso {
        const char* nome;
        const char* caixa;
        const char* mensagem;
        int tamanho;
    };
    const Caso casos[] = {
        {"another product", "10000004",
         "O produto 2040 - Contrafilé bovino resfriado não Pertence a este Pedido", 19},
        // Without stock the label names its product by EAN: this one names none.
        {"out of stock", "10000099", "É necessário informar o Código EAN no Cadastro de Produtos !",
         18},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared for each case, or the second one could pass on the sound of the first.
        som.played.clear();
        espera_mensagem(c.mensagem, c.tamanho);
        // Uses the full route and not processa: the foreign product is refused where the station
        // looks for the item of the box's product.
        le(etiqueta(c.caixa));
        EXPECT_TRUE(drv.verify());
        EXPECT_FALSE(e.estado.gravou);
        // Must stop the case when nothing was played, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(som.played.empty());
        EXPECT_EQ(std::filesystem::path(som.played.back()).filename(), "Erro.wav");
        EXPECT_EQ(linhas(std::string("numero_caixa = '") + c.caixa + "'"), 0);
    }
}

TEST_F(LeituraTest, AnOrderNotClosedRefusesInShippingAndReversalAndThePacketSentMeanwhileWaits) {
    auto& e = *estacao;
    db.exec("UPDATE korva_ven.pedido SET fechado = 0 WHERE sequencial_pedido = 9101");
    db.exec(
        "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
        "estacao, tipo_leitor) VALUES (99, 1, '" +
        frame::NomeTerminal() + "', 'S')");
    lista->Q_ParametroBalanca.reopen({{"ESTACAO", frame::NomeTerminal()}, {"CODIGO_EMPRESA", 1.0}});
    // With the feedback on, a refusal is also sent back to the reader, as the five BEL characters
    // (0x07) checked below.
    e.estado.FeedBackLeitorSerial = 1;
    e.Q_Pedidos.close();
    e.Q_Pedidos.open();
    io::testing::PtyPair leitor;
    liga_leitor(leitor);
    const std::string texto = "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!";
    std::vector<bool> lidas;
    // This runs while the first message is open. It changes the mode and sends a second label,
    // then runs the loop inside the message until that label is queued. With lidas still at 1, the
    // packet has arrived but has not been processed.
    espera_mensagem(texto, 0, [&] {
        lidas.push_back(e.estado.Estorno);
        EXPECT_EQ(leitor.receive(5), std::string(5, '\x07')) << "the reader beeps five times";
        // The operator turns to reversal and reads again while the message is open.
        e.estado.Estorno = true;
        leitor.send(etiqueta("10000002") + "\r\n");
        EXPECT_TRUE(app.loop().run_until([&] { return e.Fila.pendentes() == 1; }, 5s));
        EXPECT_EQ(lidas.size(), 1u) << "not read while the message is open";
    });
    // Prepared for the queued label, which is read after the first message closes. Estorno is true
    // by then, so the same refusal is recorded in reversal mode and lidas ends as false, true.
    espera_mensagem(texto, 0, [&] { lidas.push_back(e.estado.Estorno); });
    leitor.send(etiqueta("10000001") + "\r\n");
    ASSERT_TRUE(app.loop().run_until([&] { return lidas.size() == 2 && e.Fila.ociosa(); }, 5s));
    EXPECT_EQ(lidas, (std::vector<bool>{false, true}));
    EXPECT_EQ(linhas(), demo_) << "the demo's rows only";
    EXPECT_FALSE(e.estado.etiqueta_lida);
}

TEST_F(LeituraTest, UnderAHeldTransactionTheShippedBoxAndItsStockEndTogetherWithTheHolder) {
    auto& e = *estacao;
    db::Database& banco = e.BancoEstacao();
    int caixa = 20000001;
    // The same steps run with both endings: true keeps the box and its stock row, false discards
    // both. Each round takes a new number, 20000001 and then 20000002, so rows kept by the first
    // cannot count in the second.
    for (bool confirma : {true, false}) {
        SCOPED_TRACE(confirma);
        const std::string numero = std::to_string(caixa++);
        // The route makes the box's stock row in the transaction it holds.
        e.IniciaTransacaoRetida();
        // Inserted on the station's connection so that it belongs to the held transaction; the
        // core can find the box although no other session sees it. The key is the number from its
        // seventh character on, so 20000001 gives 01.
        banco.connection().exec_native(
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
            "sequencial_produto, codigo_almoxarifado, peso_liquido, data_producao) VALUES (" +
            numero.substr(6) + ", '" + numero + "', 1, 9001, 1, 15, '2026-01-20')");
        processa(numero);
        EXPECT_TRUE(banco.in_transaction());
        EXPECT_EQ(linhas("numero_caixa = '" + numero + "'"), 0) << "not seen by another session";
        EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa = '" +
                            numero + "'"),
                  "0");
        e.EncerraTransacaoRetida(confirma);
        EXPECT_EQ(linhas("numero_caixa = '" + numero + "'"), confirma ? 1 : 0);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa = '" +
                            numero + "'"),
                  confirma ? "1" : "0");
    }
}

TEST_F(LeituraTest, TheCustomerLabelBoxFollowsTheLayoutsAndTheBoxsProduct) {
    auto& e = *estacao;
    // Room for every box of the table.
    db.exec(
        "UPDATE korva_ven.item_pedido SET quantidade = 100 WHERE sequencial_item_pedido = "
        "91011");
    db.exec("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao) VALUES (5, 'Cliente')");
    // Hidden here, while the failing-label test shows it before reading. This test looks at the
    // tick and not at printing.
    e.cbImprimeEtiquetaCliente->set_visible(false);
    // The texts are pasted into SQL: the layouts go in unquoted so that NULL is a real null, while
    // the print option is quoted there.
    struct Caso {
        const char* nome;
        const char* layout_venda;  // NULL or the key
        const char* imprime;       // IMPRIME_ETQ_CLIENTE_EXPEDICAO
        const char* layout_cliente;
        int emitir;  // the product's EMITIR_ETIQUETA
        bool antes, depois;
    };
    // With sales layout and print P, or with the customer's own layout, the tick follows the
    // product. With no layout and print N it goes off. With a sales layout and print A it stays,
    // even in the last two cases, where the product's value is the opposite of the tick.
    const Caso casos[] = {
        {"sales layout, print P, product emits", "5", "P", "NULL", 1, false, true},
        {"sales layout, print P, product does not", "5", "P", "NULL", 0, true, false},
        {"the order's own layout", "NULL", "A", "5", 1, false, true},
        {"the order's own layout, product does not", "NULL", "N", "5", 0, true, false},
        {"no layout, print N", "NULL", "N", "NULL", 1, true, false},
        {"sales layout, another print: left ticked", "5", "A", "NULL", 0, true, true},
        {"sales layout, another print: left unticked", "5", "A", "NULL", 1, false, false},
    };
    int caixa = 30000001;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string numero = std::to_string(caixa++);
        db.exec(
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
            "sequencial_produto, codigo_almoxarifado, peso_liquido, data_producao) VALUES (" +
            numero.substr(6) + ", '" + numero + "', 1, 9001, 1, 15, '2026-01-20');" +
            "UPDATE korva_ven.parametros SET layout_etq_cliente_expedicao = " + c.layout_venda +
            ", imprime_etq_cliente_expedicao = '" + c.imprime + "';" +
            "UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = " + c.layout_cliente +
            " WHERE codigo_cliente = 100;" + "UPDATE korva_ven.produto SET emitir_etiqueta = " +
            std::to_string(c.emitir) + " WHERE sequencial_produto = 9001");
        // Opened again after the updates, so the station works with this case's parameters, and
        // before the tick is set, so that opening the load cannot overwrite it. In the first five
        // cases the starting tick is the opposite of the expected one.
        abre_carga(7001, 9101);
        e.cbImprimeEtiquetaCliente->set_checked(c.antes);
        processa(numero);
        EXPECT_EQ(linhas("numero_caixa = '" + numero + "'"), 1);
        EXPECT_EQ(e.cbImprimeEtiquetaCliente->checked(), c.depois);
        EXPECT_TRUE(e.estado.gravou);
    }
}

// Two failures after the box is written: a layout that is not found, which ends in a silent abort,
// and a database error, which is raised again with a suffix. Both must leave the station on order
// 9101.
TEST_F(LeituraTest, ACustomerLabelThatFailsIsRaisedWithItsSuffixAndTheOrdersAreBack) {
    auto& e = *estacao;
    db.exec(R"(
        UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = 5 WHERE codigo_cliente = 100;
        UPDATE korva_ven.produto SET emitir_etiqueta = 1 WHERE sequencial_produto = 9001;)");
    abre_carga(7001, 9101);
    e.cbImprimeEtiquetaCliente->set_visible(true);
    // The order's layout does not exist: told as inactive, and the read stops silently.
    drv.expect_dialog(ui::ModalResult::Ok,
                      "O Layout de etiqueta (5) parametrizado nos Parâmetros de Venda, está "
                      "\"Inativo\"!");
    // The operator has already been told by the dialog, so the exception carries nothing more to
    // show. The direct call lets it arrive here.
    EXPECT_THROW(processa("10000001"), core::SilentAbort);
    EXPECT_EQ(e.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9101);
    EXPECT_EQ(linhas("numero_caixa = '10000001'"), 1) << "the box stays shipped";
    // The label's own failure, with the suffix.
    db.exec("ALTER TABLE korva_ven.layout_exp RENAME TO layout_exp_fora");
    // With the table renamed the layout query itself fails, unlike the first part, where it ran
    // and found no row.
    try {
        processa("10000002");
        // Reached only when processa returns normally; without it a missing exception would let
        // the test pass.
        ADD_FAILURE() << "no error";
    } catch (const core::Error& erro) {
        const std::string texto = erro.what();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // database's own text comes first and the suffix after it.
        EXPECT_EQ(texto.rfind("ORA-", 0), 0u) << texto;
        const std::string sufixo = "\rErro na impressão da Etiqueta Cliente.";
        // The sizes are unsigned: with a shorter text the subtraction below would wrap round to a
        // huge position.
        ASSERT_GT(texto.size(), sufixo.size());
        EXPECT_EQ(texto.substr(texto.size() - sufixo.size()), sufixo);
    }
    EXPECT_EQ(e.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9101);
    // The clearing of the edit and the weight must happen on the error path too, or the next read
    // would start with this box's values.
    EXPECT_EQ(e.EditCodBarra->text(), "");
    EXPECT_EQ(e.estado.peso, 0);
}

TEST_F(LeituraTest,
       AReadCodeWithoutALayoutIsToldAndTurnsTheWeighingSwitchOffWhenWeighingFromAFile) {
    auto& e = *estacao;
    lista->arquivo_balanca = "balanca.txt";
    // Switched on first, so that finding it off and disabled at the end shows the refusal did it.
    e.b_Liga->set_on(true);
    io::testing::PtyPair leitor;
    liga_leitor(leitor);
    const std::string texto =
        "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\rChave: ";
    espera_mensagem_contendo(texto);
    // Twelve characters, a length no layout in this database reads, so the refusal comes before
    // any box number is known.
    leitor.send("ABCDEFGHIJKL\r\n");
    ASSERT_TRUE(app.loop().run_until([&] { return !mostrada.empty() && e.Fila.ociosa(); }, 5s));
    EXPECT_EQ(mostrada.rfind(texto, 0), 0u) << mostrada;
    EXPECT_TRUE(multilinha_mostrada);
    EXPECT_FALSE(e.b_Liga->on());
    EXPECT_FALSE(e.b_Liga->enabled());
    EXPECT_EQ(linhas(), demo_);
}

}  // namespace
}  // namespace korva::shipping
