#pragma once
// SOAP 1.1 in the rpc/encoded style: an envelope for a named operation with typed arguments,
// and a reader for the reply's return value (a scalar, a struct, or an array of structs).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/net/errors.h"
#include "platform/net/http_client.h"

namespace korva::net {

using SoapScalar = std::variant<std::string, int64_t, double, bool>;

struct SoapArgument {
    std::string name;
    SoapScalar value;
};

// A struct of the reply: its fields, in the order they came, as text.
class SoapStruct {
public:
    std::vector<std::pair<std::string, std::string>> fields;

    // Empty when the field is missing or nil.
    std::string get(std::string_view name) const;
    bool has(std::string_view name) const;
};

struct SoapResult {
    std::string text;               // a scalar return value
    std::vector<SoapStruct> items;  // an array of structs (or one struct as one item)
    bool is_array = false;
};

// The peer answered with a SOAP fault.
class SoapFault : public NetError {
public:
    SoapFault(std::string code, std::string text)
        : NetError(text), code_(std::move(code)), text_(std::move(text)) {}
    const std::string& code() const { return code_; }
    const std::string& text() const { return text_; }

private:
    std::string code_;
    std::string text_;
};

// The envelope of one call: operation element in `ns`, one element per argument with its
// xsi:type.
std::string build_soap_envelope(std::string_view ns, std::string_view operation,
                                const std::vector<SoapArgument>& arguments);

// Reads the return value of a reply; follows href/id references of the encoding. Raises
// SoapFault for a fault, core::Error for a text that is no SOAP reply.
SoapResult read_soap_reply(std::string_view xml);

struct SoapService {
    std::string url;
    std::string ns;  // "urn:U_SDM-ISDMCep"
    // The SOAPAction; "%operationName%" is replaced by the operation's name.
    std::string soap_action = "%operationName%";
};

class SoapClient {
public:
    SoapClient(const HttpClient& http, SoapService service)
        : http_(http), service_(std::move(service)) {}

    SoapResult call(std::string_view operation, const std::vector<SoapArgument>& arguments,
                    Authentication auth = {}) const;

    const SoapService& service() const { return service_; }

private:
    const HttpClient& http_;
    SoapService service_;
};

}  // namespace korva::net
