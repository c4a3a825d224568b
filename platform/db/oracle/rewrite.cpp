/*
 * Turns a statement's text into steps and keeps the result under that exact text, so a repeated
 * statement is translated once. A new text is checked for NUL and split into tokens, then goes to
 * translate_block when it opens with BEGIN, or to translate_statement as a single Execute step.
 * Texts differing only in blanks or case are separate entries, and no entry is removed while the
 * Rewriter lives.
 */
#include "platform/db/oracle/rewrite.h"

#include "platform/db/oracle/statement.h"
#include "platform/db/oracle/tokenizer.h"

namespace korva::db::oracle {

namespace {

// is_transparent, here and in std::equal_to<>, lets find take a string_view without building a
// std::string for the lookup.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A statement alone: trailing ';' and SQL*Plus '/' dropped.
Rewritten translate(std::string_view sql) {
    refuse_nul(sql);
    std::vector<Token> tokens = tokenize(sql);
    const size_t first = next_significant(tokens, 0);
    Rewritten out;
    if (first == tokens.size()) return out;
    if (tokens[first].is_word("BEGIN")) return translate_block(tokens);
    if (tokens[first].is_word("DECLARE"))
        throw UnsupportedConstruct(
            "PL/SQL block with DECLARE: write it as statements in a savepoint");
    // Walks back over blanks and comments: "SELECT 1; /" loses the '/' and then the ';'. Comments
    // after a terminator go with it; without one they stay.
    for (size_t i = tokens.size(); i-- > 0;) {
        if (!tokens[i].significant()) continue;
        if (tokens[i].is_punct(";") || tokens[i].is_punct("/")) {
            tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
            continue;
        }
        break;
    }
    Step step;
    step.statement = translate_statement(std::move(tokens), out.params);
    out.steps.push_back(std::move(step));
    return out;
}

}  // namespace

void refuse_nul(std::string_view sql) {
    if (sql.find('\0') != std::string_view::npos)
        throw core::Error(
            "The statement holds a NUL character (byte 0): the server would run only the text "
            "before it");
}

struct Rewriter::Impl {
    std::unordered_map<std::string, Rewritten, TextHash, std::equal_to<>> cache;
};

Rewriter::Rewriter() : impl_(std::make_unique<Impl>()) {}
Rewriter::~Rewriter() = default;

const Rewritten& Rewriter::rewrite(std::string_view oracle_sql) {
    auto it = impl_->cache.find(oracle_sql);
    if (it != impl_->cache.end()) return it->second;
    // A failure is not cached: the caller sees it again next time, as the server would say it.
    Rewritten r = translate(oracle_sql);
    // Rehashing does not move the map's elements, so the returned reference stays valid as later
    // statements are added.
    return impl_->cache.emplace(std::string(oracle_sql), std::move(r)).first->second;
}

size_t Rewriter::cached() const {
    return impl_->cache.size();
}

}  // namespace korva::db::oracle
