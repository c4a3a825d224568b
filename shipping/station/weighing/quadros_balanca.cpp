/*
 * Cuts the last complete frame out of a scale's text and turns a field into a number.
 */
#include "shipping/station/weighing/quadros_balanca.h"

#include "peripherals/balanca.h"

namespace korva::shipping {

// With "S" and "E", the text "S12ES34ES5" gives "S34E": each pass drops a frame, and the
// unfinished "S5" ends the loop.
std::string RetornaValor(const std::string& cIni, const std::string& cFim, const std::string& sS) {
    // An empty cFim would be found at 0 and erase nothing, so the loop would not end.
    if (cIni.empty() || cFim.empty()) return {};
    std::string resto = sS;
    std::string quadro;
    for (;;) {
        const size_t ini = resto.find(cIni);
        const size_t fim = resto.find(cFim);
        if (ini == std::string::npos || fim == std::string::npos) break;
        // An end before the start only drops what leads to it.
        if (fim > ini) quadro = resto.substr(ini, fim + cFim.size() - ini);
        resto.erase(0, fim + cFim.size());
    }
    return quadro;
}

bool TestaReal(const std::string& Linha) {
    double valor = 0;
    return peripherals::TextoParaNumero(Linha, valor);
}

double ValorReal(const std::string& Linha) {
    double valor = 0;
    peripherals::TextoParaNumero(Linha, valor);
    return valor;
}

}  // namespace korva::shipping
