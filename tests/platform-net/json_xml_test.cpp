// JSON and XML helpers: pair order, refusals, entity decoding, first-element text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/errors.h"
#include "platform/net/json.h"
#include "platform/net/xml.h"

namespace {

using namespace korva::net;

TEST(Json, ObjectsKeepPairOrderAndRenderCompactUtf8) {
    Json doc;
    doc["errorCode"] = "404";
    doc["status"] = "Erro";
    doc["message"] = "URL API não informado.";
    EXPECT_EQ(to_text(doc),
              "{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"URL API não informado.\"}");
    const Json back = parse_json_object(to_text(doc));
    EXPECT_EQ(back.begin().key(), "errorCode");
    EXPECT_EQ(back["message"], "URL API não informado.");
}

// The three refusals differ in kind: text cut off after a key, valid JSON whose top level is an
// array, and text that is no JSON at all. The array is refused by parse_json_object alone;
// parse_json takes the same text and returns its two elements.
TEST(Json, RefusalsRaiseTheSystemError) {
    EXPECT_THROW(parse_json("{\"a\":"), korva::core::Error);
    EXPECT_THROW(parse_json_object("[1,2]"), korva::core::Error);
    EXPECT_THROW(parse_json_object("<html>"), korva::core::Error);
    EXPECT_EQ(parse_json("[1,2]").size(), 2u);
}

TEST(Xml, EntitiesDecodeToUtf8) {
    // The first three rows decode named, decimal and hexadecimal references, with x in either
    // case: 231 and xE7 are the same code point. The next two hold what must pass through
    // untouched: a bare ampersand, an unknown name, a name without its semicolon, code point zero,
    // a surrogate half and a number without digits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"S&atilde;o Jos&eacute; &amp; Cia", "São José & Cia"},
        {"&Ccedil;&Atilde;O &lt;&gt;&quot;&apos;", "ÇÃO <>\"'"},
        {"&#231;&#xE7;&#X20AC;", "çç€"},
        {"AT&T &unknown; &amp", "AT&T &unknown; &amp"},
        {"&#0; &#xD800; &#;", "&#0; &#xD800; &#;"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(decode_entities(in), out) << in;
}

TEST(Xml, FirstElementTextByLocalName) {
    const XmlDocument doc = XmlDocument::parse(
        "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons><cStat>111</cStat>"
        "<xMotivo>Consulta cadastro com uma ocorr&#234;ncia</xMotivo><infCad><IE>1</IE>"
        "<xNome>A &amp; B</xNome></infCad><infCad><IE>2</IE></infCad></infCons></retConsCad>");
    EXPECT_EQ(doc.first_text("cStat"), "111");
    EXPECT_EQ(doc.first_text("xMotivo"), "Consulta cadastro com uma ocorrência");
    // IE occurs in both infCad elements, with 1 and then 2; the first in document order wins. An
    // element that is absent, as xFant below, gives empty text and no error.
    EXPECT_EQ(doc.first_text("IE"), "1");
    EXPECT_EQ(doc.first_text("xNome"), "A & B");
    EXPECT_EQ(doc.first_text("xFant"), "");
    const pugi::xml_node inf = find_first(doc.root(), "infCad");
    // The node found still sits in the document's tree, so its sibling, the second infCad, can be
    // reached from it.
    EXPECT_EQ(local_name(inf.next_sibling()), "infCad");
    EXPECT_THROW(XmlDocument::parse("<a><b></a>"), korva::core::Error);
}

// Writes open depth times, then inner, then close depth times: nested(2, "[", "1", "]") gives
// [[1]]. An empty close leaves the text unfinished.
std::string nested(int depth, std::string_view open, std::string_view inner,
                   std::string_view close) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

// A reply nested beyond a few hundred levels is refused with a clear error, never a crash.
TEST(Json, DepthIsBounded) {
    // The limit itself is accepted and one level more is refused, for arrays and objects alike.
    // The unfinished row must fail for its depth, so the depth has to be noticed before the
    // missing brackets are. In the last row the true depth is 1, because the 5000 bracket pairs
    // and the escaped quote lie inside one string.
    const struct {
        std::string text;
        bool parses;
    } cases[] = {
        {nested(kMaxJsonDepth, "[", "1", "]"), true},
        {nested(kMaxJsonDepth + 1, "[", "1", "]"), false},
        {nested(kMaxJsonDepth, "{\"a\":", "1", "}"), true},
        {nested(200000, "{\"a\":", "1", "}"), false},
        {nested(200000, "[", "", ""), false},  // unfinished as well
        // Brackets inside strings, escaped quotes too, are text.
        {"[\"" + nested(5000, "[{", "\\\"", "]}") + "\"]", true},
    };
    for (const auto& c : cases) {
        if (c.parses) {
            const Json j = parse_json(c.text);
            EXPECT_EQ(parse_json(to_text(j)), j);
            continue;
        }
        try {
            parse_json(c.text);
            ADD_FAILURE() << "parsed " << c.text.substr(0, 40);
        } catch (const korva::core::Error& e) {
            // Matching the message tells a refusal for depth from an ordinary syntax error, which
            // raises the same type.
            EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
        }
    }
}

TEST(Xml, DepthIsBounded) {
    // The b element is a level too: kMaxXmlDepth - 1 wrappers plus b make exactly the limit, the
    // deepest document accepted.
    EXPECT_EQ(
        XmlDocument::parse(nested(kMaxXmlDepth - 1, "<a>", "<b>x</b>", "</a>")).first_text("b"),
        "x");
    for (int depth : {kMaxXmlDepth + 1, 200000}) {
        try {
            XmlDocument::parse(nested(depth, "<a>", "", "</a>"));
            ADD_FAILURE() << depth;
        } catch (const korva::core::Error& e) {
            EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
        }
    }
}

// The search walks without recursion: a tree built in memory may be of any depth.
TEST(Xml, SearchOfADeepTreeInDocumentOrder) {
    pugi::xml_document doc;
    pugi::xml_node n = doc.append_child("r");
    // This sibling goes in first and the chain of d elements is then prepended before it. In
    // document order it therefore comes after the whole chain, and a search for it must go down
    // 200000 levels and climb back up.
    n.append_child("x:later");
    for (int i = 0; i < 200000; ++i)
        n = n.prepend_child("d");
    n.append_child("s:target").text().set("deep");
    EXPECT_EQ(find_first(doc, "target").text().get(), std::string("deep"));
    EXPECT_EQ(local_name(find_first(doc, "later")), "later");
    EXPECT_FALSE(find_first(doc, "none"));
    EXPECT_FALSE(find_first(find_first(doc, "target"), "later"));  // only below the start
}

// Generated replies: mutations of valid documents parse or fail with the system error, and
// what parses prints to a text that reads back the same.
TEST(JsonXml, GeneratedRepliesParseOrFailCleanly) {
    const std::string json_seeds[] = {
        R"({"errorCode":"404","status":"Erro","itens":[1,2.5,-3e2,true,null,{"a":"\u00e7\""}]})",
        R"([[[[{"x":[]}]]],"\\",{}])",
    };
    const std::string xml_seeds[] = {
        "<r xmlns:s=\"u\"><s:a id=\"1\">t&amp;&#231;</s:a><b><c/><![CDATA[<x>]]></b></r>",
        "<?xml version=\"1.0\"?><a><b><c><d>1</d></c></b><!-- n --></a>",
    };
    // Besides markup of both formats there are two broken bytes: xff never occurs in UTF-8, and
    // xc3 opens a sequence that needs a second byte.
    const std::string pieces[] = {"[",    "]",    "{", "}",  "\"", "\\",  ",",
                                  ":",    "<",    ">", "</", "/>", "&",   ";",
                                  "\xff", "\xc3", "0", "e",  "-",  "<a>", "</a>"};
    std::mt19937 rng(15);
    // Makes one to four edits, each at an offset that may equal the length, so text can also be
    // added at the very end.
    auto mutate = [&](std::string s) {
        for (int m = rng() % 4 + 1; m > 0; --m) {
            const size_t at = rng() % (s.size() + 1);
            switch (rng() % 4) {
                case 0:
                    s.insert(at, pieces[rng() % std::size(pieces)]);
                    break;
                case 1:
                    if (at < s.size()) s.erase(at, rng() % 4 + 1);
                    break;
                case 2:
                    // Adds up to 399 copies of one opening character, which drives the generated
                    // text toward the depth limits.
                    s.insert(at, std::string(rng() % 400, "[{<"[rng() % 3]));
                    break;
                default:
                    // The remainder by s.size() needs a text that is not empty. An erase takes at
                    // most 4 characters and there are at most four edits, so 16 can go, while the
                    // shortest seed has 24. A much shorter seed would break this.
                    s.insert(at, s.substr(rng() % s.size(), rng() % 40));
                    break;
            }
        }
        return s;
    };
    int parsed = 0;
    for (int n = 0; n < 4000; ++n) {
        const std::string json = mutate(json_seeds[n % 2]);
        try {
            const Json j = parse_json(json);
            // The input may spell a value in a way the printer would not, such as -3e2, so the
            // comparison is between the first printing and the printing of its reparse, not with
            // the input.
            const std::string text = to_text(j);
            EXPECT_EQ(to_text(parse_json(text)), text);
            ++parsed;
        } catch (const korva::core::Error&) {
        }
        const std::string xml = mutate(xml_seeds[n % 2]);
        try {
            const XmlDocument doc = XmlDocument::parse(xml);
            (void)doc.first_text("d");
            ++parsed;
        } catch (const korva::core::Error&) {
        }
    }
    // Guards against a run in which every input is refused, where the loop would have compared
    // nothing.
    EXPECT_GT(parsed, 0);
}

}  // namespace
