#pragma once
// One collection file exchanged with a bank: a remittance that registers or changes titles, or
// a return in which the bank reports what happened to them. The bank's rule class writes and
// reads the records; the collection recognises the layout, saves the lines and reports.
#include <string>
#include <string_view>
#include <vector>

#include "banking/bank_rules.h"
#include "banking/titulo.h"
#include "platform/core/date_time.h"

namespace korva::banking {

enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

class TgbCobranca {
public:
    // Banks are looked up in the registry given (the module's by default); it must outlive the
    // collection.
    explicit TgbCobranca(const RegistroBancos& registro = registro_bancos())
        : registro_(&registro) {}
    TgbCobranca(const TgbCobranca&) = delete;
    TgbCobranca& operator=(const TgbCobranca&) = delete;

    std::string NomeArquivo;
    int NumeroArquivo = 0;
    core::DateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TgbTituloList Titulos;
    // The layout versions a remittance declares (file, batch); empty takes the bank's current
    // ones. A bank still on an older manual may need the older pair.
    std::string VersaoLayoutArquivo, VersaoLayoutLote;

    // True when the bank's rule class produced lines and they were saved to NomeArquivo.
    bool GerarRemessa();
    // Replaces the titles by those of the return file. False for a file of two lines or
    // fewer; otherwise what the bank's reader answered.
    bool LerRetorno();
    // A new report of the file and its titles.
    std::vector<std::string> GerarRelatorio() const;
    std::vector<std::string> Relatorio() const { return GerarRelatorio(); }

private:
    const RegistroBancos* registro_;
};

// For the banks' writers: refuses a title's field that Windows-1252 cannot hold, naming the
// title (its position in the remittance and its document number) and the field.
void ConferirCampoRemessa(int indice_titulo, const TgbTitulo& titulo, std::string_view campo,
                          std::string_view valor);

}  // namespace korva::banking
