#pragma once
// The one place where a station transaction (one that spans the steps of a read or a
// weighing) is started, committed or rolled back.
//
// A read ends in FinalizaGravacao: it records the outcome and, when a transaction is open and
// nobody holds it, commits it on success and rolls it back otherwise. A transaction is held
// while one of the four multi-box markers is set (the routine that set it ends the transaction)
// or while a route that creates stock before it ships has marked it with
// IniciaTransacaoRetida: then box, stock and shipping record are committed or rolled back
// together by EncerraTransacaoRetida, on every path of the route.
#include <string>

#include "shipping/station/estado_estacao.h"

namespace korva::db {
class Database;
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
    // Commits (true) or rolls back (false) the open transaction and clears the mark.
    void EncerraTransacaoRetida(bool confirma);

    // A multi-box marker is set or a route holds the transaction: nobody else ends it.
    bool ModoRetido() const { return estado_.MarcadorMultiCaixa() || retida_; }
    bool TransacaoRetida() const { return retida_; }
    // The shipping record's LENDOGANCHEIRA: 1 only in the four multi-box modes. (It also zeroes
    // the stock box's tare, which a weighed box under a held route must keep.)
    int LendoGancheira() const { return estado_.MarcadorMultiCaixa() ? 1 : 0; }

    // The station's database ("Data_Base").
    db::Database& BancoEstacao() const;

private:
    EstadoEstacao& estado_;
    db::Session& session_;
    bool retida_ = false;
};

}  // namespace korva::shipping
