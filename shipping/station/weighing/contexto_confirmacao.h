#pragma once
// One confirmation of a weighing: made when "Confirma" (pressed, or by automatic weighing)
// starts, gone on every way out. The units that need the weighing's values read them here.
#include <optional>

#include "shipping/station/transacao_estacao.h"

namespace korva::shipping {

// What the quarter cut at shipping did with the held label.
enum class DesfechoQuarteio {
    Nenhum,    // no quarter for this label
    Recusado,  // refused (told); the weighing ends
    Gerado,    // the label's quarter and its box were recorded; the box ships with this weight
};

struct ContextoConfirmacao {
    // The weights as confirmed, whichever way they were taken: the scale's stable weight less
    // the tare, or, with stabilisation by hand, the captions the operator sees.
    double peso_bruto = 0;
    double peso_liquido = 0;
    // The held code is a hook label: the weighing ships the hook's boxes.
    bool codigoGancheira = false;
    DesfechoQuarteio quarteio = DesfechoQuarteio::Nenhum;
    // "Confirma" was pressed disabled: nothing was weighed, so nothing is told of it.
    bool desarmada = false;
    // The work made for the box before the route ships it (a quarter, a carcass's weight),
    // held by the confirmation: kept only when the weighing shipped.
    std::optional<TransacaoEstacao::Retencao> retencao;
};

}  // namespace korva::shipping
