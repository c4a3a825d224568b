#pragma once
// The side of a carcass label in the company's pattern.
#include <string>

namespace korva::shipping {

// With validation on, the label's first 14 characters, its side and its piece: pattern "A"
// writes side "1" as "A" and "2" as "B", pattern "N" side "A" as "1" and "B" as "2"; any other
// combination keeps the side. Without validation the label as it is.
std::string AjustaPadraoEtiqRastreada(const std::string& etiqueta, bool validar,
                                      const std::string& padrao);

}  // namespace korva::shipping
