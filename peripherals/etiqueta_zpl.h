#pragma once
// Labels of the label printers from the layouts of KORVA_VEN.LAYOUT_EXP: the layout's SQL is
// bound from named values and run; each result row fills one copy of the template of the
// printer's resolution ("<<" NAME ">>" takes the column's text, "<<UNICODE " NAME ">>" the
// text its hexadecimal UTF-16 value stands for), and each label goes to the printer port
// before the next is built.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "peripherals/saida_impressora.h"
#include "platform/core/errors.h"
#include "platform/core/value.h"
#include "platform/db/field.h"

namespace korva::db {
class Query;
class Session;
}  // namespace korva::db

namespace korva::peripherals {

// A label that could not be sent: its text is the one the caller shows; `causa` says what the
// port or the printer answered.
class ErroImpressora : public core::Error {
public:
    ErroImpressora(const std::string& mensagem, std::string causa)
        : core::Error(mensagem), causa_(std::move(causa)) {}
    const std::string& causa() const { return causa_; }

private:
    std::string causa_;
};

// One named value for the layout's SQL.
struct TParametrosEtiqueta {
    std::string nome;
    core::Value valor;
    db::DataType tipoDados = db::DataType::Unknown;
};

class TParametrosEtiquetaList {
public:
    // Returns the record's index.
    int Add(TParametrosEtiqueta parametro);
    TParametrosEtiqueta& Get(int indice) { return *itens_.at(static_cast<size_t>(indice)); }
    int Count() const { return static_cast<int>(itens_.size()); }
    // The first record whose name equals `nome` without regard to case, or null.
    const TParametrosEtiqueta* GetParam(std::string_view nome) const;

    // Prints layout `id_layout_exp` once per row of its SQL (or of `sql` when not empty) to
    // `porta`, with the template of `resolucao` ("1" 203, "2" 300, "3" 600 dpi; empty: the
    // workstation's), and marks the layout used once per label sent. Answers true, also when
    // the SQL gives no rows; `enviadas`, when given, counts the labels sent, so that a caller
    // that must have its label can tell none from one. Every failure raises, and labels
    // already sent stay sent and marked. With `compostas` the labels are filled and the layout
    // marked, but they are handed there, in order, for the caller to send (EnviarImpressora).
    bool ImprimirLayoutEtiqueta(db::Session& session, const std::string& porta,
                                const std::string& sql, const std::string& resolucao,
                                double id_layout_exp,
                                const SaidaImpressora& saida = SaidaImpressoraModulo(),
                                int* enviadas = nullptr,
                                std::vector<std::string>* compostas = nullptr) const;

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};

// The layout printed with the query's parameters (names, types and values; the query is not
// opened) at the workstation's resolution; `enviadas` and `compostas` as ImprimirLayoutEtiqueta
// takes them.
bool ImprimirEtiquetaZPL(db::Session& session, db::Query& query, const std::string& porta,
                         const std::string& sql, double id_layout_exp,
                         const SaidaImpressora& saida = SaidaImpressoraModulo(),
                         int* enviadas = nullptr, std::vector<std::string>* compostas = nullptr);

// Sends one label with a line end (CR LF), or raw with none to the spooler for "GENERIC" in any
// letter case. A label blank after trimming is not sent. Every failure raises ErroImpressora
// "Problemas ao abrir conexão com a porta PORT da impressora !".
void EnviarImpressora(const std::string& etiqueta, const std::string& porta,
                      const SaidaImpressora& saida = SaidaImpressoraModulo());

// The text as one raw job ("Spooler Document Name") on the first printer whose name contains
// the fragment, else the default printer; raises PrinterError when there is neither or the
// job fails.
void ImprimirSpooler(const std::string& fragmento, const std::string& texto,
                     const SaidaImpressora& saida = SaidaImpressoraModulo());

// Every occurrence of `de` replaced by `para`, letters compared without regard to case; the
// text inserted is not scanned again.
std::string SubstituiSemCaixa(std::string_view texto, std::string_view de, std::string_view para);

}  // namespace korva::peripherals
