#pragma once
// Oracle SQL split into tokens: what the rewriter walks instead of the raw text, so that string
// literals, quoted names and comments are never touched.
#include <string>
#include <string_view>
#include <vector>

namespace korva::db::oracle {

struct Token {
    enum class Kind {
        Space,
        Comment,     // -- ... or /* ... */, kept as written
        String,      // '...' or N'...' (text holds the quotes and the N)
        QuotedName,  // "..." (text holds the quotes)
        Word,        // names and keywords
        Number,
        Parameter,  // :name or :1 (text holds the colon)
        Punct,      // operators and punctuation
    };
    Kind kind;
    std::string text;

    bool significant() const { return kind != Kind::Space && kind != Kind::Comment; }
    // A Word equal to it without regard to ASCII case.
    bool is_word(std::string_view upper_word) const;
    bool is_punct(std::string_view p) const { return kind == Kind::Punct && text == p; }
};

// Splits the whole text; concatenating the tokens' texts gives it back unchanged.
std::vector<Token> tokenize(std::string_view sql);

// Contents of a quoted name or string literal, quotes removed and doubled quotes undone.
std::string unquote(std::string_view quoted);

}  // namespace korva::db::oracle
