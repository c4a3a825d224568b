#pragma once
// The local settings files of the ports: "PORT.INI" in the temporary folder and in the current
// folder (a serial port's settings per section, the label-printer port, or the one-line form
// "[PORTA] " + port), and "PORTLEITOR.INI" (a serial reader's settings).
#include <string>

#include "peripherals/portas_periferico.h"

namespace korva::peripherals {

inline constexpr const char* kArquivoPorta = "PORT.INI";
inline constexpr const char* kArquivoPortaLocal = ".\\PORT.INI";
// In the current folder: read with the folder ".".
inline constexpr const char* kArquivoPortaLeitor = "PORTLEITOR.INI";
inline constexpr const char* kSecaoPortaImpressora = "F_ExpedicaoNovo";
inline constexpr const char* kChavePortaImpressora = "PORT";

// The real path of a file: in the temporary folder when the folder is empty or blank,
// otherwise folder and name joined and mapped from their Windows form (".\" and names without
// a folder start at the current folder).
std::string CaminhoArquivoPorta(const std::string& pasta, const std::string& arquivo);

// Stores a serial port's settings in the port's section of the file; does nothing for other
// objects, and a failure while storing is ignored.
void GravaConfiguracaoPorta(const PortaPeriferico& porta, const std::string& pasta,
                            const std::string& arquivo);
// Reads a serial port's settings from its section; what is missing or not understood keeps
// the port's own setting.
void CarregaConfiguracaoPorta(const PortaPeriferico& porta, const std::string& pasta,
                              const std::string& arquivo);

// The label-printer port of section "F_ExpedicaoNovo", key "PORT"; empty when absent.
std::string LerPortaImpressora(const std::string& caminho);
void GravaPortaImpressora(const std::string& caminho, const std::string& porta);

// The one-line form: "[PORTA] " and the port as the file's first line, with no line end when
// it is the only one; a "[PORTA]" line already there is replaced and every INI section the
// file held stays.
void GravaPortaImpressaoLinha(const std::string& caminho, const std::string& porta);
// The first line from its eighth character on, trimmed; empty when there is no file.
std::string LerPortaImpressaoLinha(const std::string& caminho);

}  // namespace korva::peripherals
