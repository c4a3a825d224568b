#pragma once
// The electronic-document kit: its configuration file, the company's certificate, and the
// taxpayer-register query at the state tax authority, which answers with the authority's
// register-query reply (retConsCad) as XML.
#include <string>
#include <utility>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/ui/component.h"

namespace korva::integration {

// Configuration file of the kit (INI):
//   [CONSULTA_CADASTRO]  URL_<UF>=address of the state's register service, URL=for any state
//   [CONEXAO]            AUTORIDADES=trusted authorities (PEM file; the system's when empty),
//                        TEMPO_CONEXAO, TEMPO_LEITURA=time-outs in milliseconds
class TKitNFe : public ui::Component {
public:
    explicit TKitNFe(ui::Component* owner);
    std::string class_name() const override { return "TKitNFe"; }

    // Reads the kit's settings from the file; a missing file changes nothing.
    void LoadConfig(const std::string& path);

    // The company that asks: its tax number, its state, and its certificate (PKCS#12, or PEM
    // when the name ends in ".pem"; Windows paths are mapped) with the password.
    std::string CNPJ;
    std::string UF;
    std::string NomeCertificado;
    std::string SenhaCertificado;

    // Register services by state ("SP") and for any other state ("").
    std::string UrlConsultaCadastro(const std::string& uf) const;
    void DefineUrlConsultaCadastro(const std::string& uf, const std::string& url);
    net::ClientSettings& ConfiguracaoHttp() { return http_; }

    // Asks the authority of `uf` for the register of `documento` of kind "CNPJ", "CPF" or
    // "IE"; returns the retConsCad element as XML. Raises core::Error with the reason when the
    // query cannot be made, the authority cannot be reached or it answers with a fault.
    std::string ConsultarCadastro(const std::string& documento, const std::string& tipo,
                                  const std::string& uf) const;

private:
    std::string url_default_;
    std::vector<std::pair<std::string, std::string>> urls_;
    net::ClientSettings http_;
};

}  // namespace korva::integration
