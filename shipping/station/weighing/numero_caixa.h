#pragma once
// The numbers of the boxes a weighing makes: the company's box-number parameters and the rule
// that forms a number from a sequence value.
#include <string>

#include "platform/core/value.h"

namespace korva::db {
class Database;
class Session;
}  // namespace korva::db

namespace korva::shipping {

struct ParametroNumeroEtiqueta {
    std::string formato_numero_caixa;  // empty: eight zero-filled digits
    bool imprime_empresa = false;      // the plant code follows the number
    core::Value sif;                   // the company's inspection-service code
};

// The company's box-number parameters and inspection code; defaults without a row.
ParametroNumeroEtiqueta Q_ParametroNumeroEtiqueta(db::Database& banco, double codigo_empresa);

// The box number of sequence value n: n in the format (eight digits without one), then the
// plant code in three digits when the company prints it. A plant code that is not a number
// raises.
std::string FormaNumeroCaixa(double n, const ParametroNumeroEtiqueta& parametro,
                             const std::string& codigo_fabrica);

// The next box number: a value of KORVA_PCP.SQ_NUMERO_CAIXA, never given back.
std::string ProximoNumeroCaixa(db::Session& sessao, const ParametroNumeroEtiqueta& parametro,
                               const std::string& codigo_fabrica);

}  // namespace korva::shipping
