#pragma once
// The postal-code web service: an rpc-style SOAP service with two operations, the address of
// a postal code and the postal codes of an address.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http_client.h"

namespace korva::integration {

struct CepStruct {
    std::string cod_munic;
    std::string cep;
    std::string endereco;
    std::string uf;
    std::string nome_munic;
    std::string bairro;
};
using CepStructArray = std::vector<CepStruct>;

inline constexpr const char* kNamespaceCep = "urn:U_SDM-ISDMCep";

// The service's settings: its host (with the port when not 80), the installation's
// authentication value (sent as pHashAut; never logged) and the HTTP client's time-outs.
// By default from the environment: KORVA_CEP_HOST and KORVA_CEP_CHAVE.
struct ConfiguracaoCep {
    std::string host;
    std::string chave;
    net::ClientSettings http;
    static ConfiguracaoCep DoAmbiente();
};

class ISDMCep {
public:
    ISDMCep(std::string url, net::ClientSettings http);
    const std::string& url() const { return url_; }

    // Raise net::SoapFault for a fault and net::NetError when the service cannot be reached.
    CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep,
                               const std::string& pInfo) const;
    CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                    const std::string& bairro, const std::string& nome_munic,
                                    const std::string& uf, int32_t limit,
                                    const std::string& pInfo) const;

private:
    std::string url_;
    net::HttpClient http_;
};

// The client at `Addr`, or at the configured host's service: its WSDL location with UseWSDL,
// its SOAP address without (the calls go to the SOAP address in both cases).
std::unique_ptr<ISDMCep> GetISDMCep(const ConfiguracaoCep& config, bool UseWSDL = false,
                                    const std::string& Addr = "");

}  // namespace korva::integration
