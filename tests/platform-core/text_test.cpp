/*
 * Checks the UTF-8 helpers, upper-casing, the identifier rule and text replacement. The
 * broken-text tests fix what happens to bytes that form no character: decoding turns each into
 * U+FFFD, while upper passes them through unchanged. Positions and lengths in the utf8 functions
 * count characters, but offsets into the string count bytes.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace korva::core {
namespace {

// Every character of the text, as utf8_decode reads them one after the other.
std::vector<char32_t> decoded(std::string_view s) {
    std::vector<char32_t> out;
    // The loop has no step of its own: utf8_decode moves i past what it read. It must move at
    // least one byte on broken input too, or this would never end.
    for (size_t i = 0; i < s.size();)
        out.push_back(utf8_decode(s, i));
    return out;
}

TEST(Utf8, DecodeReadsWholeCharactersAndReplacesBrokenOnes) {
    // A broken sequence gives one U+FFFD per byte, not one for the whole. ED A0 80 gives three,
    // and after E2 82 the "z" is still read as itself. For a good one, E2 82 AC is 0x2000 + 0x80 +
    // 0x2C = 0x20AC.
    struct Case {
        const char* name;
        std::string text;
        std::vector<char32_t> chars;
    } cases[] = {
        {"ASCII", "aZ0", {'a', 'Z', '0'}},
        {"two bytes", "\xC3\xA7\xC3\x83", {0xE7, 0xC3}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"cut at the end", "a\xC3", {'a', 0xFFFD}},
        {"lone continuation", "\x80z", {0xFFFD, 'z'}},
        {"lead without its continuation", "\xE2\x82z", {0xFFFD, 0xFFFD, 'z'}},
        {"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"not a lead byte", "\xFF", {0xFFFD}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(c.text), c.chars);
    }
    // Whatever is encoded reads back.
    for (char32_t cp : {char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                        char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        // The values sit on both sides of each change in length, such as 0x7FF with two bytes and
        // 0x800 with three.
        EXPECT_EQ(decoded(utf8_encode(cp)), std::vector<char32_t>{cp});
    }
}

TEST(Utf8, PositionsCountCharacters) {
    // The literal is split because "b" is a hexadecimal digit and would otherwise join the escape
    // \xAC.
    const std::string s =
        "a\xC3\xA7\xE2\x82\xAC"
        "b";  // a ç € b
    EXPECT_EQ(utf8_length(s), 4u);
    // "a" takes one byte and ç two, so character 2 starts at byte 3. A position past the end gives
    // the size of the text.
    EXPECT_EQ(utf8_offset(s, 2), 3u);
    EXPECT_EQ(utf8_offset(s, 9), s.size());
    EXPECT_EQ(utf8_substr(s, 1, 2), "\xC3\xA7\xE2\x82\xAC");
    EXPECT_EQ(utf8_substr(s, 3), "b");
    // The start of the character that holds each byte.
    const size_t starts[] = {0, 1, 1, 3, 3, 3, 6};
    for (size_t pos = 0; pos < s.size(); ++pos)
        EXPECT_EQ(utf8_char_start(s, pos), starts[pos]) << pos;
    // ç has a Latin-1 byte, E7; the euro sign has none and becomes "?".
    EXPECT_EQ(utf8_to_latin1(s), "a\xE7?b");
}

TEST(Text, AsciiUpperLeavesOtherBytesAlone) {
    EXPECT_EQ(ascii_upper("abc xyz-09_\xC3\xA7"), "ABC XYZ-09_\xC3\xA7");
    EXPECT_EQ(upper("\xC3\xA7"), "\xC3\x87");  // the Latin-1 rule still covers ç
}

TEST(Text, UpperFoldsOnlyWellFormedCharactersAndPassesEveryOtherByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xC3<", "\xC3<"},                // a lead byte before ASCII (was "\xC3\x9C")
        {"a\xC3", "A\xC3"},                // cut at the end
        {"\xE7<x>a", "\xE7<X>A"},          // Latin-1 text
        {"\xC3\xC3\xA7", "\xC3\xC3\x87"},  // a stray lead byte before a real ç
        {"\xC1\xA1", "\xC1\xA1"},          // overlong: not a character
        {"p\xC3\xA3o \xC3\xA9", "P\xC3\x83O \xC3\x89"},  // well-formed ã é still fold
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(upper(in), out) << in;
        // Folding must keep the length, so byte offsets into the original still fit the result.
        EXPECT_EQ(upper(in).size(), in.size());
    }
}

TEST(Text, IdentifiersFollowOraclesRuleForNamesWithoutQuotes) {
    // Digits, "$" and "#" may follow the first character but a digit or "$" can't be it; bytes
    // beyond ASCII are accepted.
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"KORVA_MAT", true},  {"_x", true},   {"PKG$X", true}, {"P#1", true},
        {"a\xC3\xA7o", true}, {"", false},    {"1A", false},   {"$X", false},
        {"A B", false},       {"A.B", false}, {"A-B", false},  {"\"A\"", false},
        {"A;", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_identifier(c.name), c.ok) << c.name;
    EXPECT_TRUE(identifier_char('9'));
    EXPECT_FALSE(identifier_start('9'));
}

TEST(Text, ReplaceAllResumesAfterEachReplacement) {
    // The inserted "aa" isn't searched again, or the replacement would never finish.
    EXPECT_EQ(replace_all("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replace_all("abab", "ab", ""), "");
    // An empty search text matches nothing, so the input comes back whole.
    EXPECT_EQ(replace_all("abc", "", "x"), "abc");
}

}  // namespace
}  // namespace korva::core
