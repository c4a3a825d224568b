#pragma once
// Reading a scale's text: its last complete frame, and whether a field is a number.
#include <string>

namespace korva::shipping {

// The last complete frame of sS, from a cIni to the next cFim, both included; empty when
// there is none.
std::string RetornaValor(const std::string& cIni, const std::string& cFim, const std::string& sS);
// The text reads as a number with the station's decimal separator.
bool TestaReal(const std::string& Linha);
// The text read as a number; TestaReal must have accepted it.
double ValorReal(const std::string& Linha);

}  // namespace korva::shipping
