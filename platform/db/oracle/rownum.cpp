// ROWNUM row limits in WHERE as LIMIT on their query block: PostgreSQL has no ROWNUM.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/db/oracle/passes.h"

namespace korva::db::oracle::passes {

namespace {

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

}  // namespace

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

}  // namespace korva::db::oracle::passes
