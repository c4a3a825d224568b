#pragma once
// Filling the registry with every supported bank.
#include "banking/bank_rules.h"

namespace korva::banking {

void registrar_bancos(RegistroBancos& registro);

}  // namespace korva::banking
