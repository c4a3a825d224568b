/*
 * Calls the postal-code SOAP service. GetISDMCep builds the address from the settings, and each
 * operation sends the authentication value, its search fields and the caller's identification,
 * then turns the reply's items into CepStruct rows through Lista.
 */
#include "integration/cep_ws.h"

#include <cstdlib>

#include "platform/core/text.h"
#include "platform/net/soap.h"

namespace korva::integration {

namespace {

// The braces fill CepStruct by position, so the values must stay in the order of the struct's
// fields. A reply without items gives an empty vector, which TF_CEP::Consulta reads as not found.
CepStructArray Lista(const net::SoapResult& r) {
    CepStructArray out;
    for (const auto& item : r.items)
        out.push_back({item.get("cod_munic"), item.get("cep"), item.get("endereco"), item.get("uf"),
                       item.get("nome_munic"), item.get("bairro")});
    return out;
}

std::string Ambiente(const char* nome) {
    const char* v = std::getenv(nome);
    // getenv gives null for a variable that is not set, and a std::string must not be built from
    // null; the setting is then empty.
    return v ? v : "";
}

}  // namespace

ConfiguracaoCep ConfiguracaoCep::DoAmbiente() {
    ConfiguracaoCep c;
    c.host = Ambiente("KORVA_CEP_HOST");
    c.chave = Ambiente("KORVA_CEP_CHAVE");
    return c;
}

ISDMCep::ISDMCep(std::string url, net::ClientSettings http)
    : url_(std::move(url)), http_(std::move(http)) {}

CepStructArray ISDMCep::ConsultaCep(const std::string& pHashAut, const std::string& cep,
                                    const std::string& pInfo) const {
    const net::SoapClient soap(http_, {url_, kNamespaceCep, "urn:U_SDM-ISDMCep#%operationName%"});
    return Lista(
        soap.call("ConsultaCep", {{"pHashAut", pHashAut}, {"cep", cep}, {"pInfo", pInfo}}));
}

CepStructArray ISDMCep::ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                         const std::string& bairro, const std::string& nome_munic,
                                         const std::string& uf, int32_t limit,
                                         const std::string& pInfo) const {
    const net::SoapClient soap(http_, {url_, kNamespaceCep, "urn:U_SDM-ISDMCep#%operationName%"});
    return Lista(soap.call("ConsultaEndereco", {{"pHashAut", pHashAut},
                                                {"endereco", endereco},
                                                {"bairro", bairro},
                                                {"nome_munic", nome_munic},
                                                {"uf", uf},
                                                {"limit", int64_t{limit}},
                                                {"pInfo", pInfo}}));
}

std::unique_ptr<ISDMCep> GetISDMCep(const ConfiguracaoCep& config, bool UseWSDL,
                                    const std::string& Addr) {
    // An address passed in wins over the configured host. With host "h:8080" and UseWSDL the path
    // is first built as /wsdl/ISDMCep and then turned into /soap/ISDMCep; the same replacement
    // applies to a WSDL address given in Addr.
    std::string endereco = Addr;
    if (endereco.empty())
        endereco = "http://" + config.host + "/WS/ConsultaCepWS.dll/" +
                   (UseWSDL ? "wsdl" : "soap") + "/ISDMCep";
    // The service "ISDMCepservice", port "ISDMCepPort" of the WSDL is at its SOAP address.
    if (UseWSDL) endereco = core::replace_all(endereco, "/wsdl/ISDMCep", "/soap/ISDMCep");
    return std::make_unique<ISDMCep>(endereco, config.http);
}

}  // namespace korva::integration
