/*
 * Keeps one process-wide function pointer through which the list reaches the station; a later
 * registration replaces the earlier one.
 */
#include "shipping/loads/abertura_estacao_lista.h"

#include "platform/core/errors.h"

namespace korva::shipping {

namespace {

// Set once by the module's start-up block.
void (*abertura_estacao)(TF_ExpedicaoNovo&) = nullptr;

}  // namespace

void RegistraAberturaEstacao(void (*abre)(TF_ExpedicaoNovo&)) {
    abertura_estacao = abre;
}

void AbreEstacaoDaLista(TF_ExpedicaoNovo& lista) {
    // Checked at each call, since calling a null pointer would be undefined.
    if (!abertura_estacao)
        throw core::Error(
            "A estação de expedição não pode ser aberta: o módulo não registrou "
            "a sua abertura.");
    abertura_estacao(lista);
}

}  // namespace korva::shipping
