#pragma once
// The scale frame parser: assembles frames from the characters a scale sends and reads each
// frame into a weight, its stability and whether it counted as a reading.
#include <cstdint>
#include <string>

#include "platform/core/date_time.h"
#include "platform/core/value.h"

namespace korva::peripherals {

class TBalanca {
public:
    TBalanca() = default;

    // Settings, as the station copies them from the device parameters.
    int16_t PosicaoCaracterEstabilizacao = 0;  // 1-based, counted in the frame as received
    std::string CaracterPesoEstavel;
    int16_t PosicaoInicioPeso = 0;  // 1-based, counted with CR and LF removed
    int16_t TamanhoPeso = 0;
    int16_t CasasDecimaisPeso = 0;
    // 1 = stability by the character; 0 = by repeated equal weights; other = neither.
    int16_t UtilizaEstabilizacaoBalanca = 0;
    int16_t QuantidadeVerificacoesPeso = 0;
    bool UtilizaProtocoloPrt1 = false;    // every fixed-position weight counts as stable
    int16_t ProtocoloCapturaPeso = 0;     // 2 = bracketed frames
    int32_t CaracterInicioString = 0;     // code of the frame's start character; 0 = none
    core::DateTime UltimaLeituraBalanca;  // the caller's own record of the last arrival
    int16_t TamanhoBuffer = 0;            // frame length; 0 = 25 to assemble, no check to read
    int16_t FormaEnvioPeso = 0;           // 1 = frames carry a weighing sequence number
    int16_t PosicaoInicioIndicadorPesagem = 0;
    int16_t TamanhoIndicadorPesagem = 0;  // recomputed from each frame
    bool StringProcessada = false;        // the last frame produced a reading

    double Peso() const { return FPeso; }
    bool PesoEstavel() const { return FPesoEstavel; }

    // Appends what arrived and returns one complete frame, or empty text when none is yet.
    std::string geraStringLeitura(const std::string& str);
    // Reads one frame. An empty text (a frame not complete yet) changes nothing. A frame that
    // cannot be used leaves Peso at the last weight read, is not stable, does not count and
    // breaks a run of equal readings, so that it never replays a stable weight as a new one.
    // Raises nothing.
    void processarString(const core::Value& stringBalanca);
    // Frames were dropped before they reached the parser: the run of equal readings starts
    // again, so that a gap never makes a weight look stable.
    void ReiniciaSequencia();

private:
    void RejeitaQuadro();
    bool PesoPosicaoFixa(const std::string& s, double& peso) const;
    std::string CaracterEstabilizacao(const std::string& s) const;
    double SequenciaPesagem(const std::string& s);
    bool GateColchetes(const std::string& s) const;
    bool PesoProtocoloColchetes(const std::string& s, double& peso);
    double FatorCasasDecimais() const;

    double FPesoAnterior = 0;
    double FPesoAnteriorChecagem = 0;
    double FPeso = 0;
    bool FPesoEstavel = false;
    bool FPesoEstavelAnterior = false;
    std::string FStringSerial;
    int32_t QuantidadeVezesPesoVerificado = 0;
    int32_t QuantidadeChecagemPeso = 0;
    double vSeqPesagemAnterior = 0;
};

// The characters "0" to "9" of the text, in order.
std::string SomenteNumeros(const std::string& texto);
// The text with every occurrence of one character replaced by another.
std::string SubstituiCaracter(const std::string& texto, char de, char para);
// The third value when the first two are equal as variants compare, else the fourth; null when
// they cannot be compared (a number against a text that is not one, a blob against another
// kind).
core::Value SeIgual(const core::Value& a, const core::Value& b, const core::Value& se_igual,
                    const core::Value& se_diferente);

// Text read as a number the way the system converts it: blanks around it, a leading sign, the
// system's decimal separator and an exponent are accepted; anything else fails.
bool TextoParaNumero(const std::string& texto, double& valor);

}  // namespace korva::peripherals
