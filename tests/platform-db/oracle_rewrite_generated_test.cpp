// The rewriter under generated and hostile statements: it translates or refuses by name, never
// crashes or loops, keeps every parameter and grows the text only as far as the output needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/db/oracle/rewrite.h"
#include "platform/db/oracle/tokenizer.h"

namespace korva::db::oracle {
namespace {

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Adds up the SQL of all steps, since one Oracle text may be translated into several statements
// and growth could hide in their number.
size_t total_size(const Rewritten& r) {
    size_t n = 0;
    for (const Step& s : r.steps)
        n += s.statement.sql.size();
    return n;
}

// Statements whose naive rewrite grows or takes time beyond all proportion.
TEST(RewriteCost, OutputStaysInProportion) {
    // Each level has three search and result pairs and the default 7. A rewrite that copied the
    // first argument once per pair would hold 3^11 = 177147 copies of the innermost a.
    const std::string nested_literals = "select " + repeat("DECODE(", 11) + "a" +
                                        repeat(", 1, 2, 3, 4, 5, 6, 7)", 11) + " x from t";
    // 400 selects without a FROM in a single text, 11 bytes each: 4400 bytes in, so the output
    // must stay below 281600.
    const std::string no_from = repeat("SELECT 1+1 ", 400);
    // Each of the 300 subqueries has its own rownum condition to translate; the last one has none.
    const std::string many_subqueries = "select * from " +
                                        repeat("(select a from t where rownum < 2), ", 300) +
                                        "(select 1 from t)";
    for (const std::string& sql : {nested_literals, no_from, many_subqueries}) {
        Rewriter rw;
        const Rewritten& r = rw.rewrite(sql);
        EXPECT_LT(total_size(r), 64 * sql.size()) << sql.substr(0, 60);
    }
}

// Search values that may be null repeat the first argument: nested deep, that is refused by
// name rather than grown without bound.
TEST(RewriteCost, RepeatedFirstArgumentIsBounded) {
    // Depth 3 must translate, as the catch below fails for it. Depths 11 and 40 may do either,
    // provided the output is bounded or the error names DECODE.
    for (int depth : {3, 11, 40}) {
        const std::string sql = "select " + repeat("DECODE(", depth) + ":a" +
                                repeat(", :b, 1, :c, 2, NULL, 3)", depth) + " x from t";
        Rewriter rw;
        try {
            const Rewritten& r = rw.rewrite(sql);
            EXPECT_LT(total_size(r), 64 * sql.size() + 200000) << depth;
            // However often a level repeats :b and :c, each name is listed once, in upper case and
            // in order of first appearance.
            EXPECT_EQ(r.params, (std::vector<std::string>{"A", "B", "C"}));
        } catch (const UnsupportedConstruct& e) {
            EXPECT_GT(depth, 3);
            EXPECT_NE(std::string(e.what()).find("DECODE"), std::string::npos) << e.what();
        }
    }
}

// Joining the token texts must give the input byte for byte, even for literals and comments that
// never close and for bytes that are not valid UTF-8. Code that rebuilds SQL from tokens would
// otherwise lose text.
TEST(Tokenizer, TokensGiveTheTextBack) {
    const char* cases[] = {"select N'Ação' \"Nome\", :p, 1.5e3 from t -- fim",
                           "n'' N'x''y' x'00' /* a */ q'[z]'",
                           "'unterminated",
                           "/* open",
                           "\"open",
                           "\xff\x80 \xc3"};
    for (const char* sql : cases) {
        std::string back;
        for (const Token& t : tokenize(sql))
            back += t.text;
        EXPECT_EQ(back, sql);
    }
    // The N prefix belongs to the literal: one String token, not a Word followed by a String.
    const std::vector<Token> n = tokenize("N'x'");
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].kind, Token::Kind::String);
    // Only the final o differs in case here, and it is an ASCII letter. In the last check below ç
    // and ã differ too, and their bytes are not folded.
    EXPECT_TRUE((Token{Token::Kind::Word, "Ação"}.is_word("AçãO")));
    EXPECT_TRUE((Token{Token::Kind::Word, "select"}.is_word("SELECT")));
    EXPECT_FALSE((Token{Token::Kind::Word, "Ação"}.is_word("AÇÃO")));  // ASCII folding only
}

// Distinct parameter names of the Oracle text, upper case.
std::set<std::string> parameters_of(std::string_view sql) {
    std::set<std::string> out;
    for (const Token& t : tokenize(sql))
        if (t.kind == Token::Kind::Parameter) {
            // Drops the leading colon, so that :p gives P, as in the parameter lists of the
            // rewriter.
            std::string name = t.text.substr(1);
            // Folds ASCII letters only: :Ação becomes AçãO, its other bytes unchanged. The set
            // then merges :p and :P.
            for (char& c : name)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            out.insert(name);
        }
    return out;
}

// True when LIMIT in capitals stands inside a token that is not a word, such as a literal or a
// comment. A LIMIT that is a word of its own does not count.
bool mentions_limit(std::string_view sql) {
    for (const Token& t : tokenize(sql))
        if (t.kind != Token::Kind::Word && t.text.find("LIMIT") != std::string::npos) return true;
    return false;
}

// Statements generated from pieces of the module's SQL and hostile fragments: each is
// translated or refused with the dialect's error; a translation is the same each time, keeps
// every parameter of the text, numbers them $1..$n, and puts a LIMIT only where it is a word.
TEST(RewriteGenerated, TranslatesOrRefusesByName) {
    // Some pieces are broken on purpose, such as a lone quote or an open comment, which swallow
    // whatever follows them.
    const char* pieces[] = {
        "select",
        "SELECT",
        "from",
        "t",
        "a",
        "b.c",
        "where",
        "WHERE",
        "and",
        "AND",
        "or",
        "rownum",
        "ROWNUM",
        "<",
        "<=",
        "=",
        ">",
        ">=",
        "<>",
        "(",
        ")",
        ",",
        ".",
        "*",
        "+",
        "-",
        "1",
        "0",
        ".5",
        "2.5",
        "1e3",
        "1E",
        "11111111111111111111",
        "9e999",
        ":p",
        ":n",
        ":1",
        ":Ação",
        "'x'",
        "''",
        "N'y'",
        "n''",
        "'it''s'",
        "\"Q\"",
        "\"\"",
        "--c\n",
        "--",
        "/* k */",
        "/*",
        "'",
        "\"",
        "DECODE(",
        "NVL(",
        "decode(a, 1, 2, :p)",
        "nvl(:p, 0)",
        "BEGIN",
        "END",
        "END;",
        ";",
        "/",
        "COMMIT",
        "WORK",
        "NULL",
        "for",
        "update",
        "FOR UPDATE",
        "union",
        "minus",
        "order by a",
        "group by a",
        "x.nextval",
        "k.p.f",
        "k.p.f(:p)",
        "sysdate",
        "user",
        "rowid",
        "distinct",
        "(select a from t where rownum = 1)",
        "delete",
        "insert into t",
        "values",
        "set role r identified by",
        "\n",
        " ",
        "\t",
        "Ação",
        "\xff",
        "#",
        "$",
    };
    // Whole statements to be damaged by small edits, which reach deeper into the rewriter than
    // random pieces usually do.
    const char* seeds[] = {
        "select a from t where a > 1 and rownum <= :n order by a",
        "select * from (select a from t order by a) where rownum = 1",
        "SELECT 1 X FROM T WHERE C = DECODE(NVL(:C, 0), 0, 5, :C)",
        "BEGIN korva.pkg.proc(:a, :b); DELETE t WHERE x = :a; COMMIT; END;",
        "select count(*), nvl( a , 0 ), a.b total from t where rownum < 3 and a = 1 for update",
    };
    // The fixed seed makes mt19937 give the same numbers on each run, so a failing statement comes
    // up again.
    std::mt19937 rng(14);
    // Gives 0 to n - 1; n must not be 0, which is why the callers below pass array sizes or a size
    // plus one.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    int translated = 0;
    for (int n = 0; n < 6000; ++n) {
        std::string sql;
        if (n % 2 == 0) {
            // Joins 1 to 30 pieces. About one time in three no blank follows, so neighbours can
            // merge into a new token: "1" and "e3"-like tails, or two quotes.
            for (size_t k = pick(30) + 1; k > 0; --k) {
                sql += pieces[pick(std::size(pieces))];
                if (pick(3) != 0) sql += ' ';
            }
        } else {
            sql = seeds[pick(std::size(seeds))];
            for (size_t k = pick(4) + 1; k > 0; --k) {
                // The position may equal the size, which insert and erase both accept; one beyond
                // it would make them throw. After an insert the text is longer, so the position is
                // drawn anew for each of the 1 to 4 edits.
                const size_t at = pick(sql.size() + 1);
                if (pick(2) == 0)
                    sql.insert(at, std::string(" ") + pieces[pick(std::size(pieces))] + " ");
                else
                    sql.erase(at, pick(6));
            }
        }
        std::string back;
        for (const Token& t : tokenize(sql))
            back += t.text;
        ASSERT_EQ(back, sql);
        // Two separate objects, so that the second result is worked out apart from the first. They
        // are declared outside the try because r points to what first returned and is used after
        // it.
        Rewriter first, second;
        const Rewritten* r = nullptr;
        try {
            r = &first.rewrite(sql);
        } catch (const UnsupportedConstruct&) {
            // A refusal must be repeatable as well: a second rewriter has to turn down the same
            // text.
            EXPECT_THROW(second.rewrite(sql), UnsupportedConstruct) << sql;
            continue;
        } catch (const std::exception& e) {
            // An exception of any other type means that the text was neither translated nor
            // refused by name, and it ends the whole test.
            FAIL() << sql << " -> " << e.what();
        }
        ++translated;
        const Rewritten& again = second.rewrite(sql);
        // Must be an ASSERT: the loop below indexes again.steps with the positions of r->steps.
        ASSERT_EQ(again.steps.size(), r->steps.size()) << sql;
        std::set<std::string> params;
        for (size_t s = 0; s < r->steps.size(); ++s) {
            const Statement& st = r->steps[s].statement;
            ASSERT_EQ(st.sql, again.steps[s].statement.sql) << sql;
            ASSERT_EQ(st.params, again.steps[s].statement.params) << sql;
            params.insert(st.params.begin(), st.params.end());
            // A dollar sign in the source may stand in the output as plain text, so "$1" there
            // would prove nothing about numbering. The rest of this step's checks are skipped, but
            // its parameters are already collected.
            if (sql.find('$') != std::string::npos) continue;
            for (size_t k = 1; k <= st.params.size(); ++k)
                EXPECT_NE(st.sql.find("$" + std::to_string(k)), std::string::npos) << sql;
            // With two parameters $1 and $2 must appear and $3 must not; with none, not even $1.
            EXPECT_EQ(st.sql.find("$" + std::to_string(st.params.size() + 1)), std::string::npos)
                << sql;
            // Holds only when the source has no such LIMIT of its own; then one found inside a
            // literal or comment was put there by the rewrite.
            if (!mentions_limit(sql)) {
                EXPECT_FALSE(mentions_limit(st.sql)) << sql << "\n" << st.sql;
            }
        }
        // A text with "identified" is left out of this comparison with the source, but not of the
        // one after it.
        if (sql.find("identified") == std::string::npos) {
            EXPECT_EQ(params, parameters_of(sql)) << sql;
        }
        // The list for the whole text must name the same parameters as its steps together.
        // Compared as sets, so order and repeats do not matter.
        EXPECT_EQ(std::set<std::string>(r->params.begin(), r->params.end()), params) << sql;
    }
    // If nearly everything were refused, the checks above would hardly run and the test would
    // still pass; more than 500 of the 6000 texts must translate.
    EXPECT_GT(translated, 500);
}

}  // namespace
}  // namespace korva::db::oracle
