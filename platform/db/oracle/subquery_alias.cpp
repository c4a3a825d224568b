// A name for each subquery in FROM that has none: PostgreSQL requires one, Oracle does not.
#include <string>

#include "platform/db/oracle/passes.h"

namespace korva::db::oracle::passes {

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
            // A comma may part select items or FROM entries, so the clause at its own level
            // decides: "FROM a, (SELECT ..." needs a name, "SELECT a, (SELECT ..." does not.
            size_t c = clause_of[prev];
            in_from = c < t.size() && t[c].is_word("FROM");
        }
        if (!in_from) continue;
        size_t close = close_of[i];
        if (close == t.size()) break;
        size_t next = next_significant(t, close + 1);
        // A word after the ')' is taken as the alias, AS included, unless it is a listed keyword.
        // A quoted "ORDER" counts as a name, since is_word matches unquoted words only.
        bool named =
            next < t.size() && is_name(t[next]) &&
            !any_word(t[next], {"WHERE", "GROUP",  "ORDER",   "HAVING", "UNION",   "INTERSECT",
                                "MINUS", "EXCEPT", "CONNECT", "START",  "JOIN",    "INNER",
                                "LEFT",  "RIGHT",  "FULL",    "CROSS",  "NATURAL", "ON",
                                "FOR",   "FETCH",  "OFFSET",  "LIMIT",  "WINDOW",  "USING"});
        // The blank is part of the inserted token and keeps the name off the ')': "(SELECT 1)
        // WHERE" becomes "(SELECT 1) sq_1 WHERE". A nested subquery is numbered after the one
        // around it.
        if (!named) edits.insert(close + 1, " sq_" + std::to_string(++n));
    }
    edits.apply(t);
}

}  // namespace korva::db::oracle::passes
