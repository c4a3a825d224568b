/*
 * Composes the fixed-width text that stands in for a scanned label. TextoEtiquetaManual picks one
 * of two layouts by imprime_empresa and joins zero-padded fields without separators, so each
 * field's width fixes where the next one starts.
 */
#include "shipping/station/dialogs/etiqueta_manual.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "platform/core/text.h"
#include "platform/core/value.h"

namespace korva::shipping {

std::string FormataZeros(double numero, int digitos) {
    char texto[64];
    // Decimals are cut, not rounded, so callers round first. The width is a minimum: 42 in 8
    // digits gives "00000042", and a longer number is not shortened.
    std::snprintf(texto, sizeof texto, "%0*.0f", digitos, std::trunc(numero));
    return texto;
}

std::string NormalizaCaixa(const std::string& numero_caixa, int digitos) {
    const std::string caixa = core::trim(numero_caixa);
    if (caixa.empty() || caixa[0] == 'R' || caixa[0] == 'G') return caixa;
    try {
        return FormataZeros(core::Value(caixa).as_float(), digitos);
    } catch (const std::exception&) {
        return caixa;
    }
}

std::string TextoEtiquetaManual(const EtiquetaManual& e) {
    if (e.imprime_empresa) {
        std::string produto = core::trim(e.ean);
        // Without an EAN, 8 zeros, the 4-digit code and a 0 fill the same 13 places: product 123
        // gives "0000000001230".
        if (produto.empty()) produto = "00000000" + FormataZeros(e.codigo_produto, 4) + "0";
        // The widths add up as 11 + 13 + 7 + 1 + 6 + 2 = 40. The weight goes in grams: 12.345 kg
        // becomes "0012345".
        return NormalizaCaixa(e.numero_caixa, 11) + produto +
               FormataZeros(std::round(e.peso * 1000), 7) + "3" + e.data_producao.format("yymmdd") +
               "00";
    }
    // The hundredths round half to even, as the label's four digits always did.
    const int modo = std::fegetround();
    // nearbyint follows the thread's rounding mode, so the mode is set for this one call and put
    // back after it. 0.125 kg is 12.5 hundredths and gives "0012".
    std::fesetround(FE_TONEAREST);
    const double centesimos = std::nearbyint(e.peso * 100);
    std::fesetround(modo);
    // Here the widths are 8 + 4 + 1 + 5 = 18.
    return NormalizaCaixa(e.numero_caixa, 8) + FormataZeros(centesimos, 4) + "0" +
           FormataZeros(e.codigo_produto, 5);
}

bool SoDigitos(const std::string& texto) {
    if (texto.empty()) return false;
    for (char c : texto)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace korva::shipping
