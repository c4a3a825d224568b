// SOAP 1.1 rpc/encoded calls against a loopback service that answers as the postal-code
// service does.
#include "platform/net/soap.h"

#include <gtest/gtest.h>

#include "platform/net/xml.h"
#include "tests/peers/loopback_server.h"

namespace {

using namespace korva::net;
using korva::peers::LoopbackServer;

// The client sends this namespace and the loopback handler compares against it, so both sides
// change together.
constexpr const char* kNs = "urn:U_SDM-ISDMCep";

// Turns each row into one item element, keeping the order of its pairs. Values go in without
// escaping, so a caller must pass markup characters already escaped, as the &amp; in the street
// name below. With no rows the reply still declares an array, of size CepStruct[0], with no item
// inside.
std::string reply_with_items(
    const std::vector<std::vector<std::pair<std::string, std::string>>>& rows) {
    std::string items;
    for (const auto& row : rows) {
        items += "<item xsi:type=\"n2:CepStruct\">";
        for (const auto& [k, v] : row)
            items += "<" + k + " xsi:type=\"xsd:string\">" + v + "</" + k + ">";
        items += "</item>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
           "<env:Envelope xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><env:Body>"
           "<n1:ConsultaCepResponse xmlns:n1=\"urn:U_SDM-ISDMCep\""
           " env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
           "<return xmlns:n2=\"urn:ActionWebService\""
           " xmlns:n3=\"http://schemas.xmlsoap.org/soap/encoding/\""
           " n3:arrayType=\"n2:CepStruct[" +
           std::to_string(rows.size()) +
           "]\""
           " xsi:type=\"n3:Array\">" +
           items + "</return></n1:ConsultaCepResponse></env:Body></env:Envelope>";
}

// Runs a real HTTP exchange: the handler notes what arrived before it answers, so a test can look
// at the seen_ fields once its call has returned. Each test gets a new fixture and starts with
// those fields empty.
class SoapTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.routes().Post(
            "/soap/ISDMCep", [this](const httplib::Request& req, httplib::Response& res) {
                seen_action_ = req.get_header_value("SOAPAction");
                seen_type_ = req.get_header_value("Content-Type");
                const XmlDocument doc = XmlDocument::parse(req.body);
                const pugi::xml_node op = find_first(doc.root(), "ConsultaCep");
                // The search goes by local name and finds the element whatever its prefix, but the
                // attribute is looked up by its literal name. The operation element itself must
                // therefore declare the prefix NS1 with the expected namespace.
                if (!op || std::string(op.attribute("xmlns:NS1").value()) != kNs) {
                    // SOAP 1.1 over HTTP sends a fault with status 500, so the client has to read
                    // the body of a failed response to find it.
                    res.status = 500;
                    res.set_content(fault("Client", "Unknown operation"), "text/xml");
                    return;
                }
                // Each argument is kept as its name paired with type=text, for example cep with
                // xsd:string=88010400. Entries are appended and never cleared, so a second call in
                // one test would add to those of the first.
                for (pugi::xml_node a = op.first_child(); a; a = a.next_sibling())
                    seen_args_.emplace_back(a.name(), std::string(a.attribute("xsi:type").value()) +
                                                          "=" + a.text().get());
                // The postal code selects the answer: all zeros gives an empty array, all nines a
                // fault, and anything else the same two rows.
                const std::string cep = doc.first_text("cep");
                if (cep == "00000000") {
                    res.set_content(reply_with_items({}), "text/xml");
                } else if (cep == "99999999") {
                    res.status = 500;
                    res.set_content(fault("Server", "Hash de autenticação inválido"), "text/xml");
                } else {
                    res.set_content(
                        reply_with_items({{{"cod_munic", "4205407"},
                                           {"cep", "88010400"},
                                           {"endereco", "Rua Felipe Schmidt &amp; Travessa"},
                                           {"uf", "SC"},
                                           {"nome_munic", "Florianópolis"},
                                           {"bairro", "Centro"}},
                                          {{"cod_munic", "4205407"},
                                           {"cep", "88010401"},
                                           {"endereco", "Rua Dois"},
                                           {"uf", "SC"},
                                           {"nome_munic", "Florianópolis"},
                                           {"bairro", "Centro"}}}),
                        "text/xml; charset=utf-8");
                }
            });
        server_.start();
    }

    // The SOAP-ENV prefix is added to the code here, so "Server" reaches the client as
    // SOAP-ENV:Server. The text goes in unescaped.
    static std::string fault(const std::string& code, const std::string& text) {
        return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
               "<SOAP-ENV:Fault><faultcode>SOAP-ENV:" +
               code + "</faultcode><faultstring>" + text +
               "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }

    // The last field is a template for the SOAPAction header: %operationName% gives way to the
    // operation called, so ConsultaCep yields urn:U_SDM-ISDMCep#ConsultaCep.
    SoapClient client() const {
        return SoapClient(http_, SoapService{server_.url("/soap/ISDMCep"), kNs,
                                             "urn:U_SDM-ISDMCep#%operationName%"});
    }

    LoopbackServer server_;
    HttpClient http_;
    std::string seen_action_, seen_type_;
    std::vector<std::pair<std::string, std::string>> seen_args_;
};

TEST_F(SoapTest, CallRoundTripsAStructArray) {
    // The first value carries markup characters on purpose: they must be escaped in the envelope
    // and come out of the server's parser as they went in.
    const SoapResult r = client().call("ConsultaCep", {{"pHashAut", std::string("ab12<&>")},
                                                       {"cep", std::string("88010400")},
                                                       {"pInfo", std::string("Servidor: db")}});
    // The quotation marks are part of the header's value.
    EXPECT_EQ(seen_action_, "\"urn:U_SDM-ISDMCep#ConsultaCep\"");
    EXPECT_EQ(seen_type_, "text/xml; charset=utf-8");
    const std::vector<std::pair<std::string, std::string>> args = {
        {"pHashAut", "xsd:string=ab12<&>"},
        {"cep", "xsd:string=88010400"},
        {"pInfo", "xsd:string=Servidor: db"}};
    EXPECT_EQ(seen_args_, args);

    ASSERT_TRUE(r.is_array);
    // Stops the test on a wrong count, since the lines below index both items.
    ASSERT_EQ(r.items.size(), 2u);
    const std::vector<std::pair<std::string, std::string>> first = {
        {"cod_munic", "4205407"},
        {"cep", "88010400"},
        {"endereco", "Rua Felipe Schmidt & Travessa"},
        {"uf", "SC"},
        {"nome_munic", "Florianópolis"},
        {"bairro", "Centro"}};
    // Fields are compared as an ordered list of pairs, so their order in the reply counts as well
    // as their text. The escaped ampersand has become a plain one.
    EXPECT_EQ(r.items[0].fields, first);
    EXPECT_EQ(r.items[1].get("cep"), "88010401");
    // A field the item does not have reads as empty text and raises nothing.
    EXPECT_EQ(r.items[1].get("missing"), "");
}

TEST_F(SoapTest, EmptyArrayAndFaults) {
    const SoapResult empty = client().call("ConsultaCep", {{"cep", std::string("00000000")}});
    // An empty array still reports itself as an array, which sets it apart from a scalar return
    // with no text.
    EXPECT_TRUE(empty.is_array);
    EXPECT_TRUE(empty.items.empty());
    try {
        client().call("ConsultaCep", {{"cep", std::string("99999999")}});
        FAIL() << "no fault";
    } catch (const SoapFault& f) {
        // The code keeps its prefix as sent, while what() carries the bare fault text, accents
        // included.
        EXPECT_EQ(f.code(), "SOAP-ENV:Server");
        EXPECT_STREQ(f.what(), "Hash de autenticação inválido");
    }
    // The handler finds no ConsultaCep element in this request and answers with its "Unknown
    // operation" fault.
    EXPECT_THROW(client().call("Other", {}), SoapFault);
}

TEST(SoapEnvelope, TypedArgumentsInOrder) {
    // One argument for each supported type shown here: the C++ type decides the xsi:type. An
    // int64_t goes out as xsd:int, and a bool is written as the word true, not as 1.
    const std::string env = build_soap_envelope(kNs, "ConsultaEndereco",
                                                {{"endereco", std::string("RUA A")},
                                                 {"limit", int64_t{30}},
                                                 {"peso", 1.5},
                                                 {"ativo", true}});
    const XmlDocument doc = XmlDocument::parse(env);
    const pugi::xml_node op = find_first(doc.root(), "ConsultaEndereco");
    ASSERT_TRUE(op);
    // The operation carries the NS1 prefix, while its arguments below have none.
    EXPECT_STREQ(op.name(), "NS1:ConsultaEndereco");
    std::vector<std::string> seen;
    for (pugi::xml_node a = op.first_child(); a; a = a.next_sibling())
        seen.push_back(std::string(a.name()) + " " + a.attribute("xsi:type").value() + " " +
                       a.text().get());
    EXPECT_EQ(seen, (std::vector<std::string>{"endereco xsd:string RUA A", "limit xsd:int 30",
                                              "peso xsd:double 1.5", "ativo xsd:boolean true"}));
}

TEST(SoapReply, MultiReferenceAccessorsAndNil) {
    // The encoding's other form: the array and its items sent apart and pointed to by href.
    const std::string xml =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
        " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
        "<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_SDM-ISDMCep\"><return href=\"#1\"/>"
        "</NS1:ConsultaCepResponse>"
        "<SOAP-ENC:Array id=\"1\" SOAP-ENC:arrayType=\"NS2:CepStruct[2]\"><item href=\"#2\"/>"
        "<item href=\"#3\"/></SOAP-ENC:Array>"
        "<NS2:CepStruct id=\"2\"><cep>01001000</cep><bairro xsi:nil=\"true\">x</bairro>"
        "</NS2:CepStruct><NS2:CepStruct id=\"3\"><cep href=\"#4\"/></NS2:CepStruct>"
        "<xsd:string id=\"4\">02002000</xsd:string></soap:Body></soap:Envelope>";
    // The references chain: return points to #1, the array, whose items point to the structs #2
    // and #3, and the cep of #3 points on to the string #4. So a reference has to be followed at
    // the level of the return, of an item and of a single field.
    const SoapResult r = read_soap_reply(xml);
    ASSERT_TRUE(r.is_array);
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0].get("cep"), "01001000");
    // A nil field is present but empty: the x inside it is dropped. has() tells this case from a
    // field that is missing, since get() gives empty text for both.
    EXPECT_TRUE(r.items[0].has("bairro"));
    EXPECT_EQ(r.items[0].get("bairro"), "");
    EXPECT_EQ(r.items[1].get("cep"), "02002000");
}

TEST(SoapReply, ScalarReturnAndRubbish) {
    const SoapResult r = read_soap_reply(
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><r:XResponse "
        "xmlns:r=\"urn:x\"><return>42</return></r:XResponse></e:Body></e:Envelope>");
    // A return element that is not an array leaves its content in text.
    EXPECT_FALSE(r.is_array);
    EXPECT_EQ(r.text, "42");
    // This page is well-formed XML, so the refusal comes from its not being a SOAP reply; the next
    // text already fails as XML. Both raise the system error.
    EXPECT_THROW(read_soap_reply("<html>502 Bad Gateway</html>"), korva::core::Error);
    EXPECT_THROW(read_soap_reply("not xml at all"), korva::core::Error);
}

}  // namespace
