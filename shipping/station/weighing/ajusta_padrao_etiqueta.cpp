/*
 * Rewrites the side character of a carcass label to the company's pattern, leaving the characters
 * before it and the one after it as they are.
 */
#include "shipping/station/weighing/ajusta_padrao_etiqueta.h"

namespace korva::shipping {

namespace {

// The test avoids the exception substr throws when the start lies past the end, so a short label
// yields empty pieces.
std::string Trecho(const std::string& texto, size_t inicio, size_t tamanho) {
    return inicio < texto.size() ? texto.substr(inicio, tamanho) : std::string();
}

std::string Lado(const std::string& lado, const std::string& padrao) {
    if (padrao == "A" && lado == "1") return "A";
    if (padrao == "A" && lado == "2") return "B";
    if (padrao == "N" && lado == "A") return "1";
    if (padrao == "N" && lado == "B") return "2";
    return lado;
}

}  // namespace

std::string AjustaPadraoEtiqRastreada(const std::string& etiqueta, bool validar,
                                      const std::string& padrao) {
    if (!validar) return etiqueta;
    // With pattern "A", "ABCDEFGHIJKLMN25" becomes "ABCDEFGHIJKLMNB5"; anything after the 16th
    // character is cut.
    return Trecho(etiqueta, 0, 14) + Lado(Trecho(etiqueta, 14, 1), padrao) +
           Trecho(etiqueta, 15, 1);
}

}  // namespace korva::shipping
