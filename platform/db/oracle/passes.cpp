// The token walks the rewrite passes share: names, levels, clauses, and edits made at once.
#include <algorithm>

#include "platform/db/oracle/passes.h"

namespace korva::db::oracle {

size_t next_significant(const std::vector<Token>& tokens, size_t i) {
    while (i < tokens.size() && !tokens[i].significant())
        ++i;
    return i;
}

}  // namespace korva::db::oracle

namespace korva::db::oracle::passes {

bool any_word(const Token& t, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (t.is_word(w)) return true;
    return false;
}

bool is_name(const Token& t) {
    return t.kind == Kind::Word || t.kind == Kind::QuotedName;
}

size_t prev_significant(const Tokens& t, size_t i) {
    // The test reads i before lowering it, so the walk starts at the token before i, and i = 0
    // ends at once instead of wrapping round.
    while (i-- > 0)
        if (t[i].significant()) return i;
    return t.size();
}

std::vector<int> depths(const Tokens& t) {
    std::vector<int> d(t.size());
    int level = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        // A ')' lowers the level before it is recorded and a '(' raises it after, so "f(a)" gives
        // 0 0 1 0. An unmatched ')' leaves the level at 0, never negative.
        if (t[i].is_punct(")") && level > 0) --level;
        d[i] = level;
        if (t[i].is_punct("(")) ++level;
    }
    return d;
}

std::vector<size_t> closing_parens(const Tokens& t) {
    std::vector<size_t> close(t.size(), t.size()), open;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].is_punct("(")) open.push_back(i);
        if (t[i].is_punct(")") && !open.empty()) {
            // The newest open '(' is the one this ')' ends; those left on the stack after the walk
            // keep t.size().
            close[open.back()] = i;
            open.pop_back();
        }
    }
    return close;
}

void Edits::apply(Tokens& t) {
    if (inserts.empty() && erases.empty()) return;
    // Stable, so that texts inserted at one index come out in the order they were added. The walk
    // below needs both lists ascending.
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::sort(erases.begin(), erases.end());
    Tokens out;
    out.reserve(t.size() + inserts.size() * 4);
    size_t ins = 0, er = 0;
    // Runs one past the last token so that inserts at t.size() are placed. Inserts are written
    // before the erase test, so one whose index lies inside an erased range still appears.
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

bool is_line_comment(const Token& tok) {
    return tok.kind == Kind::Comment && tok.text.rfind("--", 0) == 0;
}

std::vector<size_t> governing_clauses(const Tokens& t) {
    std::vector<size_t> out(t.size());
    std::vector<size_t> open{t.size()};  // the clause so far at each open level
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].is_punct(")") && open.size() > 1) open.pop_back();
        // Recorded before the token itself counts as a clause: in "SELECT a FROM b" the FROM gets
        // the index of SELECT, and b that of FROM.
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

[[noreturn]] void unsupported(const std::string& what) {
    throw UnsupportedConstruct(what);
}

}  // namespace korva::db::oracle::passes
