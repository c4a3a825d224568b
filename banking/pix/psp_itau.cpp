/*
 * Adapts the PSP pipeline to bank 341: it picks the URLs for each environment, gets the OAuth
 * token, decides when the client certificate is presented and posts certificate signing requests.
 * URLs join a host from Enderecos to a fixed path, and a missing host raises when the URL is
 * built, not at construction. Autenticar stores the token through DefinirToken, and later requests
 * read it back with Token(). Both certificate calls build a new CSR from the private key and send
 * it as plain text.
 */
#include "banking/pix/psp_itau.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "banking/pix/pix_cd_loc.h"
#include "banking/pix/tls_material.h"
#include "platform/core/text.h"
#include "platform/net/json.h"

namespace korva::banking::pix {

namespace {

// An unset variable and a blank one both come out empty, which host() later reports as not
// configured.
std::string env(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? core::trim(v) : std::string();
}

std::string ler_arquivo(const std::string& caminho) {
    // Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string,
    // so the caller can move on to another key source.
    std::ifstream f(caminho, std::ios::binary);
    if (!f) return {};
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

TEnderecosItau TEnderecosItau::DoAmbiente() {
    return {env("KORVA_PIX_341_API"), env("KORVA_PIX_341_TOKEN"), env("KORVA_PIX_341_PORTAL")};
}

// The environment is read once, here. Enderecos is public, so a host can still be replaced before
// a URL is built.
TPixCDPSPItau::TPixCDPSPItau() : Enderecos(TEnderecosItau::DoAmbiente()) {}

bool TPixCDPSPItau::producao() const {
    return Componente().Ambiente == ambProducao;
}

std::string TPixCDPSPItau::host(const std::string& valor, const char* nome) const {
    std::string h = valor;
    while (!h.empty() && h.back() == '/')
        h.pop_back();
    if (h.empty()) Falhar(std::string("Endereço do PSP não configurado: ") + nome);
    return h;
}

// The environment comes from the argument here, while the token and certificate URLs take it from
// the component. Anything other than ambProducao gets the sandbox.
std::string TPixCDPSPItau::ObterURLAmbiente(TACBrPixCDAmbienteLoc ambiente) {
    if (ambiente == ambProducao)
        return host(Enderecos.API, "KORVA_PIX_341_API") + "/pix_recebimentos/v2";
    return host(Enderecos.Portal, "KORVA_PIX_341_PORTAL") +
           "/sandboxapi/pix_recebimentos_ext_v2/v2";
}

std::string TPixCDPSPItau::URLToken() const {
    if (producao()) return host(Enderecos.Token, "KORVA_PIX_341_TOKEN") + "/as/token.oauth2";
    return host(Enderecos.Portal, "KORVA_PIX_341_PORTAL") + "/api/jwt";
}

std::string TPixCDPSPItau::URLSolicitacao() const {
    if (producao())
        return host(Enderecos.Token, "KORVA_PIX_341_TOKEN") +
               "/seguranca/v1/certificado/solicitacao";
    return host(Enderecos.Portal, "KORVA_PIX_341_PORTAL") +
           "/sandboxapi/seguranca/v1/certificado/solicitacao";
}

std::string TPixCDPSPItau::URLRenovacao() const {
    if (producao())
        return host(Enderecos.Token, "KORVA_PIX_341_TOKEN") + "/seguranca/v1/certificado/renovacao";
    return host(Enderecos.Portal, "KORVA_PIX_341_PORTAL") +
           "/sandboxapi/seguranca/v1/certificado/renovacao";
}

void TPixCDPSPItau::ConfigurarHeaders(const std::string& metodo, const std::string& url) {
    TACBrPSPCertificate::ConfigurarHeaders(metodo, url);
    std::string id = core::trim(xCorrelationID);
    // A blank xCorrelationID gets a new GUID on each call, whereas a set one is repeated until it
    // is changed.
    if (id.empty()) id = NovoGuidComChaves();
    Http.Headers.push_back({"x-correlationID", id});
    // Sent for ambTeste alone, not for every non-production environment, and skipped while no
    // token is stored.
    if (Componente().Ambiente == ambTeste && TemToken())
        Http.Headers.push_back({"x-sandbox-token", Token()});
}

void TPixCDPSPItau::PrepararParametrosConsulta(
    std::vector<std::pair<std::string, std::string>>& parametros) {
    if (!SandboxStatusCode.empty()) parametros.emplace_back("status_code", SandboxStatusCode);
}

bool TPixCDPSPItau::UsaCertificado() const {
    // A certificate request goes out without a client certificate, so the current URL decides:
    // "/certificado/solicitacao" matches and turns it off, "/certificado/renovacao" does not.
    // UsaChavePrivada must keep the same test, or certificate and key would no longer go together.
    return TACBrPSPCertificate::UsaCertificado() && producao() &&
           URLAtual().find("/solicitacao") == std::string::npos;
}

bool TPixCDPSPItau::UsaChavePrivada() const {
    return TACBrPSPCertificate::UsaChavePrivada() && producao() &&
           URLAtual().find("/solicitacao") == std::string::npos;
}

void TPixCDPSPItau::Autenticar() {
    LimparHTTP();
    // URLToken raises for a missing host, so it runs before the secrets are copied out.
    const std::string url = URLToken();
    std::string id = ClientID(), segredo = ClientSecret();
    Http.Document = "grant_type=client_credentials&client_id=" + CodificarURL(id) +
                    "&client_secret=" + CodificarURL(segredo);
    Apagar(id);
    Apagar(segredo);
    Http.MimeType = "application/x-www-form-urlencoded";
    int codigo = 0;
    std::string resposta;
    TransmitirHttp("POST", url, codigo, resposta);
    // Only 200 counts as success. The body is erased first because Falhar does not return.
    if (codigo != 200) {
        Apagar(resposta);
        Falhar("Erro HTTP: " + std::to_string(codigo) + ", Metodo: POST, URL: " + url);
    }
    std::string token, refresh;
    double expira = 0;
    try {
        const net::Json j = net::parse_json_object(resposta);
        if (auto it = j.find("access_token"); it != j.end() && it->is_string())
            token = it->get<std::string>();
        if (auto it = j.find("refresh_token"); it != j.end() && it->is_string())
            refresh = it->get<std::string>();
        if (auto it = j.find("expires_in"); it != j.end()) {
            // The lifetime is accepted as a number or as text: 300 and "300" both give 300, and
            // text that is no number gives 0.
            if (it->is_number())
                expira = it->get<double>();
            else if (it->is_string())
                expira = std::strtod(it->get<std::string>().c_str(), nullptr);
        }
    } catch (const core::Error&) {
        // Unreadable JSON ends like an answer without access_token: the empty token raises below.
        token.clear();
    }
    Apagar(resposta);
    if (core::trim(token).empty()) Falhar("Erro de Autenticação");
    // DateTime counts in days, so 3600 seconds add 3600 / 86400, about 0.0417. Without a positive
    // lifetime a default DateTime is stored.
    DefinirToken(token, refresh,
                 expira > 0 ? core::DateTime::now() + expira / 86400.0 : core::DateTime());
    Apagar(token);
    Apagar(refresh);
    Autenticado = true;
}

std::string TPixCDPSPItau::GerarCertificadoCSR() {
    TPixCDLoc& componente = Componente();
    std::string chave;
    // The key is sought in the file, then in ChavePrivada, then through the callback. Each later
    // source is used only while the key is still empty, so an unreadable file falls through to the
    // property.
    if (!ArquivoChavePrivada().empty()) chave = ler_arquivo(ArquivoChavePrivada());
    if (chave.empty()) chave = ChavePrivada();
    if (chave.empty() && QuandoNecessitarCredenciais) {
        QuandoNecessitarCredenciais(crePrivKey, chave);
        if (core::trim(chave).empty()) Apagar(chave);
    }
    // Raises for a blank value, erasing the key first since Falhar leaves the function.
    const auto exigir = [&](const std::string& valor, const char* nome) {
        if (core::trim(valor).empty()) {
            Apagar(chave);
            Falhar(std::string("Propriedade ") + nome + " não atribuida");
        }
    };
    const std::string id = ClientID();
    exigir(id, "ClientID");
    exigir(componente.Recebedor.Nome(), "ACBrPixCD.Recebedor.Nome");
    exigir(componente.Recebedor.Cidade(), "ACBrPixCD.Recebedor.Cidade");
    exigir(componente.Recebedor.UF(), "ACBrPixCD.Recebedor.UF");
    exigir(componente.DadosAutomacao.NomeAplicacao, "ACBrPixCD.DadosAutomacao.NomeAplicacao");
    // Tested after the properties, so a missing property is reported ahead of a missing key.
    if (chave.empty()) Falhar("Chave privada não informada");
    try {
        std::string csr = GerarCSR(chave, SenhaPFX(),
                                   {{"CN", id},
                                    {"O", componente.Recebedor.Nome()},
                                    {"OU", componente.DadosAutomacao.NomeAplicacao},
                                    {"L", componente.Recebedor.Cidade()},
                                    {"ST", componente.Recebedor.UF()},
                                    {"C", "BR"}});
        Apagar(chave);
        return csr;
    } catch (const core::Error& e) {
        Apagar(chave);
        Falhar(e.what());
    }
}

std::string TPixCDPSPItau::certificado_de(const std::string& url, const std::string& bearer) {
    // The CSR comes before the HTTP state is touched, so a missing property or key fails with
    // nothing sent.
    const std::string csr = GerarCertificadoCSR();
    LimparHTTP();
    // The bearer is set by hand, ahead of any header already present; an empty one adds no header.
    if (!bearer.empty())
        Http.Headers.insert(Http.Headers.begin(), {"Authorization", "Bearer " + bearer});
    Http.Document = csr;
    Http.MimeType = "text/plain";
    int codigo = 0;
    std::string resposta;
    TransmitirHttp("POST", url, codigo, resposta);
    if (codigo != 200)
        Falhar("Erro HTTP: " + std::to_string(codigo) + ", Metodo: POST, URL: " + url);
    return resposta;
}

std::string TPixCDPSPItau::SolicitarCertificado(const std::string& token_temporario) {
    Componente();
    // Outside production the login is checked first, so the stored token can serve as bearer. In
    // production no login is started here: the temporary token is used, or the stored one when
    // that is blank.
    if (!producao()) VerificarAutenticacao();
    const std::string url = URLSolicitacao();
    std::string bearer = core::trim(token_temporario).empty() ? Token() : token_temporario;
    std::string r = certificado_de(url, bearer);
    Apagar(bearer);
    return r;
}

std::string TPixCDPSPItau::RenovarCertificado() {
    Componente();
    if (!producao()) VerificarAutenticacao();
    const std::string url = URLRenovacao();
    const std::string csr = GerarCertificadoCSR();
    LimparHTTP();
    // Unlike certificado_de, renewal uses the pipeline's own preparation and authentication steps.
    // They run after the reset and before the body and MIME type are set.
    PrepararHTTP();
    ConfigurarAutenticacao("POST", "/renovacao");
    Http.Document = csr;
    Http.MimeType = "text/plain";
    int codigo = 0;
    std::string resposta;
    TransmitirHttp("POST", url, codigo, resposta);
    if (codigo != 200)
        Falhar("Erro HTTP: " + std::to_string(codigo) + ", Metodo: POST, URL: " + url);
    return resposta;
}

}  // namespace korva::banking::pix
