// Token by token: parameters, SYSDATE/USER/UID/ROWID, sequences, package routines, names, ''.
#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/text.h"
#include "platform/db/oracle/passes.h"

namespace korva::db::oracle::passes {

namespace {

using core::ascii_upper;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of non-ASCII text can be where char is signed.
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empties tokens [from, to] where they stand: cheaper than moving all that follow.
void blank_range(Tokens& t, size_t from, size_t to_inclusive) {
    // Both ends are included. The blanked tokens count as Space with no text, so later searches
    // for significant tokens pass over them, they add nothing to the joined statement, and indexes
    // already taken into t stay valid.
    for (size_t k = from; k <= to_inclusive; ++k)
        t[k] = Token{Kind::Space, {}};
}

// Quotes inside are doubled so that the text cannot end the literal early: a'b becomes 'a''b'.
std::string sql_literal(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

}  // namespace

// Token-level rewrites: parameters, pseudo-columns, sequences, package routines, names, ''.
void rewrite_tokens(Tokens& t, Statement& st, std::vector<std::string>& all_params) {
    // Numbers belong to one call, while all_params gathers names across calls; known is filled
    // from it so that a name used by several statements is listed there once.
    std::unordered_map<std::string, size_t> number;  // $n of each name
    std::unordered_set<std::string> known(all_params.begin(), all_params.end());
    for (size_t i = 0; i < t.size(); ++i) {
        Token& tok = t[i];
        switch (tok.kind) {
            case Kind::Parameter: {
                std::string name = ascii_upper(std::string_view(tok.text).substr(1));
                // emplace leaves an existing entry alone, so a repeated name gets its first number
                // back: :a, :b, :A become $1, $2, $1. The number is taken before the push_back
                // below, hence the + 1.
                const auto [it, added] = number.emplace(name, st.params.size() + 1);
                if (added) {
                    st.params.push_back(name);
                    if (known.insert(name).second) all_params.push_back(name);
                }
                tok.text = "$" + std::to_string(it->second);
                break;
            }
            case Kind::String:
                // This has to run before the test for '' so that N'' also ends up as NULL.
                if (tok.text[0] != '\'') tok.text.erase(0, 1);  // N'...': the same text here
                if (tok.text == "''") tok.text = "NULL";        // Oracle has no empty text
                break;
            case Kind::QuotedName: {
                std::string inner = unquote(tok.text);
                // Oracle folds unquoted names to upper case and PostgreSQL to lower case, so "EMP"
                // must become "emp" to meet the unquoted emp. A name holding a lower-case letter,
                // such as "Emp", was case-sensitive already and stays as written.
                bool lower_case = std::any_of(inner.begin(), inner.end(), [](char c) {
                    return std::islower(static_cast<unsigned char>(c));
                });
                // substr(1) drops the opening quote, which is put back in front; the closing quote
                // and any doubled ones inside stay in place.
                if (!lower_case) tok.text = "\"" + ascii_lower(tok.text.substr(1));
                break;
            }
            case Kind::Word: {
                // A word after a dot was already looked at as part of the chain its first word
                // started, so it is left alone here, except that e.ROWID becomes e.ctid.
                size_t prev = prev_significant(t, i);
                if (prev < t.size() && t[prev].is_punct(".")) {
                    if (tok.is_word("ROWID")) tok.text = "ctid";
                    break;
                }
                // A dotted chain of names starting here.
                std::vector<size_t> parts{i};
                // Stepping by significant tokens lets spaces and comments stand around the dots. A
                // dot with no name after it ends the chain before that dot.
                for (size_t k = i;;) {
                    size_t dot = next_significant(t, k + 1);
                    if (dot == t.size() || !t[dot].is_punct(".")) break;
                    size_t nx = next_significant(t, dot + 1);
                    if (nx == t.size() || !is_name(t[nx])) break;
                    parts.push_back(nx);
                    k = nx;
                }
                // An opening parenthesis means the source already has an argument list:
                // hr.pkg.run(1) becomes hr.pkg_run(1), while a bare hr.pkg.run needs "()" added
                // and becomes hr.pkg_run().
                const size_t after = next_significant(t, parts.back() + 1);
                const bool called = after < t.size() && t[after].is_punct("(");
                const Token& last = t[parts.back()];
                // hr.emp_seq.NEXTVAL becomes compat.seq_nextval('hr.emp_seq'): all parts but the
                // last form the sequence name, with spaces and comments between them left out.
                if (parts.size() >= 2 && any_word(last, {"NEXTVAL", "CURRVAL"})) {
                    std::string seq;
                    for (size_t k = i; k < parts[parts.size() - 2] + 1; ++k)
                        if (t[k].significant()) seq += t[k].text;
                    std::string fn =
                        last.is_word("NEXTVAL") ? "compat.seq_nextval(" : "compat.seq_currval(";
                    tok.text = fn + sql_literal(seq) + ")";
                    // The whole call now stands in token i; blanking the rest keeps the loop from
                    // rewriting those names again when it reaches them.
                    blank_range(t, i + 1, parts.back());
                } else if (parts.size() == 3 &&
                           std::all_of(parts.begin(), parts.end(),
                                       [&](size_t k) { return t[k].kind == Kind::Word; })) {
                    // schema.package.routine is the stand-in routine schema.package_routine
                    tok.text = t[parts[0]].text + "." + t[parts[1]].text + "_" + t[parts[2]].text +
                               (called ? "" : "()");
                    blank_range(t, i + 1, parts.back());
                } else if (parts.size() == 1 && !called) {
                    // These words are replaced only when they stand alone: after a dot, before a
                    // dot and name, or before a parenthesis they may be a column, an alias or a
                    // routine of the same name.
                    if (tok.is_word("SYSDATE"))
                        tok.text = "compat.sysdate()";
                    else if (tok.is_word("SYSTIMESTAMP"))
                        tok.text = "compat.systimestamp()";
                    else if (tok.is_word("USER"))
                        tok.text = "compat.oracle_user()";
                    else if (tok.is_word("UID"))
                        tok.text = "compat.oracle_uid()";
                    else if (tok.is_word("ROWID"))
                        tok.text = "ctid";
                    else if (tok.is_word("MINUS"))
                        tok.text = "EXCEPT";
                    else if (tok.is_word("UNIQUE") && prev < t.size() && t[prev].is_word("SELECT"))
                        tok.text = "DISTINCT";
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace korva::db::oracle::passes
