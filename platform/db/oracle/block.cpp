// Anonymous blocks that are a plain sequence of statements: each statement one step, each
// COMMIT a Commit step. Anything with logic of its own is refused by name.
#include <algorithm>

#include "platform/db/oracle/statement.h"

namespace korva::db::oracle {

namespace {

using Kind = Token::Kind;
using Tokens = std::vector<Token>;

[[noreturn]] void unsupported(const std::string& what) {
    throw UnsupportedConstruct(what +
                               " in a PL/SQL block: write the block as statements in a savepoint");
}

// A routine call as a statement: name[.name[.name]] [(arguments)].
bool is_call(const Tokens& t, size_t first) {
    size_t i = first;
    for (;;) {
        if (i == t.size() || (t[i].kind != Kind::Word && t[i].kind != Kind::QuotedName))
            return false;
        i = next_significant(t, i + 1);
        if (i == t.size()) return true;
        if (t[i].is_punct(".")) {
            i = next_significant(t, i + 1);
            continue;
        }
        break;
    }
    if (!t[i].is_punct("(")) return false;
    int level = 0;
    for (; i < t.size(); ++i) {
        if (t[i].is_punct("(")) ++level;
        if (t[i].is_punct(")") && --level == 0) break;
    }
    return i < t.size() && next_significant(t, i + 1) == t.size();
}

void add_statement(Rewritten& out, Tokens piece) {
    const size_t first = next_significant(piece, 0);
    if (first == piece.size()) return;
    const Token& head = piece[first];
    for (const char* kw :
         {"IF", "LOOP", "FOR", "WHILE", "DECLARE", "BEGIN", "CASE", "GOTO", "EXIT", "RETURN",
          "RAISE", "EXECUTE", "OPEN", "FETCH", "CLOSE", "SAVEPOINT", "ROLLBACK", "MERGE", "LOCK"})
        if (head.is_word(kw)) unsupported(std::string(kw));
    for (const Token& tok : piece)
        if (tok.is_punct(":=")) unsupported("an assignment (:=)");
    size_t second = next_significant(piece, first + 1);
    if (head.is_word("NULL") && second == piece.size()) return;
    if (head.is_word("COMMIT")) {
        // Only COMMIT or COMMIT WORK: anything after is refused, never dropped.
        const bool work = second != piece.size() && piece[second].is_word("WORK");
        if (second != piece.size() &&
            (!work || next_significant(piece, second + 1) != piece.size()))
            unsupported("COMMIT with options");
        out.steps.push_back(Step{Step::Kind::Commit, {}});
        return;
    }
    if (head.is_word("SELECT")) {
        for (const Token& tok : piece)
            if (tok.is_word("INTO")) unsupported("SELECT INTO");
        unsupported("a SELECT without INTO");
    }
    if (head.is_word("INSERT") || head.is_word("UPDATE") || head.is_word("DELETE")) {
        out.steps.push_back(
            Step{Step::Kind::Execute, translate_statement(std::move(piece), out.params)});
        return;
    }
    if (!is_call(piece, first)) unsupported("the statement \"" + head.text + " ...\"");
    // A stand-in routine is a PostgreSQL function: called by a SELECT of it.
    Tokens call;
    call.push_back(Token{Kind::Word, "SELECT"});
    call.push_back(Token{Kind::Space, " "});
    size_t last = piece.size();
    while (last > 0 && !piece[last - 1].significant())
        --last;
    call.insert(call.end(), piece.begin() + static_cast<std::ptrdiff_t>(first),
                piece.begin() + static_cast<std::ptrdiff_t>(last));
    // Without arguments: the rewrite of a three-part name adds "()"; a shorter name needs it.
    size_t dots = static_cast<size_t>(std::count_if(
        piece.begin(), piece.end(), [](const Token& tok) { return tok.is_punct("."); }));
    if (!piece[last - 1].is_punct(")") && dots < 2) call.push_back(Token{Kind::Punct, "()"});
    out.steps.push_back(
        Step{Step::Kind::Execute, translate_statement(std::move(call), out.params, false)});
}

}  // namespace

Rewritten translate_block(const Tokens& t) {
    Rewritten out;
    out.is_block = true;
    const size_t begin = next_significant(t, 0);
    // The block's END: the last significant word, followed only by ';' and '/'.
    size_t end = t.size();
    for (size_t i = t.size(); i-- > begin + 1;) {
        if (!t[i].significant()) continue;
        if (t[i].is_punct(";") || t[i].is_punct("/")) continue;
        if (t[i].is_word("END")) end = i;
        break;
    }
    if (end == t.size()) unsupported("a block without END");
    Tokens piece;
    int level = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        const Token& tok = t[i];
        if (tok.is_punct("(")) ++level;
        if (tok.is_punct(")")) --level;
        if (level == 0 && tok.is_word("EXCEPTION")) unsupported("an exception handler");
        if (level == 0 && tok.is_punct(";")) {
            add_statement(out, std::move(piece));
            piece.clear();
            continue;
        }
        piece.push_back(tok);
    }
    if (next_significant(piece, 0) != piece.size()) unsupported("a statement without ';'");
    return out;
}

}  // namespace korva::db::oracle
