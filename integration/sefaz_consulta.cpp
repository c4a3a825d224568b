// The register's answer: company parameters, the one-day cache, the manager's HTTP query or the
// kit's query at the authority, and the reading of the reply.
#include <filesystem>
#include <memory>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "integration/kit_nfe.h"
#include "integration/sefaz.h"
#include "peripherals/balanca.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"
#include "platform/io/environment.h"
#include "platform/net/url.h"
#include "platform/net/xml.h"
#include "platform/ui/builder.h"

namespace korva::integration {

// Filled once per lookup by ConsultaCadastro and passed by reference to both query paths.
// mensageiro picks the path: "N" goes to the kit, any other value to the manager, and "M" adds
// headers, credentials and a read time-out there.
struct TF_SEFAZ::Parametros {
    std::string cnpj;  // the company's own
    std::string host, porta, grupo, usuario, senha;
    std::string mensageiro;
    std::string certificado, senha_certificado;
    std::string uf;
};

namespace {

// In bytes. A longer reply is still read and returned but not stored, so the next lookup asks for
// it again.
const size_t kMaxCache = 4000;

// Replies the register gave for the number itself: one register, several, or none in the
// state. Errors and refusals of the authority are asked again next time.
bool RespostaDefinitiva(const std::string& c_stat) {
    return c_stat == "111" || c_stat == "112" || c_stat == "259";
}

// A reply that cannot be parsed gives an empty code and so is not stored; the parse error itself
// comes out when LeRetorno parses the same text.
std::string CStat(const std::string& xml) {
    try {
        return core::trim(TextoTag(net::XmlDocument::parse(xml).root(), "cStat"));
    } catch (const core::Error&) {
        return "";
    }
}

// The long word must go before "EXCEPTION", or its first half would stay in the message. Each
// search runs on an upper-cased copy and erases at the same position in the original, which relies
// on core::upper keeping the length. "EXCEPTION|Timeout;" becomes "Timeout".
std::string SemPalavrasDeErro(std::string texto) {
    for (const char* palavra : {"EspdManNFeException", "EXCEPTION", "|", ";"}) {
        const std::string p = core::upper(palavra);
        for (;;) {
            const auto at = core::upper(texto).find(p);
            if (at == std::string::npos) break;
            texto.erase(at, p.size());
        }
    }
    return texto;
}

}  // namespace

// Works in a fixed order: check the input, read the company's parameters, try the stored reply,
// ask if there is none, store a definitive reply, then read it into r. From the cache query on,
// errors end as text in r.MotivoRetorno.
void TF_SEFAZ::ConsultaCadastro(const std::string& cnpj_informado, const std::string& uf_informada,
                                TXMLCadastro& r) {
    // The register knows states and letters of a tax number in capitals only.
    const std::string cnpj = core::upper(cnpj_informado);
    const std::string uf = core::upper(uf_informada);
    // Reset here because BuscaKit only ever sets it, and the handler at the end chooses its
    // wording by it.
    r.FalhaComunicacao = false;
    // Both situations are cleared so that the result of an earlier lookup in the same r cannot be
    // read together with the new reason.
    const auto falha = [&r](const std::string& motivo) {
        r.SituacaoCadastro.clear();
        r.SituacaoRetorno.clear();
        r.MotivoRetorno = motivo;
    };
    // Refused before anything is asked, so a bad value never reaches the manager or the
    // authority.
    if (!CNPJValido(cnpj)) return falha("CNPJ inválido: " + cnpj);
    if (!UFValida(uf)) return falha("UF inválida: " + uf);

    db::Query q(sessao(), frame::kDataBase);
    q.sql().add("SELECT E.CGC CNPJ, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO,");
    q.sql().add("       P.EDOC_SENHA, P.MENSAGEIRO, P.CAMINHO_CERTIFICADO, P.SENHA_CERTIFICADO,");
    q.sql().add("       E.UF, E.CODIGO_EMPRESA");
    q.sql().add("  FROM KORVA_NFE.PARAMETROS P");
    q.sql().add("  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA");
    q.sql().add(" WHERE E.CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA");
    q.open();
    if (q.eof()) return falha("Parametros NFE não configurado para a empresa");
    Parametros p;
    p.cnpj = q.field_by_name("CNPJ").as_string();
    p.host = q.field_by_name("EDOC_HOST").as_string();
    p.porta = q.field_by_name("EDOC_PORTA").as_string();
    p.grupo = q.field_by_name("EDOC_GRUPO").as_string();
    p.usuario = q.field_by_name("EDOC_USUARIO").as_string();
    p.senha = q.field_by_name("EDOC_SENHA").as_string();
    p.mensageiro = q.field_by_name("MENSAGEIRO").as_string();
    p.certificado = q.field_by_name("CAMINHO_CERTIFICADO").as_string();
    p.senha_certificado = q.field_by_name("SENHA_CERTIFICADO").as_string();
    p.uf = q.field_by_name("UF").as_string();
    q.close();

    try {
        // SYSDATE - 1 is exactly 24 hours back: a reply stored on Monday at 15:00 serves until
        // Tuesday at 15:00. The newest row wins, and no row gives an empty text.
        std::string xml = db::query_value<std::string>(
                              sessao(), frame::kDataBase,
                              "SELECT XML FROM KORVA.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = "
                              ":UF AND DATA >= SYSDATE - 1 ORDER BY DATA DESC",
                              cnpj, uf)
                              .value_or("");
        // An empty text and a stored one without a status tag both lead to a new query.
        if (!FindString("<cStat>", xml)) {
            xml = p.mensageiro == "N" ? BuscaKit(p, cnpj, uf, r) : BuscaManager(p, cnpj, uf);
            // Error texts and replies with another status are kept out, since a stored one would
            // be repeated for a day. The parsing in CStat comes last, after the cheap tests.
            if (xml.size() <= kMaxCache && !FindString("EXCEPTION", xml) &&
                !FindString("EspdManNFeException", xml) && RespostaDefinitiva(CStat(xml))) {
                // Clears old rows of every number, then this number's own, so that one row per
                // number and state remains after the insert. The insert names no DATA: the table
                // has to fill it, or the 24-hour test would not find the row.
                db::execute(sessao(), frame::kDataBase,
                            "BEGIN\n"
                            "  DELETE FROM KORVA.CACHE_CADASTRO WHERE DATA <= TRUNC(SYSDATE-2);\n"
                            "  DELETE FROM KORVA.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF;\n"
                            "  INSERT INTO KORVA.CACHE_CADASTRO (CNPJ, UF, XML) "
                            "VALUES (:CNPJ, :UF, :XML);\n"
                            "END;",
                            cnpj, uf, xml);
            }
        }
        // Set before the reading, so the raw reply is there even when LeRetorno fails on it.
        r.XML = xml;
        LeRetorno(xml, r);
    } catch (const std::exception& e) {
        // Only the kit's path sets the flag; a failure of the manager's request keeps its own
        // message without the prefix.
        if (r.FalhaComunicacao)
            falha("Falha ao Consultar Cliente " + std::string(e.what()));
        else
            falha(e.what());
    }
}

// Returns the body as it came; error texts inside it are recognised later by LeRetorno.
std::string TF_SEFAZ::BuscaManager(const Parametros& p, const std::string& cnpj,
                                   const std::string& uf) {
    const std::string host = core::trim(p.host);
    const std::string endereco =
        (host.rfind("http", 0) == 0 ? "" : "http://") + host + ":" + p.porta;
    net::Request req;
    // Two tax numbers travel here: cnpj is the company that asks, CNPJConsCad the one being looked
    // up.
    req.url = endereco + "/ManagerAPIWeb/nfe/conscad?grupo=" + net::url_encode(p.grupo) +
              "&cnpj=" + net::url_encode(p.cnpj) + "&CNPJConsCad=" + net::url_encode(cnpj) +
              "&UF=" + net::url_encode(uf);
    if (p.mensageiro == "M") {
        req.headers = {{"encode", "true"}, {"cnpj", p.cnpj}, {"grupo", p.grupo}};
        req.auth = net::Authentication::basic(p.usuario, p.senha);
        req.read_timeout = TempoLeituraManager;
    }
    const net::HttpClient http(ConfiguracaoHttp);
    return http.send(req).body;
}

std::string TF_SEFAZ::BuscaKit(const Parametros& p, const std::string& cnpj, const std::string& uf,
                               TXMLCadastro& r) {
    // Owned by the form while it works, freed on every path.
    const ui::Owned<TKitNFe> kit(ui::make<TKitNFe>(this));
    try {
        ConfiguraNFe(*kit, p);
        return kit->ConsultarCadastro(cnpj, "CNPJ", uf);
    } catch (...) {
        // Marks failures of the configuration as well as of the query, then lets ConsultaCadastro
        // turn the exception into the reason.
        r.FalhaComunicacao = true;
        throw;
    }
}

void TF_SEFAZ::ConfiguraNFe(TKitNFe& kit, const Parametros& p) {
    const std::string pasta =
        PastaConfiguracaoNFe.empty() ? io::Environment().program_folder() : PastaConfiguracaoNFe;
    const std::string arquivo = (std::filesystem::path(pasta) / "nfeConfig.ini").string();
    // Without the file the kit stays as it was created; the company's values below are not set
    // either.
    if (!std::filesystem::exists(arquivo)) return;
    // Loaded first, so that the company's four values replace whatever the file holds for them.
    kit.LoadConfig(arquivo);
    kit.CNPJ = p.cnpj;
    kit.UF = p.uf;
    kit.NomeCertificado = p.certificado;
    kit.SenhaCertificado = p.senha_certificado;
}

// Reads stored and fresh replies alike. Error texts are tested first because they need not be XML,
// and parsing them would hide their message behind a parse error.
void TF_SEFAZ::LeRetorno(const std::string& xml, TXMLCadastro& r) {
    if (FindString("EXCEPTION", xml) || FindString("EspdManNFeException", xml)) {
        r.SituacaoCadastro.clear();
        r.SituacaoRetorno.clear();
        r.MotivoRetorno = SemPalavrasDeErro(xml);
        return;
    }
    const net::XmlDocument doc = net::XmlDocument::parse(xml);
    const pugi::xml_node raiz = doc.root();
    // Only the first register is read; with several in the reply, the others remain available in
    // r.XML.
    const pugi::xml_node inf_cad = net::find_first(raiz, "infCad");
    r.SituacaoRetorno = TextoTag(raiz, "cStat");
    r.MotivoRetorno = TextoTag(raiz, "xMotivo");
    // Still an answer: the status and its reason stay, and only the registration's situation is
    // cleared.
    if (!inf_cad) {
        r.SituacaoCadastro.clear();
        return;
    }
    LeIdentificacao(inf_cad, r);
    LeEndereco(inf_cad, r);
    // Runs after the address is read, since it tests r.Cidade and searches with r.UF.
    CidadePorCodigo(inf_cad, r);
    r.CEP = peripherals::SomenteNumeros(TextoTag(inf_cad, "CEP"));
}

// The register without a city name gets it from the ERP's cities by the official code.
void TF_SEFAZ::CidadePorCodigo(const pugi::xml_node& inf_cad, TXMLCadastro& r) {
    // A lone "-" counts as no city.
    if (!(r.Cidade.empty() || r.Cidade == "-") || !net::find_first(inf_cad, "cMun")) return;
    const std::string codigo = peripherals::SomenteNumeros(TextoTag(inf_cad, "cMun"));
    if (codigo.empty()) return;
    // The code must match within the register's own state; with no match the city ends up empty,
    // also where it was "-".
    r.Cidade = db::query_value<std::string>(
                   sessao(), frame::kDataBase,
                   "SELECT DESCRICAO FROM KORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :CMUN "
                   "AND UF = :UF",
                   codigo, r.UF)
                   .value_or("");
}

}  // namespace korva::integration
