#pragma once
// The one place where a station transaction (one that spans the steps of a read or a
// weighing) is started, committed or rolled back, and the one way a block runs as a unit of
// work.
//
// A read ends in FinalizaGravacao: it records the outcome and, when a transaction is open and
// nobody holds it, commits it on success and rolls it back otherwise. A transaction is held
// while one of the four multi-box markers is set (the routine that set it ends the transaction)
// or while a route that creates stock before it ships holds it (Retencao, or the pair
// IniciaTransacaoRetida / EncerraTransacaoRetida): then box, stock and shipping record are
// committed or rolled back together by that route, on every path.
//
// A block that must be all or nothing (the shipping record, an item closing, a reversal) runs
// through ExecutaUnidade: as a savepoint of the transaction open (committing nothing, the holder
// ends it), else in a transaction of its own that it ends before returning.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/log_etiqueta.h"
#include "platform/db/database.h"
#include "shipping/station/estado_estacao.h"

namespace korva::db {
class Session;
}  // namespace korva::db

namespace korva::shipping {

class TransacaoEstacao {
public:
    TransacaoEstacao(EstadoEstacao& estado, db::Session& session);
    TransacaoEstacao(const TransacaoEstacao&) = delete;
    TransacaoEstacao& operator=(const TransacaoEstacao&) = delete;

    // Records the outcome; commits (true) or rolls back (false) an open transaction unless it
    // is held. False while the parts of a capote are being shipped clears v_expediu_quarteio,
    // so that the route stops and rolls all parts back. Raises nothing of its own.
    void FinalizaGravacao(bool valor);
    // Starts a transaction unless one is open, and marks it held by the calling route.
    void IniciaTransacaoRetida();
    // Commits (true) or rolls back (false) the transaction the calling route marked, and
    // clears the mark; without a mark it does nothing.
    void EncerraTransacaoRetida(bool confirma);
    // Last resort of a weighing's end: whatever is still open, held or not, is rolled back.
    void DesfazAberta();

    // A route's held transaction for the length of a scope: marked at construction, ended by
    // Encerra, and rolled back with the mark cleared on any other way out (an exception).
    // Made while another holds the transaction, it is a savepoint of it instead: Encerra keeps
    // or undoes only its own work, and the holder ends the transaction.
    class Retencao {
    public:
        explicit Retencao(TransacaoEstacao& transacao);
        ~Retencao();
        Retencao(const Retencao&) = delete;
        Retencao& operator=(const Retencao&) = delete;
        void Encerra(bool confirma);

    private:
        // What waited for the commit from this savepoint on goes with it.
        void DescartaAguardando();

        TransacaoEstacao& transacao_;
        std::optional<db::UnitOfWork> parte_;
        size_t aguardando_ = 0;  // what waited for the commit before this savepoint
        bool encerrada_ = false;
    };

    // Runs fn as one unit of work on the station's database and returns what it returns.
    template <class Fn>
    decltype(auto) ExecutaUnidade(Fn&& fn) {
        return db::run_unit(BancoEstacao(), std::forward<Fn>(fn));
    }

    // A label-read log row. Its routine commits the session, so while a transaction is held
    // the row waits and is written right after the holder ends the transaction.
    void AnotaLeituraEtiqueta(const std::string& chave, const std::string& codbar,
                              const std::string& terminal, frame::TLogEtiquetaProcesso processo);

    // What must wait for the transaction open now to be kept (a label of a box it wrote, its
    // data taken already): run at once when none is open, else right after its commit, in the
    // order given; dropped when it is rolled back or the session it waited on is lost (the
    // server undid it), and never sent on a later session. Costs the database nothing.
    void AposConfirmar(std::function<void()> envio);

    // A multi-box marker is set or a route holds the transaction: nobody else ends it.
    bool ModoRetido() const { return estado_.MarcadorMultiCaixa() || retida_; }
    bool TransacaoRetida() const { return retida_; }
    // The shipping record's LENDOGANCHEIRA: 1 only in the four multi-box modes. (It also zeroes
    // the stock box's tare, which a weighed box under a held route must keep.)
    int LendoGancheira() const { return estado_.MarcadorMultiCaixa() ? 1 : 0; }

    // The station's database ("Data_Base").
    db::Database& BancoEstacao() const;

private:
    struct LogLeitura {
        std::string chave, codbar, terminal;
        frame::TLogEtiquetaProcesso processo;
    };
    // The rows that waited for a held transaction, once nothing holds it.
    void GravaLogsPendentes();
    // The transaction ended: what waited for it runs when it was kept, else goes.
    void Encerrada(bool confirmada);

    EstadoEstacao& estado_;
    db::Session& session_;
    bool retida_ = false;
    std::vector<LogLeitura> logs_pendentes_;
    std::vector<std::function<void()>> apos_confirmar_;
    uint64_t geracao_aguardando_ = 0;  // the session apos_confirmar_ waits on
};

}  // namespace korva::shipping
