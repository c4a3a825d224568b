/*
 * Cuts statement text into tokens from left to right and, in unquote, takes the quotes off quoted
 * text. Every byte lands in exactly one token, blanks and comments included, so the tokens' texts
 * joined in order give back the input. Quoted runs and comments are single tokens, which hides the
 * words and parentheses inside them from keyword tests. Nothing is rejected here: an unclosed
 * quote or comment runs to the end of the text.
 */
#include "platform/db/oracle/tokenizer.h"

#include <cctype>

#include "platform/core/text.h"

namespace korva::db::oracle {

namespace {

constexpr auto& word_start = core::identifier_start;
constexpr auto& word_char = core::identifier_char;

// End of a run quoted by q starting at i (the opening quote); a doubled quote stays inside.
size_t quoted_end(std::string_view s, size_t i, char q) {
    size_t j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            if (j + 1 < s.size() && s[j + 1] == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();  // unterminated: the server reports it
}

}  // namespace

// Bytes compared unsigned and folded as ASCII only: UTF-8 letters compare as themselves.
bool Token::is_word(std::string_view upper_word) const {
    // upper_word must already be upper case, as only the token's side is folded. A quoted name
    // never matches, even "SELECT".
    if (kind != Kind::Word || text.size() != upper_word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        if (c != static_cast<unsigned char>(upper_word[i])) return false;
    }
    return true;
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    out.reserve(s.size() / 3 + 1);
    size_t i = 0;
    // Takes i as the token's start and moves it to end, so end must lie beyond i or the loop would
    // not advance.
    auto push = [&](Token::Kind k, size_t end) {
        out.push_back(Token{k, std::string(s.substr(i, end - i))});
        i = end;
    };
    while (i < s.size()) {
        // The order of the tests matters: comments come before the operators that share their
        // first character, and N'...' before plain words, or the N would be split from its
        // literal.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        if (std::isspace(c)) {
            size_t j = i;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j])))
                ++j;
            push(Token::Kind::Space, j);
        } else if (c == '-' && next == '-') {
            size_t j = s.find('\n', i);
            push(Token::Kind::Comment, j == std::string_view::npos ? s.size() : j);
        } else if (c == '/' && next == '*') {
            size_t j = s.find("*/", i + 2);
            push(Token::Kind::Comment, j == std::string_view::npos ? s.size() : j + 2);
        } else if (c == '\'') {
            push(Token::Kind::String, quoted_end(s, i, '\''));
        } else if (c == '"') {
            push(Token::Kind::QuotedName, quoted_end(s, i, '"'));
        } else if ((c == 'n' || c == 'N') && next == '\'') {
            // N'...' national text: one literal, its N kept in the token.
            push(Token::Kind::String, quoted_end(s, i + 1, '\''));
        } else if (word_start(c)) {
            size_t j = i;
            while (j < s.size() && word_char(static_cast<unsigned char>(s[j])))
                ++j;
            push(Token::Kind::Word, j);
        } else if (std::isdigit(c) ||
                   (c == '.' && std::isdigit(static_cast<unsigned char>(next)))) {
            size_t j = i;
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            // A point followed by another is left out of the number: "1..10" gives 1, then a lone
            // point, then .10.
            if (j < s.size() && s[j] == '.' && !(j + 1 < s.size() && s[j + 1] == '.')) {
                ++j;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                    ++j;
            }
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                // The exponent is taken only when a digit follows: "1e-5" is one number, but "1em"
                // is 1 and then the word em.
                size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    j = k;
                    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                        ++j;
                }
            }
            push(Token::Kind::Number, j);
        } else if (c == ':' && (word_char(static_cast<unsigned char>(next)))) {
            size_t j = i + 1;
            while (j < s.size() && word_char(static_cast<unsigned char>(s[j])))
                ++j;
            push(Token::Kind::Parameter, j);
        } else {
            // Two-character operators stay whole so that later tests see "<=" and not "<"; any
            // other byte becomes a token of its own.
            static const char* const two[] = {"||", ":=", "=>", "<>", "!=", "^=", "<=", ">=", "::"};
            size_t len = 1;
            for (const char* t : two)
                if (c == static_cast<unsigned char>(t[0]) && next == t[1]) len = 2;
            push(Token::Kind::Punct, i + len);
        }
    }
    return out;
}

std::string unquote(std::string_view q) {
    if (q.size() < 2) return std::string(q);
    const char quote = q.front();
    std::string out;
    out.reserve(q.size());
    for (size_t i = 1; i + 1 < q.size(); ++i) {
        out += q[i];
        // The first quote of a doubled pair has just been written; its twin is skipped, so 'it''s'
        // gives it's.
        if (q[i] == quote && q[i + 1] == quote) ++i;
    }
    return out;
}

}  // namespace korva::db::oracle
