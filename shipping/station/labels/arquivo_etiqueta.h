#pragma once
// The station's label file: where it lies and how a label is written into it (how it reaches
// the label printer: ImpressaoEtiqueta::ImprimirArquivoEtiqueta). The file holds the text
// in the workstation's ANSI code page, Windows-1252, one label line per text line, each ended
// by CR LF; every writer and the reprint use these, so the bytes sent match the bytes written.
#include <string>
#include <string_view>
#include <vector>

namespace korva::shipping {

// "etiqueta.txt" in the user's private temporary folder: one per station, never shared with
// other processes.
std::string ArquivoEtiqueta();

// UTF-8 text in Windows-1252; characters it has no place for become '?'.
std::string TextoAnsiEtiqueta(std::string_view texto);
// Windows-1252 text in UTF-8 (the files the station reads from other systems); a byte the code
// page has no character for becomes '?'.
std::string TextoDeAnsi(std::string_view texto);

// Writes the lines (UTF-8) to the file, replacing it. Raises core::Error with the system's
// text when the file cannot be written.
void GravaArquivoEtiqueta(const std::string& arquivo, const std::vector<std::string>& linhas);

}  // namespace korva::shipping
