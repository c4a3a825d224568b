#pragma once
// The label text the manual entry composes from what the operator typed, as the station's
// layouts read it: 40 characters when box numbers carry the company, else 18.
#include <string>

#include "platform/core/date_time.h"

namespace korva::shipping {

struct EtiquetaManual {
    std::string numero_caixa;  // as typed; a carcass-quarter label ("R...") is kept as it is
    std::string ean;           // the product's first EAN for the company; empty without one
    double codigo_produto = 0;
    double peso = 0;  // kilograms
    core::DateTime data_producao;
    bool imprime_empresa = false;
};

std::string TextoEtiquetaManual(const EtiquetaManual& etiqueta);
// A number in as many digits as the mask has zeros, left-padded with zeros ("00000000").
std::string FormataZeros(double numero, int digitos);
// A box number normalised: 11 digits with the company's code, else 8; "R" and "G" labels and
// texts that are no number are kept.
std::string NormalizaCaixa(const std::string& numero_caixa, int digitos);
// A text that is not empty and holds digits only.
bool SoDigitos(const std::string& texto);

}  // namespace korva::shipping
