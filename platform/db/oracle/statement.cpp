#include "platform/db/oracle/statement.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/text.h"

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

using core::ascii_upper;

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

// For each '(' the index of its ')', t.size() when it has none.
std::vector<size_t> closing_parens(const Tokens& t) {
    std::vector<size_t> close(t.size(), t.size()), open;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].is_punct("(")) open.push_back(i);
        if (t[i].is_punct(")") && !open.empty()) {
            close[open.back()] = i;
            open.pop_back();
        }
    }
    return close;
}

void insert_text(Tokens& t, size_t at, std::string text) {
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), Token{Kind::Word, std::move(text)});
}

// Empties tokens [from, to] where they stand: cheaper than moving all that follow.
void blank_range(Tokens& t, size_t from, size_t to_inclusive) {
    for (size_t k = from; k <= to_inclusive; ++k)
        t[k] = Token{Kind::Space, {}};
}

// Changes gathered over a walk of the tokens and made in one pass, so that a rewrite costs
// the statement's length however many places it touches.
struct Edits {
    std::vector<std::pair<size_t, Tokens>> inserts;  // before token i (tokens.size(): at the end)
    std::vector<std::pair<size_t, size_t>> erases;   // [from, to] inclusive, not overlapping

    void insert(size_t at, Tokens tokens) { inserts.emplace_back(at, std::move(tokens)); }
    void insert(size_t at, std::string text) {
        insert(at, Tokens{Token{Kind::Word, std::move(text)}});
    }

    void apply(Tokens& t) {
        if (inserts.empty() && erases.empty()) return;
        std::stable_sort(inserts.begin(), inserts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::sort(erases.begin(), erases.end());
        Tokens out;
        out.reserve(t.size() + inserts.size() * 4);
        size_t ins = 0, er = 0;
        for (size_t i = 0; i <= t.size(); ++i) {
            for (; ins < inserts.size() && inserts[ins].first == i; ++ins)
                for (Token& tok : inserts[ins].second)
                    out.push_back(std::move(tok));
            if (i == t.size()) break;
            while (er < erases.size() && erases[er].second < i)
                ++er;
            if (er < erases.size() && erases[er].first <= i) continue;
            out.push_back(std::move(t[i]));
        }
        t = std::move(out);
        inserts.clear();
        erases.clear();
    }
};

bool is_line_comment(const Token& tok) {
    return tok.kind == Kind::Comment && tok.text.rfind("--", 0) == 0;
}

// A literal or quoted name whose closing quote is missing: text placed after it would be
// inside it.
bool unterminated(const Token& tok) {
    if (tok.kind != Kind::String && tok.kind != Kind::QuotedName) return false;
    const std::string& s = tok.text;
    size_t i = s.find_first_of("'\"");
    const char q = s[i];
    for (++i; i < s.size(); ++i) {
        if (s[i] != q) continue;
        if (i + 1 < s.size() && s[i + 1] == q) {
            ++i;
            continue;
        }
        return i + 1 != s.size();
    }
    return true;
}

// For each token, the clause keyword before it that governs it at its own level (SELECT,
// FROM, WHERE ...), t.size() when none; one pass, a '(' opening a level of its own.
std::vector<size_t> governing_clauses(const Tokens& t) {
    std::vector<size_t> out(t.size());
    std::vector<size_t> open{t.size()};  // the clause so far at each open level
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].is_punct(")") && open.size() > 1) open.pop_back();
        out[i] = open.back();
        if (t[i].is_punct("("))
            open.push_back(t.size());
        else if (any_word(t[i],
                          {"SELECT", "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "SET", "VALUES",
                           "INTO", "ON", "JOIN", "UPDATE", "DELETE", "CONNECT", "START"}))
            open.back() = i;
    }
    return out;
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
        char* end = nullptr;
        const double seconds = std::strtod(t[n].text.c_str(), &end);
        if (end == t[n].text.c_str() || !(seconds >= 0 && seconds <= 86400))
            unsupported("FOR UPDATE WAIT beyond a day");
        st.lock_wait_ms = static_cast<int>(seconds * 1000);
        // A zero wait still waits: PostgreSQL reads a lock timeout of 0 as none.
        if (st.lock_wait_ms == 0) st.lock_wait_ms = 1;
        const size_t from = prev_significant(t, i) + 1;
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(from),
                t.begin() + static_cast<std::ptrdiff_t>(n + 1));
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
    const std::vector<size_t> clause_of = governing_clauses(t);
    const std::vector<size_t> close_of = closing_parens(t);
    Edits edits;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is_punct("(")) continue;
        size_t first = next_significant(t, i + 1);
        if (first == t.size() || !any_word(t[first], {"SELECT", "WITH"})) continue;
        size_t prev = prev_significant(t, i);
        if (prev == t.size()) continue;
        bool in_from = t[prev].is_word("FROM") || t[prev].is_word("JOIN");
        if (!in_from && t[prev].is_punct(",")) {
            size_t c = clause_of[prev];
            in_from = c < t.size() && t[c].is_word("FROM");
        }
        if (!in_from) continue;
        size_t close = close_of[i];
        if (close == t.size()) break;
        size_t next = next_significant(t, close + 1);
        bool named =
            next < t.size() && is_name(t[next]) &&
            !any_word(t[next], {"WHERE", "GROUP",  "ORDER",   "HAVING", "UNION",   "INTERSECT",
                                "MINUS", "EXCEPT", "CONNECT", "START",  "JOIN",    "INNER",
                                "LEFT",  "RIGHT",  "FULL",    "CROSS",  "NATURAL", "ON",
                                "FOR",   "FETCH",  "OFFSET",  "LIMIT",  "WINDOW",  "USING"});
        if (!named) edits.insert(close + 1, " sq_" + std::to_string(++n));
    }
    edits.apply(t);
}

// A numeric literal as Oracle reads it, for counting rows: its whole part and whether a
// fraction remains. huge: beyond any count of rows PostgreSQL can express.
struct Bound {
    uint64_t whole = 0;
    bool fraction = false;
    bool huge = false;
};

std::optional<Bound> read_bound(std::string_view text) {
    auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    std::string digits;
    size_t i = 0;
    for (; digit(i); ++i)
        digits += text[i];
    long point = static_cast<long>(digits.size());
    if (i < text.size() && text[i] == '.')
        for (++i; digit(i); ++i)
            digits += text[i];
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digit(i)) return std::nullopt;
        for (; digit(i); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000L);
        if (negative) exponent = -exponent;
    }
    if (i != text.size() || digits.empty()) return std::nullopt;
    const size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, lead);
    point -= static_cast<long>(lead);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    Bound b;
    if (digits.empty()) return b;  // zero
    const long whole_digits = point + exponent;
    if (whole_digits > 19) {
        b.huge = true;
        return b;
    }
    b.fraction = static_cast<long>(digits.size()) > std::max(whole_digits, 0L);
    for (long k = 0; k < whole_digits; ++k)
        b.whole =
            b.whole * 10 +
            (k < static_cast<long>(digits.size()) ? static_cast<uint64_t>(digits[k] - '0') : 0);
    b.huge = b.whole > static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return b;
}

// The LIMIT of "ROWNUM op bound": ROWNUM counts 1, 2, 3 ... so it is the count of those that
// satisfy the condition.
std::string literal_limit(const std::string& op, const Token& value) {
    const std::optional<Bound> b = read_bound(value.text);
    if (!b) unsupported("ROWNUM compared with the number " + value.text);
    if (op == "=") return b->whole == 1 && !b->fraction && !b->huge ? "1" : "0";
    if (b->huge) return "ALL";
    if (op == "<=" || b->fraction) return std::to_string(b->whole);
    return std::to_string(b->whole == 0 ? 0 : b->whole - 1);  // "<" a whole number
}

// The limit as tokens, so that a parameter keeps its token and gets its number.
Tokens limit_tokens(const std::string& op, const Token& value) {
    std::string text;
    if (value.kind == Kind::Number)
        text = literal_limit(op, value);
    else if (op == "<=")
        text = value.text;
    else if (op == "<")
        text = "(" + value.text + ") - 1";
    else
        text = "CASE WHEN " + value.text + " = 1 THEN 1 ELSE 0 END";
    return tokenize(" LIMIT " + text);
}

// One condition "ROWNUM op value" or "value op ROWNUM", read as ROWNUM op value.
struct RownumCondition {
    std::string op;
    size_t value = 0, begin = 0, end = 0;  // tokens [begin, end] hold the condition
};

RownumCondition read_condition(const Tokens& t, size_t r) {
    auto operand = [&](size_t k) {
        return k < t.size() && (t[k].kind == Kind::Number || t[k].kind == Kind::Parameter);
    };
    const size_t n1 = next_significant(t, r + 1);
    const size_t n2 = n1 < t.size() ? next_significant(t, n1 + 1) : n1;
    const size_t p1 = prev_significant(t, r);
    const size_t p2 = p1 < t.size() ? prev_significant(t, p1) : p1;
    RownumCondition c;
    if (n2 < t.size() && t[n1].kind == Kind::Punct && operand(n2)) {
        c = {t[n1].text, n2, r, n2};
    } else if (p2 < t.size() && t[p1].kind == Kind::Punct && operand(p2)) {
        const std::string& op = t[p1].text;
        // value op ROWNUM is ROWNUM with the operator turned round.
        c = {op == ">"    ? "<"
             : op == ">=" ? "<="
             : op == "<"  ? ">"
             : op == "<=" ? ">="
                          : op,
             p2, p2, r};
    } else {
        unsupported("ROWNUM other than a row limit in WHERE");
    }
    if (c.op != "<" && c.op != "<=" && c.op != "=")
        unsupported("ROWNUM other than a row limit in WHERE");
    return c;
}

// The query block a ROWNUM condition limits: its tokens [begin, end) at the condition's level
// and where its LIMIT goes (before FOR UPDATE when there is one).
struct QueryBlock {
    size_t begin = 0, end = 0, limit_at = 0;
};

QueryBlock query_block(const Tokens& t, const std::vector<int>& d, size_t clause, int level) {
    size_t select = t.size();
    for (size_t j = clause; j-- > 0;) {
        if (d[j] < level) break;
        if (d[j] == level && any_word(t[j], {"SELECT", "UPDATE", "DELETE"})) {
            select = j;
            break;
        }
    }
    if (select == t.size() || !t[select].is_word("SELECT"))
        unsupported("ROWNUM in UPDATE or DELETE");
    QueryBlock q;
    q.begin = select;
    while (q.begin > 0 && d[q.begin - 1] >= level)
        --q.begin;
    q.end = clause;
    while (q.end < t.size() && d[q.end] >= level)
        ++q.end;
    q.limit_at = q.end;
    for (size_t j = q.begin; j < q.end; ++j) {
        if (d[j] != level) continue;
        if (is_set_operator(t[j])) unsupported("ROWNUM in a branch of UNION/INTERSECT/MINUS");
        if (j > clause && t[j].is_word("OR")) unsupported("ROWNUM beside OR in WHERE");
        if (j > clause && t[j].is_word("FOR") && q.limit_at == q.end) q.limit_at = j;
    }
    return q;
}

// The tokens to remove with the condition: with its AND, or with the WHERE it stands alone in;
// the blanks beside go too, but never the line break that ends a -- comment.
std::pair<size_t, size_t> condition_extent(const Tokens& t, const std::vector<int>& d,
                                           const RownumCondition& c, size_t clause,
                                           const QueryBlock& q) {
    const size_t before = prev_significant(t, c.begin);
    const size_t after = next_significant(t, c.end + 1);
    const bool after_ends = after >= q.end || after == q.limit_at || d[after] != d[c.end] ||
                            any_word(t[after], {"AND", "GROUP", "ORDER", "HAVING"});
    if (!after_ends) unsupported("ROWNUM other than a row limit in WHERE");
    size_t from, to;
    if (before < t.size() && t[before].is_word("AND")) {
        from = before;
        to = c.end;
    } else if (before == clause && after < t.size() && t[after].is_word("AND")) {
        from = c.begin;
        to = after;
    } else if (before == clause) {
        from = before;
        to = c.end;
    } else {
        unsupported("ROWNUM other than a row limit in WHERE");
    }
    if (from == before)
        while (from > 0 && t[from - 1].kind == Kind::Space &&
               !(from > 1 && is_line_comment(t[from - 2])))
            --from;
    else
        while (to + 1 < t.size() && t[to + 1].kind == Kind::Space)
            ++to;
    return {from, to};
}

// WHERE ... ROWNUM <= n ... becomes LIMIT n on its query block.
void rewrite_rownum(Tokens& t) {
    const std::vector<int> d = depths(t);
    const std::vector<size_t> clause_of = governing_clauses(t);
    Edits edits;
    std::vector<size_t> limited;  // blocks given a LIMIT, by their first token
    for (size_t r = 0; r < t.size(); ++r) {
        if (!t[r].is_word("ROWNUM")) continue;
        const size_t p = prev_significant(t, r);
        if (p < t.size() && t[p].is_punct(".")) continue;
        const size_t clause = clause_of[r];
        if (clause == t.size() || !t[clause].is_word("WHERE"))
            unsupported("ROWNUM other than a row limit in WHERE");
        const QueryBlock q = query_block(t, d, clause, d[r]);
        if (std::find(limited.begin(), limited.end(), q.begin) != limited.end())
            unsupported("more than one ROWNUM limit in a query");
        limited.push_back(q.begin);
        const RownumCondition c = read_condition(t, r);
        const auto [from, to] = condition_extent(t, d, c, clause, q);
        const size_t last = prev_significant(t, q.limit_at);
        if (unterminated(t[last])) unsupported("ROWNUM limit after an unterminated literal");
        edits.erases.emplace_back(from, to);
        edits.insert(last + 1, limit_tokens(c.op, t[c.value]));
    }
    edits.apply(t);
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

// Arguments of the call whose '(' is at open: token ranges [first, last) split at its own
// commas; nested parentheses are passed over whole by close (see closing_parens).
std::vector<std::pair<size_t, size_t>> call_arguments(const Tokens& t,
                                                      const std::vector<size_t>& close_of,
                                                      size_t open) {
    std::vector<std::pair<size_t, size_t>> args;
    const size_t close = close_of[open];
    size_t start = open + 1;
    for (size_t i = open + 1; i < close; ++i) {
        if (close_of[i] < t.size()) {
            i = close_of[i];
        } else if (t[i].is_punct(",")) {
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

// A search value of DECODE that can never be null: a number or a non-empty text literal.
bool never_null(const Tokens& t, std::pair<size_t, size_t> range) {
    const size_t k = single_token(t, range);
    if (k == t.size()) return false;
    if (t[k].kind == Kind::Number) return true;
    return t[k].kind == Kind::String && t[k].text != "''" && t[k].text != "N''" &&
           t[k].text != "n''";
}

// Rewrites of calls made in place, token by token, with what they add before a token kept
// apart: new tokens, or copies of a range of the (rewritten) tokens. Nothing moves until all
// calls are read, and the text is then written once, copies expanded as they come.
class CallRewrite {
public:
    explicit CallRewrite(Tokens& t) : t_(t), added_(t.size() + 1), tree_(t.size() + 2) {
        raw_.assign(t.size() + 1, 0);
        for (size_t i = 0; i < t.size(); ++i)
            raw_[i + 1] = raw_[i] + t[i].text.size();
    }

    void replace(size_t i, Token tok) {
        grow(i, static_cast<int64_t>(tok.text.size()) - static_cast<int64_t>(t_[i].text.size()));
        t_[i] = std::move(tok);
    }
    void add_token(size_t before, Token tok) {
        grow(before, static_cast<int64_t>(tok.text.size()));
        added_[before].push_back(Piece{0, 0, std::move(tok)});
    }
    void add_copy(size_t before, std::pair<size_t, size_t> range) {
        grow(before, static_cast<int64_t>(size(range)));
        added_[before].push_back(Piece{range.first, range.second, {}});
    }
    // Bytes of a range as it will be written, with what was added inside it.
    size_t size(std::pair<size_t, size_t> r) const {
        return static_cast<size_t>(static_cast<int64_t>(raw_[r.second] - raw_[r.first]) +
                                   sum(r.second) - sum(r.first));
    }

    // The tokens with every addition in place; a copy is read with the additions inside it.
    Tokens expand() const {
        struct Frame {
            size_t pos, end, piece;
        };
        Tokens out;
        out.reserve(t_.size());
        std::vector<Frame> stack{{0, t_.size(), 0}};
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.pos == f.end) {
                stack.pop_back();
                continue;
            }
            const std::vector<Piece>& here = added_[f.pos];
            if (f.piece < here.size()) {
                const Piece& p = here[f.piece++];
                if (p.last > p.first)
                    stack.push_back(Frame{p.first, p.last, 0});
                else if (p.last == 0)
                    out.push_back(p.token);
                continue;
            }
            out.push_back(t_[f.pos]);
            ++f.pos;
            f.piece = 0;
        }
        return out;
    }

private:
    struct Piece {
        size_t first, last;  // a copy of tokens [first, last); a token when last == 0
        Token token;
    };
    void grow(size_t at, int64_t bytes) {
        for (size_t i = at + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += bytes;
    }
    int64_t sum(size_t end) const {  // bytes added to tokens [0, end)
        int64_t s = 0;
        for (size_t i = end; i > 0; i -= i & (~i + 1))
            s += tree_[i];
        return s;
    }

    Tokens& t_;
    std::vector<std::vector<Piece>> added_;
    std::vector<size_t> raw_;
    std::vector<int64_t> tree_;
};

// DECODE(e, s1, r1, ..., d) as a CASE. Null matches null, so e is compared with each s by
// IS NOT DISTINCT FROM, which repeats e; a long e compared only with literals that are never
// null is written once, in a simple CASE. budget: how many bytes repeating a long e may still
// add, so that DECODEs nested in their first arguments cannot grow the text without bound.
void decode_as_case(Tokens& t, CallRewrite& rw, size_t name, size_t open, size_t close,
                    const std::vector<std::pair<size_t, size_t>>& args, size_t& budget) {
    const size_t pairs = (args.size() - 1) / 2;
    const size_t e_size = rw.size(args[0]);
    bool literals = true;
    for (size_t k = 1; k + 1 < args.size(); k += 2)
        literals = literals && never_null(t, args[k]);
    const bool repeat = e_size <= 256 || !literals;
    if (repeat && e_size > 256) {
        if (e_size * pairs > budget)
            unsupported("DECODE whose first argument is too long to repeat for each search value");
        budget -= e_size * pairs;
    }
    auto set = [&](size_t i, std::string text) {
        rw.replace(i, Token{Kind::Word, std::move(text)});
    };
    set(name, "CASE");
    set(open, repeat ? " WHEN (" : " (");
    set(close, " END");
    // args[k].second is the comma after argument k.
    set(args[0].second, repeat ? ") IS NOT DISTINCT FROM (" : ") WHEN ");
    size_t k = 1;
    for (; k + 1 < args.size(); k += 2) {
        set(args[k].second, repeat ? ") THEN " : " THEN ");
        if (k + 2 >= args.size()) break;
        const size_t comma = args[k + 1].second;
        if (k + 3 >= args.size()) {
            set(comma, " ELSE ");
            break;
        }
        set(comma, repeat ? " WHEN (" : " WHEN ");
        if (repeat) {
            rw.add_copy(comma + 1, args[0]);
            rw.add_token(comma + 1, Token{Kind::Word, ") IS NOT DISTINCT FROM ("});
        }
    }
}

// NVL and DECODE as PostgreSQL expressions, so that their untyped parameters get the type
// of their neighbours: NVL(a, b) is COALESCE(a, b) (a parameter beside a number reads as a
// number); DECODE(e, s1, r1, ..., d) is a CASE comparing e with each s, null matching null.
// Calls are read innermost first, so that the size of what a DECODE repeats is known.
void rewrite_functions(Tokens& t) {
    const std::vector<size_t> close_of = closing_parens(t);
    CallRewrite rw(t);
    size_t budget = 16 * rw.size({0, t.size()}) + 65536;
    bool changed = false;
    for (size_t i = t.size(); i-- > 0;) {
        if (!t[i].is_word("NVL") && !t[i].is_word("DECODE")) continue;
        size_t prev = prev_significant(t, i);
        if (prev < t.size() && t[prev].is_punct(".")) continue;
        size_t open = next_significant(t, i + 1);
        if (open == t.size() || close_of[open] == t.size()) continue;
        auto args = call_arguments(t, close_of, open);
        if (t[i].is_word("NVL")) {
            if (args.size() != 2) continue;
            rw.replace(i, Token{Kind::Word, "COALESCE"});
            size_t p = single_token(t, args[0]);
            size_t n = single_token(t, args[1]);
            if (p < t.size() && t[p].kind == Kind::Parameter && n < t.size() &&
                t[n].kind == Kind::Number) {
                rw.add_token(p + 1, Token{Kind::Punct, "::numeric"});
                changed = true;
            }
            continue;
        }
        if (args.size() < 3) continue;
        decode_as_case(t, rw, i, open, close_of[open], args, budget);
        changed = true;
    }
    if (changed) t = rw.expand();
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
    std::unordered_map<std::string, size_t> number;  // $n of each name
    std::unordered_set<std::string> known(all_params.begin(), all_params.end());
    for (size_t i = 0; i < t.size(); ++i) {
        Token& tok = t[i];
        switch (tok.kind) {
            case Kind::Parameter: {
                std::string name = ascii_upper(std::string_view(tok.text).substr(1));
                const auto [it, added] = number.emplace(name, st.params.size() + 1);
                if (added) {
                    st.params.push_back(name);
                    if (known.insert(name).second) all_params.push_back(name);
                }
                tok.text = "$" + std::to_string(it->second);
                break;
            }
            case Kind::String:
                if (tok.text[0] != '\'') tok.text.erase(0, 1);  // N'...': the same text here
                if (tok.text == "''") tok.text = "NULL";        // Oracle has no empty text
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
                    blank_range(t, i + 1, parts.back());
                } else if (parts.size() == 3 &&
                           std::all_of(parts.begin(), parts.end(),
                                       [&](size_t k) { return t[k].kind == Kind::Word; })) {
                    // schema.package.routine is the stand-in routine schema.package_routine
                    tok.text = t[parts[0]].text + "." + t[parts[1]].text + "_" + t[parts[2]].text +
                               (called ? "" : "()");
                    blank_range(t, i + 1, parts.back());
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
        // Names first: Oracle names a column by the text as written.
        if (name_columns) alias_select_items(t);
        rewrite_rownum(t);
        rewrite_functions(t);
        rewrite_tokens(t, st, all_params);
    }
    size_t total = 0;
    for (const Token& tok : t)
        total += tok.text.size();
    st.sql.reserve(total);
    const Token* previous = nullptr;
    for (const Token& tok : t) {
        if (tok.text.empty()) continue;
        // Text placed after a -- comment must not become part of it.
        if (previous && is_line_comment(*previous) && tok.text[0] != '\n') st.sql += '\n';
        st.sql += tok.text;
        previous = &tok;
    }
    return st;
}

}  // namespace korva::db::oracle
