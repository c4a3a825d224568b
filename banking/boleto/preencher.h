#pragma once
// Laying one title into a slip form before it is previewed, printed or exported.
#include <string>
#include <vector>

#include "banking/boleto/boletos.h"
#include "banking/money.h"

namespace korva::banking {

class TgbTitulo;

// The slip's instruction lines in print order. `sem_registro` gives the wording of the form
// without registration, `sem_320` leaves out the lines of correspondent 320.
std::vector<std::string> LinhasInstrucao(const TgbTitulo& titulo, bool sem_registro = false,
                                         bool sem_320 = false);

// Each raises "Nosso Número em branco ou Inválido (...)!" for an empty or zero nosso número,
// and lets through the errors of the bank rules (a bank without a slip layout is refused when
// its bar code is composed); the caller then frees the partly filled form.
void PreencherBoleto(TgbTitulo& titulo, TBoleto& form);
void PreencherBoleto021(TgbTitulo& titulo, TBoleto021& form);
void PreencherBoleto104(TgbTitulo& titulo, TBoleto104& form);
void PreencherBoletoSemRegistro(TgbTitulo& titulo, TBoletoSemRegistro& form);

}  // namespace korva::banking
