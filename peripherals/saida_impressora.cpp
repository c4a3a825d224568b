/*
 * Builds the module's one printer output on first use and shares it.
 */
#include "peripherals/saida_impressora.h"

namespace korva::peripherals {

SaidaImpressora& SaidaImpressoraModulo() {
    static SaidaImpressora saida;
    return saida;
}

}  // namespace korva::peripherals
