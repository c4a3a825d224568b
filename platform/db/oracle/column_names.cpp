// Aliases for select items, so that PostgreSQL reports each column by the name Oracle gives it.
#include <string>

#include "platform/core/text.h"
#include "platform/db/oracle/passes.h"

namespace korva::db::oracle::passes {

namespace {

using core::ascii_upper;

// Words that end an expression rather than name a column alias.
bool ends_expression(const Token& t) {
    return any_word(t, {"END", "NULL", "SYSDATE", "SYSTIMESTAMP", "USER", "UID", "ROWNUM", "ROWID",
                        "LEVEL", "CURRENT_DATE", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "TRUE",
                        "FALSE", "NEXTVAL", "CURRVAL"});
}

// The column name Oracle gives an expression without alias: its text in upper case, blanks out.
// item: the expression's tokens at its own level (its first and last are its extent).
std::string oracle_expression_name(const Tokens& t, const std::vector<size_t>& item) {
    std::string name;
    bool chain = item.size() % 2 == 1;  // a.b.ROWID, seq.NEXTVAL: Oracle names the last part
    for (size_t n = 0; n < item.size() && chain; ++n)
        chain = n % 2 == 1 ? t[item[n]].is_punct(".") : is_name(t[item[n]]);
    const bool last_only =
        chain && item.size() < 5 && item.size() > 1 && ends_expression(t[item.back()]);
    if (last_only) name = ascii_upper(t[item.back()].text);
    // Only the first 63 bytes count: the rest of a long expression is not read.
    for (size_t k = item.front(); !last_only && k <= item.back() && name.size() < 64; ++k) {
        const Token& tok = t[k];
        if (!tok.significant()) continue;
        if (tok.kind == Kind::QuotedName)
            name += unquote(tok.text);
        else if (tok.kind == Kind::String)
            name += tok.text;
        else
            name += ascii_upper(tok.text);
    }
    if (name.size() > 63) name.resize(core::utf8_char_start(name, 63));
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

// An item PostgreSQL names as Oracle does: a column (qualified or not), or a star.
bool named_alike(const Tokens& t, const std::vector<size_t>& item) {
    if (item.size() == 1 && t[item[0]].is_punct("*")) return true;
    size_t parts = 0;
    for (size_t n = 0; n < item.size(); ++n) {
        const Token& tok = t[item[n]];
        if (n % 2 == 1) {
            if (!tok.is_punct(".")) return false;
            continue;
        }
        if (tok.is_punct("*") && n + 1 == item.size() && n > 0) return true;
        if (!is_name(tok)) return false;
        ++parts;
    }
    if (item.size() % 2 == 0 || parts > 2) return false;  // three parts: a package routine
    return !ends_expression(t[item.back()]);
}

bool has_alias(const Tokens& t, const std::vector<size_t>& item) {
    if (item.size() < 2) return false;
    const Token& last = t[item.back()];
    const Token& prev = t[item[item.size() - 2]];
    if (!is_name(last) || ends_expression(last)) return false;
    if (prev.is_word("AS")) return true;
    if (prev.is_punct(")")) return true;
    if (prev.kind == Kind::Punct) return false;
    // name name, literal name, number name
    return !any_word(prev, {"AND", "OR", "NOT", "IS", "LIKE", "IN", "BETWEEN", "THEN", "ELSE",
                            "WHEN", "CASE", "DISTINCT", "PRIOR", "ESCAPE"});
}

}  // namespace

// Gives every select item without an alias the name Oracle would report for it. Each list is
// read at its own level, parentheses passed over whole, up to FROM or INTO (or, in a list
// without them, the next SELECT or WHERE of that level), so no token is read twice.
void alias_select_items(Tokens& t) {
    Edits edits;
    const std::vector<int> d = depths(t);
    const std::vector<size_t> close = closing_parens(t);
    for (size_t s = 0; s < t.size(); ++s) {
        if (!t[s].is_word("SELECT")) continue;
        const int level = d[s];
        size_t j = next_significant(t, s + 1);
        while (j < t.size() && any_word(t[j], {"DISTINCT", "UNIQUE", "ALL"}))
            j = next_significant(t, j + 1);
        std::vector<size_t> item;
        auto finish = [&]() {
            if (!item.empty() && !named_alike(t, item) && !has_alias(t, item))
                edits.insert(item.back() + 1, " AS " + oracle_expression_name(t, item));
            item.clear();
        };
        for (; j < t.size(); ++j) {
            if (d[j] < level) break;
            if (!t[j].significant()) continue;
            if (any_word(t[j], {"FROM", "INTO", "SELECT", "WHERE", "LIMIT"}) ||
                is_set_operator(t[j]))
                break;
            if (t[j].is_punct(",")) {
                finish();
                continue;
            }
            item.push_back(j);
            if (t[j].is_punct("(")) {
                if (close[j] == t.size()) break;  // unbalanced: the server reports it
                j = close[j];
                item.push_back(j);
            }
        }
        finish();
    }
    edits.apply(t);
}

}  // namespace korva::db::oracle::passes
