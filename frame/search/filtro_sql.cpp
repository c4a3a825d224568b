/*
 * Builds the text of filter statements without running them. A field type picks a literal class,
 * the class turns a typed value into SQL text, and the condition and order list are then attached
 * to a base SELECT wrapped as a subquery. The statement and its check share one builder, so they
 * carry the same condition and order.
 */
#include "frame/search/filtro_sql.h"

#include <cctype>

#include "platform/core/date_time.h"
#include "platform/core/text.h"

namespace korva::frame {

std::string CondicaoFiltro(const std::string& criterio, const std::string& extra) {
    const bool m = !core::trim(criterio).empty();
    const bool e = !core::trim(extra).empty();
    // The parentheses keep an OR inside its own part: A = 1 OR B = 2 with C = 3 gives (A = 1 OR B
    // = 2) AND (C = 3).
    if (m && e) return "(" + criterio + ") AND (" + extra + ")";
    if (m) return "(" + criterio + ")";
    if (e) return "(" + extra + ")";
    return "";
}

std::string ListaOrdemFiltro(const ui::StringList& ordem) {
    if (ordem.empty()) return "";
    std::string l = core::trim(ordem.comma_text());
    // "NAME desc" came out quoted as a whole: the closing quote goes before " desc".
    for (;;) {
        const std::string lower = core::lower(l);
        const size_t at = lower.find(" desc\"");
        if (at == std::string::npos) break;
        // For "NAME desc" the match is at 5: the quote goes in there, " desc" keeps its typed
        // case, and at + 6 skips the old quote.
        l = l.substr(0, at) + "\"" + l.substr(at, 5) + l.substr(at + 6);
    }
    return l;
}

namespace {

std::string Monta(const std::string& base, const std::string& condicao, const std::string& ordem,
                  bool verificacao) {
    std::string s = "SELECT * FROM ( " + base + ") X";
    const std::string c = core::trim(condicao);
    // AND binds tighter than OR, so the added 1 = 0 covers the whole condition only if that
    // arrives in parentheses, as CondicaoFiltro writes it.
    if (!c.empty())
        s += " where " + c + (verificacao ? " and 1 = 0" : "");
    else if (verificacao)
        s += " where 1 = 0";
    if (!ordem.empty()) s += "/* Clausula ORDER BY */ order by " + ordem;
    return s;
}

// Changes v only on success. One separator is allowed, between digits, and is read as decimal:
// "1,5" becomes "1.5", while "1.234,5", ",5" and "5," are refused.
bool Numero(std::string& v) {
    std::string t = core::trim(v);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digitos = 0, separadores = 0;
    for (size_t k = i; k < t.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(t[k]))) {
            ++digitos;
        } else if ((t[k] == ',' || t[k] == '.') && separadores == 0 && digitos > 0 &&
                   k + 1 < t.size()) {
            ++separadores;
            t[k] = '.';
        } else {
            return false;
        }
    }
    if (digitos == 0) return false;
    v = t;
    return true;
}

}  // namespace

std::string ComandoFiltro(const std::string& base, const std::string& condicao,
                          const std::string& ordem) {
    return Monta(base, condicao, ordem, false);
}

std::string ComandoVerificacaoFiltro(const std::string& base, const std::string& condicao,
                                     const std::string& ordem) {
    return Monta(base, condicao, ordem, true);
}

ClasseLiteral ClasseDoCampo(db::DataType type) {
    switch (type) {
        case db::DataType::String:
        case db::DataType::FixedChar:
        case db::DataType::Memo:
            return ClasseLiteral::Texto;
        case db::DataType::Date:
        case db::DataType::Time:
        case db::DataType::DateTime:
            return ClasseLiteral::Data;
        // Types not listed above count as numbers, so their values must pass the check in Numero.
        default:
            return ClasseLiteral::Numero;
    }
}

std::optional<std::string> LiteralFiltro(ClasseLiteral classe, const std::string& valor) {
    switch (classe) {
        case ClasseLiteral::Texto:
            return "'" + core::replace_all(valor, "'", "''") + "'";
        case ClasseLiteral::Data:
            try {
                const core::DateTime d = core::DateTime::parse(core::trim(valor));
                // The time of day is dropped. Oracle accepts the slashes against the hyphens of
                // the mask, as punctuation need not match exactly.
                return "TO_DATE('" + d.format("dd/mm/yyyy") + "', 'DD-MM-YYYY')";
            } catch (const core::ConversionError&) {
                return std::nullopt;
            }
        case ClasseLiteral::Numero: {
            std::string v = valor;
            if (!Numero(v)) return std::nullopt;
            return v;
        }
    }
    return std::nullopt;
}

}  // namespace korva::frame
