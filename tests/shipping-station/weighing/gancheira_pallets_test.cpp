// Hooks, pallets and tendal pallets: a hook ships all its boxes or none, a pallet's boxes are
// all checked before any ships, and a tendal pallet ships by shares of one weighing, each box
// committed on its own; after every outcome the station holds no transaction and a second
// connection sees exactly what was committed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/weighing/modelos_balanca.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping {
namespace {

// Load 65901, order 65911 (customer 100) with item 659111 of product 9001 (20 boxes). Hooks
// 6601 and 6604 of four boxes of 10 kg; pallet 6602 of boxes of 10, 20 and 30 kg; pallet 6603
// without boxes. Product 9001 belongs to the tendal line 65901 and takes boxes up to 110 kg.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
    VALUES (65901, 'Tendal', 'T');
    UPDATE korva_ven.produto SET id_linha_produto = 65901, peso_bruto = 100
     WHERE sequencial_produto = 9001;
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (65901, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (65911, 65901, '65911', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (659111, 65911, 9001, 20, 0);
    INSERT INTO korva_pcp.pallet (id_pallet, codigo_empresa) VALUES (6602, 1), (6603, 1);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado, id_gancheira, id_pallet)
    SELECT 66000 + n, '660000' || lpad(n::text, 2, '0'), 1, 9001, 1, 1,
           CASE WHEN n > 10 THEN (n - 10) * 10 ELSE 10 END, 0.8, current_date - 2,
           current_date + 40, 0, 0,
           CASE WHEN n <= 4 THEN 6601 WHEN n <= 8 THEN 6604 ELSE 0 END,
           CASE WHEN n > 10 THEN 6602 END
      FROM generate_series(1, 13) n
     WHERE n <= 8 OR n > 10;)";

// Opens load 65901 at its one item before each test and drives the hook and pallet parts directly,
// without the reader. Shipped weights are read back through `db`, a connection other than the
// station's, so a box written but not committed counts as not shipped.
class GancheiraPalletTest : public testing::EstacaoTest {
protected:
    // The order matters: the load's rows have to be committed before the station is created and
    // opens the load, and the item is chosen last, once its order is open.
    GancheiraPalletTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(65901, 65911);
        no_item(659111);
    }
    // The shipped weights of the boxes of a prefix, in box order (what another connection
    // sees).
    std::string pesos(const std::string& prefixo) {
        // With no row the coalesce gives "", which the tests compare against for "nothing
        // shipped", and the cast fixes three decimals. The prefix picks the group: 6600000 takes
        // the hooks' boxes 66000001 to 66000008, 6600001 the pallet's 66000011 to 66000013, and 66
        // both.
        return db.scalar(
            "SELECT coalesce(string_agg(peso::numeric(12,3)::text, ',' ORDER BY numero_caixa), '')"
            "  FROM korva_ven.item_pedido_lote WHERE numero_caixa LIKE '" +
            prefixo + "%'");
    }
    // The station holds no transaction.
    void sem_transacao() { EXPECT_FALSE(estacao->BancoEstacao().in_transaction()); }
    // Reads a hook label with the weight given to it; 0 stands for a hook read without weighing.
    // The input queue is held as occupied until the call returns or throws, so a packet the reader
    // sends meanwhile waits its turn.
    void gancheira(const std::string& codigo, double peso) {
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        estacao->Gancheiras.lerEtiquetaGancheira({codigo, peso, estacao->Edit_Carcaca->text()});
    }
    // Reads a pallet label in the order the two kinds of pallet need: first as a tendal pallet,
    // and as a plain one if that answers false. A pallet listed for its weighing therefore ships
    // nothing here.
    void pallet(const std::string& codigo) {
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        estacao->estado.CodBarra = codigo;
        estacao->cbLeituraDePallets->set_checked(true);
        // Assigned again after the checkbox, so that the read starts from this code whatever the
        // box's click did to it.
        estacao->estado.CodBarra = codigo;
        estacao->estado.pendente.vLendoPalletTendal = estacao->Pallets.LerPalletTendal();
        if (!estacao->estado.pendente.vLendoPalletTendal) estacao->Pallets.LerEtiquetaPallet();
    }
    // Pallet 6602 read with tendal weights confirmed, as the reader's route reads it.
    bool lista_tendal() {
        // This switch separates the two roads: the tests that call pallet() leave it alone and
        // pallet 6602 ships at once, while with it on the same label is listed and waits for a
        // weight.
        estacao->estado.v_confirma_peso_expedicao = 1;
        estacao->estado.CodBarra = "P6602";
        return estacao->Pallets.LerPalletTendal();
    }
    // The weighing of the listed pallet, then the station back for the next one.
    void tendal(double peso) {
        {
            // The inner block ends the occupation before the checks below. The pending flag is set
            // by hand because lista_tendal() returns the answer of the listing without storing it,
            // and the weighing is the station's own with its net weight replaced.
            FilaEntrada::Ocupacao ocupada(estacao->Fila);
            estacao->estado.pendente.vLendoPalletTendal = true;
            PesagemConfirmada v = PesagemDaEstacao(*estacao);
            v.peso_liquido = peso;
            estacao->PalletTendal.lerEtiquetasPalletTendal(v);
        }
        // Holds for a pallet shipped whole and for one stopped halfway: the flag is down, the list
        // empty and the box count back at 1, so nothing of this pallet can leak into the next
        // weighing.
        EXPECT_FALSE(estacao->estado.pendente.vLendoPalletTendal);
        EXPECT_EQ(estacao->cdsPalletTendal.record_count(), 0);
        EXPECT_EQ(estacao->NumEdit4->GetValue(), 1);
        sem_transacao();
    }
};

// Covers both sources of a box's weight: a weighed hook is divided equally, 100 kg over four boxes
// giving 25 each, and a hook read with weight 0 falls back on the 10 kg each box has in stock.
TEST_F(GancheiraPalletTest, AHookShipsEveryBoxWithItsShareInOneCommit) {
    struct Caso {
        const char* gancheira;
        const char* prefixo;
        double peso;
        const char* pesos;
    };
    // Weighed, in equal shares; and read (weight 0), each box at its stock weight.
    const Caso casos[] = {
        {"G6601", "6600000", 100, "25.000,25.000,25.000,25.000"},
        {"G6604", "6600000", 0, "25.000,25.000,25.000,25.000,10.000,10.000,10.000,10.000"}};
    // The station's box counter runs on from one hook to the next, so 4 is expected after the
    // first and 8 after the second. The second case's prefix also matches the first hook's boxes,
    // hence the four 25.000 ahead of the four 10.000.
    int contador = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gancheira);
        gancheira(c.gancheira, c.peso);
        contador += 4;
        EXPECT_EQ(pesos(c.prefixo), c.pesos);
        EXPECT_TRUE(estacao->estado.gravou);
        EXPECT_FALSE(estacao->estado.gancheiraEmCurso);
        EXPECT_EQ(estacao->estado.contador_caixas, contador);
        // Shipping a hook must leave the order query on the order the operator had open.
        EXPECT_EQ(estacao->Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 65911);
        sem_transacao();
    }
}

// The same box is tried on both roads: its own label is refused while it hangs on a hook, and
// nothing is written; the hook's label then ships it with its quarter of 40 kg.
TEST_F(GancheiraPalletTest, ABoxOnAHookIsRefusedAloneAndShipsWithItsHook) {
    espera_mensagem(
        "Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta da "
        "gancheira!",
        12);
    {
        // The occupation ends with this block. It has to, since gancheira() below takes one of its
        // own.
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        estacao->estado.CodBarra = "66000002";
        estacao->Leitura.ProcessaLeituraEtiqueta();
    }
    EXPECT_EQ(pesos("66000002"), "");
    gancheira("G6601", 40);
    EXPECT_EQ(pesos("66000002"), "10.000");
    sem_transacao();
}

// A hook is all or nothing. Whether a box is refused by a check or fails for want of a barcode
// layout, the boxes handled before it are undone as well, in the database and in the station's
// counter.
TEST_F(GancheiraPalletTest, AHookStoppedAtItsThirdBoxShipsNoneOfIt) {
    struct Caso {
        const char* nome;
        const char* sql;
        const char* mensagem;
    };
    // The cases build on each other: the second lifts the block set by the first and shortens the
    // box number to seven digits, so that the box gets past the block check and stops at its
    // layout instead.
    const Caso casos[] = {
        {"refused",
         "UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE numero_caixa = '66000003'",
         "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção! "
         "Verifique!"},
        {"without layout",
         "UPDATE korva_pcp.lote_entrada SET numero_caixa = '6600003', bloqueado = 0 "
         "WHERE numero_caixa = '66000003'",
         "É necessário parametrizar o Código de Barras"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(c.sql);
        espera_mensagem_contendo(c.mensagem);
        gancheira("G6601", 100);
        // The prefix covers all the boxes of the load, so this also shows that no box outside the
        // hook was shipped.
        EXPECT_EQ(pesos("66"), "");
        EXPECT_FALSE(estacao->estado.gravou);
        EXPECT_FALSE(estacao->estado.gancheiraEmCurso);
        // Still 0, not 2: boxes that passed before the stop must not stay counted once their rows
        // are rolled back.
        EXPECT_EQ(estacao->estado.contador_caixas, 0);
        sem_transacao();
    }
}

// A message box lets events through, so a label can arrive while the hook's transaction is still
// open. If it were handled there, its box would be written inside that transaction and lost when
// the hook is undone.
TEST_F(GancheiraPalletTest, AReaderPacketSentDuringARefusalRunsAfterTheHookEnded) {
    db.exec("UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE numero_caixa = '66000003'");
    bool esperou = false;
    espera_mensagem(
        "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção! "
        "Verifique!",
        0, [&] {
            // The box label waits while the hook's refusal is open.
            le(testing::etiqueta_caixa("66000011"));
            // Evaluated while the refusal is still on the screen: the box has not shipped, and the
            // open transaction proves that the hook has not ended yet.
            esperou = pesos("66000011").empty() && estacao->BancoEstacao().in_transaction();
        });
    gancheira("G6601", 100);
    EXPECT_TRUE(esperou);
    // The waiting label is handled from the event loop, so the loop must run after gancheira() has
    // released the queue; the limit makes a lost packet fail the test instead of hanging it.
    ASSERT_TRUE(estacao->app().loop().run_until([&] { return !pesos("66000011").empty(); },
                                                std::chrono::seconds(10)));
    // The one weight is that of box 66000011, at its 10 kg of stock. The hook, blocked at its
    // third box, added none.
    EXPECT_EQ(pesos("66"), "10.000");
    sem_transacao();
}

// Two ways of failing before any box is reached: a well-formed number without a hook is told to
// the operator, while one that does not convert to a number throws. The in-progress mark must be
// down after the exception too, or the station would go on as if inside a hook.
TEST_F(GancheiraPalletTest, AHookNotFoundOrNotANumberWritesNothing) {
    espera_mensagem("Etiqueta de Gancheira não Localizada!", 19);
    gancheira("G9999", 100);
    EXPECT_FALSE(estacao->estado.gancheiraEmCurso);
    EXPECT_THROW(gancheira("G65X1", 100), core::ConversionError);
    EXPECT_FALSE(estacao->estado.gancheiraEmCurso);
    EXPECT_EQ(pesos("66"), "");
    sem_transacao();
}

// Box 66000005 is moved to the hook after the shipping, so the hook now has five boxes of which
// four were shipped. The reversal has to pass over the fifth without failing and without counting
// it.
TEST_F(GancheiraPalletTest, AReversedHookTakesBackOnlyItsShippedBoxes) {
    gancheira("G6601", 100);
    db.exec(
        "UPDATE korva_pcp.lote_entrada SET id_gancheira = 6601 WHERE numero_caixa = '66000005'");
    auto& e = estacao->estado;
    e.Estorno = true;
    // Set above the hook's four boxes, so that the requested quantity is not what ends the
    // reversal; the count taken back, 4, comes from the boxes found shipped.
    e.quantidadeEstorno = 10;
    e.UsuarioEstorno = "SUPERVISOR";
    e.codigoMotivoEstorno = 3;
    gancheira("G6601", 0);
    EXPECT_EQ(pesos("66"), "");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote_estorno"), "4");
    EXPECT_EQ(e.quantidadeEstornada, 4);
    sem_transacao();
}

// Without a tendal weighing each box goes out at its own stock weight, 10, 20 and 30 kg, and no
// weight is shared out.
TEST_F(GancheiraPalletTest, APalletShipsEveryBoxWhenAllPassed) {
    pallet("P6602");
    EXPECT_TRUE(estacao->estado.gravou);
    EXPECT_EQ(pesos("6600001"), "10.000,20.000,30.000");
    EXPECT_EQ(estacao->estado.contador_caixas, 3);
    sem_transacao();
}

// Each refusal must come from the checks that precede the shipping, so even the boxes with nothing
// against them stay in stock.
TEST_F(GancheiraPalletTest, APalletRefusedByItsChecksShipsNothing) {
    struct Caso {
        const char* nome;
        const char* sql;
        const char* codigo;
        std::vector<std::string> mensagens;
    };
    const std::string sif = "Não é permitido enviar produtos do SIF 77 para o cliente 100";
    // The order of the cases counts, since each statement starts from what the one before left.
    // Deleting the history keeps box 66000012 blocked but takes away the sector and reason to
    // tell; the next case unblocks the pallet before setting its inspection numbers, and the one
    // after clears those.
    const Caso casos[] = {
        {"blocked, with its history",
         "UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE numero_caixa = '66000012';"
         "INSERT INTO korva_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, "
         "  id_lote_entrada, bloqueado, codigo_setor, descricao_setor, codigo_motivo, "
         "  descricao_motivo) VALUES (65901, 66012, 1, 4, 'Qualidade', 9, 'Temperatura')",
         "P6602",
         {"Operação não permitida! Existem etiquetas bloqueadas pelo Setor: 4-Qualidade! Pelo "
          "motivo: 9-Temperatura dentro deste Pallet! Verifique!"}},
        {"blocked, without history",
         "DELETE FROM korva_pcp.hist_bloqueio_lote_entrada",
         "P6602",
         {"Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção "
          "dentro deste Pallet! Verifique!"}},
        {"inspection number restricted for the customer",
         "UPDATE korva_pcp.lote_entrada SET bloqueado = 0, codigo_sif = CASE WHEN numero_caixa "
         "  IN ('66000011', '66000013') THEN 77 END WHERE id_pallet = 6602;"
         "INSERT INTO korva_ven.restricao_sif_cliente (codigo_cliente, id_linha_produto, "
         "  codigo_sif) VALUES (100, 65901, 77)",
         "P6602",
         {sif, sif}},
        {"products moved without barcodes",
         "UPDATE korva_pcp.lote_entrada SET codigo_sif = NULL WHERE id_pallet = 6602;"
         "UPDATE korva_ven.produto SET movimentacao_producao = 'A', forma_movimentacao = 'S' "
         "  WHERE sequencial_produto = 9001",
         "P6602",
         {"O produto 1010, 1010, 1010 contido no Pallet esta parametrizado com Forma de "
          "Movimentação Sem Código de Barras, o Pallet não pode ser expedido."}},
        {"unknown pallet", "", "P9999", {"Pallet inválido !"}},
        {"empty pallet", "", "P6603", {"Pallet Vazio !"}},
    };
    // The restriction is told once for each box it hits, so two boxes of inspection number 77 give
    // the same message twice. The barcode case gives one message that repeats the product code for
    // each of the three boxes.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.sql) db.exec(c.sql);
        std::vector<std::string> vistas;
        // The expected messages are queued in their order before the read, because they are
        // answered while pallet() is still running.
        for (size_t i = 0; i < c.mensagens.size(); ++i)
            espera_mensagem_contendo(c.mensagens[i], 0);
        pallet(c.codigo);
        EXPECT_FALSE(estacao->estado.gravou);
        EXPECT_EQ(pesos("66"), "");
        sem_transacao();
    }
}

// The counterpart of the hook: once the checks have passed, each box stands on its own, and a
// refusal of the middle one undoes neither the box before it nor stops the one after.
TEST_F(GancheiraPalletTest, ABoxRefusedInTheSecondPassLeavesTheOthersShippedAndTellsTheCount) {
    // Gone from stock meanwhile: the pallet's checks let it through, the core refuses it as a
    // label without stock.
    db.exec("UPDATE korva_pcp.lote_entrada SET expedido = 1 WHERE numero_caixa = '66000012'");
    espera_mensagem("É necessário informar o Código EAN no Cadastro de Produtos !", 18);
    espera_mensagem("Foram expedidas 2 de 3 caixas!", 20);
    pallet("P6602");
    // False although two boxes went out: the flag speaks for the whole pallet, and the counter for
    // the boxes really shipped.
    EXPECT_FALSE(estacao->estado.gravou);
    EXPECT_EQ(pesos("6600001"), "10.000,30.000");
    EXPECT_EQ(estacao->estado.contador_caixas, 2);
    sem_transacao();
}

// Each box of a pallet is committed on its own, so a transaction already open would have its
// pending changes committed along with the first box. The read refuses to start instead.
TEST_F(GancheiraPalletTest, APalletReadWithATransactionOpenIsRefusedAndNothingShips) {
    db::Database& banco = estacao->BancoEstacao();
    banco.start_transaction();
    // Runs on the station's own connection, so the 99 kg stay pending in that transaction. The
    // other connection still finding 10.000 afterwards shows that the change was rolled back and
    // not committed by the pallet.
    banco.connection().exec_native(
        "UPDATE korva_pcp.lote_entrada SET peso_liquido = 99 WHERE numero_caixa = '66000011'");
    try {
        // Caught by hand and not with EXPECT_THROW, because the text of the error is checked as
        // well; the ADD_FAILURE reports a read that did not throw.
        pallet("P6602");
        ADD_FAILURE() << "no error";
    } catch (const core::Error& erro) {
        EXPECT_STREQ(erro.what(), "Transação aberta ao ler o pallet: nada foi expedido.");
    }
    EXPECT_EQ(pesos("66"), "");
    EXPECT_EQ(db.scalar("SELECT peso_liquido FROM korva_pcp.lote_entrada WHERE numero_caixa = "
                        "'66000011'"),
              "10.000");
    sem_transacao();
}

// Listing prepares the weighing that follows: the box count goes to its edit, the code becomes
// that of the first box, and each row keeps the stock weight its share will be worked out from.
TEST_F(GancheiraPalletTest, ATendalPalletIsListedForItsWeighingAndShipsNothingYet) {
    auto& e = estacao->estado;
    EXPECT_TRUE(lista_tendal());
    EXPECT_EQ(estacao->NumEdit4->GetValue(), 3);
    EXPECT_EQ(e.CodBarra, "66000011");
    EXPECT_EQ(estacao->cdsPalletTendal.record_count(), 3);
    estacao->cdsPalletTendal.last();
    EXPECT_EQ(estacao->cdsPalletTendal.field_by_name("PESO_LOTE_ENTRADA").as_float(), 30);
    // The total is repeated on the row: 10 + 20 + 30 = 60, the divisor of the shares.
    EXPECT_EQ(estacao->cdsPalletTendal.field_by_name("PESO_TOTAL").as_float(), 60);
    EXPECT_EQ(pesos("66"), "");

    // Not in reversal, nor with a box of another line, nor for a pallet without boxes.
    e.CodBarra = "P6602";
    e.Estorno = true;
    EXPECT_FALSE(estacao->Pallets.LerPalletTendal());
    e.Estorno = false;
    // The line stops being of origin T, the tendal's, so the same pallet with the same switch on
    // is no longer listed.
    db.exec("UPDATE korva_ven.linha_produto SET origem = 'D'");
    EXPECT_FALSE(estacao->Pallets.LerPalletTendal());
    espera_mensagem("Pallet não Encontrado ou Desmontado!", 28);
    // The refusal empties the code. That matters because a false answer sends the reader on to the
    // plain pallet reading, which would otherwise tell the operator about the same pallet a second
    // time.
    e.CodBarra = "P6603";
    EXPECT_FALSE(estacao->Pallets.LerPalletTendal());
    EXPECT_EQ(e.CodBarra, "");
    // Then the pallet reading has nothing to read.
    estacao->Pallets.LerEtiquetaPallet();
    EXPECT_TRUE(e.gravou);
    sem_transacao();
}

// Shares are rounded to three decimals and the last box takes what remains, so they add up to the
// weighing. For 61 kg over 10, 20 and 30: 61 * 10 / 60 = 10.167, 61 * 20 / 60 = 20.333, and 61 -
// 30.5 = 30.5 for the last.
TEST(PartesPesoPallet, SharesFollowTheStockWeightsAndTheLastTakesTheRest) {
    struct Caso {
        std::vector<double> pesos;
        double total, peso;
        std::vector<double> partes;
    };
    // The edges: a single box takes the whole weighing, a box without stock weight gets 0 whether
    // first or last, and a total of 0, which cannot divide, gives equal parts, with the odd gram
    // of 10 / 3 in the last one.
    const Caso casos[] = {{{10, 20, 30}, 60, 61, {10.167, 20.333, 30.5}},
                          {{12}, 12, 13.4, {13.4}},
                          {{0, 10}, 10, 4, {0, 4}},
                          {{10, 0}, 10, 4, {4, 0}},
                          {{0, 0, 0}, 0, 10, {3.333, 3.333, 3.334}}};
    for (const Caso& c : casos) {
        const std::vector<double> partes = PartesPesoPallet(c.pesos, c.total, c.peso);
        ASSERT_EQ(partes.size(), c.partes.size());
        double soma = 0;
        for (size_t i = 0; i < partes.size(); ++i) {
            EXPECT_NEAR(partes[i], c.partes[i], 1e-9);
            soma += partes[i];
        }
        // Checked apart from the shares: rounding each one alone could lose or add a gram, and the
        // pallet would then ship a weight other than the one weighed.
        EXPECT_NEAR(soma, c.peso, 1e-9);
    }
}

TEST_F(GancheiraPalletTest, ATendalPalletShipsBySharesEachBoxOnItsOwn) {
    // The last box is a carcass quarter's.
    db.exec(
        "UPDATE korva_pcp.lote_entrada SET numero_caixa = 'R6600013' WHERE numero_caixa = "
        "'66000013'");
    ASSERT_TRUE(lista_tendal());
    tendal(61);
    EXPECT_TRUE(estacao->estado.gravou);
    // The renamed box no longer matches the pallet's prefix, so it is fetched by its own.
    EXPECT_EQ(pesos("6600001") + "|" + pesos("R66"), "10.167,20.333|30.500");
    // Only carcass-quarter boxes keep their share as shipped weight.
    EXPECT_EQ(db.scalar("SELECT string_agg(numero_caixa || ':' || peso_expedido, ',') FROM "
                        "korva_pcp.lote_entrada WHERE peso_expedido IS NOT NULL"),
              "R6600013:30.500");
}

// Unlike a hook, a tendal pallet keeps what it has already shipped: the first box was committed
// with its 10.167 kg before the second was refused.
TEST_F(GancheiraPalletTest, ATendalPalletStoppedAtItsSecondBoxKeepsTheFirst) {
    ASSERT_TRUE(lista_tendal());
    // Blocked after the listing, so that the pallet gets as far as its weighing and the refusal
    // comes while its boxes are being shipped.
    db.exec("UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE numero_caixa = '66000012'");
    // A transaction the weighing left open ends with the first box.
    estacao->BancoEstacao().start_transaction();
    espera_mensagem(
        "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção! "
        "Verifique!");
    espera_mensagem("Foram expedidas 1 de 3 caixas!", 20);
    tendal(61);
    // As with a plain pallet, the flag is false if one box is left behind, while the counter keeps
    // the box that shipped.
    EXPECT_FALSE(estacao->estado.gravou);
    EXPECT_EQ(pesos("6600001"), "10.167");
    EXPECT_EQ(estacao->estado.contador_caixas, 1);
}

// End to end: labels from the reader's pseudo-terminal, through the input queue and the reader's
// route, on a station that weighs with traceability labels.
class GancheiraPalletLeitorTest : public GancheiraPalletTest {
protected:
    // The base class has already created the station and opened the load, so a parameter changed
    // here reaches the station only when its queries are reopened.
    GancheiraPalletLeitorTest() {
        db.exec(
            "UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1 WHERE codigo_empresa = 1");
        auto& e = *estacao;
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
        e.rbEmbarqueBalanca->set_checked(true);
        e.panel_rastreabilidade->set_visible(true);
        e.ComPortLeitor.set_port(leitor.path());
        e.ComPortLeitor.open();
    }
    // Runs the event loop until the condition holds and gives false after ten seconds, so callers
    // assert on the result before looking further.
    bool ate(const std::function<bool()>& cond) {
        return app.loop().run_until(cond, std::chrono::seconds(10));
    }
    // A weighing of this gross weight confirmed, its entry as the operator left it.
    void confirma(double bruto) {
        auto& e = *estacao;
        e.AdrockDateTimeEdit1->set_visible(false);
        e.NumEdit1->SetValue(5);
        e.NumEdit2->SetValue(1.5);
        e.nedtFatorPesagem->SetValue(1);
        e.NumEdit3->SetValue(1010);
        e.NumEdit4->SetValue(1);
        // The tare stands both in its edit and in the state, and the two must agree. The net
        // weight is the gross less this tare: 81.5 - 1.5 = 80.
        e.estado.peso_bruto_estabilizado = bruto;
        e.estado.valorTara = 1.5;
        // The handler is called directly and not through a click, with the button lit as it would
        // be for the operator.
        e.B_Confirma->set_enabled(true);
        e.Confirmacao.B_ConfirmaClick(e.B_Confirma);
    }
    // As a member of the derived class it is built after the station but before the constructor's
    // body, which can therefore already ask for its path.
    io::testing::PtyPair leitor;
};

// On a station that weighs, the label alone ships nothing: it waits in the edit until a weighing
// is confirmed, and the 80 kg net are then divided over the four boxes, 20 each.
TEST_F(GancheiraPalletLeitorTest, AHookLabelReadThenWeighedShipsTheHook) {
    leitor.send("G6601\r\n");
    ASSERT_TRUE(ate([&] { return estacao->Edit_Carcaca->text() == "G6601"; }));
    EXPECT_EQ(pesos("66"), "");
    confirma(81.5);
    EXPECT_EQ(pesos("66"), "20.000,20.000,20.000,20.000");
    EXPECT_FALSE(estacao->estado.gancheiraEmCurso);
    sem_transacao();
}

// In reversal the label acts at once, even with the station in scale mode: there is no weight to
// wait for.
TEST_F(GancheiraPalletLeitorTest, AHookLabelReadInReversalTakesTheHookBack) {
    gancheira("G6601", 80);
    auto& e = estacao->estado;
    e.Estorno = true;
    e.quantidadeEstorno = 10;
    e.UsuarioEstorno = "SUPERVISOR";
    e.codigoMotivoEstorno = 3;
    leitor.send("G6601\r\n");
    ASSERT_TRUE(ate([&] { return pesos("66").empty(); }));
    EXPECT_EQ(e.quantidadeEstornada, 4);
    sem_transacao();
}

// The tendal confirmation is not switched on here, so the pallet ships at its stock weights
// without a weighing, although the station is in scale mode.
TEST_F(GancheiraPalletLeitorTest, APalletLabelShipsThePallet) {
    leitor.send("P6602\r\n");
    ASSERT_TRUE(ate([&] { return !pesos("6600001").empty(); }));
    EXPECT_EQ(pesos("6600001"), "10.000,20.000,30.000");
    EXPECT_TRUE(estacao->estado.gravou);
    sem_transacao();
}

// Joins the two halves: the label lists the pallet and leaves it pending, and the first stable
// weight from the scale then ships it without a click on the confirm button.
TEST_F(GancheiraPalletLeitorTest, ATendalPalletLabelThenAStableFrameShipsThePalletByShares) {
    // The product arms the scale above 15 kg.
    db.exec(
        "UPDATE korva_ven.produto SET percentual_limite_peso = 15 WHERE sequencial_produto = "
        "9001");
    auto& e = *estacao;
    e.estado.objBalanca = std::make_unique<peripherals::TBalanca>();
    // Reopened after the update above, so that the station works with the new limit and not with
    // the row it had read before.
    e.Q_LinhaProducao.reopen();
    e.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", "1010"}});
    // Pallet reading on (its click reloads the product entry), then the product's tendal weight
    // confirmed.
    e.cbLeituraDePallets->set_checked(true);
    // Has to follow the checkbox, whose reload of the product entry could replace the value.
    e.estado.v_confirma_peso_expedicao = 1;
    e.cbPesaAutomatico->set_checked(true);
    e.LblPesoConfirmado->set_visible(false);
    leitor.send("P6602\r\n");
    ASSERT_TRUE(ate([&] { return e.estado.pendente.vLendoPalletTendal; }));
    EXPECT_EQ(e.NumEdit4->GetValue(), 3);
    EXPECT_EQ(pesos("66"), "");

    e.AdrockDateTimeEdit1->set_visible(false);
    e.NumEdit1->SetValue(5);
    e.NumEdit2->SetValue(1.5);
    e.nedtFatorPesagem->SetValue(1);
    e.NumEdit3->SetValue(1010);
    e.estado.pesagemAtiva = true;
    const testing::ModeloBalanca modelo = testing::Toledo();
    e.estado.parametroPeriferico = modelo.parametros;
    // The scale is set up from the model's parameters and its earlier readings dropped before the
    // port opens, so that the first frame is already read in the right layout.
    e.Pesagem.ConfiguraObjetoBalanca();
    e.Pesagem.ReiniciaLeituras();
    peers::PtyScale balanca;
    testing::AbrePortaBalanca(e, balanca.path());
    peers::ScaleScript script(modelo.layout);
    // The script starts with an empty scale and then settles at 61 kg, above the 15 kg that arm
    // it; the shares expected below are those of 61 kg.
    script.frames({0, true, 0}, 2).settle(61, 3, 6);
    balanca.start(script);
    balanca.wait();
    // Counted before the loop runs again and handles the frames, so the comparison at the end
    // covers the pallet's weighing as well as the frames after it: neither may create a stock
    // entry.
    const std::string caixas = db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada");
    ASSERT_TRUE(ate([&] { return !pesos("6600001").empty(); }));
    EXPECT_EQ(pesos("6600001"), "10.167,20.333,30.500");
    EXPECT_FALSE(e.estado.pendente.vLendoPalletTendal);
    EXPECT_EQ(e.NumEdit4->GetValue(), 1);
    // The pallet's later stable frames do not weigh it again: the scale must empty first.
    e.app().loop().run_until([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(e.estado.Nova_Pesagem);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada"), caixas);
    sem_transacao();
}

}  // namespace
}  // namespace korva::shipping
