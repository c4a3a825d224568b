#pragma once
// The station without its database. The session is the host's: when the server drops it, the
// station tells the operator from what it holds (no query), refuses every read with the same
// message until the host hands the module a new session (DBSync), and then reopens what it had
// open on the same load, order and item, and goes on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "shipping/station/lista_estacao.h"

namespace korva::db {
class Query;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ConexaoEstacao {
public:
    explicit ConexaoEstacao(TF_ExpedicaoNovoDetalhe& estacao);

    // Runs the work of one entry (a read): refused with the message while the session is
    // lost; after a new session, the datasets are reopened first; a lost connection met on the
    // way is told to the operator instead of raised. True when fn ran to its end.
    bool Executa(const std::function<void()>& fn);
    // The message box and the error sound with the server's reason; the read ends as not
    // recorded, and nothing is held any more (the server undid it).
    void AvisaPerda();
    bool Perdida() const;
    // Before a scale frame, which comes outside an entry: after a new session, the datasets
    // the frame's checks read are reopened as an entry reopens them.
    void ReabreSeNovaSessao();

private:
    // What was open, noted while the session lives (no query), for Reabre.
    void Guarda();
    void Reabre();

    TF_ExpedicaoNovoDetalhe& e_;
    std::string motivo_;
    uint64_t geracao_;
    std::vector<db::Query*> abertos_;
    core::Value pedido_, item_;
    ListaAberta lista_;
};

}  // namespace korva::shipping
