/*
 * Hands a step's notice straight to MensagemAviso; unlike Modal, it does not itself occupy the
 * input queue.
 */
#include "shipping/station/reading/partes_curso.h"

#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

void PerguntasCurso::Avisa(const std::string& texto, int tamanho, bool multilinha,
                           bool detalhes) const {
    MensagemAviso(texto, tamanho, multilinha, detalhes);
}

}  // namespace korva::shipping
