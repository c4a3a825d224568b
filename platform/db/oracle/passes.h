#pragma once
// What the rewrite passes of one statement share: the token walks they all make, and the passes.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/oracle/statement.h"

namespace korva::db::oracle::passes {

using Kind = Token::Kind;
using Tokens = std::vector<Token>;

bool any_word(const Token& t, std::initializer_list<std::string_view> words);
bool is_name(const Token& t);
size_t prev_significant(const Tokens& t, size_t i);
// Nesting level of each token; a '(' and its ')' carry the level outside them.
std::vector<int> depths(const Tokens& t);
// For each '(' the index of its ')', t.size() when it has none.
std::vector<size_t> closing_parens(const Tokens& t);
// For each token, the clause keyword before it that governs it at its own level (SELECT,
// FROM, WHERE ...), t.size() when none; one pass, a '(' opening a level of its own.
std::vector<size_t> governing_clauses(const Tokens& t);
bool is_line_comment(const Token& tok);
bool is_set_operator(const Token& t);
[[noreturn]] void unsupported(const std::string& what);

// Changes gathered over a walk of the tokens and made in one pass, so that a rewrite costs
// the statement's length however many places it touches.
struct Edits {
    std::vector<std::pair<size_t, Tokens>> inserts;  // before token i (tokens.size(): at the end)
    std::vector<std::pair<size_t, size_t>> erases;   // [from, to] inclusive, not overlapping

    void insert(size_t at, Tokens tokens) { inserts.emplace_back(at, std::move(tokens)); }
    void insert(size_t at, std::string text) {
        insert(at, Tokens{Token{Kind::Word, std::move(text)}});
    }

    void apply(Tokens& t);
};

// The passes, in the order translate_statement runs them.
// clauses.cpp
void reject_untranslatable(const Tokens& t);
bool rewrite_set_role(Tokens& t);  // true: the statement is SET ROLE, and nothing else applies
void add_delete_from(Tokens& t);
void rewrite_for_update_wait(Tokens& t, Statement& st);
// subquery_alias.cpp
void alias_subqueries(Tokens& t);
// column_names.cpp
void alias_select_items(Tokens& t);
// rownum.cpp
void rewrite_rownum(Tokens& t);
// functions.cpp
void rewrite_functions(Tokens& t);
// tokens.cpp
void rewrite_tokens(Tokens& t, Statement& st, std::vector<std::string>& all_params);

}  // namespace korva::db::oracle::passes
