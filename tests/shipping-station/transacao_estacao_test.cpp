// The station's finisher and held transaction on the module's session, seen from a second
// connection; what waits for a commit when the server drops the session.
#include "shipping/station/transacao_estacao.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "frame/data_base.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "tests/shipping-station/sessao_servidor.h"
#include "tests/support/screen_test.h"

namespace korva::shipping {
namespace {

// Drives the station's transaction object on the module's session and judges each outcome by what
// a second connection can see. A test usually opens or holds a transaction, writes a box, calls
// the finisher or the holder's end, then checks both the box and whether the transaction is still
// open. The marks in estado and the held pair decide who may end it, so both are set up around the
// write. The later tests cover work that waits for the end: label logs, callbacks after a commit,
// and what becomes of them when the session is lost.
class TransacaoEstacaoTest : public test::ScreenTest {
protected:
    TransacaoEstacaoTest() : test::ScreenTest("korva_tpl") {}

    db::Database& banco() { return session.database(frame::kDataBase); }
    // A stock box written through the module's session.
    void grava_caixa(const std::string& numero) {
        // With no transaction open the insert is committed at once; otherwise the box shares the
        // fate of the open transaction. The table of cases below relies on both.
        db::execute(banco(),
                    "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, NUMERO_CAIXA, "
                    "CODIGO_EMPRESA) VALUES (KORVA_PCP.SQ_LOTE_ENTRADA.NEXTVAL, :1, 1)",
                    numero);
    }
    // Whether a second connection sees the box.
    bool visivel(const std::string& numero) {
        // The count runs outside the module's session, so an uncommitted box gives 0. Each box
        // number is used for one purpose within a test, since a committed box stays there for the
        // later checks.
        return db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada WHERE numero_caixa = '" +
                         numero + "'") == "1";
    }

    // Declared before transacao, which is built from it: members are initialised in this order.
    // Tests then change the marks here and expect transacao to follow them.
    EstadoEstacao estado;
    TransacaoEstacao transacao{estado, session};
};

enum class Marcador { Nenhum, Gancheira, MultiplasEtiquetas, PalletTendal, CapoteSemEtiqueta };
// Confirmada: the box is visible and no transaction is open. Desfeita: not visible, none open.
// Aberta: not visible yet, and the transaction still open.
enum class Fim { Confirmada, Desfeita, Aberta };

// The starting point and the expected end of one finisher call. retida wins over aberta, as the
// held pair opens the transaction itself; valor is the argument given to FinalizaGravacao.
struct Caso {
    const char* nome;
    bool aberta;
    Marcador marcador;
    bool retida;
    bool valor;
    Fim fim;
};

// Sets one mark and clears the other three, so no mark survives from the previous case; Nenhum
// clears all four.
void marca(EstadoEstacao& e, Marcador m) {
    e.gancheiraEmCurso = m == Marcador::Gancheira;
    e.pendente.multiplas_etiquetas = m == Marcador::MultiplasEtiquetas;
    e.pendente.vLendoPalletTendal = m == Marcador::PalletTendal;
    e.vExpedidoPesandoCapoteSemEtiqueta = m == Marcador::CapoteSemEtiqueta;
}

TEST_F(TransacaoEstacaoTest, TheFinisherCommitsOrRollsBackOnlyWhatNobodyHolds) {
    // An open transaction ends by valor when there is neither a mark nor a hold; with either, it
    // stays open whatever valor is. With none open, even false leaves the box visible, because its
    // insert was already committed.
    const Caso casos[] = {
        {"no transaction, true", false, Marcador::Nenhum, false, true, Fim::Confirmada},
        {"no transaction, false", false, Marcador::Nenhum, false, false, Fim::Confirmada},
        {"no transaction, hook, false", false, Marcador::Gancheira, false, false, Fim::Confirmada},
        {"open, true", true, Marcador::Nenhum, false, true, Fim::Confirmada},
        {"open, false", true, Marcador::Nenhum, false, false, Fim::Desfeita},
        {"open, hook, true", true, Marcador::Gancheira, false, true, Fim::Aberta},
        {"open, hook, false", true, Marcador::Gancheira, false, false, Fim::Aberta},
        {"open, several labels, true", true, Marcador::MultiplasEtiquetas, false, true,
         Fim::Aberta},
        {"open, several labels, false", true, Marcador::MultiplasEtiquetas, false, false,
         Fim::Aberta},
        {"open, tendal pallet, true", true, Marcador::PalletTendal, false, true, Fim::Aberta},
        {"open, tendal pallet, false", true, Marcador::PalletTendal, false, false, Fim::Aberta},
        {"open, capote, true", true, Marcador::CapoteSemEtiqueta, false, true, Fim::Aberta},
        {"open, capote, false", true, Marcador::CapoteSemEtiqueta, false, false, Fim::Aberta},
        {"held, true", true, Marcador::Nenhum, true, true, Fim::Aberta},
        {"held, false", true, Marcador::Nenhum, true, false, Fim::Aberta},
        {"held, hook, false", true, Marcador::Gancheira, true, false, Fim::Aberta},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::string caixa = "CX" + std::to_string(++n);
        marca(estado, Marcador::Nenhum);
        if (c.retida)
            transacao.IniciaTransacaoRetida();
        else if (c.aberta)
            banco().start_transaction();
        grava_caixa(caixa);
        marca(estado, c.marcador);
        // Starts as the opposite of the expected value, so the check after the call fails if the
        // finisher leaves the flag untouched.
        estado.gravou = !c.valor;
        estado.v_expediu_quarteio = true;

        transacao.FinalizaGravacao(c.valor);

        EXPECT_EQ(estado.gravou, c.valor);
        // Only a refusal while the parts of a capote are shipped stops the capote's loop.
        EXPECT_EQ(estado.v_expediu_quarteio, c.valor || c.marcador != Marcador::CapoteSemEtiqueta);
        EXPECT_EQ(banco().in_transaction(), c.fim == Fim::Aberta);
        EXPECT_EQ(visivel(caixa), c.fim == Fim::Confirmada);
        // A mark counts as held mode even with no transaction open, as in the third case.
        // LendoGancheira is narrower: it gives 1 for any of the four marks, but 0 for a plain
        // hold.
        EXPECT_EQ(transacao.ModoRetido(), c.retida || c.marcador != Marcador::Nenhum);
        EXPECT_EQ(transacao.LendoGancheira(), c.marcador != Marcador::Nenhum ? 1 : 0)
            << "the mark alone never binds LENDOGANCHEIRA";
        // The holder ends what it holds: the route its mark, the multi-box unit (the test
        // here) its transaction.
        if (c.retida) transacao.EncerraTransacaoRetida(false);
        // After a marked case the transaction is still open, and the next case must start without
        // one. The mark itself is still set at this point, which shows that TransacaoRetida,
        // unlike ModoRetido, ignores marks.
        if (banco().in_transaction()) banco().rollback();
        EXPECT_FALSE(transacao.TransacaoRetida());
    }
}

TEST_F(TransacaoEstacaoTest, AHeldRouteCommitsOrRollsBackStockAndShippingTogether) {
    // The refused route runs first and the confirmed one second, under different box numbers, so
    // the second also shows that a rolled back hold leaves the object ready for another.
    for (bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "confirmed" : "refused");
        std::string caixa = confirma ? "CXOK" : "CXNOK";
        transacao.IniciaTransacaoRetida();
        grava_caixa(caixa);
        // A refusal on the way ends the read, not the route.
        transacao.FinalizaGravacao(false);
        EXPECT_TRUE(banco().in_transaction());
        EXPECT_FALSE(visivel(caixa));
        EXPECT_EQ(db::query_value<int64_t>(banco(),
                                           "SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA "
                                           "WHERE NUMERO_CAIXA = :1",
                                           caixa),
                  1)
            << "the route still sees its box";
        transacao.EncerraTransacaoRetida(confirma);
        EXPECT_FALSE(banco().in_transaction());
        EXPECT_FALSE(transacao.ModoRetido());
        EXPECT_EQ(visivel(caixa), confirma);
    }
}

TEST_F(TransacaoEstacaoTest, AHeldRouteJoinsATransactionAlreadyOpen) {
    // The hold must neither commit nor restart what is already open: CXA, written before it, stays
    // hidden until the end and is then committed together with CXB.
    banco().start_transaction();
    grava_caixa("CXA");
    transacao.IniciaTransacaoRetida();
    grava_caixa("CXB");
    transacao.FinalizaGravacao(true);
    EXPECT_FALSE(visivel("CXA"));
    transacao.EncerraTransacaoRetida(true);
    EXPECT_TRUE(visivel("CXA"));
    EXPECT_TRUE(visivel("CXB"));
    // Ending with nothing open only clears the mark.
    transacao.IniciaTransacaoRetida();
    // Ends the transaction behind the holder's back, leaving the mark set. The end with true then
    // has nothing to commit, and must still clear the mark without throwing.
    banco().rollback();
    EXPECT_NO_THROW(transacao.EncerraTransacaoRetida(true));
    EXPECT_FALSE(transacao.ModoRetido());
}

TEST_F(TransacaoEstacaoTest, TheHeldPairEndsOnlyWhatItMarkedAndTheScopeEndsItOnEveryPath) {
    // A transaction nobody marked is not the pair's to end.
    banco().start_transaction();
    grava_caixa("CXA");
    transacao.EncerraTransacaoRetida(true);
    EXPECT_TRUE(banco().in_transaction());
    EXPECT_FALSE(visivel("CXA"));
    banco().rollback();

    // An exception between the start and the end: rolled back, the mark cleared.
    try {
        // The scope starts the hold, and its destructor runs while the exception unwinds, before
        // the catch body. So the rollback needs no call at the throwing place.
        TransacaoEstacao::Retencao retencao(transacao);
        grava_caixa("CXB");
        EXPECT_TRUE(transacao.ModoRetido());
        throw std::runtime_error("falha no meio da rota");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(transacao.ModoRetido());
    EXPECT_FALSE(banco().in_transaction());
    EXPECT_FALSE(visivel("CXB"));

    // The next read commits as usual.
    banco().start_transaction();
    grava_caixa("CXC");
    transacao.FinalizaGravacao(true);
    EXPECT_TRUE(visivel("CXC"));

    TransacaoEstacao::Retencao confirmada(transacao);
    grava_caixa("CXD");
    // The scope's default end is a rollback, so success has to be stated with Encerra(true) before
    // it closes.
    confirmada.Encerra(true);
    EXPECT_TRUE(visivel("CXD"));
}

TEST_F(TransacaoEstacaoTest, ABlockIsAUnitOfItsOwnOrASavepointTheHolderEnds) {
    transacao.ExecutaUnidade([&] { grava_caixa("CXA"); });
    EXPECT_TRUE(visivel("CXA"));
    EXPECT_FALSE(banco().in_transaction());

    TransacaoEstacao::Retencao retencao(transacao);
    grava_caixa("CXB");
    // The exception reaches the caller, but only the block's own work is undone. The held
    // transaction goes on: CXB, written before, and CXD, written by the next unit, are committed
    // by the holder, while CXC is gone.
    EXPECT_THROW(transacao.ExecutaUnidade([&] {
        grava_caixa("CXC");
        throw std::runtime_error("bloco falhou");
    }),
                 std::runtime_error);
    transacao.ExecutaUnidade([&] { grava_caixa("CXD"); });
    EXPECT_FALSE(visivel("CXD")) << "a unit inside the held transaction commits nothing";
    transacao.FinalizaGravacao(false);
    EXPECT_TRUE(banco().in_transaction()) << "a later false undoes no unit the holder keeps";
    retencao.Encerra(true);
    EXPECT_TRUE(visivel("CXB"));
    EXPECT_FALSE(visivel("CXC"));
    EXPECT_TRUE(visivel("CXD"));
}

TEST_F(TransacaoEstacaoTest, ALabelReadLogWaitsForTheHeldTransactionAndNeverCommitsIt) {
    auto logs = [&] { return db.scalar("SELECT count(*) FROM korva.log_leitura_etiqueta"); };
    transacao.AnotaLeituraEtiqueta("1", "ETQ1", "DOCA1", frame::TLogEtiquetaProcesso::EXPEDICAO);
    EXPECT_EQ(logs(), "1") << "nothing held: written at once";

    transacao.IniciaTransacaoRetida();
    grava_caixa("CXA");
    // While the hold lasts the log is put off, so the count stays at 1. Writing it at once would
    // either commit CXA too early or tie the log to the box's rollback.
    transacao.AnotaLeituraEtiqueta("1", "ETQ2", "DOCA1", frame::TLogEtiquetaProcesso::EXPEDICAO);
    EXPECT_EQ(logs(), "1");
    EXPECT_FALSE(visivel("CXA")) << "the log's commit took nothing held with it";
    EXPECT_TRUE(banco().in_transaction());
    transacao.EncerraTransacaoRetida(true);
    EXPECT_EQ(logs(), "2") << "written right after the holder ended";
    EXPECT_TRUE(visivel("CXA"));

    transacao.IniciaTransacaoRetida();
    grava_caixa("CXB");
    transacao.AnotaLeituraEtiqueta("1", "ETQ3", "DOCA1", frame::TLogEtiquetaProcesso::EXPEDICAO);
    transacao.EncerraTransacaoRetida(false);
    EXPECT_EQ(logs(), "3") << "the read happened, though its box was undone";
    EXPECT_FALSE(visivel("CXB"));
}

// A box's label waits for a transaction that a multi-box mark holds (or nobody), and the server
// ends the session: told (a statement fails, then the finisher with false, as the station tells
// the loss) or not before the host connects again. Once the mark is gone, the finisher on the new
// session sends nothing of it; a label of the new session's own transaction goes at its commit.
TEST_F(TransacaoEstacaoTest, ALabelWaitingForATransactionTheServerDroppedNeverGoesOut) {
    struct CasoPerda {
        const char* nome;
        Marcador marcador;
        // Whether the station notices the loss, through a failing statement and the finisher with
        // false, before the host connects again.
        bool avisada;
    };
    const CasoPerda casos[] = {
        {"nobody holds, told", Marcador::Nenhum, true},
        {"nobody holds, not told", Marcador::Nenhum, false},
        {"hook, told", Marcador::Gancheira, true},
        {"hook, not told", Marcador::Gancheira, false},
        {"several labels, told", Marcador::MultiplasEtiquetas, true},
        {"tendal pallet, told", Marcador::PalletTendal, true},
        {"tendal pallet, not told", Marcador::PalletTendal, false},
        {"capote, told", Marcador::CapoteSemEtiqueta, true},
    };
    int n = 0;
    for (const CasoPerda& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string perdida = "CXP" + std::to_string(++n);
        const std::string nova = "CXN" + std::to_string(n);
        std::string enviadas;
        marca(estado, Marcador::Nenhum);
        banco().start_transaction();
        grava_caixa(perdida);
        // Stands in for sending the label: enviadas records which callbacks ran and in what order.
        // Nothing has been committed yet, so it must still be empty after the loss.
        transacao.AposConfirmar([&, perdida] { enviadas += perdida + " "; });
        marca(estado, c.marcador);

        // Waits until the server has let the backend go, so what follows surely meets a dead
        // session. Its open transaction dies with it, which is why the lost box is never visible.
        ASSERT_TRUE(testing::TerminaSessao(db.conninfo(), host_backend_pid()));
        if (c.avisada) {
            EXPECT_ANY_THROW(grava_caixa(perdida));
            EXPECT_FALSE(banco().connected());
            transacao.FinalizaGravacao(false);
        }
        host_reconnects();
        // The routine that set the mark ended it.
        marca(estado, Marcador::Nenhum);
        // The dangerous moment: a true on the new session must not be taken for the commit the old
        // label was waiting for.
        transacao.FinalizaGravacao(true);
        EXPECT_EQ(enviadas, "");
        EXPECT_FALSE(visivel(perdida));

        banco().start_transaction();
        grava_caixa(nova);
        transacao.AposConfirmar([&, nova] { enviadas += nova + " "; });
        transacao.FinalizaGravacao(true);
        // Comparing the whole string proves two things: in the first case "CXN1 " means that the
        // new label went out once and that CXP1 did not come along with it.
        EXPECT_EQ(enviadas, nova + " ");
        EXPECT_TRUE(visivel(nova));
    }
}

TEST(ListaEtiquetaRastreabilidade, EmptyingItClearsTheHookEntryThatPointedIntoIt) {
    EstadoEstacao estado;
    TListaEtiquetaRastreabilidade vazia;
    LimparListaEtiquetaRastreabilidade(estado, vazia);  // nothing to do
    AdicionaEtiquetaRastreabilidade(estado, "100", "0001", 7, 40, 0);
    AdicionaEtiquetaRastreabilidade(estado, "200", "0002", 8, 60, 12.5);
    ASSERT_EQ(estado.ListaEtiquetaRastreabilidade.size(), 2u);
    const TProdutoGancheira& segunda = *estado.ListaEtiquetaRastreabilidade[1];
    EXPECT_EQ(segunda.codigoProduto, "200");
    EXPECT_EQ(segunda.numeroEtiqueta, "0002");
    EXPECT_EQ(segunda.sequencialProduto, 8);
    EXPECT_EQ(segunda.percentualComposicao, 60);
    EXPECT_EQ(segunda.pesoLiquido, 12.5);
    // A bare pointer into an entry the list owns. Emptying the list destroys the entry, so the
    // pointer has to be cleared with it or it would dangle.
    estado.vPProdutoGancheira = estado.ListaEtiquetaRastreabilidade[0].get();
    // The list to empty is passed apart from the state, so the function must tell whether it is
    // the one the pointer belongs to; here it is not.
    LimparListaEtiquetaRastreabilidade(estado, vazia);
    EXPECT_NE(estado.vPProdutoGancheira, nullptr) << "another list leaves it alone";
    LimparListaEtiquetaRastreabilidade(estado, estado.ListaEtiquetaRastreabilidade);
    EXPECT_TRUE(estado.ListaEtiquetaRastreabilidade.empty());
    EXPECT_EQ(estado.vPProdutoGancheira, nullptr);
}

}  // namespace
}  // namespace korva::shipping
