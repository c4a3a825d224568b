#pragma once
// The abstract PSP of the PIX client: authentication state and the request pipeline every
// endpoint goes through (URL, headers, TLS material, redirects, masking in the log).
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "banking/pix/pix_cd_loc.h"
#include "banking/pix/pix_rules.h"
#include "banking/pix/schemas.h"
#include "banking/pix/segredo.h"
#include "platform/core/date_time.h"
#include "platform/net/http_client.h"

namespace korva::banking::pix {

class TPixCDLoc;
class TACBrPixEndPointLoc;

enum TACBrPSPScope {
    scCobWrite,
    scCobRead,
    scCobVWrite,
    scCobVRead,
    scLoteCobVWrite,
    scLoteCobVRead,
    scPixWrite,
    scPixRead,
    scWebhookWrite,
    scWebhookRead,
    scPayloadLocationWrite,
    scPayloadLocationRead
};
using TACBrPSPScopes = std::set<TACBrPSPScope>;

enum TACBrPIXAPIVersion { ver262 };

// One request and its answer, as the pipeline builds and reads them.
struct TPixHttp {
    net::Headers Headers;  // request headers, in the order they are sent
    std::string Document, MimeType;
    std::string UserName, Password;
    // TLS client material for the request
    std::optional<net::ClientCertificate> Certificado;
    std::chrono::milliseconds TimeOut{0};
    std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    // the answer
    int ResultCode = 0;
    std::string ResultString;
    net::Headers ResponseHeaders;
    std::string Response;
    std::string LastError;

    void Clear();
};

class TPixCDPSP {
public:
    TPixCDPSP();
    virtual ~TPixCDPSP();
    TPixCDPSP(const TPixCDPSP&) = delete;
    TPixCDPSP& operator=(const TPixCDPSP&) = delete;

    std::string Name = "PSP";
    virtual std::string ClassName() const { return "TPixCDPSP"; }

    TPixCDLoc* ACBrPixCD() const { return pix_cd_; }
    void ACBrPixCD(TPixCDLoc* componente);

    const std::string& ChavePIX() const { return chave_; }
    // Raises "Chave Inválida: %s" for a key of no known kind.
    void ChavePIX(const std::string& chave);
    TACBrPIXTipoChave TipoChave() const { return tipo_chave_; }
    void TipoChave(TACBrPIXTipoChave) {}  // follows the key

    TACBrPSPScopes Scopes{scCobWrite, scCobRead, scPixWrite, scPixRead};
    TACBrPIXAPIVersion APIVersion = ver262;

    std::function<void(std::string& url, std::string& metodo, std::string& corpo)>
        QuandoTransmitirHttp;
    std::function<void(const std::string& url, const std::string& metodo, int& codigo,
                       std::string& resposta)>
        QuandoReceberRespostaHttp;
    std::function<void(const std::string& endpoint, std::string& url, std::string& metodo,
                       std::string& corpo)>
        QuandoAcessarEndPoint;
    std::function<void(const std::string& endpoint, const std::string& url,
                       const std::string& metodo, int& codigo, std::string& resposta)>
        QuandoReceberRespostaEndPoint;
    std::function<void(std::string& token, core::DateTime& validade)> OnAntesAutenticar;
    std::function<void(const std::string& token, core::DateTime validade)> OnDepoisAutenticar;

    bool Autenticado = false;
    core::DateTime ValidadeToken() const { return validade_token_; }
    TACBrPixEndPointLoc& epLoc() { return *ep_loc_; }
    TPixHttp Http;
    bool IsBacen() const { return true; }

    // The pipeline, in the order the endpoints run it.
    virtual std::string ObterURLAmbiente(TACBrPixCDAmbienteLoc ambiente);
    virtual void ConfigurarHTTP();
    virtual void ConfigurarProxy();
    virtual void ConfigurarTimeOut();
    virtual void ConfigurarHeaders(const std::string& metodo, const std::string& url);
    virtual void ConfigurarAutenticacao(const std::string& metodo, const std::string& endpoint);
    virtual void PrepararParametrosCaminho(std::vector<std::string>&) {}
    virtual void PrepararParametrosConsulta(std::vector<std::pair<std::string, std::string>>&) {}
    virtual void PrepararCorpo(std::string&) {}
    virtual void LimparHTTP();
    virtual void PrepararHTTP();
    virtual void AcessarEndPoint(const std::string& metodo, const std::string& endpoint,
                                 int& codigo, std::string& resposta);
    virtual std::string CalcularURLEndPoint(const std::string& metodo, const std::string& endpoint);
    virtual std::string CaminhoEndPoint(const std::string& metodo, const std::string& endpoint);
    virtual std::string TextoEscopo(TACBrPSPScope escopo) const;
    virtual void TransmitirHttp(const std::string& metodo, const std::string& url, int& codigo,
                                std::string& resposta);
    virtual void TratarRetornoComErro(int codigo, const std::string& resposta,
                                      TACBrPIXProblema& problema);
    virtual void PreencherProblema(int codigo, const std::string& resposta,
                                   TACBrPIXProblema& problema);
    virtual void Clear();
    virtual void Autenticar();
    virtual void VerificarValidadeToken();
    virtual void RenovarToken();
    virtual void VerificarAutenticacao();

    // Parameters of the next request's URL.
    std::vector<std::string> URLPathParams;
    std::vector<std::pair<std::string, std::string>> URLQueryParams;

    // The component; raises "Componente ACBrPSP não atribuido" when there is none.
    TPixCDLoc& Componente() const;
    void Log(const std::string& linha, int limiar) const;
    [[noreturn]] void Falhar(const std::string& mensagem) const;

protected:
    std::string Token() const { return token_.Ler(); }
    bool TemToken() const { return !token_.Vazio(); }
    void DefinirToken(const std::string& token, const std::string& refresh,
                      core::DateTime validade);
    // The URL of the request being made (for the decisions that depend on it).
    const std::string& URLAtual() const { return url_atual_; }
    // Lines naming the TLS items in use, for the detailed log.
    virtual std::string DescreverTLS() const { return {}; }

private:
    friend class TPixCDLoc;
    void ligar(TPixCDLoc* componente);
    void enviar(const std::string& metodo, const std::string& url);

    TPixCDLoc* pix_cd_ = nullptr;
    std::string chave_;
    TACBrPIXTipoChave tipo_chave_ = tchNenhuma;
    Segredo token_, refresh_token_;
    core::DateTime validade_token_;
    std::unique_ptr<TACBrPixEndPointLoc> ep_loc_;
    std::string url_atual_;
    std::string nome_classe_;  // as attached: a destructor can no longer ask the class
};

// Largest answer read, after gzip or deflate decoding.
inline constexpr std::size_t kMaxResposta = 8u << 20;

// A PSP that authenticates with OAuth client credentials and presents a TLS client certificate.
class TACBrPSPCertificate : public TPixCDPSP {
public:
    TACBrPSPCertificate() = default;
    std::string ClassName() const override { return "TACBrPSPCertificate"; }

    std::string ClientID() const { return client_id_.Ler(); }
    void ClientID(const std::string& v);
    std::string ClientSecret() const { return client_secret_.Ler(); }
    void ClientSecret(const std::string& v);
    std::string SenhaPFX() const { return senha_pfx_.Ler(); }
    void SenhaPFX(const std::string& v) { senha_pfx_.Definir(v); }

    const std::string& ArquivoCertificado() const { return arq_certificado_; }
    void ArquivoCertificado(const std::string& v);
    const std::string& ArquivoChavePrivada() const { return arq_chave_; }
    void ArquivoChavePrivada(const std::string& v);
    const std::string& ArquivoPFX() const { return arq_pfx_; }
    void ArquivoPFX(const std::string& v);
    const std::string& Certificado() const { return certificado_; }
    void Certificado(const std::string& v);
    std::string ChavePrivada() const { return chave_privada_.Ler(); }
    void ChavePrivada(const std::string& v);
    std::string PFX() const { return pfx_.Ler(); }
    void PFX(const std::string& v);

    virtual bool UsaPFX() const;
    virtual bool UsaCertificado() const;
    virtual bool UsaChavePrivada() const;

    void ConfigurarHeaders(const std::string& metodo, const std::string& url) override;

protected:
    std::string DescreverTLS() const override;

private:
    Segredo client_id_, client_secret_, senha_pfx_, chave_privada_, pfx_;
    std::string arq_certificado_, arq_chave_, arq_pfx_, certificado_;
};

// A PEM text's first certificate or key block kept as PEM; DER bytes made PEM. Raises
// core::Error when the material cannot be read.
std::string CertificadoPEM(const std::string& conteudo);
std::string ChavePrivadaPEM(const std::string& conteudo, const std::string& senha);

}  // namespace korva::banking::pix
