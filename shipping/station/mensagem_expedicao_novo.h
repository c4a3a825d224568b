#pragma once
// The station's message and option box. Every call creates its own box, shows it modally
// and releases it; only the message data survives between calls.
#include <cstdint>
#include <string>

namespace korva::shipping {

// Stores the details of the last label read and its order item, shown in every box's bars.
void SetaDadosMensagem(const std::string& texto_etiqueta, const std::string& formato_quantidade,
                       double quantidade_pedida, double quantidade_expedida,
                       double quantidade_minima, double quantidade_maxima);

// The plain message: font size in points; multi-line text goes to the wrapped label; the
// details flag shows "&Detalhes".
void MensagemAviso(const std::string& texto, int tamanho, bool multilinha, bool detalhes);
// The text of the last plain message (a unit of several boxes lists what refused each).
const std::string& UltimoAviso();
void EsqueceUltimoAviso();
// Kept as the last message without a box: why a box of an import was refused where the
// station would have asked the operator.
void AnotaAviso(const std::string& texto);
// While one lives, a plain message is only kept as the last one: the boxes of an import run to
// the file's end, what the station would have told of each in the import's report.
class AvisosAnotados {
public:
    AvisosAnotados();
    ~AvisosAnotados();
    AvisosAnotados(const AvisosAnotados&) = delete;
    AvisosAnotados& operator=(const AvisosAnotados&) = delete;
};

// The option boxes; their answers share one scale: 0 refuse and go on, 1 refuse and close
// (import: cancel), 2 accept and close, 3 accept and go on (capacity: release the load;
// import: show the error report).
std::uint8_t MensagemOpcao(bool peso);
bool MensagemEncerrar();
bool MensagemTroca();
bool MensagemLiberacao();
std::uint8_t MensagemOpcaoPeso();
bool MensagemDiferenca();
std::uint8_t MensagemCargaMaxima();
std::uint8_t MensagemImportaArquivo();

}  // namespace korva::shipping
