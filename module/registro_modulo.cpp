/*
 * Registers AbreEstacao as the callback through which the loads list opens a station.
 */
#include "module/registro_modulo.h"

#include "shipping/loads/abertura_estacao_lista.h"
#include "shipping/station/abre_estacao.h"

namespace korva::module {

void RegistraSubsistemas() {
    shipping::RegistraAberturaEstacao(shipping::AbreEstacao);
}

}  // namespace korva::module
