// The new-box statement's branches, the parts of a product without label and the shares of
// the traceability list, on the new-boxes fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/db/database.h"
#include "shipping/station/dialogs/etiqueta_rastreabilidade_dialogo.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/weighing/grava_rastreabilidade.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/weighing/novas_caixas_fixture.h"

namespace korva::shipping {
namespace {

using testing::NovasCaixasTest;

// One row of the table test below. The three expected strings are compared whole with what the
// database holds afterwards, so a row too many fails as surely as a missing one; an empty string
// means no row at all, and '-' stands for a null column.
struct Ramo {
    const char* nome;
    const char* sql;  // run first
    // Called after the test has filled in the common parameters, so a branch sets only what makes
    // it differ from them.
    std::function<void(ParametrosRastreabilidade&)> prepara;
    std::string entrada;    // origem|liberado|quarteio|id_lote_anterior of the new entry
    std::string quarteios;  // tipo_peca|peso|tara|origem|linked, by key
    std::string chamadas;   // the stand-ins' calls
};

// The statement run as the routes run it, for a box of product 6301 (E 0) or 6302 (E 1).
class RamoTest : public NovasCaixasTest, public ::testing::WithParamInterface<Ramo> {};

TEST_P(RamoTest, WritesTheBranchsRows) {
    const Ramo& r = GetParam();
    // Box 900 is there before the statement runs, to be the replaced box of the composed branch;
    // the new entry is 1001 and is looked up by that id. Records 501 and 502 lead to carcasses 71
    // and 72, which is how the expected rows can name a carcass that the parameters never mention.
    db.exec(R"(
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                       exige_expedir_todas_etiquetas)
        VALUES (6302, '6302', 'Carcaça inteira', 1);
        INSERT INTO korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem)
        VALUES (501, 71), (502, 72);
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, peso_liquido, cancelado)
        VALUES (900, '00000900007', 1, 6301, 30, 0);)");
    // The carcass labels are the station's connection's own.
    if (r.sql[0] != '\0') estacao->BancoEstacao().connection().execute(r.sql);
    ParametrosRastreabilidade p;
    p.sequencial_produto = 6301;
    p.id_lote_entrada = 1001;
    p.numero_caixa = "00001001007";
    p.peso = 10;
    p.tara = 1;
    p.quantidade = 1;
    p.id_quarteio = 77;
    p.id_registro_abate = core::Value(501.0);
    p.banda = core::Value(1.0);
    p.codigo_empresa = core::Value(1.0);
    p.forma_pesagem = "Q";
    p.nome_terminal = "DOCA1";
    p.data_validade = core::DateTime::today();
    p.data_impressa = core::DateTime::today();
    // Must stay after the defaults and before the statement: the whole-animal branch, for one,
    // replaces product 6301 with 6302 here.
    r.prepara(p);
    db::Database& banco = estacao->BancoEstacao();
    db::run_unit(banco, [&] { Q_GravaRastreabilidade(banco, p); });
    EXPECT_EQ(db.scalar("SELECT COALESCE(origem, '-') || '|' || liberado || '|' || quarteio || "
                        "'|' || COALESCE(id_lote_anterior::text, '-') FROM "
                        "korva_pcp.lote_entrada WHERE id_lote_entrada = 1001"),
              r.entrada);
    // Read without a filter, so a row written by a branch that should write none shows up.
    // string_agg over no rows gives null, hence the outer COALESCE to the empty string; the inner
    // ones keep a null link from turning the whole row's text into null and dropping it from the
    // list.
    EXPECT_EQ(db.scalar("SELECT COALESCE(string_agg(tipo_peca || '|' || peso || '|' || tara || "
                        "'|' || origem || '|' || COALESCE(id_lote_entrada::text, '-') || '|' || "
                        "COALESCE(id_registro_abate::text, '-') || '|' || "
                        "COALESCE(id_carcaca_pesagem::text, '-'), ';' ORDER BY id_quarteio), '') "
                        "FROM korva_pcp.quarteio"),
              r.quarteios);
    // The second field is the stock entry of the call or, when it has none, the quarter: 900 in
    // the composed branch, 77 in the quarter branch. The list has no ORDER BY, which is enough
    // while a branch makes one call at most; a branch with two would need one.
    EXPECT_EQ(db.scalar("SELECT COALESCE(string_agg(rotina || '|' || COALESCE(id_lote_entrada, "
                        "id_quarteio) || '|' || COALESCE(peso::text, '-') || '|' || "
                        "COALESCE(origem, '-') || '|' || sequencial_produto, ';'), '') FROM "
                        "korva_pcp.estorno_chamada"),
              r.chamadas);
}

// In the whole-animal case three labels of two slaughter records give two rows, one per record and
// not one per label. Weight 10 and tare 1 are halved into 5.000 and 0.500, each row names its
// record's carcass, and only the last one is linked to the new entry 1001.
INSTANTIATE_TEST_SUITE_P(
    Ramos, RamoTest,
    ::testing::Values(
        Ramo{"SemEtiqueta", "",
             [](auto& p) {
                 // Both flags are up on purpose: the missing barcode wins, so no quarter is
                 // written and nothing is called, although INSERE_QUARTEIO asks for one. The entry
                 // comes out released and with origin E.
                 p.PRODUTO_SEM_COD_BARRA = true;
                 p.INSERE_QUARTEIO = true;
             },
             "E|1|1|-", "", ""},
        Ramo{"Quarteio", "",
             [](auto& p) {
                 // The quarter takes the box's full weight and tare, 10 and 1, and points to entry
                 // 1001 and record 501, but names no carcass. The entry itself stays unreleased
                 // and without origin, unlike in the branch above.
                 p.INSERE_QUARTEIO = true;
                 p.tipo_peca = core::Value(2.0);
             },
             "-|0|1|-", "2|10.000|1.000|E|1001|501|-", "GERAR_QUARTEIO_AUTOMATICO|77|-|-|6301"},
        Ramo{"AnimalInteiro",
             "INSERT INTO korva_ven.item_pedido_lote_quarteio_tmp (id_registro_abate, tipo_peca, "
             "banda) VALUES (501, 1, 1), (501, 2, 1), (502, 1, 2)",
             [](auto& p) { p.sequencial_produto = 6302; }, "-|0|1|-",
             "4|5.000|0.500|Q|-|501|71;4|5.000|0.500|Q|1001|502|72", ""},
        Ramo{"CaixaCompostaSubstituida", "",
             [](auto& p) {
                 // The old box 900 becomes the new entry's id_lote_anterior, and the account call
                 // carries the old box's id and weight, 900 and 30, not the new box's 1001 and 10.
                 p.PRODUTO_COMPOSTO = true;
                 p.ID_LOTE_ENTRADA_COMPOSTO = core::Value(900.0);
                 p.peso_composicao = 30;
                 p.especie_movimento_composicao = "PED";
                 p.numero_caixa_composicao = "00000900007";
                 p.tipo_movimento_composicao = "11";
             },
             "E|1|1|900", "", "INCLUIR_CONTA_CORRENTE|900|30|S|6301"}),
    [](const auto& i) { return std::string(i.param.nome); });

// A product without label made of parts of 70 % and 30 %, both without label and sold in the
// order: two boxes with their shares and their pieces, all in one transaction; a second part
// that cannot ship leaves neither.
class PartesTest : public NovasCaixasTest {
protected:
    PartesTest() {
        // The gross weights fit the shares: 10.0 in 2 pieces gives 7.0 and 3.0, which is 3.5 and
        // 1.5 a piece. Changing a percentage, a gross weight or the weighing alone can push a part
        // out of its band and turn a shipping test into a refusal.
        db.exec(R"(
            INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                           peso_bruto, produto_sem_etiqueta, dias_validade,
                                           forma_movimentacao, movimentacao_producao)
            VALUES (6302, '6302', 'Traseiro', 10, 1, 30, 'S', 'A'),
                   (6303, '6303', 'Alcatra', 3.5, 1, 30, NULL, NULL),
                   (6304, '6304', 'Patinho', 1.5, 1, 30, NULL, NULL);
            INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                              percentual_peso, quantidade)
            VALUES (6302, 6303, 70, 1), (6302, 6304, 30, NULL);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade, tipo_quantidade,
                                               expedido)
            VALUES (630112, 63011, 6302, 100, 'P', 0), (630113, 63011, 6303, 70, 'P', 0),
                   (630114, 63011, 6304, 30, 'P', 0);)");
        // The rows go in first, then the station is reopened, then the product is weighed. A test
        // of this class that reopens the station again also has to weigh 6302 again.
        reabre();
        pesa("6302", 630112, 10, 2);
    }
};

TEST_F(PartesTest, ShipsOneBoxPerPartWithItsShare) {
    nova_caixa();
    // Both entries point to the lower of the two ids, so the first box names itself as its
    // previous one and the second names the first; that ties together the boxes of one weighing.
    EXPECT_EQ(db.scalar("SELECT string_agg(p.codigo_produto || '|' || l.peso_liquido || '|' || "
                        "l.quantidade || '|' || (l.id_lote_anterior = f.id_lote_entrada), ';' "
                        "ORDER BY l.id_lote_entrada) FROM korva_pcp.lote_entrada l JOIN "
                        "korva_ven.produto p ON p.sequencial_produto = l.sequencial_produto, "
                        "(SELECT min(id_lote_entrada) id_lote_entrada FROM "
                        "korva_pcp.lote_entrada) f"),
              "6303|7.000|2|true;6304|3.000|2|true");
    // Each part goes to the order item of its own product, 630113 or 630114, and none to 630112,
    // the item that was weighed. The shipping record counts 1 where the stock entry counts 2
    // pieces.
    EXPECT_EQ(db.scalar("SELECT string_agg(sequencial_item_pedido || '|' || peso || '|' || "
                        "quantidade, ';' ORDER BY id_item_pedido_lote) FROM "
                        "korva_ven.item_pedido_lote"),
              "630113|7|1;630114|3|1");
    EXPECT_FALSE(estacao->estado.vExpedidoPesandoCapoteSemEtiqueta);
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
}

TEST_F(PartesTest, ASecondPartRefusedLeavesNeitherBox) {
    // Changed after the constructor has weighed and with no reopening, so the refusal also shows
    // that the part's gross weight is read when the box is made. The first part's 7.0 still
    // passes; the second's 3.0 is over the 1.20 of the message.
    db.exec("UPDATE korva_ven.produto SET peso_bruto = 0.5 WHERE sequencial_produto = 6304");
    espera_mensagem_contendo("Acima do Limite de 1,20", 19);
    nova_caixa();
    EXPECT_EQ(linhas(), "0/0/0");
    // The station's own flag has to follow the database: with both boxes rolled back, nothing may
    // count as shipped.
    EXPECT_FALSE(estacao->estado.v_expediu_quarteio);
}

// A part the order sells in no item, not even as a substitute, is refused before it is
// written; the first part's box goes with it.
TEST_F(PartesTest, APartNoItemTakesIsRefusedAndLeavesNeitherBox) {
    // Only the order item goes; 6304 stays in the composition, so the route still reaches it as
    // the second part.
    db.exec("DELETE FROM korva_ven.item_pedido WHERE sequencial_item_pedido = 630114");
    reabre();
    pesa("6302", 630112, 10, 2);
    espera_mensagem("O produto 6304 - Patinho não Pertence a este Pedido", 19);
    nova_caixa();
    // Confirms that the expected message was really shown; the empty tables alone would not tell
    // this refusal from another one.
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(linhas(), "0/0/0");
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
}

TEST_F(PartesTest, ThirdsAreEachRoundedToTheGram) {
    // A third of 1.0 is 0.333 for each of the three parts, 0.999 in all: this route rounds each
    // share by itself and gives the missing gram to nobody, unlike the traceability list tested
    // below. The percentages are set before 6305 joins the composition, so the update reaches the
    // first two parts only. A gross weight of 0.31 keeps one piece of 0.333 acceptable.
    db.exec(R"(
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                       peso_bruto, produto_sem_etiqueta, dias_validade)
        VALUES (6305, '6305', 'Maminha', 0.31, 1, 30);
        UPDATE korva_ven.produto SET peso_bruto = 0.31 WHERE sequencial_produto IN (6303, 6304);
        UPDATE korva_ven.composicao SET percentual_peso = 100.0 / 3;
        INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                          percentual_peso) VALUES (6302, 6305, 100.0 / 3);
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto, quantidade, tipo_quantidade,
                                           expedido) VALUES (630115, 63011, 6305, 30, 'P', 0);)");
    pesa("6302", 630112, 1, 1);
    nova_caixa();
    EXPECT_EQ(db.scalar("SELECT string_agg(peso::text, ';' ORDER BY id_item_pedido_lote) FROM "
                        "korva_ven.item_pedido_lote"),
              "0.333;0.333;0.333");
}

// The traceability list of a composition shipped whole: two halves of 1.001, the one made
// first truncated to the gram, the first of the list taking the rest; each box its own unit.
TEST_F(PartesTest, TraceabilitySharesAddUpToTheWeight) {
    // Clearing forma_movimentacao takes away the 'S' that the constructor gave product 6302, and a
    // gross weight of 0.5 suits the halves of about half a kilo weighed next.
    db.exec(R"(
        UPDATE korva_ven.produto SET forma_movimentacao = NULL, peso_bruto = 0.5
         WHERE sequencial_produto IN (6302, 6303, 6304);
        UPDATE korva_ven.composicao SET percentual_peso = 50;)");
    reabre();
    // Half of 1.001 is 0.5005. The box made first, 6304, is cut to 0.500, and 6303 gets 1.001 -
    // 0.500 = 0.501, so the two add up to the weight on the scale.
    pesa("6302", 630112, 1.001, 1);
    auto& e = *estacao;
    // The route is called directly here, so the test itself opens the composition for the item and
    // raises the flag that marks it as shipped whole.
    e.Q_Composicao.reopen({{"SEQUENCIAL_ITEM_PEDIDO", 630112.0}, {"CODIGO_EMPRESA", 1.0}});
    e.estado.vComposicaoCapote = true;
    {
        // The entry queue is held as occupied for the length of the route; the inner block ends
        // the hold before the results are checked.
        FilaEntrada::Ocupacao ocupada(e.Fila);
        e.Caixas.NovasCaixasRastreabilidade(PesagemDaEstacao(e));
    }
    EXPECT_EQ(db.scalar("SELECT string_agg(p.codigo_produto || '|' || l.peso, ';' ORDER BY "
                        "l.id_item_pedido_lote) FROM korva_ven.item_pedido_lote l JOIN "
                        "korva_ven.produto p ON p.sequencial_produto = l.sequencial_produto"),
              "6304|0.5;6303|0.501");
    EXPECT_EQ(conta("korva_pcp.lote_entrada"), "2");
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

// Another firm's warehouse on the order: the box is recorded there, at its first address.
TEST_F(NovasCaixasTest, AnotherFirmsWarehouseTakesTheBoxAtItsFirstAddress) {
    // Entity 50 is what links the order's client to warehouse 2. The expected address 21 belongs
    // to that warehouse, while the production line's own address in this fixture is 11, so the
    // result shows that the line's address was not used.
    db.exec(R"(
        UPDATE korva_fin.cliente SET id_entidade = 50;
        UPDATE korva_mat.almoxarifado SET id_entidade = 50 WHERE codigo_almoxarifado = 2;
        UPDATE korva_ven.pedido SET retorno_benef_terceiro = 1;)");
    reabre();
    nova_caixa();
    EXPECT_EQ(db.scalar("SELECT codigo_almoxarifado || '|' || id_endereco_almoxarifado FROM "
                        "korva_pcp.lote_entrada"),
              "2|21");
}

// Refusals of the plain route before anything is made, and a product without validity days,
// which cannot date its box: each leaves nothing.
TEST_F(NovasCaixasTest, RefusalsLeaveNothing) {
    struct Caso {
        const char* sql;
        std::string texto;
        int tamanho;
    };
    const Caso casos[] = {
        {"UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = NULL",
         "É necessário informar o Endereço do Almoxarifado na Linha de Produção!!", 12},
        {"UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 99",
         "Endereço do Almoxarifado Inválido!!", 20},
        {"UPDATE korva_pcp.parametros SET estorno_entrada = NULL",
         "Informe o Tipo de Movimento de Estorno de Entrada no Cadastro de Parâmetros de "
         "Produção!!",
         12},
    };
    // Each case breaks one setting and reopens the station so that it is seen. Both settings are
    // put back at the end of the turn, otherwise the next case would meet the previous refusal
    // first.
    for (const Caso& c : casos) {
        db.exec(c.sql);
        reabre();
        espera_mensagem(c.texto, c.tamanho);
        nova_caixa();
        EXPECT_EQ(linhas(), "0/0/0") << c.texto;
        // A refused weighing must not leave the station believing that a label has been read.
        EXPECT_FALSE(estacao->estado.etiqueta_lida);
        db.exec(
            "UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 11; UPDATE "
            "korva_pcp.parametros SET estorno_entrada = 11");
    }
    db.exec("UPDATE korva_ven.produto SET dias_validade = NULL");
    reabre();
    // This failure arrives as an exception and not as a message to the operator, so the checks
    // after it matter: the transaction already opened for the box must have been closed on the way
    // out.
    EXPECT_THROW(nova_caixa(), core::Error);
    EXPECT_EQ(linhas(), "0/0/0");
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
}

// A weighing that replaces a composed box read at the scale cancels it with the new box; a
// refused new box leaves it valid and calls nothing.
TEST_F(NovasCaixasTest, AReplacedComposedBoxIsCancelledOnlyWithItsNewBox) {
    db.exec(
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
        "sequencial_produto, peso_liquido, cancelado) VALUES (900, '00000900007', 1, 6301, 30, "
        "0)");
    EstadoEstacao& s = estacao->estado;
    // The refused weight comes first on purpose: 24.1 has to leave box 900 valid and uncalled, so
    // that 20.0 can then cancel it. The other way round, the refusal would meet a box already
    // cancelled and prove nothing.
    for (const double peso : {24.1, 20.0}) {
        pesa("6301", 630111, peso, 2);
        // The state that reading a composed box at the scale would leave is set by hand, and again
        // on each turn, after the weighing.
        s.LeuProdutoCompostoBalanca = true;
        s.V_ID_LOTE_ENTRADA_COMPOSTO = 900;
        s.V_PESO_COMPOSICAO = 30;
        s.V_ESPECIE_MOVIMENRO_COMPOSICAO = "PED";
        s.V_TIPO_MOVIMENTO_COMPOSTO = "11";
        if (peso > 24) espera_mensagem_contendo("Acima do Limite", 19);
        nova_caixa();
        EXPECT_EQ(db.scalar("SELECT cancelado || '|' || (SELECT count(*) FROM "
                            "korva_pcp.estorno_chamada) FROM korva_pcp.lote_entrada WHERE "
                            "id_lote_entrada = 900"),
                  peso > 24 ? "0|0" : "1|1");
    }
    // The refused turn left no entry, so the only one besides 900 is the accepted box, and it
    // names the box it replaced.
    EXPECT_EQ(db.scalar("SELECT id_lote_anterior FROM korva_pcp.lote_entrada WHERE "
                        "id_lote_entrada <> 900"),
              "900");
}

// A product whose animal's labels must all be read first, in the traceability dialog.
class EtiquetasAnimalTest : public NovasCaixasTest {
protected:
    // The update has no filter, so the fixture's own product 6301 now demands its labels. No
    // weighing is made here: the tests use the fixture's, whose box weighs 20.
    EtiquetasAnimalTest() {
        db.exec(R"(
            UPDATE korva_ven.produto SET exige_expedir_todas_etiquetas = 1;
            INSERT INTO korva_pec.registro_abate (id_registro_abate, id_carcaca_pesagem)
            VALUES (501, 71);)");
        reabre();
    }
    // The dialog as the route shows it, driven by `script`; Cancel unless it closed.
    void no_dialogo(
        const std::function<void(TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade&)>& script) {
        // The script is captured by copy because the dialog opens only later, after this method
        // has returned and the caller's temporary function is gone; a reference would dangle.
        drv.expect_modal("TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [=](ui::Form& f) {
            script(static_cast<TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade&>(f));
            // A script that leaves the dialog undecided would keep the modal loop waiting, so it
            // is cancelled here. The cancelled-dialog test relies on this and sets no result
            // itself.
            if (f.modal_result() == ui::ModalResult::None)
                f.set_modal_result(ui::ModalResult::Cancel);
        });
    }
    void rastreabilidade() {
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        estacao->Caixas.NovasCaixasRastreabilidade(PesagemDaEstacao(*estacao));
    }
    // The shipping records' boxes and carcasses.
    std::string caixas() {
        return db.scalar(
            "SELECT COALESCE(string_agg(numero_caixa || '|' || peso || '|' || "
            "COALESCE(id_registro_abate_capote::text, '-'), ';' ORDER BY id_item_pedido_lote), "
            "'') FROM korva_ven.item_pedido_lote");
    }
};

// The six labels come from the station's serial reader while the dialog shows: the station's
// port is closed meanwhile and open again after; the box ships naming the carcass.
TEST_F(EtiquetasAnimalTest, SixLabelsReadInTheDialogShipTheBoxWithItsCarcass) {
    // A pair of pseudo-terminals stands for the serial line: the settings row gets the path of one
    // end as the reader's port, and the test sends labels through the pair.
    io::testing::PtyPair leitor;
    db.exec(
        "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
        "tipo_leitor, porta_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, "
        "paridade_leitor, controle_fluxo_leitor, terminal_sem_porta_serial) VALUES (1, 1, "
        "'DOCA01', 'S', '" +
        leitor.path() + "', 9600, 8, 1, 'Nenhum', 'Nenhum', 0)");
    // The reader's settings were inserted after the fixture opened its queries, so this one is
    // read again before the port is opened.
    lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA01"}, {"CODIGO_EMPRESA", 1.0}});
    auto& e = *estacao;
    e.abrirConexaoLeitor(e.ComPortLeitor, e.ComDataPacket1);
    ASSERT_TRUE(e.ComPortLeitor.connected());
    // The carcass label read at the station: record 501, side A, piece 1. It does not spare the
    // dialog that label; the script sends A1 again among the six.
    e.Edit_Carcaca->set_text("R0000000000501A1");
    no_dialogo([&](TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade& d) {
        // Both ends of the handover are checked while the dialog shows: the two readers use the
        // same port, so the station's has to be closed before the dialog's can have it.
        EXPECT_FALSE(e.ComPortLeitor.connected());
        ASSERT_TRUE(d.ComPortLeitor.connected());
        for (const char lado : {'A', 'B'})
            for (const char peca : {'1', '2', '3'})
                leitor.send(std::string("R0000000000501") + lado + peca + "\r\n");
        // Serial data is delivered through the event loop, so the loop must run for the labels to
        // arrive. The sixth one closes the dialog with Ok by itself, no button being pressed; the
        // ten seconds only keep a failure from hanging the test.
        EXPECT_TRUE(app.loop().run_until([&] { return d.modal_result() == ui::ModalResult::Ok; },
                                         std::chrono::seconds(10)));
    });
    rastreabilidade();
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(caixas(), "00000123007|20|501");
    EXPECT_EQ(linhas(), "1/1/0");
    EXPECT_TRUE(e.estado.gravou);
    // The code and the carcass field are emptied once the box is kept, so the next weighing does
    // not start with this animal's label.
    EXPECT_TRUE(e.estado.CodBarra.empty());
    EXPECT_EQ(e.Edit_Carcaca->text(), "");
    EXPECT_TRUE(e.ComPortLeitor.connected()) << "the station's reader is open again";
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
}

// Fewer than six labels, the dialog cancelled: the route refuses and makes nothing, though it
// drew the list's number; the labels read go with the rolled-back weighing, so a later box
// names no carcass.
TEST_F(EtiquetasAnimalTest, ACancelledDialogMakesNothingAndLeavesNoLabelBehind) {
    // Two labels of the six, entered as if typed, with the field's exit handler called for each.
    no_dialogo([](TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade& d) {
        for (const char* lido : {"R0000000000501A1", "R0000000000501A2"}) {
            d.edtEtiquetaRastreabilidade->set_text(lido);
            d.edtEtiquetaRastreabilidadeExit();
        }
    });
    espera_mensagem("Atenção! É necessário ler todas as etiquetas da rastreabilidade deste animal!",
                    15);
    rastreabilidade();
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(linhas(), "0/0/0");
    EXPECT_FALSE(estacao->estado.gravou);
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
    // A sequence is not rolled back with its transaction, so number 123 stays used although no box
    // carries it. That is why the box made below is 00000124007.
    EXPECT_EQ(db.scalar("SELECT last_value FROM korva_pcp.sq_numero_caixa"), "123");

    // With the demand lifted no dialog is expected. The same record 501 was read a moment ago, so
    // the '-' in the result shows that its labels did not survive the rollback.
    db.exec("UPDATE korva_ven.produto SET exige_expedir_todas_etiquetas = 0");
    reabre();
    rastreabilidade();
    EXPECT_EQ(caixas(), "00000124007|20|-");
}

// The shipped weight of a stock entry: a write that fails leaves the connection out of
// replication mode, in a transaction or not; one that succeeds sets both weights.
TEST_F(NovasCaixasTest, ReplicationIsOffAfterAFailedShippedWeight) {
    db.exec(
        "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa) "
        "VALUES (900, '00000900007', 1)");
    db::Database& banco = estacao->BancoEstacao();
    // Asked on the station's own connection, the one the write goes through; the answer of another
    // connection would not show whether this one was left in replication mode.
    auto modo = [&] {
        return CelulaResultado(banco.connection().execute(
                                   "SELECT korva.estado_pacote('PKG_RPL.REPLICATION_MODE') FROM "
                                   "DUAL"),
                               0, 0)
            .as_text();
    };
    // In both turns 1e12 is the weight that makes the write fail. Inside a transaction the
    // rollback has to come before the mode is asked, because PostgreSQL refuses further statements
    // in a transaction that has failed.
    for (const bool transacao : {false, true}) {
        if (transacao) banco.start_transaction();
        EXPECT_ANY_THROW(estacao->Gravacao.setarPesoExpedidoLoteEntrada(900, 1e12));
        if (transacao) banco.rollback();
        EXPECT_EQ(modo(), "0") << transacao;
    }
    // The success path on the same connection, after both failures: one call sets the shipped
    // weight and the base for the loss to 12.500, and the mode is off again.
    estacao->Gravacao.setarPesoExpedidoLoteEntrada(900, 12.5);
    EXPECT_EQ(modo(), "0");
    EXPECT_EQ(db.scalar("SELECT peso_expedido || '|' || peso_base_quebra FROM "
                        "korva_pcp.lote_entrada WHERE id_lote_entrada = 900"),
              "12.500|12.500");
}

}  // namespace
}  // namespace korva::shipping
