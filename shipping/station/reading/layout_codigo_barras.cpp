/*
 * Finds where a field stands in a read code and cuts it out, using layout rows from the database.
 * Single fields are looked up by trimmed length and field name, and the first row gives the place.
 * The box number is looked up with an empty field name instead, which brings the rows of the whole
 * layout, from which CampoDoLayout picks by name. These lookups share Q_ParametoCodigoBarras,
 * which keeps the last keys and rows, so functions that read the last lookup depend on the call
 * made just before them.
 */
#include "shipping/station/reading/layout_codigo_barras.h"

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/core/value.h"
#include "platform/db/one_line.h"
#include "platform/db/together.h"
#include "shipping/station/datasets_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// Counts characters and not bytes, without outer blanks: " 123 " gives 3. It is a double because
// that is how CAMPO_CHAVE is bound and compared.
double comprimento(const std::string& codigo) {
    return static_cast<double>(core::utf8_length(core::trim(codigo)));
}

// A number of the code where one is expected; nothing when the text is none.
std::optional<double> numero(const std::string& texto) {
    try {
        return core::Value(texto).as_float();
    } catch (const core::ConversionError&) {
        // Only a failed conversion means there is no number; other exceptions pass on to the
        // caller.
        return std::nullopt;
    }
}

// One pair of the date: its two digits as a number, 1 when they are not digits.
int par_data(const std::string& codigo, int posicao) {
    // The digits are tested before stoi, so it cannot fail on letters: "07" gives 7 and "2A" gives
    // 1. A pair cut short at the code's end is read from the one digit left.
    std::string par = RecortaCampo(codigo, {posicao, 2});
    if (par.empty()) return 1;
    for (char c : par)
        if (c < '0' || c > '9') return 1;
    return std::stoi(par);
}

}  // namespace

// The field's place among the rows of the lookup the dataset holds (every field of a layout).
PosicaoCampo CampoDoLayout(DatasetsEstacao& ds, const std::string& campo) {
    // Needs a lookup made with an empty field name, since one made for a single field holds only
    // that field. It moves the dataset's cursor. A closed dataset or an absent field gives 0 and
    // 0, which RecortaCampo turns into an empty text.
    db::Query& q = ds.Q_ParametoCodigoBarras;
    if (!q.active()) return {};
    for (q.first(); !q.eof(); q.next())
        if (q.field_by_name("COLUNA_RELACIONADA").as_string() == campo)
            return {static_cast<int>(q.field_by_name("POSICAO").as_integer()),
                    static_cast<int>(q.field_by_name("QTD_DIGITOS").as_integer())};
    return {};
}

namespace {

// Goes back to the first row because CampoDoLayout may have left the cursor further down.
PosicaoCampo primeira_posicao(db::Query& q) {
    if (!q.active() || q.is_empty()) return {};
    q.first();
    return {static_cast<int>(q.field_by_name("POSICAO").as_integer()),
            static_cast<int>(q.field_by_name("QTD_DIGITOS").as_integer())};
}

// Compares the bound keys of an open dataset, which holds only while nobody binds new keys without
// opening it again.
bool mantem_busca(db::Query& q, double chave, const std::string& campo) {
    return q.active() && q.param_by_name("CAMPO_CHAVE").value().as_float() == chave &&
           q.param_by_name("COLUNA_RELACIONADA").value().as_text() == campo;
}

// Only binds the keys; opening is left to the caller.
void chave_busca(db::Query& q, double chave, const std::string& campo) {
    q.param_by_name("CAMPO_CHAVE").set_value(core::Value(chave));
    q.param_by_name("COLUNA_RELACIONADA").set_value(core::Value(campo));
}

}  // namespace

PosicaoCampo PosicaoCampoAtual(DatasetsEstacao& ds) {
    return primeira_posicao(ds.Q_ParametoCodigoBarras);
}

PosicaoCampo PosicaoCampoCodigo(DatasetsEstacao& ds, const std::string& codigo,
                                const std::string& campo) {
    ds.LocalizaParametros(comprimento(codigo), campo);
    return PosicaoCampoAtual(ds);
}

// Sends just the lookups that a one-by-one run would really make. For fields {A, A, B} with
// nothing held, pedidos is {0, 2}; with A already held it is {2}. Only neighbours count as
// repeats, so {A, B, A} asks for A twice.
std::vector<PosicaoCampo> PosicoesCamposCodigo(DatasetsEstacao& ds, const std::string& codigo,
                                               const std::vector<std::string>& campos) {
    db::Query& q = ds.Q_ParametoCodigoBarras;
    const double chave = comprimento(codigo);
    std::vector<PosicaoCampo> posicoes(campos.size());
    if (campos.empty()) return posicoes;
    // As LocalizaParametros one after another: the lookup held already is not asked again, and
    // a field looked up right after itself finds its own lookup held.
    std::vector<size_t> pedidos;
    for (size_t i = 0; i < campos.size(); ++i)
        if (i == 0 ? !mantem_busca(q, chave, campos[0]) : campos[i] != campos[i - 1])
            pedidos.push_back(i);
    // When the first field's lookup is the one already held, its place must be taken now, before
    // the station's dataset is closed and bound to another field.
    if (pedidos.empty() || pedidos.front() != 0) posicoes[0] = primeira_posicao(q);
    if (!pedidos.empty()) {
        // Every lookup but the last on a dataset of its own; the last on the station's.
        std::vector<std::unique_ptr<db::Query>> antes;
        // membros is given raw pointers to the copies; the unique_ptr keeps each query at its
        // address while antes grows.
        std::vector<db::Openable> membros;
        for (size_t k = 0; k + 1 < pedidos.size(); ++k) {
            auto& b = antes.emplace_back(std::make_unique<db::Query>(q.database()));
            b->name = q.name;
            b->sql().set_text(q.sql().text());
            chave_busca(*b, chave, campos[pedidos[k]]);
            membros.emplace_back(b.get());
        }
        // The last lookup goes to the station's dataset so that it ends up holding what a
        // one-by-one run would leave there.
        q.close();
        chave_busca(q, chave, campos[pedidos.back()]);
        membros.emplace_back(&q);
        try {
            db::open_together(membros);
        } catch (...) {
            // One by one the station's dataset would hold the failing lookup's key, closed.
            for (size_t k = 0; k < antes.size(); ++k)
                if (!antes[k]->active()) {
                    // Taken for the first copy that is not open. When every copy is open, the
                    // dataset keeps the last field's key bound above.
                    chave_busca(q, chave, campos[pedidos[k]]);
                    break;
                }
            throw;
        }
        // The copies answer in the order asked and the station's dataset answers for the last:
        // with pedidos {0, 2}, one copy fills place 0 and q fills place 2.
        for (size_t k = 0; k < pedidos.size(); ++k)
            posicoes[pedidos[k]] = primeira_posicao(k < antes.size() ? *antes[k] : q);
    }
    // Going upwards lets a longer run fill itself: in {A, A, A} the second takes the first's place
    // and the third the second's.
    for (size_t i = 1; i < campos.size(); ++i)
        if (campos[i] == campos[i - 1]) posicoes[i] = posicoes[i - 1];
    return posicoes;
}

// Positions count characters of the trimmed code from 1. On "AB12345", position 3 with length 4
// gives "1234", position 6 with length 4 gives "45", and position 8 gives an empty text.
std::string RecortaCampo(const std::string& codigo, PosicaoCampo p) {
    if (p.posicao <= 0 || p.qtd_digitos <= 0) return "";
    std::string t = core::trim(codigo);
    auto inicio = static_cast<size_t>(p.posicao - 1);
    if (inicio >= core::utf8_length(t)) return "";
    return core::utf8_substr(t, inicio, static_cast<size_t>(p.qtd_digitos));
}

std::string CampoCodigo(DatasetsEstacao& ds, const std::string& codigo, const std::string& campo) {
    return RecortaCampo(codigo, PosicaoCampoCodigo(ds, codigo, campo));
}

bool ImprimeEmpresa(db::Session& session, double codigo_empresa) {
    core::Value v = frame::ConsultaValorCampo(session, "KORVA_PCP.PARAMETRO_NUMERO_ETIQUETA",
                                              "NVL(IMPRIME_EMPRESA, 0)", "CODIGO_EMPRESA",
                                              core::Value(codigo_empresa));
    // A null answer counts as not printing the company.
    return !v.is_null() && v.as_float() == 1;
}

namespace {

// MAX without grouping yields one value even when the company has no parameter row, and NVL turns
// that into 0, so the company still comes back in that case.
constexpr const char* kEmpresaAtual =
    "SELECT /*PRG #7843*/ KORVA.PKG_KORVA.Get_Empresa EMPRESA,\n"
    "       (SELECT NVL(MAX(IMPRIME_EMPRESA), 0) FROM KORVA_PCP.PARAMETRO_NUMERO_ETIQUETA\n"
    "         WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.Get_Empresa) IMPRIME_EMPRESA\n"
    "  FROM DUAL";

// No row at all gives company 0 that does not print its code.
EmpresaEtiqueta empresa_de(const std::vector<std::tuple<int64_t, double>>& linha) {
    if (linha.empty()) return {};
    const auto [empresa, imprime] = linha.front();
    return {static_cast<double>(static_cast<int32_t>(empresa)), imprime == 1};
}

}  // namespace

EmpresaEtiqueta EmpresaAtualEtiqueta(db::Session& session) {
    return empresa_de(db::rows<int64_t, double>(session, frame::kDataBase, kEmpresaAtual));
}

PerguntaEmpresaEtiqueta::PerguntaEmpresaEtiqueta(db::Session& session)
    : db::RowsQuery<int64_t, double>(session, frame::kDataBase, kEmpresaAtual) {}

// Has an answer only after the question was opened, for instance by db::open_together.
EmpresaEtiqueta PerguntaEmpresaEtiqueta::empresa() const {
    return empresa_de(rows());
}

EmpresaEtiqueta EmpresaAtualEtiqueta(DatasetsEstacao& ds, db::Session& session,
                                     const std::string& codigo) {
    // The layout of the code's length does not hang on the company: one request for both.
    db::RowsQuery<int64_t, double> empresa(session, frame::kDataBase, kEmpresaAtual);
    db::Query& q = ds.Q_ParametoCodigoBarras;
    // An open layout is left as it is, even one for another length; the next LocalizaParametros
    // deals with the key.
    const bool layout = !q.active();
    if (layout) {
        // These must be the same keys PosicaoNumeroCaixa looks up, the length and an empty field
        // name, or its lookup would not find this one held.
        q.param_by_name("CAMPO_CHAVE").set_value(core::Value(comprimento(codigo)));
        q.param_by_name("COLUNA_RELACIONADA").set_value(core::Value(std::string()));
        db::open_together({&empresa, &q});
    } else {
        db::open_together({&empresa});
    }
    return empresa_de(empresa.rows());
}

// Only the length of CODIGO_FABRICA is added, not its position, so the cut relies on that code
// following the number directly. A number at 5 with 8 digits and a factory code of 3 gives 11
// characters from 5. Without a NUMERO_CAIXA row the position stays 0 and the cut is empty whatever
// the length.
PosicaoCampo PosicaoNumeroCaixa(DatasetsEstacao& ds, const std::string& codigo,
                                bool imprime_empresa) {
    ds.LocalizaParametros(comprimento(codigo), "");
    PosicaoCampo caixa = CampoDoLayout(ds, "NUMERO_CAIXA");
    if (imprime_empresa) caixa.qtd_digitos += CampoDoLayout(ds, "CODIGO_FABRICA").qtd_digitos;
    return caixa;
}

PosicaoCampo PosicaoNumeroCaixa(db::Session& session, DatasetsEstacao& ds,
                                const std::string& codigo, double codigo_empresa) {
    return PosicaoNumeroCaixa(ds, codigo, ImprimeEmpresa(session, codigo_empresa));
}

std::string NumeroCaixaCodigo(db::Session& session, DatasetsEstacao& ds, const std::string& codigo,
                              double codigo_empresa) {
    return RecortaCampo(codigo, PosicaoNumeroCaixa(session, ds, codigo, codigo_empresa));
}

int FabricaCodigo(DatasetsEstacao& ds, const std::string& codigo) {
    return FabricaCodigo(codigo, PosicaoCampoCodigo(ds, codigo, "CODIGO_FABRICA"));
}

int FabricaCodigo(const std::string& codigo, PosicaoCampo fabrica) {
    std::optional<double> n = numero(RecortaCampo(codigo, fabrica));
    // The limit keeps the value within int before the cast, which is undefined for a double out of
    // range. "017" gives 17, and a field of twelve nines gives 0.
    return n && std::fabs(*n) < 1e9 ? static_cast<int>(*n) : 0;
}

double QuantidadeCodigo(DatasetsEstacao& ds, const std::string& codigo) {
    PosicaoCampo p = PosicaoCampoCodigo(ds, codigo, "QUANTIDADE");
    if (p.posicao <= 0 || p.qtd_digitos <= 0) return 1;
    std::optional<double> n = numero(RecortaCampo(codigo, p));
    // "0012" gives 12, while "0000" counts as one piece.
    return n && *n > 0 ? *n : 1;
}

int NumeroDecimaisCodigo(DatasetsEstacao& ds, const std::string& codigo) {
    return NumeroDecimaisCodigo(codigo, PosicaoCampoCodigo(ds, codigo, "NUMERO_DECIMAIS"));
}

int NumeroDecimaisCodigo(const std::string& codigo, PosicaoCampo p) {
    // A layout without the field and a field that cannot be read differ on purpose: 2 for the
    // first, 0 for the second.
    if (p.posicao == 0) return 2;
    std::optional<double> n = numero(RecortaCampo(codigo, p));
    return n && std::fabs(*n) < 1e9 ? static_cast<int>(*n) : 0;
}

// Makes two lookups, decimals first, so the dataset is left on PESO_LIQUIDO. The digits "012345"
// give 123.45 with 2 decimals and 12.345 with 3.
double PesoLiquidoCodigo(DatasetsEstacao& ds, const std::string& codigo) {
    int decimais = NumeroDecimaisCodigo(ds, codigo);
    double digitos = core::Value(CampoCodigo(ds, codigo, "PESO_LIQUIDO")).as_float();
    return digitos / std::pow(10.0, decimais);
}

// Uses only the position of the field, not its length, and cuts three pairs from there. Years
// below 50 fall in the 2000s: "491231" is 31 December 2049 and "500101" is 1 January 1950.
// "24AB15" reads its month as 1 and gives 15 January 2024.
std::optional<core::DateTime> DataProducaoCodigo(DatasetsEstacao& ds, const std::string& codigo) {
    int posicao = PosicaoCampoCodigo(ds, codigo, "DATA_PRODUCAO").posicao;
    if (posicao == 0) return std::nullopt;
    int ano = par_data(codigo, posicao);
    int mes = par_data(codigo, posicao + 2);
    int dia = par_data(codigo, posicao + 4);
    return core::DateTime::from_date(ano < 50 ? 2000 + ano : 1900 + ano, mes, dia);
}

std::string Ean13Codigo(DatasetsEstacao& ds, const std::string& codigo) {
    return CampoCodigo(ds, codigo, "EAN13");
}

// Leaves the whole layout open and its keys bound, which TextoLayoutInexistente reads for its
// message.
bool ExisteLayoutCodigo(DatasetsEstacao& ds, const std::string& codigo) {
    ds.LocalizaParametros(comprimento(codigo), "");
    return !ds.Q_ParametoCodigoBarras.is_empty();
}

// Call it right after the lookup that found nothing, since another lookup would put its own keys
// into the text.
std::string TextoLayoutInexistente(DatasetsEstacao& ds) {
    db::Query& q = ds.Q_ParametoCodigoBarras;
    return "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\r"
           "Chave: " +
           q.param_by_name("CAMPO_CHAVE").value().as_text() +
           "\rCampo: " + q.param_by_name("COLUNA_RELACIONADA").value().as_text();
}

std::optional<std::string> NumeroCaixaEtiquetaLida(db::Session& session, DatasetsEstacao& ds,
                                                   const std::string& codigo,
                                                   double codigo_empresa) {
    return NumeroCaixaEtiquetaLida(ds, codigo, ImprimeEmpresa(session, codigo_empresa));
}

// Two lookups with different lengths: the label's length finds where the number stands, then the
// length of the number itself must have a layout. A 40-character label holding a 10-character
// number is tested with 40 and then with 10. Afterwards the dataset holds the second lookup, so
// fields of the label have to be looked up again.
std::optional<std::string> NumeroCaixaEtiquetaLida(
    DatasetsEstacao& ds, const std::string& codigo, bool imprime_empresa,
    const std::function<void(const std::string&)>& antes) {
    std::string caixa = RecortaCampo(codigo, PosicaoNumeroCaixa(ds, codigo, imprime_empresa));
    // Called also when the cut is empty or is about to be refused, so the listener must accept
    // both.
    if (antes) antes(caixa);
    if (ExisteLayoutCodigo(ds, caixa)) return caixa;
    MensagemAviso(TextoLayoutInexistente(ds), 19, true, false);
    return std::nullopt;
}

}  // namespace korva::shipping
