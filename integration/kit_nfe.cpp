/*
 * Queries a taxpayer register over SOAP with a client certificate. LoadConfig fills the addresses
 * by state and the connection settings; ConsultarCadastro checks its input, picks the address,
 * attaches the certificate, posts the envelope and returns the retConsCad element of the reply as
 * text. An address and the certificate name must be set before the query, since an empty one
 * raises. Failures in a parsed reply are told apart in order: SOAP fault, HTTP status, missing
 * element.
 */
#include "integration/kit_nfe.h"

#include <filesystem>

#include "platform/core/errors.h"
#include "platform/core/ini_file.h"
#include "platform/core/text.h"
#include "platform/io/path_map.h"
#include "platform/net/xml.h"

namespace korva::integration {

namespace {

const char* const kSoapAction =
    "http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro";

// tipo becomes an element name and is written unescaped, so it has to be one of the names
// ConsultarCadastro admits; documento and uf are content and are escaped.
std::string envelope(const std::string& documento, const std::string& tipo, const std::string& uf) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap12:Body>"
           "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
           "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
           "<xServ>CONS-CAD</xServ><UF>" +
           net::escape_xml(uf) + "</UF><" + tipo + ">" + net::escape_xml(documento) + "</" + tipo +
           "></infCons></ConsCad></nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    // pugixml may deliver the output in several pieces, so each is appended.
    void write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

bool ends_with_ci(const std::string& s, std::string_view tail) {
    // The size test runs first because the subtraction would wrap for a shorter text.
    return s.size() >= tail.size() &&
           core::upper(s.substr(s.size() - tail.size())) == core::upper(std::string(tail));
}

}  // namespace

TKitNFe::TKitNFe(ui::Component* owner) : ui::Component(owner) {}

void TKitNFe::LoadConfig(const std::string& path) {
    if (!std::filesystem::exists(path)) return;
    core::IniFile ini(path);
    for (const auto& key : ini.keys("CONSULTA_CADASTRO")) {
        const std::string k = core::upper(core::trim(key));
        const std::string url = core::trim(ini.read_string("CONSULTA_CADASTRO", key, ""));
        // "URL_SP" gives the state "SP"; a bare "URL_" gives an empty state, which sets the
        // default address as "URL" does.
        if (k == "URL")
            url_default_ = url;
        else if (k.rfind("URL_", 0) == 0)
            DefineUrlConsultaCadastro(k.substr(4), url);
    }
    const std::string autoridades = core::trim(ini.read_string("CONEXAO", "AUTORIDADES", ""));
    if (!autoridades.empty()) http_.ca_bundle_file = io::PathMap().map(autoridades);
    // A missing, zero or negative time-out leaves the current one in place.
    const long conexao = ini.read_integer("CONEXAO", "TEMPO_CONEXAO", 0);
    if (conexao > 0) http_.connect_timeout = std::chrono::milliseconds(conexao);
    const long leitura = ini.read_integer("CONEXAO", "TEMPO_LEITURA", 0);
    if (leitura > 0) http_.read_timeout = std::chrono::milliseconds(leitura);
}

std::string TKitNFe::UrlConsultaCadastro(const std::string& uf) const {
    const std::string u = core::upper(uf);
    for (const auto& [estado, url] : urls_)
        if (estado == u) return url;
    return url_default_;
}

void TKitNFe::DefineUrlConsultaCadastro(const std::string& uf, const std::string& url) {
    const std::string u = core::upper(uf);
    if (u.empty()) {
        url_default_ = url;
        return;
    }
    // A state given twice keeps one entry, with the later address.
    for (auto& [estado, endereco] : urls_)
        if (estado == u) {
            endereco = url;
            return;
        }
    urls_.emplace_back(u, url);
}

std::string TKitNFe::ConsultarCadastro(const std::string& documento, const std::string& tipo,
                                       const std::string& uf) const {
    if (tipo != "CNPJ" && tipo != "CPF" && tipo != "IE")
        throw core::Error("Tipo de documento inválido: " + tipo);
    const std::string url = UrlConsultaCadastro(uf);
    if (url.empty())
        throw core::Error("Serviço de consulta cadastro não configurado para a UF " + uf);
    if (core::trim(NomeCertificado).empty())
        throw core::Error("Certificado digital não configurado");

    // The certificate and its password go on a copy, so http_ stays unchanged and the next query
    // uses whatever NomeCertificado holds by then.
    net::ClientSettings settings = http_;
    const std::string arquivo = io::PathMap().map(core::trim(NomeCertificado));
    settings.client_certificate =
        ends_with_ci(arquivo, ".pem")
            ? net::ClientCertificate::pem_file(arquivo, {}, SenhaCertificado)
            : net::ClientCertificate::pkcs12_file(arquivo, SenhaCertificado);
    const net::HttpClient http(std::move(settings));

    net::Request req;
    req.method = net::Method::Post;
    req.url = url;
    req.body = envelope(documento, tipo, uf);
    req.content_type =
        std::string("application/soap+xml; charset=utf-8; action=\"") + kSoapAction + "\"";
    req.raise_for_status = false;  // a fault comes with status 500
    const net::Response resp = http.send(req);

    // The body is parsed before the status is judged, because a fault with status 500 carries its
    // reason in the XML. An unreadable body is reported by its HTTP status when that is outside
    // 200 to 299.
    net::XmlDocument doc = [&] {
        try {
            return net::XmlDocument::parse(resp.body);
        } catch (const core::Error&) {
            if (resp.status < 200 || resp.status > 299)
                throw net::HttpStatusError(resp.status, resp.reason, resp.body);
            throw core::Error("Resposta inválida do serviço de consulta cadastro");
        }
    }();
    if (const auto fault = net::find_first(doc.root(), "Fault")) {
        // SOAP 1.2 puts the reason in Text, SOAP 1.1 in faultstring.
        std::string motivo = net::find_first(fault, "Text").text().get();
        if (motivo.empty()) motivo = net::find_first(fault, "faultstring").text().get();
        throw core::Error("SOAP Fault: " + core::trim(motivo));
    }
    if (resp.status < 200 || resp.status > 299)
        throw net::HttpStatusError(resp.status, resp.reason, resp.body);
    const auto ret = net::find_first(doc.root(), "retConsCad");
    if (!ret) throw core::Error("Resposta inválida do serviço de consulta cadastro");
    StringWriter out;
    // Raw format adds no indentation or line breaks, and printing from this node leaves out the
    // envelope.
    ret.print(out, "", pugi::format_raw);
    return out.text;
}

}  // namespace korva::integration
