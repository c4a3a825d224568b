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
    if (db == nullptr || !db->connected() || !db->in_transaction() || ModoRetido()) return;
    if (estado_.gravou)
        db->commit();
    else
        db->rollback();
}

void TransacaoEstacao::IniciaTransacaoRetida() {
    db::Database& db = BancoEstacao();
    if (!db.in_transaction()) db.start_transaction();
    retida_ = true;
}

void TransacaoEstacao::EncerraTransacaoRetida(bool confirma) {
    retida_ = false;
    db::Database& db = BancoEstacao();
    if (!db.in_transaction()) return;
    if (confirma)
        db.commit();
    else
        db.rollback();
}

}  // namespace korva::shipping
