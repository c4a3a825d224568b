// Rewrites of a statement's form: what has no translation, SET ROLE, DELETE without FROM, WAIT.
#include <cstdlib>

#include "platform/db/oracle/passes.h"

namespace korva::db::oracle::passes {

namespace {

void insert_text(Tokens& t, size_t at, std::string text) {
    t.insert(t.begin() + static_cast<std::ptrdiff_t>(at), Token{Kind::Word, std::move(text)});
}

}  // namespace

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
void add_delete_from(Tokens& t) {
    size_t a = next_significant(t, 0);
    if (a == t.size() || !t[a].is_word("DELETE")) return;
    size_t b = next_significant(t, a + 1);
    if (b == t.size() || t[b].is_word("FROM")) return;
    insert_text(t, b, "FROM ");
}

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

}  // namespace korva::db::oracle::passes
