/*
 * Answers SOAP calls over HTTP by matching their arguments against addresses held in memory. The
 * handler parses the body into a FakeCepCall, records it, and then sends either a fault or the
 * result of answer(). Addresses, calls and the fault text share one mutex, since tests change them
 * while the server's threads read them. The call is recorded even when it could not be parsed or a
 * fault is set.
 */
#include "tests/peers/fake_cep.h"

#include <pugixml.hpp>

namespace korva::peers {

namespace {

// Drops the namespace prefix, so "SOAP-ENV:Body" and "soap:Body" both give "Body" whatever prefix
// the client picked.
std::string local(const char* name) {
    const std::string n = name;
    const auto colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

// Covers what element text needs; quotes pass through, so the result does not suit attribute
// values.
std::string escape(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// An empty part matches everything, which makes a missing search argument no filter at all. The
// comparison is by bytes and case-sensitive.
bool contains(const std::string& text, const std::string& part) {
    return part.empty() || text.find(part) != std::string::npos;
}

const char* const kEnvelopeStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>";
const char* const kEnvelopeEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

}  // namespace

FakeCepService::FakeCepService() {
    server_.routes().Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        FakeCepCall call;
        call.soap_action = req.get_header_value("SOAPAction");
        call.path = req.path;
        pugi::xml_document doc;
        if (doc.load_buffer(req.body.data(), req.body.size())) {
            // Goes down through first children only, so Envelope then Body is found at the second
            // step. Anything placed before Body, such as a Header, leads the walk away from it and
            // leaves the operation empty, which is answered with a fault.
            for (pugi::xml_node n = doc.document_element(); n; n = n.first_child()) {
                if (local(n.name()) == "Body") {
                    const pugi::xml_node op = n.first_child();
                    call.operation = local(op.name());
                    for (pugi::xml_node a = op.first_child(); a; a = a.next_sibling())
                        call.args[local(a.name())] = a.child_value();
                    break;
                }
            }
        }
        std::string fault;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
            // Copied so that the lock can be released here: answer() locks the same mutex, which
            // is not recursive, and would deadlock if called inside this block.
            fault = fault_;
        }
        if (!fault.empty() || call.operation.empty()) {
            // SOAP 1.1 over HTTP sends faults with status 500.
            res.status = 500;
            res.set_content(std::string(kEnvelopeStart) +
                                "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                                "<faultstring>" +
                                escape(fault.empty() ? "Bad request" : fault) +
                                "</faultstring></SOAP-ENV:Fault>" + kEnvelopeEnd,
                            "text/xml");
            return;
        }
        res.set_content(answer(call), "text/xml");
    });
    server_.start();
}

FakeCepService::~FakeCepService() {
    // Must run before the members go: the mutex and the tables are declared after server_, so they
    // are destroyed before it, and a running handler still uses them.
    server_.stop();
}

void FakeCepService::add(FakeCepAddress a) {
    std::lock_guard lock(mutex_);
    addresses_.push_back(std::move(a));
}

// An empty text ends the failure and brings normal answers back.
void FakeCepService::fail_with(const std::string& fault) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
}

std::vector<FakeCepCall> FakeCepService::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::string FakeCepService::answer(const FakeCepCall& call) const {
    std::vector<FakeCepAddress> found;
    {
        std::lock_guard lock(mutex_);
        const auto arg = [&](const char* k) {
            const auto it = call.args.find(k);
            return it == call.args.end() ? std::string() : it->second;
        };
        // The leading zero keeps stoul from throwing on a missing limit: "" becomes "0" and finds
        // nothing, while "10" becomes "010", read in base ten as 10. A lookup by code returns one
        // address at most.
        size_t limit = call.operation == "ConsultaEndereco"
                           ? static_cast<size_t>(std::stoul("0" + arg("limit")))
                           : 1;
        // Matches come out in the order they were added, and are copied so that the XML is built
        // after the lock is released.
        for (const auto& a : addresses_) {
            if (found.size() >= limit) break;
            const bool match =
                call.operation == "ConsultaCep"
                    ? a.cep == arg("cep")
                    : contains(a.endereco, arg("endereco")) && contains(a.bairro, arg("bairro")) &&
                          contains(a.nome_munic, arg("nome_munic")) && contains(a.uf, arg("uf"));
            if (match) found.push_back(a);
        }
    }
    std::string items;
    for (const auto& a : found) {
        items += "<item xsi:type=\"NS2:CepStruct\">";
        for (const auto& [k, v] :
             {std::pair<const char*, const std::string&>{"cod_munic", a.cod_munic},
              {"cep", a.cep},
              {"endereco", a.endereco},
              {"uf", a.uf},
              {"nome_munic", a.nome_munic},
              {"bairro", a.bairro}})
            items +=
                std::string("<") + k + " xsi:type=\"xsd:string\">" + escape(v) + "</" + k + ">";
        items += "</item>";
    }
    // The response element is named after the operation, as in ConsultaCepResponse, and the array
    // type carries the item count. With no match it is a normal reply with "[0]" and an empty
    // return element.
    return std::string(kEnvelopeStart) + "<NS1:" + call.operation +
           "Response xmlns:NS1=\"urn:U_SDM-ISDMCep\""
           " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
           "<return xmlns:NS2=\"urn:ActionWebService\" xsi:type=\"SOAP-ENC:Array\""
           " SOAP-ENC:arrayType=\"NS2:CepStruct[" +
           std::to_string(found.size()) + "]\">" + items + "</return></NS1:" + call.operation +
           "Response>" + kEnvelopeEnd;
}

}  // namespace korva::peers
