#pragma once
// The fields of a read code, cut out by the barcode layouts of the database. A layout is
// chosen by the length of the trimmed code alone; every field is found with the station's
// LocalizaParametros and cut by one rule. Every place that decodes a code uses these readers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/db/together.h"

namespace korva::db {
class Session;
}

namespace korva::shipping {

class DatasetsEstacao;

// Where a field sits in a code: its first character (from 1) and its number of characters.
struct PosicaoCampo {
    int posicao = 0;
    int qtd_digitos = 0;
};

// The field's place among the rows of the last lookup of every field of a layout.
PosicaoCampo CampoDoLayout(DatasetsEstacao& ds, const std::string& campo);
// The first row of the last lookup (Q_ParametoCodigoBarras); 0 and 0 when it has none.
PosicaoCampo PosicaoCampoAtual(DatasetsEstacao& ds);
// Looks the field up in the layout of the code's trimmed length and gives its place.
PosicaoCampo PosicaoCampoCodigo(DatasetsEstacao& ds, const std::string& codigo,
                                const std::string& campo);
// The places of several fields, each looked up in the layout of the code's trimmed length as
// PosicaoCampoCodigo looks them up one after another, in one request: for fields of which none
// decides whether another is looked up. The dataset is left holding the last field's lookup.
std::vector<PosicaoCampo> PosicoesCamposCodigo(DatasetsEstacao& ds, const std::string& codigo,
                                               const std::vector<std::string>& campos);
// The cutting rule: the characters of the trimmed code from posicao, qtd_digitos long, cut
// short at the code's end; a start or a length of 0 gives the empty text.
std::string RecortaCampo(const std::string& codigo, PosicaoCampo p);
// The text of a field of the code, as cut; empty when its layout has no such field.
std::string CampoCodigo(DatasetsEstacao& ds, const std::string& codigo, const std::string& campo);

// Whether the company's box numbers carry the factory code that follows them in a label
// (imprime_empresa of KORVA_PCP.PARAMETRO_NUMERO_ETIQUETA is 1).
bool ImprimeEmpresa(db::Session& session, double codigo_empresa);
// The session's current company and whether it prints its factory code, in one question.
struct EmpresaEtiqueta {
    double codigo_empresa = 0;
    bool imprime_empresa = false;
};
EmpresaEtiqueta EmpresaAtualEtiqueta(db::Session& session);
// The same question as a member of db::open_together (the weighed box's label asks it with the
// product's key and hands the answer to the core).
class PerguntaEmpresaEtiqueta : public db::RowsQuery<int64_t, double> {
public:
    explicit PerguntaEmpresaEtiqueta(db::Session& session);
    EmpresaEtiqueta empresa() const;
};
// The same, asked with the layout of the code's length (every field) when no layout is open:
// the box number's lookup finds it open.
EmpresaEtiqueta EmpresaAtualEtiqueta(DatasetsEstacao& ds, db::Session& session,
                                     const std::string& codigo);
// Where the box number of a box label stands: the NUMERO_CAIXA field, lengthened by the
// qtd_digitos of CODIGO_FABRICA when the company prints its code. One lookup of the code's
// layout finds both.
PosicaoCampo PosicaoNumeroCaixa(DatasetsEstacao& ds, const std::string& codigo,
                                bool imprime_empresa);
PosicaoCampo PosicaoNumeroCaixa(db::Session& session, DatasetsEstacao& ds,
                                const std::string& codigo, double codigo_empresa);
// The box number cut at that place; empty when the length has no layout.
std::string NumeroCaixaCodigo(db::Session& session, DatasetsEstacao& ds, const std::string& codigo,
                              double codigo_empresa);
// The factory code of the label; 0 when it is no number or the layout has none.
int FabricaCodigo(DatasetsEstacao& ds, const std::string& codigo);
int FabricaCodigo(const std::string& codigo, PosicaoCampo fabrica);
// The pieces in the box: 1 unless QUANTIDADE has a position and a length above 0 and reads as
// a number above 0.
double QuantidadeCodigo(DatasetsEstacao& ds, const std::string& codigo);
// The decimals of the net weight: 2 when the layout has no NUMERO_DECIMAIS, 0 when it is no
// number.
int NumeroDecimaisCodigo(DatasetsEstacao& ds, const std::string& codigo);
int NumeroDecimaisCodigo(const std::string& codigo, PosicaoCampo decimais);
// The net weight: the digits of PESO_LIQUIDO divided by 10 raised to the decimals. Raises
// core::ConversionError when the field is no number.
double PesoLiquidoCodigo(DatasetsEstacao& ds, const std::string& codigo);
// The production date, six digits YYMMDD from the position of DATA_PRODUCAO, a pair that is no
// number reading 1; nothing when the layout has no such field. Raises core::InvalidDate for a
// date that does not exist.
std::optional<core::DateTime> DataProducaoCodigo(DatasetsEstacao& ds, const std::string& codigo);
// The product's EAN code as cut.
std::string Ean13Codigo(DatasetsEstacao& ds, const std::string& codigo);

// The layout-exists test: some layout decodes codes of this trimmed length.
bool ExisteLayoutCodigo(DatasetsEstacao& ds, const std::string& codigo);
// The refusal of a code without layout, naming the key and field the last lookup bound.
std::string TextoLayoutInexistente(DatasetsEstacao& ds);
// A read box label stands for its box number: cuts it, then makes the layout-exists test with
// its length. Without a layout for that length the refusal is shown (size 19, as label text)
// and nothing is returned. antes, when given, hears the number cut before that test is asked.
std::optional<std::string> NumeroCaixaEtiquetaLida(
    DatasetsEstacao& ds, const std::string& codigo, bool imprime_empresa,
    const std::function<void(const std::string&)>& antes = {});
std::optional<std::string> NumeroCaixaEtiquetaLida(db::Session& session, DatasetsEstacao& ds,
                                                   const std::string& codigo,
                                                   double codigo_empresa);

}  // namespace korva::shipping
