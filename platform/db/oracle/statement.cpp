#include "platform/db/oracle/statement.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace korva::db::oracle {

namespace {

using Kind = Token::Kind;
using Tokens = std::vector<Token>;

bool any_word(const Token& t, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (t.is_word(w)) return true;
    return false;
}

bool is_name(const Token& t) {
    return t.kind == Kind::Word || t.kind == Kind::QuotedName;
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

size_t prev_significant(const Tokens& t, size_t i) {
    while (i-- > 0)
        if (t[i].significant()) return i;
    return t.size();
}

// Nesting level of each token; a '(' and its ')' carry the level outside them.
std::vector<int> depths(const Tokens& t) {
    std::vector<int> d(t.size());
    int level = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].is_punct(")") && level > 0) --level;
        d[i] = level;
        if (t[i].is_punct("(")) ++level;
    }
    return d;
}

size_t matching_close(const Tokens& t, size_t open) {
    int level = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i].is_punct("(")) ++level;
        if (t[i].is_punct(")") && --level == 0) return i;
    }
    return t.size();
}

void insert_text(Tokens& t, size_t at, std::string text) {
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), Token{Kind::Word, std::move(text)});
}

void erase_range(Tokens& t, size_t from, size_t to_inclusive) {
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(from),
            t.begin() + static_cast<std::ptrdiff_t>(to_inclusive + 1));
}

// The clause keyword that governs token i at its own level (SELECT, FROM, WHERE ...).
size_t governing_clause(const Tokens& t, const std::vector<int>& d, size_t i) {
    const int level = d[i];
    for (size_t j = i; j-- > 0;) {
        if (d[j] < level) return t.size();
        if (d[j] != level) continue;
        if (any_word(t[j], {"SELECT", "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "SET", "VALUES",
                            "INTO", "ON", "JOIN", "UPDATE", "DELETE", "CONNECT", "START"}))
            return j;
    }
    return t.size();
}

bool is_set_operator(const Token& t) {
    return any_word(t, {"UNION", "INTERSECT", "MINUS", "EXCEPT"});
}

// Words that end an expression rather than name a column alias.
bool ends_expression(const Token& t) {
    return any_word(t, {"END", "NULL", "SYSDATE", "SYSTIMESTAMP", "USER", "UID", "ROWNUM", "ROWID",
                        "LEVEL", "CURRENT_DATE", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "TRUE",
                        "FALSE", "NEXTVAL", "CURRVAL"});
}

[[noreturn]] void unsupported(const std::string& what) {
    throw UnsupportedConstruct(what);
}

void reject_untranslatable(const Tokens& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is_punct("(")) continue;
        size_t a = next_significant(t, i + 1);
        if (a < t.size() && t[a].is_punct("+")) {
            size_t b = next_significant(t, a + 1);
            if (b < t.size() && t[b].is_punct(")"))
                unsupported("Oracle outer join (+): write it as an ANSI join");
        }
    }
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is_word("CONNECT")) continue;
        size_t by = next_significant(t, i + 1);
        if (by < t.size() && t[by].is_word("BY"))
            unsupported("hierarchical query (CONNECT BY) has no translation");
    }
}

// SET ROLE r IDENTIFIED BY password: PostgreSQL grants roles by membership, so the password
// goes (and is never kept in the PostgreSQL text).
bool rewrite_set_role(Tokens& t) {
    size_t a = next_significant(t, 0);
    if (a == t.size() || !t[a].is_word("SET")) return false;
    size_t b = next_significant(t, a + 1);
    if (b == t.size() || !t[b].is_word("ROLE")) return false;
    size_t role = next_significant(t, b + 1);
    if (role == t.size() || !is_name(t[role])) return false;
    size_t after = next_significant(t, role + 1);
    if (after == t.size()) return false;  // plain SET ROLE r
    if (!t[after].is_word("IDENTIFIED")) unsupported("SET ROLE with more than one role");
    size_t by = next_significant(t, after + 1);
    size_t pw = by == t.size() ? by : next_significant(t, by + 1);
    if (by == t.size() || !t[by].is_word("BY") || pw == t.size())
        unsupported("SET ROLE ... IDENTIFIED without BY password");
    if (next_significant(t, pw + 1) != t.size()) unsupported("SET ROLE with more than one role");
    Tokens out;
    out.push_back(Token{Kind::Word, "SET ROLE "});
    out.push_back(t[role]);
    t = std::move(out);
    return true;
}

// DELETE table ... is DELETE FROM table ... in PostgreSQL.
// "FOR UPDATE [OF ...] WAIT n" at the statement's own level: PostgreSQL has no WAIT there, so
// the clause goes and the statement runs with a lock timeout of n seconds.
void rewrite_for_update_wait(Tokens& t, Statement& st) {
    const std::vector<int> d = depths(t);
    for (size_t i = 0; i < t.size(); ++i) {
        if (d[i] != 0 || !t[i].is_word("WAIT")) continue;
        const size_t n = next_significant(t, i + 1);
        if (n == t.size() || t[n].kind != Token::Kind::Number) continue;
        bool for_update = false;
        for (size_t j = i; j-- > 0 && !for_update;)
            if (d[j] == 0 && t[j].is_word("UPDATE")) {
                const size_t f = prev_significant(t, j);
                for_update = f < t.size() && t[f].is_word("FOR");
            }
        if (!for_update) continue;
        const double seconds = std::stod(t[n].text);
        if (seconds < 0 || seconds > 86400) unsupported("FOR UPDATE WAIT beyond a day");
        st.lock_wait_ms = static_cast<int>(seconds * 1000);
        // A zero wait still waits: PostgreSQL reads a lock timeout of 0 as none.
        if (st.lock_wait_ms == 0) st.lock_wait_ms = 1;
        erase_range(t, prev_significant(t, i) + 1, n);
        return;
    }
}

void add_delete_from(Tokens& t) {
    size_t a = next_significant(t, 0);
    if (a == t.size() || !t[a].is_word("DELETE")) return;
    size_t b = next_significant(t, a + 1);
    if (b == t.size() || t[b].is_word("FROM")) return;
    insert_text(t, b, "FROM ");
}

// PostgreSQL wants a name for every subquery in FROM.
void alias_subqueries(Tokens& t) {
    int n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is_punct("(")) continue;
        size_t first = next_significant(t, i + 1);
        if (first == t.size() || !any_word(t[first], {"SELECT", "WITH"})) continue;
        size_t prev = prev_significant(t, i);
        if (prev == t.size()) continue;
        bool in_from = t[prev].is_word("FROM") || t[prev].is_word("JOIN");
        if (!in_from && t[prev].is_punct(",")) {
            std::vector<int> d = depths(t);
            size_t c = governing_clause(t, d, prev);
            in_from = c < t.size() && t[c].is_word("FROM");
        }
        if (!in_from) continue;
        size_t close = matching_close(t, i);
        if (close == t.size()) return;
        size_t next = next_significant(t, close + 1);
        bool named =
            next < t.size() && is_name(t[next]) &&
            !any_word(t[next], {"WHERE", "GROUP",  "ORDER",   "HAVING", "UNION",   "INTERSECT",
                                "MINUS", "EXCEPT", "CONNECT", "START",  "JOIN",    "INNER",
                                "LEFT",  "RIGHT",  "FULL",    "CROSS",  "NATURAL", "ON",
                                "FOR",   "FETCH",  "OFFSET",  "LIMIT",  "WINDOW",  "USING"});
        if (!named) insert_text(t, close + 1, " sq_" + std::to_string(++n));
    }
}

// WHERE ... ROWNUM <= n ... becomes LIMIT n on its query block.
void rewrite_rownum(Tokens& t) {
    for (;;) {
        size_t r = t.size();
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i].is_word("ROWNUM")) {
                size_t p = prev_significant(t, i);
                if (p == t.size() || !t[p].is_punct(".")) {
                    r = i;
                    break;
                }
            }
        }
        if (r == t.size()) return;
        std::vector<int> d = depths(t);
        const int level = d[r];
        size_t clause = governing_clause(t, d, r);
        if (clause == t.size() || !t[clause].is_word("WHERE"))
            unsupported("ROWNUM other than a row limit in WHERE");
        size_t block = t.size();
        for (size_t j = clause; j-- > 0;) {
            if (d[j] < level) break;
            if (d[j] == level && any_word(t[j], {"SELECT", "UPDATE", "DELETE"})) {
                block = j;
                break;
            }
        }
        if (block == t.size() || !t[block].is_word("SELECT"))
            unsupported("ROWNUM in UPDATE or DELETE");
        // Extent of the block at this level.
        size_t begin = block;
        while (begin > 0 && d[begin - 1] >= level)
            --begin;
        size_t end = clause;
        while (end < t.size() && d[end] >= level)
            ++end;
        size_t limit_at = end;  // before FOR UPDATE when there is one
        for (size_t j = begin; j < end; ++j) {
            if (d[j] != level) continue;
            if (is_set_operator(t[j])) unsupported("ROWNUM in a branch of UNION/INTERSECT/MINUS");
            if (j > clause && t[j].is_word("OR")) unsupported("ROWNUM beside OR in WHERE");
            if (j > clause && t[j].is_word("FOR") && limit_at == end) limit_at = j;
        }
        size_t last = prev_significant(t, limit_at);
        // The condition: ROWNUM op v or v op ROWNUM.
        size_t n1 = next_significant(t, r + 1),
               n2 = n1 < t.size() ? next_significant(t, n1 + 1) : n1;
        size_t p1 = prev_significant(t, r), p2 = p1 < t.size() ? prev_significant(t, p1) : p1;
        auto operand = [&](size_t k) {
            return k < t.size() && (t[k].kind == Kind::Number || t[k].kind == Kind::Parameter);
        };
        std::string op;
        size_t value, cond_begin, cond_end;
        if (n2 < t.size() && t[n1].kind == Kind::Punct && operand(n2)) {
            op = t[n1].text;
            value = n2;
            cond_begin = r;
            cond_end = n2;
        } else if (p2 < t.size() && t[p1].kind == Kind::Punct && operand(p2)) {
            op = t[p1].text == ">" ? "<" : t[p1].text == ">=" ? "<=" : t[p1].text;
            value = p2;
            cond_begin = p2;
            cond_end = r;
        } else {
            unsupported("ROWNUM other than a row limit in WHERE");
        }
        const std::string v = t[value].text;
        std::string limit;
        if (op == "<=") {
            limit = v;
        } else if (op == "<") {
            limit = t[value].kind == Kind::Number ? std::to_string(std::max(0L, std::stol(v) - 1))
                                                  : "(" + v + ") - 1";
        } else if (op == "=") {
            limit = t[value].kind == Kind::Number ? (std::stol(v) == 1 ? "1" : "0")
                                                  : "CASE WHEN " + v + " = 1 THEN 1 ELSE 0 END";
        } else {
            unsupported("ROWNUM other than a row limit in WHERE");
        }
        size_t before = prev_significant(t, cond_begin);
        size_t after = next_significant(t, cond_end + 1);
        size_t erase_from, erase_to;
        if (before < t.size() && t[before].is_word("AND")) {
            erase_from = before;
            erase_to = cond_end;
        } else if (before == clause && after < t.size() && t[after].is_word("AND")) {
            erase_from = cond_begin;
            erase_to = after;
        } else if (before == clause) {
            erase_from = before;
            erase_to = cond_end;
        } else {
            unsupported("ROWNUM other than a row limit in WHERE");
        }
        // Value tokens may be parameters: keep them as tokens so they get their number.
        // Blanks before the removed text go with it.
        if (erase_from == before)
            while (erase_from > 0 && t[erase_from - 1].kind == Kind::Space)
                --erase_from;
        else
            while (erase_to + 1 < t.size() && t[erase_to + 1].kind == Kind::Space)
                ++erase_to;
        Tokens lim = tokenize(" LIMIT " + limit);
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(last + 1), lim.begin(), lim.end());
        erase_range(t, erase_from, erase_to);
    }
}

// The column name Oracle gives an expression without alias: its text in upper case, blanks out.
std::string oracle_expression_name(const Tokens& t, const std::vector<size_t>& item) {
    std::string name;
    bool chain = item.size() % 2 == 1;  // a.b.ROWID, seq.NEXTVAL: Oracle names the last part
    for (size_t n = 0; n < item.size() && chain; ++n)
        chain = n % 2 == 1 ? t[item[n]].is_punct(".") : is_name(t[item[n]]);
    const bool last_only =
        chain && item.size() < 5 && item.size() > 1 && ends_expression(t[item.back()]);
    if (last_only) name = ascii_upper(t[item.back()].text);
    for (size_t k : item) {
        if (last_only) break;
        const Token& tok = t[k];
        if (tok.kind == Kind::QuotedName)
            name += unquote(tok.text);
        else if (tok.kind == Kind::String)
            name += tok.text;
        else
            name += ascii_upper(tok.text);
    }
    if (name.size() > 63) {
        size_t cut = 63;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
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

// Gives every select item without an alias the name Oracle would report for it.
void alias_select_items(Tokens& t) {
    std::vector<std::pair<size_t, std::string>> inserts;
    std::vector<int> d = depths(t);
    for (size_t s = 0; s < t.size(); ++s) {
        if (!t[s].is_word("SELECT")) continue;
        const int level = d[s];
        size_t j = next_significant(t, s + 1);
        while (j < t.size() && any_word(t[j], {"DISTINCT", "UNIQUE", "ALL"}))
            j = next_significant(t, j + 1);
        std::vector<size_t> item;
        auto finish = [&]() {
            if (!item.empty() && !named_alike(t, item) && !has_alias(t, item))
                inserts.emplace_back(item.back() + 1, " AS " + oracle_expression_name(t, item));
            item.clear();
        };
        for (; j < t.size(); ++j) {
            if (d[j] < level) break;
            if (!t[j].significant()) continue;
            if (d[j] == level && (any_word(t[j], {"FROM", "INTO"}) || is_set_operator(t[j]))) break;
            if (d[j] == level && t[j].is_punct(",")) {
                finish();
                continue;
            }
            item.push_back(j);
        }
        finish();
    }
    std::sort(inserts.begin(), inserts.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [at, text] : inserts)
        insert_text(t, at, std::move(text));
}

// Arguments of the call whose '(' is at open: token ranges [first, last) split at top-level commas.
std::vector<std::pair<size_t, size_t>> call_arguments(const Tokens& t, size_t open, size_t close) {
    std::vector<std::pair<size_t, size_t>> args;
    int level = 0;
    size_t start = open + 1;
    for (size_t i = open + 1; i < close; ++i) {
        if (t[i].is_punct("(")) ++level;
        if (t[i].is_punct(")")) --level;
        if (level == 0 && t[i].is_punct(",")) {
            args.emplace_back(start, i);
            start = i + 1;
        }
    }
    args.emplace_back(start, close);
    return args;
}

// The only significant token of a range, or t.size().
size_t single_token(const Tokens& t, std::pair<size_t, size_t> range) {
    size_t a = next_significant(t, range.first);
    if (a >= range.second) return t.size();
    size_t b = next_significant(t, a + 1);
    return b >= range.second ? a : t.size();
}

// NVL and DECODE as PostgreSQL expressions, so that their untyped parameters get the type
// of their neighbours: NVL(a, b) is COALESCE(a, b) (a parameter beside a number reads as a
// number); DECODE(e, s1, r1, ..., d) is a CASE comparing e with each s, null matching null.
void rewrite_functions(Tokens& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is_word("NVL") && !t[i].is_word("DECODE")) continue;
        size_t prev = prev_significant(t, i);
        if (prev < t.size() && t[prev].is_punct(".")) continue;
        size_t open = next_significant(t, i + 1);
        if (open == t.size() || !t[open].is_punct("(")) continue;
        size_t close = matching_close(t, open);
        if (close == t.size()) return;
        auto args = call_arguments(t, open, close);
        if (t[i].is_word("NVL")) {
            if (args.size() != 2) continue;
            t[i].text = "COALESCE";
            size_t p = single_token(t, args[0]);
            size_t n = single_token(t, args[1]);
            if (p < t.size() && t[p].kind == Kind::Parameter && n < t.size() &&
                t[n].kind == Kind::Number)
                t.insert(t.begin() + static_cast<std::ptrdiff_t>(p + 1),
                         Token{Kind::Punct, "::numeric"});
            continue;
        }
        if (args.size() < 3) continue;
        auto slice = [&](std::pair<size_t, size_t> r) {
            return Tokens(t.begin() + static_cast<std::ptrdiff_t>(r.first),
                          t.begin() + static_cast<std::ptrdiff_t>(r.second));
        };
        auto word = [](std::string w) { return Token{Kind::Word, std::move(w)}; };
        Tokens out{word("CASE")};
        size_t k = 1;
        for (; k + 1 < args.size(); k += 2) {
            out.push_back(word(" WHEN ("));
            Tokens e = slice(args[0]);
            out.insert(out.end(), e.begin(), e.end());
            out.push_back(word(") IS NOT DISTINCT FROM ("));
            Tokens sv = slice(args[k]);
            out.insert(out.end(), sv.begin(), sv.end());
            out.push_back(word(") THEN "));
            Tokens r = slice(args[k + 1]);
            out.insert(out.end(), r.begin(), r.end());
        }
        if (k < args.size()) {
            out.push_back(word(" ELSE "));
            Tokens d = slice(args[k]);
            out.insert(out.end(), d.begin(), d.end());
        }
        out.push_back(word(" END"));
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(i),
                t.begin() + static_cast<std::ptrdiff_t>(close + 1));
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(i), out.begin(), out.end());
    }
}

std::string sql_literal(std::string_view s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Token-level rewrites: parameters, pseudo-columns, sequences, package routines, names, ''.
void rewrite_tokens(Tokens& t, Statement& st, std::vector<std::string>& all_params) {
    for (size_t i = 0; i < t.size(); ++i) {
        Token& tok = t[i];
        switch (tok.kind) {
            case Kind::Parameter: {
                std::string name = ascii_upper(std::string_view(tok.text).substr(1));
                auto it = std::find(st.params.begin(), st.params.end(), name);
                size_t n = static_cast<size_t>(it - st.params.begin()) + 1;
                if (it == st.params.end()) {
                    st.params.push_back(name);
                    if (std::find(all_params.begin(), all_params.end(), name) == all_params.end())
                        all_params.push_back(name);
                }
                tok.text = "$" + std::to_string(n);
                break;
            }
            case Kind::String:
                if (tok.text == "''") tok.text = "NULL";  // Oracle has no empty text
                break;
            case Kind::QuotedName: {
                std::string inner = unquote(tok.text);
                bool lower_case = std::any_of(inner.begin(), inner.end(), [](char c) {
                    return std::islower(static_cast<unsigned char>(c));
                });
                if (!lower_case) tok.text = "\"" + ascii_lower(tok.text.substr(1));
                break;
            }
            case Kind::Word: {
                size_t prev = prev_significant(t, i);
                if (prev < t.size() && t[prev].is_punct(".")) {
                    if (tok.is_word("ROWID")) tok.text = "ctid";
                    break;
                }
                // A dotted chain of names starting here.
                std::vector<size_t> parts{i};
                for (size_t k = i;;) {
                    size_t dot = next_significant(t, k + 1);
                    if (dot == t.size() || !t[dot].is_punct(".")) break;
                    size_t nx = next_significant(t, dot + 1);
                    if (nx == t.size() || !is_name(t[nx])) break;
                    parts.push_back(nx);
                    k = nx;
                }
                const size_t after = next_significant(t, parts.back() + 1);
                const bool called = after < t.size() && t[after].is_punct("(");
                const Token& last = t[parts.back()];
                if (parts.size() >= 2 && any_word(last, {"NEXTVAL", "CURRVAL"})) {
                    std::string seq;
                    for (size_t k = i; k < parts[parts.size() - 2] + 1; ++k)
                        if (t[k].significant()) seq += t[k].text;
                    std::string fn =
                        last.is_word("NEXTVAL") ? "compat.seq_nextval(" : "compat.seq_currval(";
                    tok.text = fn + sql_literal(seq) + ")";
                    erase_range(t, i + 1, parts.back());
                } else if (parts.size() == 3 &&
                           std::all_of(parts.begin(), parts.end(),
                                       [&](size_t k) { return t[k].kind == Kind::Word; })) {
                    // schema.package.routine is the stand-in routine schema.package_routine
                    tok.text = t[parts[0]].text + "." + t[parts[1]].text + "_" + t[parts[2]].text +
                               (called ? "" : "()");
                    erase_range(t, i + 1, parts.back());
                } else if (parts.size() == 1 && !called) {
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

}  // namespace

size_t next_significant(const std::vector<Token>& tokens, size_t i) {
    while (i < tokens.size() && !tokens[i].significant())
        ++i;
    return i;
}

Statement translate_statement(std::vector<Token> t, std::vector<std::string>& all_params,
                              bool name_columns) {
    Statement st;
    reject_untranslatable(t);
    if (!rewrite_set_role(t)) {
        add_delete_from(t);
        rewrite_for_update_wait(t, st);
        alias_subqueries(t);
        rewrite_rownum(t);
        if (name_columns) alias_select_items(t);
        rewrite_functions(t);
        rewrite_tokens(t, st, all_params);
    }
    size_t total = 0;
    for (const Token& tok : t)
        total += tok.text.size();
    st.sql.reserve(total);
    for (const Token& tok : t)
        st.sql += tok.text;
    return st;
}

}  // namespace korva::db::oracle
