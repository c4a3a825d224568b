#pragma once
// The PSP of bank 341 for the PIX client: its environments, OAuth token, headers, when the
// client certificate is presented, and the certificate request and renewal.
#include <functional>
#include <string>

#include "banking/pix/psp.h"

namespace korva::banking::pix {

enum TACBrOpenSSLCredential { crePrivKey, creCertificate, crePFX };

// Where the bank lives: settings of the deployment, read from KORVA_PIX_341_API (the PIX API
// host of production), KORVA_PIX_341_TOKEN (its token service) and KORVA_PIX_341_PORTAL (the
// developer portal that hosts the sandbox). Each is "https://host[:port]".
struct TEnderecosItau {
    std::string API, Token, Portal;
    static TEnderecosItau DoAmbiente();
};

class TPixCDPSPItau : public TACBrPSPCertificate {
public:
    TPixCDPSPItau();
    std::string ClassName() const override { return "TPixCDPSPItau"; }

    TEnderecosItau Enderecos;
    std::function<void(TACBrOpenSSLCredential tipo, std::string& valor)>
        QuandoNecessitarCredenciais;
    std::string xCorrelationID;
    std::string SandboxStatusCode;

    void Autenticar() override;
    std::string SolicitarCertificado(const std::string& token_temporario);
    std::string RenovarCertificado();
    std::string GerarCertificadoCSR();

    std::string ObterURLAmbiente(TACBrPixCDAmbienteLoc ambiente) override;
    void ConfigurarHeaders(const std::string& metodo, const std::string& url) override;
    void PrepararParametrosConsulta(
        std::vector<std::pair<std::string, std::string>>& parametros) override;
    bool UsaCertificado() const override;
    bool UsaChavePrivada() const override;

    // The token, certificate-request and renewal URLs of the environment.
    std::string URLToken() const;
    std::string URLSolicitacao() const;
    std::string URLRenovacao() const;

private:
    bool producao() const;
    std::string host(const std::string& valor, const char* nome) const;
    std::string certificado_de(const std::string& url, const std::string& bearer);
};

}  // namespace korva::banking::pix
