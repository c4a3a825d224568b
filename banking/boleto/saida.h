#pragma once
// A title's slip on paper, on screen, as a PDF file and as images. The form is chosen by the
// bank: 399 without registered collection, 104 and 021 have forms of their own, every other
// bank the generic one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "platform/core/bitmap.h"

#include "banking/boleto/boletos.h"
#include "platform/core/date_time.h"
#include "platform/io/printers.h"
#include "platform/report/document.h"
#include "platform/report/render.h"

namespace korva::banking {

class TgbTitulo;

// Where the output goes. Defaults: the system's printers, the default queue, the user's
// private temporary folder; no preview window unless the host gives one.
struct SaidaBoleto {
    const io::Printers* impressoras = nullptr;
    std::string impressora;  // the form's printer; empty for the default queue
    // The report engine's preview: shows the pages and returns when it is closed.
    std::function<void(const report::Document&)> visualizar;
    std::string pasta;  // for the PDF files; empty for the user's private temporary folder
};

// The form the title prints on, created and filled; errors of the fill reach the caller
// after the form is freed.
std::unique_ptr<TBoleto> FormularioPreenchido(TgbTitulo& titulo);
// That form paginated.
report::Document DocumentoBoleto(TgbTitulo& titulo);

void Visualizar(TgbTitulo& titulo, const SaidaBoleto& saida = {});
void Imprimir(TgbTitulo& titulo, const SaidaBoleto& saida = {});

// Writes the slip as a PDF and gives its full path; `MensagemInstrucao` receives the
// instruction lines. `Operacao` starting with "I" also prints the slip, with "V" previews
// it. Unless `OrigemGeracao` is "A", the first printer whose name holds "PDF" becomes the
// form's printer. Nothing is written when the fill fails.
std::string GerarPDF(TgbTitulo& titulo, std::string_view Operacao, std::string_view OrigemGeracao,
                     std::vector<std::string>& MensagemInstrucao, const SaidaBoleto& saida = {});

// "Tit" + nosso número + document number (their letters and digits only) + the digits of
// the date and time + ".pdf".
std::string NomeArquivoPDF(const TgbTitulo& titulo, core::DateTime agora);
// The user's own folder under the system's temporary folder, created private (0700) and
// refused when it is a link or belongs to someone else; ends with "/".
std::string PastaTemporariaUsuario();

// The generic form's first page at 96 dpi in black and white, whatever the bank.
core::Bitmap ImagemBoleto(TgbTitulo& titulo);
// The lower part of that page, from (35, 720) to (762, bottom), stretched to the page's width.
core::Bitmap ImagemFichaCompensacao(TgbTitulo& titulo);
// That cut of a slip's page image; raises core::Error for an image too small to hold it.
core::Bitmap RecortarFichaCompensacao(const core::Bitmap& boleto);

}  // namespace korva::banking
