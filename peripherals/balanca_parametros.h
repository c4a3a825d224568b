#pragma once
// The settings of the scale frame parser that the device parameters give.
#include "peripherals/balanca.h"
#include "peripherals/parametrizacao_periferico.h"

namespace korva::peripherals {

// Copies the frame layout and stability rules of the parameters into the parser; the
// parser's other settings and its state stay as they were.
void AplicaParametrosBalanca(TBalanca& balanca, const TParametrizacaoPeriferico& p);

}  // namespace korva::peripherals
