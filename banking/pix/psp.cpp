/*
 * Carries a PSP's requests from authentication to the reply. PrepararHTTP comes first, since it
 * obtains the token and then empties Http and the URL parameters; the body and parameters are
 * filled after it, and AcessarEndPoint adds the token, builds the URL and hands over to
 * TransmitirHttp, which configures, sends through enviar and follows redirects. Http is the shared
 * state of all these steps. Events along the way may replace the URL, method, body, status or
 * reply, and the later steps use the replaced values. TACBrPSPCertificate adds the client
 * certificate in the header step.
 */
#include "banking/pix/psp.h"

#include <nlohmann/json.hpp>

#include "banking/pix/endpoints.h"
#include "banking/pix/log_mascara.h"
#include "banking/pix/pix_cd_loc.h"
#include "platform/core/text.h"
#include "platform/net/json.h"

namespace korva::banking::pix {

namespace {

std::string sem_barra_final(std::string s) {
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

// The match is case-sensitive and anything unknown becomes GET, including a method name that an
// event has changed.
net::Method metodo_http(const std::string& m) {
    if (m == "POST") return net::Method::Post;
    if (m == "PUT") return net::Method::Put;
    if (m == "PATCH") return net::Method::Patch;
    if (m == "DELETE") return net::Method::Delete;
    return net::Method::Get;
}

// Other 3xx codes are not followed; their reply goes back to the caller as the final one.
bool redirecionamento(int codigo) {
    return codigo == 301 || codigo == 302 || codigo == 303 || codigo == 307;
}

// "host:port" of an absolute URL, in lower case.
std::string autoridade(const std::string& url) {
    const auto inicio = url.find("://");
    if (inicio == std::string::npos) return {};
    const auto fim = url.find_first_of("/?#", inicio + 3);
    std::string a =
        url.substr(inicio + 3, fim == std::string::npos ? std::string::npos : fim - inicio - 3);
    if (const auto at = a.rfind('@'); at != std::string::npos) a.erase(0, at + 1);
    return core::lower(a);
}

std::string novo_endereco(const std::string& atual, const std::string& location) {
    if (core::istarts_with(location, "//")) return "https:" + location;
    if (core::istarts_with(location, "http://") || core::istarts_with(location, "https://") ||
        core::istarts_with(location, "ftp://"))
        return location;
    if (core::istarts_with(location, "www.")) return "https://" + location;
    const auto barra = atual.rfind('/');
    return (barra == std::string::npos ? atual : atual.substr(0, barra + 1)) + location;
}

bool credencial(const std::string& cabecalho) {
    return core::iequals(cabecalho, "Authorization") || core::iequals(cabecalho, "x-sandbox-token");
}

}  // namespace

// Secrets go through Apagar before their containers are released, which is why header values are
// handled one by one before Headers.clear(). The certificate goes as well, so it has to be set
// again for each request.
void TPixHttp::Clear() {
    for (auto& [k, v] : Headers)
        Apagar(v);
    Headers.clear();
    Apagar(Document);
    MimeType.clear();
    UserName.clear();
    Apagar(Password);
    if (Certificado) {
        Apagar(Certificado->content);
        Apagar(Certificado->key);
        Apagar(Certificado->password);
        Certificado.reset();
    }
    TimeOut = std::chrono::milliseconds(0);
    ProxyHost.clear();
    ProxyPort.clear();
    ProxyUser.clear();
    Apagar(ProxyPass);
    ResultCode = 0;
    ResultString.clear();
    ResponseHeaders.clear();
    Apagar(Response);
    LastError.clear();
}

TPixCDPSP::TPixCDPSP() : ep_loc_(std::make_unique<TACBrPixEndPointLoc>(this)) {}

// Uses the class name stored by ligar, because the derived part of the object is already gone when
// this destructor runs. The component's ligar clears just its own pointer and does not call back
// into this object.
TPixCDPSP::~TPixCDPSP() {
    if (pix_cd_) {
        pix_cd_->RegistrarLog("Removendo PSP: " + nome_classe_ + ", Nome: " + Name);
        pix_cd_->ligar(nullptr);
    }
    Http.Clear();
}

// Links this side only. Code that wants both sides joined goes through ACBrPixCD or the
// component's PSP, otherwise one of them keeps a stale partner.
void TPixCDPSP::ligar(TPixCDLoc* componente) {
    pix_cd_ = componente;
    if (componente) nome_classe_ = ClassName();
}

void TPixCDPSP::ACBrPixCD(TPixCDLoc* componente) {
    if (componente == pix_cd_) return;
    if (componente)
        componente->PSP(this);
    else if (pix_cd_)
        pix_cd_->PSP(nullptr);
}

// Raises when detached, so methods that need settings call this instead of reading pix_cd_; Log,
// by contrast, stays silent without a component.
TPixCDLoc& TPixCDPSP::Componente() const {
    if (!pix_cd_) throw EACBrPixException("Componente ACBrPSP não atribuido");
    return *pix_cd_;
}

void TPixCDPSP::Log(const std::string& linha, int limiar) const {
    if (pix_cd_) pix_cd_->Log(linha, limiar);
}

// The component's Falhar never returns, so the throw below it serves only a PSP without a
// component.
void TPixCDPSP::Falhar(const std::string& mensagem) const {
    if (pix_cd_) pix_cd_->Falhar(mensagem);
    throw EACBrPixException(mensagem);
}

// The key is checked before anything is stored, so a rejected one leaves the previous key and type
// in place. An empty text is accepted and removes the key.
void TPixCDPSP::ChavePIX(const std::string& chave) {
    const std::string c = core::trim(chave);
    const TACBrPIXTipoChave tipo = c.empty() ? tchNenhuma : DetectarTipoChave(c);
    if (!c.empty() && tipo == tchNenhuma) Falhar("Chave Inválida: " + c);
    chave_ = c;
    tipo_chave_ = tipo;
}

void TPixCDPSP::DefinirToken(const std::string& token, const std::string& refresh,
                             core::DateTime validade) {
    token_.Definir(token);
    refresh_token_.Definir(refresh);
    validade_token_ = validade;
}

// The enum value is the index, so the order of this table must follow TACBrPSPScope exactly.
std::string TPixCDPSP::TextoEscopo(TACBrPSPScope escopo) const {
    static constexpr const char* textos[] = {"cob.write",
                                             "cob.read",
                                             "cobv.write",
                                             "cobv.read",
                                             "lotecobv.write",
                                             "lotecobv.read",
                                             "pix.write",
                                             "pix.read",
                                             "webhook.write",
                                             "webhook.read",
                                             "payloadlocation.write",
                                             "payloadlocation.read"};
    return textos[static_cast<int>(escopo)];
}

// The base class has no address and raises; a PSP class must supply one before CalcularURLEndPoint
// can work.
std::string TPixCDPSP::ObterURLAmbiente(TACBrPixCDAmbienteLoc) {
    Falhar("Método ObterURLAmbiente não implementado na Classe " + ClassName());
}

// Ends the session but keeps the PIX key. With Autenticado false, the next PrepararHTTP
// authenticates again.
void TPixCDPSP::Clear() {
    Autenticado = false;
    token_.Limpar();
    refresh_token_.Limpar();
    validade_token_ = core::DateTime();
    ep_loc_->Clear();
}

void TPixCDPSP::LimparHTTP() {
    Log("LimparHTTP", 2);
    Http.Clear();
    URLPathParams.clear();
    URLQueryParams.clear();
}

// Authentication runs before the clearing, because an Autenticar that makes its own request would
// use the same Http; clearing afterwards keeps its remains out of the real request. Whatever a
// caller puts in Http or the parameters before this call is lost.
void TPixCDPSP::PrepararHTTP() {
    // Called only for its check: a detached PSP fails here, before any authentication.
    Componente();
    Log("PrepararHTTP", 2);
    VerificarAutenticacao();
    LimparHTTP();
}

// The base version just marks the session as open without a token, and ConfigurarAutenticacao then
// sends no Authorization header.
void TPixCDPSP::Autenticar() {
    Autenticado = true;
}

void TPixCDPSP::RenovarToken() {
    Autenticar();
    if (OnDepoisAutenticar) OnDepoisAutenticar(Token(), validade_token_);
}

// An expiry of zero means the token has no known end and is never renewed here.
void TPixCDPSP::VerificarValidadeToken() {
    if (validade_token_.value() != 0 && core::DateTime::now() > validade_token_) {
        Log("RenovarToken", 2);
        RenovarToken();
    }
}

// Gives OnAntesAutenticar the first chance to supply a stored token, and calls Autenticar only if
// that did not open a session. The validity check at the end covers both ways, so a supplied token
// that has already expired is renewed at once.
void TPixCDPSP::VerificarAutenticacao() {
    if (!Autenticado && OnAntesAutenticar) {
        std::string token;
        core::DateTime validade;
        OnAntesAutenticar(token, validade);
        // Both parts are required: a token without an expiry is ignored and the normal
        // authentication follows.
        if (!token.empty() && validade.value() != 0) {
            DefinirToken(token, "", validade);
            Autenticado = true;
            // The log shows one asterisk per character, revealing the token's length but not its
            // text.
            Log("Efetuada autenticação manual\n - Token: " + std::string(token.size(), '*') +
                    "\n - Validade: " + validade.to_date_time_string(),
                1);
        }
        Apagar(token);
    }
    if (!Autenticado) {
        Log("Autenticar", 2);
        Autenticar();
        if (OnDepoisAutenticar) {
            std::string token = Token();
            OnDepoisAutenticar(token, validade_token_);
            Apagar(token);
        }
    }
    VerificarValidadeToken();
}

void TPixCDPSP::ConfigurarAutenticacao(const std::string& metodo, const std::string& endpoint) {
    Log("ConfigurarAutenticacao( " + metodo + ", " + endpoint + " )", 2);
    if (TemToken())
        Http.Headers.insert(Http.Headers.begin(), {"Authorization", "Bearer " + Token()});
}

std::string TPixCDPSP::CaminhoEndPoint(const std::string&, const std::string& endpoint) {
    return core::trim(endpoint);
}

std::string TPixCDPSP::CalcularURLEndPoint(const std::string& metodo, const std::string& endpoint) {
    Log("CalcularURLEndPoint( " + metodo + ", " + endpoint + " )", 3);
    std::string url = sem_barra_final(ObterURLAmbiente(Componente().Ambiente)) +
                      CaminhoEndPoint(metodo, endpoint);
    // Both preparation steps must run before the loops below, which read the lists.
    PrepararParametrosCaminho(URLPathParams);
    PrepararParametrosConsulta(URLQueryParams);
    for (const auto& p : URLPathParams)
        url += "/" + sem_barra_final(CodificarURL(p));
    for (size_t i = 0; i < URLQueryParams.size(); ++i)
        url += (i == 0 ? "?" : "&") + CodificarURL(URLQueryParams[i].first) + "=" +
               CodificarURL(URLQueryParams[i].second);
    Log("  " + url, 3);
    return url;
}

// One complete call to an end point. A network failure leaves through an exception, so codigo and
// resposta are then not set and the reply event does not run; an HTTP error status comes back
// normally in codigo.
void TPixCDPSP::AcessarEndPoint(const std::string& metodo, const std::string& endpoint, int& codigo,
                                std::string& resposta) {
    Log("AcessarEndPoint( " + metodo + ", " + endpoint + " )", 1);
    ConfigurarAutenticacao(metodo, endpoint);
    std::string url = CalcularURLEndPoint(metodo, endpoint);
    std::string m = metodo;
    if (QuandoAcessarEndPoint) {
        Log("ChamarEventoQuandoAcessarEndPoint( " + endpoint + ", " + url + ", " + m + " )", 2);
        // Copies are kept because the event edits the originals in place; comparing them
        // afterwards tells the log what changed.
        const std::string url0 = url, m0 = m, corpo0 = Http.Document;
        QuandoAcessarEndPoint(endpoint, url, m, Http.Document);
        if (url != url0) Log("  URL modificada: " + url0 + " -> " + url, 3);
        if (m != m0) Log("  Method modificado: " + m0 + " -> " + m, 3);
        if (Http.Document != corpo0) {
            Log("  Body Original:\n" + MascararCorpo(corpo0), 3);
            Log("  Body Modificado", 2);
        }
    }
    TransmitirHttp(m, url, codigo, resposta);
    if (QuandoReceberRespostaEndPoint) {
        Log("ChamarEventoQuandoReceberRespostaEndPoint( " + endpoint + ", " + m + " )", 2);
        const int codigo0 = codigo;
        const std::string resposta0 = resposta;
        QuandoReceberRespostaEndPoint(endpoint, url, m, codigo, resposta);
        if (codigo != codigo0)
            Log("  ResultCode modificado: " + std::to_string(codigo0) + " -> " +
                    std::to_string(codigo),
                3);
        if (resposta != resposta0) {
            Log("  RespostaHttp Original:\n" + MascararCorpo(resposta0), 3);
            Log("  RespostaHTTP Modificada:", 2);
        }
    }
    Log("  ResultCode:" + std::to_string(codigo), 1);
    Log("  RespostaHttp: " + MascararCorpo(resposta), 2);
}

void TPixCDPSP::ConfigurarHTTP() {
    Log("ConfigurarHTTP", 2);
    ConfigurarProxy();
    ConfigurarTimeOut();
}

void TPixCDPSP::ConfigurarProxy() {
    Log("ConfigurarProxy", 3);
    const TACBrHttpProxy& p = Componente().Proxy;
    Http.ProxyHost = p.Host;
    Http.ProxyPort = p.Port;
    Http.ProxyUser = p.User;
    Http.ProxyPass = p.Pass;
}

void TPixCDPSP::ConfigurarTimeOut() {
    Log("ConfigurarTimeOut", 3);
    // Zero leaves Http.TimeOut alone, which is 0 after LimparHTTP, and enviar then keeps the HTTP
    // client's own limits.
    if (Componente().TimeOut != 0) Http.TimeOut = std::chrono::milliseconds(Componente().TimeOut);
}

void TPixCDPSP::ConfigurarHeaders(const std::string& metodo, const std::string& url) {
    Log("ConfigurarHeaders( " + metodo + ", " + url + " )", 2);
    // compress is not offered: nothing here can undo it.
    Http.Headers.push_back({"Accept-Encoding", "gzip, deflate"});
}

// Sends the request and follows its redirects, changing the local url and m at each hop. The order
// matters: proxy, time-out, headers and certificate are set before the event and the logging, so
// the log describes what is about to be sent.
void TPixCDPSP::TransmitirHttp(const std::string& metodo, const std::string& url_pedida,
                               int& codigo, std::string& resposta) {
    TPixCDLoc& componente = Componente();
    Log("TransmitirHttp( " + metodo + ", " + url_pedida + " )", 1);
    std::string url = url_pedida;
    std::string m = metodo;
    url_atual_ = url;
    ConfigurarHTTP();
    ConfigurarHeaders(m, url);
    if (QuandoTransmitirHttp) {
        Log("ChamarEventoQuandoTransmitirHttp( " + url + ", " + m + " )", 2);
        const std::string url0 = url, m0 = m, corpo0 = Http.Document;
        QuandoTransmitirHttp(url, m, Http.Document);
        if (url != url0) Log("  URL modificada: " + url0 + " -> " + url, 3);
        if (m != m0) Log("  Method modificado: " + m0 + " -> " + m, 3);
        if (Http.Document != corpo0) {
            Log("  Body Original:\n" + MascararCorpo(corpo0), 3);
            Log("  Body Modificado:", 2);
        }
        url_atual_ = url;
    }
    Log("  Req.Headers:\n" + MascararCabecalhos(Http.Headers, Http.MimeType), 2);
    Log("  Req.Body:\n" + MascararCorpo(Http.Document), 2);
    if (const std::string tls = DescreverTLS(); !tls.empty()) componente.RegistrarLog(tls, 4);

    enviar(m, url);
    // The counter runs from 0 to 10, so at most 11 redirects are followed; if the reply after the
    // last one is yet another redirect, it is returned as the answer.
    for (int redirecionados = 0; redirecionados <= 10 && redirecionamento(Http.ResultCode);
         ++redirecionados) {
        Log("  Redirect: " + std::to_string(redirecionados + 1), 2);
        std::string location = net::find_header(Http.ResponseHeaders, "Location").value_or("");
        if (const auto pv = location.find(';'); pv != std::string::npos) location.resize(pv);
        location = core::trim(location);
        // A redirect without an address cannot be followed, so the 3xx reply itself becomes the
        // result.
        if (location.empty()) break;
        const std::string destino = novo_endereco(url, location);
        // Checked before the next send, so nothing goes out over an unencrypted address; the
        // caller gets RedirectRefused instead of a reply.
        if (!core::istarts_with(destino, "https://")) {
            componente.RegistrarLog(
                "ENetError: Redirect refused: only https addresses are followed");
            throw net::RedirectRefused("Redirect refused: only https addresses are followed");
        }
        // Compares with the previous hop, not the original address. What is removed here is not
        // put back, even if a later redirect returns to the first host.
        if (autoridade(destino) != autoridade(url)) {
            // Credentials were meant for the first host only.
            std::erase_if(Http.Headers, [](const net::Header& h) { return credencial(h.first); });
            if (Http.Certificado) {
                Apagar(Http.Certificado->content);
                Apagar(Http.Certificado->key);
                Apagar(Http.Certificado->password);
                Http.Certificado.reset();
            }
        }
        const int anterior = Http.ResultCode;
        // A 303 turns any method into GET, while 301 and 302 do so only for POST; a PUT answered
        // with 302 stays a PUT, and a 307 keeps method and body. The content type goes with the
        // body it described.
        if (anterior == 303 || ((anterior == 301 || anterior == 302) && m == "POST")) {
            m = "GET";
            Apagar(Http.Document);
            Http.MimeType.clear();
        }
        url = destino;
        url_atual_ = url;
        enviar(m, url);
    }

    // Only noted in the log; the body is not changed here.
    if (const auto enc = net::find_header(Http.ResponseHeaders, "Content-Encoding")) {
        const std::string e = core::lower(*enc);
        if (e.find("gzip") != std::string::npos || e.find("deflate") != std::string::npos)
            Log("    Decompress Content", 2);
    }
    Log("Resp.Body:\n" + MascararCorpo(Http.Response), 2);
    codigo = Http.ResultCode;
    resposta = Http.Response;
    if (QuandoReceberRespostaHttp) {
        Log("ChamarEventoQuandoReceberRespostaHttp( " + url + ", " + m + " )", 2);
        const int codigo0 = codigo;
        const std::string resposta0 = resposta;
        QuandoReceberRespostaHttp(url, m, codigo, resposta);
        if (codigo != codigo0)
            Log("  ResultCode modificado: " + std::to_string(codigo0) + " -> " +
                    std::to_string(codigo),
                2);
        if (resposta != resposta0) {
            Log("  RespostaHttp Original:\n" + MascararCorpo(resposta0), 3);
            Log("  RespostaHttp Modificada:", 2);
        }
    }
}

// Performs one exchange, without redirects of its own handling or events, and leaves the outcome
// in Http. Request and settings are copies of Http, so Http keeps what a following redirect needs.
void TPixCDPSP::enviar(const std::string& metodo, const std::string& url) {
    TPixCDLoc& componente = Componente();
    net::ClientSettings s;
    if (Http.TimeOut.count() > 0) {
        // The same limit applies to connecting and to reading separately, so a request can last
        // longer than TimeOut in total.
        s.connect_timeout = Http.TimeOut;
        s.read_timeout = Http.TimeOut;
    }
    s.ca_bundle_file = componente.ArquivoCA;
    s.client_certificate = Http.Certificado;
    if (!Http.ProxyHost.empty()) {
        s.proxy = Http.ProxyHost + (Http.ProxyPort.empty() ? "" : ":" + Http.ProxyPort);
        s.proxy_user = Http.ProxyUser;
        s.proxy_password = Http.ProxyPass;
    }
    s.max_reply_bytes = kMaxResposta;
    net::Request r;
    r.method = metodo_http(metodo);
    r.url = url;
    r.headers = Http.Headers;
    r.body = Http.Document;
    r.content_type = Http.MimeType;
    // Statuses such as 400 or 401 must come back as replies, since TratarRetornoComErro reads the
    // bank's explanation from their body.
    r.raise_for_status = false;
    if (!Http.UserName.empty()) r.auth = net::Authentication::basic(Http.UserName, Http.Password);

    // Wipes the secrets held by the request and settings copies. It runs after the send and also
    // in the NetError handler, and must not run before the send, which still needs them.
    const auto apagar_copias = [&] {
        for (auto& [k, v] : r.headers)
            Apagar(v);
        Apagar(r.body);
        Apagar(r.auth.password);
        Apagar(s.proxy_password);
        if (s.client_certificate) {
            Apagar(s.client_certificate->content);
            Apagar(s.client_certificate->key);
            Apagar(s.client_certificate->password);
        }
    };
    // The previous reply is dropped first, so after a failed send Http shows status 0 and no body
    // instead of old data.
    Apagar(Http.Response);
    Http.ResponseHeaders.clear();
    Http.ResultCode = 0;
    Http.ResultString.clear();
    try {
        net::HttpClient cliente(s);
        net::Response resp = cliente.send(r);
        apagar_copias();
        Http.ResultCode = resp.status;
        Http.ResultString = resp.reason;
        Http.ResponseHeaders = std::move(resp.headers);
        Http.Response = std::move(resp.body);
        Http.LastError.clear();
    } catch (const net::NetError& e) {
        apagar_copias();
        Http.LastError = e.what();
        componente.RegistrarLog("ENetError: " + std::string(e.what()));
        // Rethrows the same exception object, so callers can still tell the kinds of NetError
        // apart.
        throw;
    }
    Log("  ResultCode: " + std::to_string(Http.ResultCode) + " - " + Http.ResultString, 1);
    Log("  Sock.LastError: " + Http.LastError, 3);
    Log("  Resp.Headers:\n" + MascararCabecalhos(Http.ResponseHeaders, ""), 3);
}

// Turns an error reply into a filled problem. A 401 closes the session so that the next
// PrepararHTTP authenticates again; the failed call itself is not repeated here.
void TPixCDPSP::TratarRetornoComErro(int codigo, const std::string& resposta,
                                     TACBrPIXProblema& problema) {
    Log("TratarRetornoComErro( " + std::to_string(codigo) + " )", 2);
    if (codigo == 401) Autenticado = false;
    problema.Clear();
    if (!core::trim(resposta).empty()) {
        try {
            problema.LoadFromJSON(resposta);
        } catch (const core::Error&) {
            // The parse may have failed halfway, so fields already read are discarded before the
            // fallback fills them.
            problema.Clear();
        }
    }
    if (problema.detail.empty()) PreencherProblema(codigo, resposta, problema);
}

// Fills only blank fields, keeping what the bank stated. For a 503 with an HTML page, status
// becomes 503, title the HTTP reason text and detail the page itself.
void TPixCDPSP::PreencherProblema(int codigo, const std::string& resposta,
                                  TACBrPIXProblema& problema) {
    if (problema.status == 0) problema.status = codigo;
    if (problema.title.empty()) problema.title = Http.ResultString;
    if (problema.detail.empty()) problema.detail = resposta;
}

// ---- TACBrPSPCertificate

void TACBrPSPCertificate::ClientID(const std::string& v) {
    // Only a different id closes the session; setting the same one again keeps the current token
    // in use.
    if (v != client_id_.Ler()) Autenticado = false;
    client_id_.Definir(v);
}

void TACBrPSPCertificate::ClientSecret(const std::string& v) {
    std::string atual = client_secret_.Ler();
    if (v != atual) Autenticado = false;
    Apagar(atual);
    client_secret_.Definir(v);
}

// A file path and in-memory content exclude each other: setting a non-empty one drops the other,
// so the last one set counts. An empty value clears only its own side. The key and PFX setters
// follow the same rule.
void TACBrPSPCertificate::ArquivoCertificado(const std::string& v) {
    arq_certificado_ = core::trim(v);
    if (!arq_certificado_.empty()) Apagar(certificado_);
}

void TACBrPSPCertificate::ArquivoChavePrivada(const std::string& v) {
    arq_chave_ = core::trim(v);
    if (!arq_chave_.empty()) chave_privada_.Limpar();
}

void TACBrPSPCertificate::ArquivoPFX(const std::string& v) {
    arq_pfx_ = core::trim(v);
    if (!arq_pfx_.empty()) pfx_.Limpar();
}

void TACBrPSPCertificate::Certificado(const std::string& v) {
    certificado_ = v;
    if (!v.empty()) arq_certificado_.clear();
}

void TACBrPSPCertificate::ChavePrivada(const std::string& v) {
    chave_privada_.Definir(v);
    if (!v.empty()) arq_chave_.clear();
}

void TACBrPSPCertificate::PFX(const std::string& v) {
    pfx_.Definir(v);
    if (!v.empty()) arq_pfx_.clear();
}

bool TACBrPSPCertificate::UsaPFX() const {
    return !pfx_.Vazio() || !arq_pfx_.empty();
}

bool TACBrPSPCertificate::UsaCertificado() const {
    return !certificado_.empty() || !arq_certificado_.empty();
}

bool TACBrPSPCertificate::UsaChavePrivada() const {
    return !chave_privada_.Vazio() || !arq_chave_.empty();
}

// Rebuilds the certificate for each request, since LimparHTTP removed it. A PFX takes precedence
// over a separate certificate and key, and within each kind in-memory content is preferred to a
// file.
void TACBrPSPCertificate::ConfigurarHeaders(const std::string& metodo, const std::string& url) {
    TPixCDPSP::ConfigurarHeaders(metodo, url);
    Http.Certificado.reset();
    if (UsaPFX()) {
        Http.Certificado = pfx_.Vazio() ? net::ClientCertificate::pkcs12_file(arq_pfx_, SenhaPFX())
                                        : net::ClientCertificate::pkcs12(PFX(), SenhaPFX());
        return;
    }
    // A private key without a certificate is not used: the request then goes out with no client
    // certificate.
    if (!UsaCertificado()) return;
    net::ClientCertificate c;
    if (!certificado_.empty())
        c.content = CertificadoPEM(certificado_);
    else
        c.path = arq_certificado_;
    if (UsaChavePrivada()) {
        c.password = SenhaPFX();
        if (!chave_privada_.Vazio()) {
            std::string chave = ChavePrivada();
            c.key = ChavePrivadaPEM(chave, c.password);
            // The plain copy of the key is wiped as soon as its PEM form is in the certificate.
            Apagar(chave);
        } else {
            c.key_path = arq_chave_;
        }
    }
    Http.Certificado = std::move(c);
}

// Tells the log which sources are in use: paths are written out, but in-memory keys, certificates
// and PFX data appear as a bare label without their content. An empty result makes TransmitirHttp
// skip the line.
std::string TACBrPSPCertificate::DescreverTLS() const {
    if (!Http.Certificado) return {};
    const net::ClientCertificate& c = *Http.Certificado;
    std::string s;
    if (c.format == net::ClientCertificate::Format::Pkcs12) {
        s += c.path.empty() ? "\nHttp.Sock.SSL.PFX: " : "\nHttp.Sock.SSL.PFXFile: " + c.path;
        return s;
    }
    if (!c.key.empty()) s += "\nHttp.Sock.SSL.PrivateKey: ";
    if (!c.key_path.empty()) s += "\nHttp.Sock.SSL.PrivateKeyFile: " + c.key_path;
    if (!c.content.empty()) s += "\nHttp.Sock.SSL.Certificate: ";
    if (!c.path.empty()) s += "\nHttp.Sock.SSL.CertificateFile: " + c.path;
    return s;
}

}  // namespace korva::banking::pix
