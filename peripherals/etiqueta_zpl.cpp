/*
 * Turns a stored layout into printer text and sends it, one label per row of a query.
 * ImprimirLayoutEtiqueta settles the resolution, loads the layout, binds the list's named values
 * to the SQL and fills the template row by row. Each label then goes to EnviarImpressora, or to
 * the caller's vector, before the next row is read. ImprimirEtiquetaZPL is a shortcut that builds
 * the list from another query's parameters. Errors in the layout or the binding are raised before
 * the first label, while an error on a later row leaves the earlier labels sent.
 */
#include "peripherals/etiqueta_zpl.h"

#include <charconv>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "frame/terminal.h"
#include "frame/text_routines.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"
#include "platform/io/errors.h"

namespace korva::peripherals {

namespace {

// The key as messages name it: its shortest decimal form ("12").
std::string texto_chave(double chave) {
    // to_chars writes no terminating zero, so the text is taken up to the returned pointer. The
    // shortest form of a double fits well within 32 characters: 12.0 gives "12" and 12.5 gives
    // "12.5".
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, chave);
    return std::string(buf, r.ptr);
}

std::string resolucao_estacao(db::Session& session) {
    // A workstation with no value here falls back to "1", the 203 dpi template. A code that is
    // found is only trimmed; ler_layout decides whether it is valid.
    auto r = db::query_value<std::string>(session, frame::kDataBase,
                                          " select resolucao_impressora_zebra \n"
                                          "   from korva_pcp.parametro_balanca \n"
                                          "  where codigo_empresa = :codigo_empresa \n"
                                          "    and estacao = :estacao \n",
                                          frame::EmpresaAtual(session), frame::NomeTerminal());
    return r ? core::trim(*r) : std::string("1");
}

struct Layout {
    std::string sql;
    std::string modelo;
};

Layout ler_layout(db::Session& session, double id_layout_exp, const std::string& resolucao) {
    const std::string chave = texto_chave(id_layout_exp);
    db::Query q(session, frame::kDataBase);
    q.sql().set_text(
        " select sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi \n"
        "   from korva_ven.layout_exp \n"
        "  where id_layout_exp = :id_layout_exp \n"
        "    and novo_layout = 1 \n");
    q.param_by_name("id_layout_exp").set_as_float(id_layout_exp);
    q.open();
    // No row means that the id does not exist or that the layout is not flagged with novo_layout =
    // 1; both give the same message.
    if (q.eof())
        throw core::Error("Layout Etiqueta (" + chave + ") não localizado. Por favor verifique.");
    auto vazio = [&](const char* campo) {
        return core::trim(q.field_by_name(campo).as_string()).empty();
    };
    auto falta = [&](const std::string& campo) {
        return core::Error("O campo " + campo + " do Layout Etiqueta (" + chave +
                           ") está vazio. Por favor verifique.");
    };
    // The layout's own SQL must be filled in even when the caller passes a replacement, because
    // this check runs before that choice is made.
    if (vazio("SQL")) throw falta("Comando SQL");
    struct Modelo {
        const char* codigo;
        const char* coluna;
        const char* nome;
    };
    static const Modelo modelos[] = {
        {"1", "LAYOUT_ETIQUETA", "Código ZPL 203 dpi"},
        {"2", "LAYOUT_ETIQUETA_300DPI", "Código ZPL 300 dpi"},
        {"3", "LAYOUT_ETIQUETA_600DPI", "Código ZPL 600 dpi"},
    };
    // Only the template of the requested resolution has to be filled in: code "2" works with an
    // empty 203 dpi column. Codes are compared as exact text, so "01" matches none and ends in the
    // error below.
    for (const auto& m : modelos) {
        if (resolucao != m.codigo) continue;
        if (vazio(m.coluna)) throw falta(m.nome);
        return {q.field_by_name("SQL").as_string(), q.field_by_name(m.coluna).as_string()};
    }
    // Such a code has no template: it would print nothing while the layout counts as used.
    throw core::Error("Resolução de impressora (" + resolucao +
                      ") não prevista para o Layout Etiqueta (" + chave +
                      "). Informe 1 (203 dpi), 2 (300 dpi) ou 3 (600 dpi).");
}

void vincula_parametros(db::Query& q, const TParametrosEtiquetaList& lista,
                        const std::string& chave) {
    auto& params = q.params();
    // Every name is checked before any value is bound. The second loop relies on this when it
    // dereferences GetParam without testing for null.
    for (auto& p : params)
        if (!lista.GetParam(p->name()))
            throw core::Error("Parâmetro (" + p->name() +
                              ") informado no SQL do Layout de Etiqueta (" + chave +
                              ") não previsto na Rotina de Impressão");
    for (auto& p : params) {
        const TParametrosEtiqueta& r = *lista.GetParam(p->name());
        // A type or value the parameter refuses is reported with the parameter's name, its value
        // and the number of its type, since the original error need not say which parameter it
        // was.
        try {
            p->set_data_type(r.tipoDados);
            p->set_value(r.valor);
        } catch (const std::exception&) {
            throw core::Error("Atenção Problemas no parâmetro " + p->name() + " com valor " +
                              r.valor.as_text() + " e tipo de dados " +
                              std::to_string(static_cast<int>(r.tipoDados)));
        }
    }
}

// One copy of the template filled from the current row, column by column.
std::string preenche(const std::string& modelo, db::Query& q) {
    // Each column replaces its own markers in the text filled so far: with PESO holding 12,
    // "<<PESO>>" becomes "12". A marker that no column matches stays in the label as it is.
    std::string etiqueta = modelo;
    for (size_t i = 0; i < q.field_count(); ++i) {
        db::Field& f = q.field(i);
        const std::string simples = "<<" + f.field_name() + ">>";
        if (etiqueta.find(simples) != std::string::npos)
            etiqueta = SubstituiSemCaixa(etiqueta, simples, f.as_string());
        // The same column may also appear in this form, where its text is hexadecimal and is
        // decoded before it is inserted.
        const std::string unicode = "<<UNICODE " + f.field_name() + ">>";
        if (etiqueta.find(unicode) != std::string::npos)
            etiqueta = SubstituiSemCaixa(etiqueta, unicode, frame::HexParaTexto(f.as_string()));
    }
    return etiqueta;
}

}  // namespace

// Records are allocated one by one, so references from Get and pointers from GetParam stay valid
// when the list grows.
int TParametrosEtiquetaList::Add(TParametrosEtiqueta parametro) {
    itens_.push_back(std::make_unique<TParametrosEtiqueta>(std::move(parametro)));
    return Count() - 1;
}

const TParametrosEtiqueta* TParametrosEtiquetaList::GetParam(std::string_view nome) const {
    // The scan follows the order of Add, so when a name was added twice the earlier record is
    // used.
    const std::string procurado = core::upper(nome);
    for (const auto& p : itens_)
        if (core::upper(p->nome) == procurado) return p.get();
    return nullptr;
}

bool TParametrosEtiquetaList::ImprimirLayoutEtiqueta(db::Session& session, const std::string& porta,
                                                     const std::string& sql,
                                                     const std::string& resolucao,
                                                     double id_layout_exp,
                                                     const SaidaImpressora& saida, int* enviadas,
                                                     std::vector<std::string>* compostas) const {
    // Cleared before anything can raise, so the caller reads a valid count even when the layout is
    // refused.
    if (enviadas) *enviadas = 0;
    const std::string chave = texto_chave(id_layout_exp);
    const std::string codigo = resolucao.empty() ? resolucao_estacao(session) : resolucao;
    Layout layout = ler_layout(session, id_layout_exp, codigo);

    db::Query dados(session, frame::kDataBase);
    // A caller's SQL replaces only the query; the template still comes from the layout. Its
    // parameters must be in this list too, or vincula_parametros raises.
    dados.sql().set_text(sql.empty() ? layout.sql : sql);
    dados.prepare();
    vincula_parametros(dados, *this, chave);
    dados.open();
    for (; !dados.eof(); dados.next()) {
        std::string etiqueta = preenche(layout.modelo, dados);
        // A blank label would be skipped by the output while the layout counts as used.
        if (core::trim(etiqueta).empty())
            throw core::Error("A etiqueta do Layout Etiqueta (" + chave +
                              ") ficou vazia após o preenchimento. Por favor verifique.");
        // In this mode nothing reaches the printer here, yet the label is still counted and the
        // layout marked as used.
        if (compostas)
            compostas->push_back(std::move(etiqueta));
        else
            EnviarImpressora(etiqueta, porta, saida);
        // Counting and marking follow the send, so a label whose sending raised is neither counted
        // nor marked. With three rows and a failure on the third, the count stays at 2.
        if (enviadas) ++*enviadas;
        frame::SetarDataUtilizacaoLayout(session, frame::kDataBase, id_layout_exp);
    }
    return true;
}

bool ImprimirEtiquetaZPL(db::Session& session, db::Query& query, const std::string& porta,
                         const std::string& sql, double id_layout_exp, const SaidaImpressora& saida,
                         int* enviadas, std::vector<std::string>* compostas) {
    // Copies name, value and type of each parameter, in the field order of TParametrosEtiqueta.
    // The empty resolution passed below selects the workstation's own.
    TParametrosEtiquetaList lista;
    for (auto& p : query.params())
        lista.Add({p->name(), p->value(), p->data_type()});
    return lista.ImprimirLayoutEtiqueta(session, porta, sql, "", id_layout_exp, saida, enviadas,
                                        compostas);
}

void EnviarImpressora(const std::string& etiqueta, const std::string& porta,
                      const SaidaImpressora& saida) {
    if (core::trim(etiqueta).empty()) return;
    try {
        // The whole port name must equal "GENERIC"; any other name is written to as a port.
        if (core::upper(porta) == "GENERIC")
            ImprimirSpooler("Generic", etiqueta, saida);
        else
            saida.escritor.write(porta, etiqueta + "\r\n", "Etiqueta");
    } catch (const std::exception& e) {
        // Failures of both routes end here, including the missing printer raised by
        // ImprimirSpooler. The original message survives only in causa().
        throw ErroImpressora("Problemas ao abrir conexão com a porta " + porta + " da impressora !",
                             e.what());
    }
}

void ImprimirSpooler(const std::string& fragmento, const std::string& texto,
                     const SaidaImpressora& saida) {
    std::string impressora = saida.impressoras.find(fragmento);
    if (impressora.empty())
        throw io::PrinterError("Nenhuma impressora \"" + fragmento +
                               "\" nem impressora padrão está instalada.");
    saida.impressoras.print_raw(impressora, "Spooler Document Name", texto);
}

std::string SubstituiSemCaixa(std::string_view texto, std::string_view de, std::string_view para) {
    // An empty search text would match at every position without moving forward, so the loop below
    // would not end.
    if (de.empty()) return std::string(texto);
    // Upper-casing keeps every character's length, so positions match the original text.
    const std::string alto = core::upper(texto);
    const std::string procurado = core::upper(de);
    std::string out;
    size_t i = 0;
    // Matches are found in the upper-cased copy, but the text kept is cut from the original. For
    // "a<<x>>b" with "<<X>>" replaced by "12", the match is at 1, "a" and "12" are appended, and
    // the search resumes at 1 + 5 = 6, giving "a12b".
    for (size_t at; (at = alto.find(procurado, i)) != std::string::npos; i = at + de.size()) {
        out.append(texto.substr(i, at - i));
        out.append(para);
    }
    out.append(texto.substr(i));
    return out;
}

}  // namespace korva::peripherals
