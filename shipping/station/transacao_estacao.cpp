/*
 * Ends the station's database transactions and releases what waited for their outcome.
 * FinalizaGravacao ends a transaction nobody holds, EncerraTransacaoRetida a held one, and
 * Retencao drives the latter for a scope. These ends pass through Encerrada, which runs or drops
 * the callbacks queued by AposConfirmar. The label-read rows queued by AnotaLeituraEtiqueta are
 * written afterwards, once nothing holds the transaction, and a rollback does not discard them.
 */
#include "shipping/station/transacao_estacao.h"

#include "frame/data_base.h"
#include "platform/db/database.h"

namespace korva::shipping {

TransacaoEstacao::TransacaoEstacao(EstadoEstacao& estado, db::Session& session)
    : estado_(estado), session_(session) {}

db::Database& TransacaoEstacao::BancoEstacao() const {
    return session_.database(frame::kDataBase);
}

void TransacaoEstacao::FinalizaGravacao(bool valor) {
    estado_.gravou = valor;
    if (!valor && estado_.vExpedidoPesandoCapoteSemEtiqueta) estado_.v_expediu_quarteio = false;
    db::Database* db = session_.find_database(frame::kDataBase);
    if (db == nullptr || !db->connected()) {
        // The server undid whatever was open, held or not: nothing waits for it any more.
        Encerrada(false);
        return;
    }
    // The outcome stays in estado_.gravou, but the transaction, the waiting callbacks and the
    // queued log rows are left untouched for the holder to end.
    if (ModoRetido()) return;
    try {
        if (db->in_transaction()) {
            if (estado_.gravou)
                db->commit();
            else
                db->rollback();
        }
    } catch (...) {
        Encerrada(false);
        throw;
    }
    Encerrada(estado_.gravou);
    GravaLogsPendentes();
}

void TransacaoEstacao::IniciaTransacaoRetida() {
    db::Database& db = BancoEstacao();
    if (!db.in_transaction()) db.start_transaction();
    retida_ = true;
}

void TransacaoEstacao::EncerraTransacaoRetida(bool confirma) {
    if (!retida_) return;
    // Cleared before the commit, so callbacks run by Encerrada already see the route's hold gone,
    // and a commit that throws leaves no mark behind.
    retida_ = false;
    db::Database& db = BancoEstacao();
    // Stays false when the connection is lost or no transaction is open, so the waiting callbacks
    // are dropped even if the route asked to confirm.
    bool confirmada = false;
    try {
        if (db.connected() && db.in_transaction()) {
            if (confirma)
                db.commit();
            else
                db.rollback();
            confirmada = confirma;
        }
    } catch (...) {
        Encerrada(false);
        throw;
    }
    Encerrada(confirmada);
    // A multi-box marker can still be set after the route's mark is gone; the log rows then keep
    // waiting.
    if (!ModoRetido()) GravaLogsPendentes();
}

void TransacaoEstacao::DesfazAberta() {
    retida_ = false;
    db::Database& db = BancoEstacao();
    if (db.connected() && db.in_transaction()) db.rollback();
    Encerrada(false);
    GravaLogsPendentes();
}

TransacaoEstacao::Retencao::Retencao(TransacaoEstacao& transacao) : transacao_(transacao) {
    // Taken before any work of this scope, so callbacks queued earlier by the outer holder survive
    // when only this savepoint is undone.
    aguardando_ = transacao_.apos_confirmar_.size();
    if (transacao_.retida_)
        parte_.emplace(transacao_.BancoEstacao());
    else
        transacao_.IniciaTransacaoRetida();
}

TransacaoEstacao::Retencao::~Retencao() {
    if (encerrada_) return;
    if (parte_) {
        // Its savepoint goes, and what waited on its work with it.
        DescartaAguardando();
        return;
    }
    try {
        transacao_.EncerraTransacaoRetida(false);
    } catch (...) {
        // Unwinding: the mark is cleared; a connection that broke undid the work itself.
        transacao_.retida_ = false;
        transacao_.apos_confirmar_.clear();
    }
}

void TransacaoEstacao::Retencao::Encerra(bool confirma) {
    // Set first, so that if ending the work throws, the destructor does not try to end it a second
    // time.
    encerrada_ = true;
    if (parte_) {
        // Undone by the savepoint's end unless kept; the holder ends the transaction.
        if (confirma && transacao_.BancoEstacao().connected())
            parte_->commit();
        else
            DescartaAguardando();
        // Ends the savepoint here instead of when the Retencao object leaves its scope.
        parte_.reset();
        return;
    }
    transacao_.EncerraTransacaoRetida(confirma);
}

void TransacaoEstacao::Retencao::DescartaAguardando() {
    // With 2 callbacks waiting at construction and 5 now, the last 3 are dropped. The size test
    // matters because the list may have been emptied meanwhile, and resize would then grow it with
    // empty functions that throw when called.
    if (transacao_.apos_confirmar_.size() > aguardando_)
        transacao_.apos_confirmar_.resize(aguardando_);
}

void TransacaoEstacao::AnotaLeituraEtiqueta(const std::string& chave, const std::string& codbar,
                                            const std::string& terminal,
                                            frame::TLogEtiquetaProcesso processo) {
    if (ModoRetido()) {
        logs_pendentes_.push_back({chave, codbar, terminal, processo});
        return;
    }
    frame::GravaLogLeituraEtiqueta(session_, chave, codbar, terminal, processo);
}

void TransacaoEstacao::AposConfirmar(std::function<void()> envio) {
    db::Database* db = session_.find_database(frame::kDataBase);
    if (db != nullptr && db->connected() && db->in_transaction()) {
        // What waited on a session the server dropped never goes with this one's work.
        if (geracao_aguardando_ != db->generation()) apos_confirmar_.clear();
        geracao_aguardando_ = db->generation();
        apos_confirmar_.push_back(std::move(envio));
        return;
    }
    envio();
}

void TransacaoEstacao::Encerrada(bool confirmada) {
    std::vector<std::function<void()>> aguardando;
    // Emptied before anything runs: a callback that queues another one does not change the list
    // being walked, and one that throws leaves nothing to be sent again.
    aguardando.swap(apos_confirmar_);
    if (!confirmada) return;
    // Kept only by a commit on the session it waited on: a newer one never ran its work.
    db::Database* db = session_.find_database(frame::kDataBase);
    if (db == nullptr || db->generation() != geracao_aguardando_) return;
    for (const auto& envio : aguardando)
        envio();
}

void TransacaoEstacao::GravaLogsPendentes() {
    std::vector<LogLeitura> pendentes;
    pendentes.swap(logs_pendentes_);
    for (const LogLeitura& log : pendentes)
        frame::GravaLogLeituraEtiqueta(session_, log.chave, log.codbar, log.terminal, log.processo);
}

}  // namespace korva::shipping
