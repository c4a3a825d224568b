// JSON and XML helpers: pair order, refusals, entity decoding, first-element text.
#include <gtest/gtest.h>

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

TEST(Json, RefusalsRaiseTheSystemError) {
    EXPECT_THROW(parse_json("{\"a\":"), korva::core::Error);
    EXPECT_THROW(parse_json_object("[1,2]"), korva::core::Error);
    EXPECT_THROW(parse_json_object("<html>"), korva::core::Error);
    EXPECT_EQ(parse_json("[1,2]").size(), 2u);
}

TEST(Xml, EntitiesDecodeToUtf8) {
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
    EXPECT_EQ(doc.first_text("IE"), "1");
    EXPECT_EQ(doc.first_text("xNome"), "A & B");
    EXPECT_EQ(doc.first_text("xFant"), "");
    const pugi::xml_node inf = find_first(doc.root(), "infCad");
    EXPECT_EQ(local_name(inf.next_sibling()), "infCad");
    EXPECT_THROW(XmlDocument::parse("<a><b></a>"), korva::core::Error);
}

}  // namespace
