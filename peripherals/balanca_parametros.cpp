/*
 * Settings pass from the device parameters into the parser by plain assignment, and most integers
 * are narrowed to 16 bits on the way.
 */
#include "peripherals/balanca_parametros.h"

namespace korva::peripherals {

void AplicaParametrosBalanca(TBalanca& balanca, const TParametrizacaoPeriferico& p) {
    balanca.PosicaoCaracterEstabilizacao = static_cast<int16_t>(p.PosicoesInicioEstab);
    balanca.CaracterPesoEstavel = p.CaracterEstab;
    balanca.PosicaoInicioPeso = static_cast<int16_t>(p.PosicoesInicioPeso);
    balanca.TamanhoPeso = static_cast<int16_t>(p.TamanhoString);
    balanca.CasasDecimaisPeso = static_cast<int16_t>(p.NumeroDecimais);
    balanca.UtilizaEstabilizacaoBalanca = static_cast<int16_t>(p.UtilizaEstabilizacaoBalanca);
    balanca.QuantidadeVerificacoesPeso = static_cast<int16_t>(p.QuantidadeVerificacaoPeso);
    // Only the value 1 turns this on, which makes every fixed-position weight count as stable; 0
    // or another number leaves it off.
    balanca.UtilizaProtocoloPrt1 = p.protocoloBalancaPrix == 1;
    balanca.CaracterInicioString = p.CaracterInicio;
    balanca.TamanhoBuffer = static_cast<int16_t>(p.TamanhoBuffer);
}

}  // namespace korva::peripherals
