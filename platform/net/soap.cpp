/*
 * Turns a call's typed arguments into a request envelope, posts it, and reduces the reply to a
 * text or a list of flat structs. SoapClient::call drives both halves: build_soap_envelope writes
 * the body, the HTTP client sends it, and read_soap_reply walks the parsed answer. Reading first
 * looks for a fault, then indexes elements by id, then classifies the return element as nil,
 * array, struct or scalar. Element names are compared without their namespace prefix, since peers
 * choose their own prefixes.
 */
#include "platform/net/soap.h"

#include <map>
#include <sstream>

#include "platform/core/text.h"
#include "platform/core/value.h"
#include "platform/net/xml.h"

namespace korva::net {

namespace {

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";

struct ScalarWriter {
    std::string operator()(const std::string& s) const { return escape_xml(s); }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return core::plain_number(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
};

// Must list the same alternatives as ScalarWriter: both visit the same variant, so the declared
// xsi:type matches the text written after it.
struct ScalarType {
    const char* operator()(const std::string&) const { return "xsd:string"; }
    const char* operator()(int64_t) const { return "xsd:int"; }
    const char* operator()(double) const { return "xsd:double"; }
    const char* operator()(bool) const { return "xsd:boolean"; }
};

using IdMap = std::map<std::string, pugi::xml_node, std::less<>>;

// Walks depth first through all levels below the node. emplace keeps the first element when an id
// occurs twice.
void collect_ids(const pugi::xml_node& node, IdMap& ids) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (const pugi::xml_attribute id = c.attribute("id")) ids.emplace(id.value(), c);
        collect_ids(c, ids);
    }
}

// The element an accessor stands for: itself, or the one its href points to.
pugi::xml_node resolve(const pugi::xml_node& node, const IdMap& ids) {
    // Follows a single hop: an href on the target itself is not followed.
    const pugi::xml_attribute href = node.attribute("href");
    if (!href) return node;
    std::string_view ref = href.value();
    // Ids are stored without the hash sign, so href="#id1" looks up "id1".
    if (!ref.empty() && ref[0] == '#') ref.remove_prefix(1);
    const auto it = ids.find(ref);
    // A reference with no matching id yields the accessor itself, which then usually reads as
    // empty text.
    return it == ids.end() ? node : it->second;
}

// Accepts nil or null under any prefix, or none. The first such attribute decides by its value, so
// xsi:nil="false" means a value is present.
bool is_nil(const pugi::xml_node& node) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view n = a.name();
        const auto colon = n.find(':');
        if (colon != std::string_view::npos) n = n.substr(colon + 1);
        if (n == "nil" || n == "null") return a.as_bool();
    }
    return false;
}

bool has_element_children(const pugi::xml_node& node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return true;
    return false;
}

SoapStruct read_struct(const pugi::xml_node& node, const IdMap& ids) {
    SoapStruct s;
    for (pugi::xml_node f = node.first_child(); f; f = f.next_sibling()) {
        if (f.type() != pugi::node_element) continue;
        const pugi::xml_node value = resolve(f, ids);
        // The name comes from the accessor and the text from the element it refers to. A nil field
        // is still added, so has() is true while get() returns an empty string. Nested structures
        // are not descended into.
        s.fields.emplace_back(std::string(local_name(f)),
                              is_nil(value) ? std::string() : std::string(value.text().get()));
    }
    return s;
}

// Either mark is enough: an arrayType attribute, or a type whose local part is Array, as in
// xsi:type="SOAP-ENC:Array". Another type value does not end the search, because arrayType may
// follow it.
bool is_array(const pugi::xml_node& node) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view n = a.name();
        const auto colon = n.find(':');
        const std::string_view local = colon == std::string_view::npos ? n : n.substr(colon + 1);
        if (local == "arrayType") return true;
        if (local == "type") {
            std::string_view v = a.value();
            const auto vc = v.find(':');
            if ((vc == std::string_view::npos ? v : v.substr(vc + 1)) == "Array") return true;
        }
    }
    return false;
}

}  // namespace

// With repeated field names the first one wins.
std::string SoapStruct::get(std::string_view name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return {};
}

bool SoapStruct::has(std::string_view name) const {
    for (const auto& f : fields)
        if (f.first == name) return true;
    return false;
}

// The namespace and string values are escaped, but the operation and argument names are written as
// they stand, so callers must pass valid XML names.
std::string build_soap_envelope(std::string_view ns, std::string_view operation,
                                const std::vector<SoapArgument>& arguments) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      << "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" << kEnvelopeNs << "\""
      << " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
      << " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
      << " xmlns:SOAP-ENC=\"" << kEncodingNs << "\">"
      << "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"" << kEncodingNs << "\">"
      << "<NS1:" << operation << " xmlns:NS1=\"" << escape_xml(ns) << "\">";
    for (const auto& a : arguments) {
        x << "<" << a.name << " xsi:type=\"" << std::visit(ScalarType{}, a.value) << "\">"
          << std::visit(ScalarWriter{}, a.value) << "</" << a.name << ">";
    }
    x << "</NS1:" << operation << "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return x.str();
}

SoapResult read_soap_reply(std::string_view xml) {
    const XmlDocument doc = XmlDocument::parse(xml);
    const pugi::xml_node envelope = doc.root();
    if (local_name(envelope) != "Envelope") throw core::Error("Invalid SOAP reply: no envelope");
    pugi::xml_node body;
    for (pugi::xml_node c = envelope.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && local_name(c) == "Body") body = c;
    if (!body) throw core::Error("Invalid SOAP reply: no body");

    // Checked before the return value is looked for, whatever the HTTP status was; otherwise the
    // fault element would be taken for the operation's response.
    if (const pugi::xml_node fault = find_first(body, "Fault")) {
        const pugi::xml_node code = find_first(fault, "faultcode");
        const pugi::xml_node text = find_first(fault, "faultstring");
        throw SoapFault(code ? code.text().get() : "", text ? text.text().get() : "SOAP fault");
    }

    // Indexes the whole body, not just the response, because referenced elements can be siblings
    // of the response.
    IdMap ids;
    collect_ids(body, ids);
    // The first element of the body is the operation's response (references follow it).
    pugi::xml_node response;
    for (pugi::xml_node c = body.first_child(); c && !response; c = c.next_sibling())
        if (c.type() == pugi::node_element) response = c;
    if (!response) throw core::Error("Invalid SOAP reply: empty body");

    SoapResult result;
    pugi::xml_node ret;
    for (pugi::xml_node c = response.first_child(); c && !ret; c = c.next_sibling())
        if (c.type() == pugi::node_element) ret = c;
    if (!ret) return result;  // a procedure without a return value
    ret = resolve(ret, ids);
    // A nil return gives the same empty result as a procedure without one.
    if (is_nil(ret)) return result;

    // Tested before the struct case, as an array also has element children. An empty array thus
    // gives is_array true and no items, rather than an empty scalar.
    if (is_array(ret)) {
        result.is_array = true;
        for (pugi::xml_node item = ret.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element) continue;
            const pugi::xml_node value = resolve(item, ids);
            // Nil items are dropped, so positions can shift: of three items with the second nil,
            // two remain.
            if (is_nil(value)) continue;
            result.items.push_back(read_struct(value, ids));
        }
    } else if (has_element_children(ret)) {
        // is_array stays false here, which tells a single struct from an array of one.
        result.items.push_back(read_struct(ret, ids));
    } else {
        result.text = ret.text().get();
    }
    return result;
}

// The HTTP client is held by reference and must outlive this object.
SoapResult SoapClient::call(std::string_view operation, const std::vector<SoapArgument>& arguments,
                            Authentication auth) const {
    Request req;
    req.method = Method::Post;
    req.url = service_.url;
    req.body = build_soap_envelope(service_.ns, operation, arguments);
    req.content_type = "text/xml; charset=utf-8";
    // The action is sent in double quotes: with the default pattern, operation GetList gives
    // "GetList", quotes included.
    req.headers.emplace_back(
        "SOAPAction",
        "\"" + core::replace_all(service_.soap_action, "%operationName%", operation) + "\"");
    req.auth = std::move(auth);
    // A fault comes with status 500; read it before judging the status.
    req.raise_for_status = false;
    Response resp = http_.send(req);
    const bool ok = resp.status >= 200 && resp.status <= 299;
    // A cheap text search decides who reports the failure: an error page without the word Fault
    // raises HttpStatusError with its body, while one containing it goes to the reader, which
    // raises SoapFault if it finds the fault element.
    if (!ok && resp.body.find("Fault") == std::string::npos)
        throw HttpStatusError(resp.status, resp.reason, std::move(resp.body));
    return read_soap_reply(resp.body);
}

}  // namespace korva::net
