// Every kind of reply of the fake endpoint, through the load announcement: the result text, the
// one log row it leaves and what the resource keeps of it.
#include <chrono>
#include <nlohmann/json.hpp>

#include "integration/expedicao.h"
#include "integration/operacao.h"
#include "tests/integration/integracao_teste.h"
#include "tests/peers/loopback_server.h"

namespace korva::integration {
namespace {

using namespace std::chrono_literals;
using peers::ScriptedReply;
using teste::kForaDoPadrao;

// In the expectations: the error document of the result text.
const std::string kDocumentoDeErro = "<documento de erro>";
// In the expectations: the result text itself.
const std::string kResultado = "<resultado>";

enum class Destino { Endpoint, PortaFechada, AutoridadeDesconhecida };

struct Resposta {
    std::string nome;
    ScriptedReply reply;
    Destino destino = Destino::Endpoint;
    std::string resultado;
    bool resultado_e_inicio = false;  // the result only begins so (socket and TLS texts)
    std::string situacao;
    int resolve = 1;
    std::string json_retorno;
    std::string mensagem;
    std::string ultima_mensagem = "Integração com pendências";
    friend void PrintTo(const Resposta& r, std::ostream* os) { *os << r.nome; }
};

class RespostaTest : public teste::IntegracaoTest,
                     public ::testing::WithParamInterface<Resposta> {};

TEST_P(RespostaTest, IsLoggedOnceWithItsResult) {
    const Resposta& c = GetParam();
    endpoint.script({c.reply});
    if (c.destino == Destino::PortaFechada)
        db.exec("UPDATE korva_mat.integracao_api SET url = 'https://127.0.0.1:" +
                std::to_string(peers::unused_port()) + "/webhooks'");
    if (c.destino == Destino::AutoridadeDesconhecida)
        http.ca_bundle_pem = peers::TestCa("Outra Autoridade").cert_pem();
    http.read_timeout = 300ms;

    TExpedicao expedicao(dm);
    expedicao.ConfiguracaoHttp = http;
    const auto inicio = std::chrono::steady_clock::now();
    const std::string resultado = expedicao.Post_Expedicao("5001", "I", "N");
    // A peer that never answers costs the read time-out, not the reply's delay (room left
    // for a slow machine).
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 10s);

    if (c.resultado_e_inicio)
        EXPECT_EQ(resultado.substr(0, c.resultado.size()), c.resultado) << resultado;
    else
        EXPECT_EQ(resultado, c.resultado);
    const auto documento = [&](const std::string& s) {
        if (s == kDocumentoDeErro) return net::to_text(RetornaJsonErro(resultado));
        return s == kResultado ? resultado : s;
    };
    EXPECT_EQ(log("identificador, chave, situacao, resolve_integracao"),
              "INCLUSÃO|5001|" + c.situacao + "|" + std::to_string(c.resolve));
    EXPECT_EQ(log("json_retorno"), documento(c.json_retorno));
    EXPECT_EQ(log("mensagem_retorno"), documento(c.mensagem));
    EXPECT_EQ(recurso("ultima_mensagem"), c.ultima_mensagem);
    EXPECT_TRUE(expedicao.ErrosLog.empty());
}

const std::string kOk = R"({"status":"OK","message":"Recebido"})";
const std::string kRecusa = R"({"status":"ERRO","message":"Produto 1010 sem cadastro"})";
const std::string kMensagem = R"({"status":"OK","mensagem":"Recebido"})";
const std::string kMensagemRecusa = R"({"status":"Falha","mensagem":"Placa inválida"})";
const std::string kNegado =
    R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})";

INSTANTIATE_TEST_SUITE_P(
    Endpoint, RespostaTest,
    ::testing::Values(
        Resposta{"Ok", ScriptedReply::with(200, kOk, "application/json"), Destino::Endpoint, "OK",
                 false, "Integração Concluida", 0, kOk, kOk, "Integração OK"},
        // Logged once, as not resolved, although the HTTP status was 200.
        Resposta{"OutroStatus", ScriptedReply::with(200, kRecusa, "application/json"),
                 Destino::Endpoint, "Produto 1010 sem cadastro", false,
                 "Integração Pendente (Cliente)", 1, kRecusa, "Produto 1010 sem cadastro"},
        Resposta{"MensagemEmLugarDeMessage", ScriptedReply::with(200, kMensagem), Destino::Endpoint,
                 "OK", false, "Integração Concluida", 0, kOk, kOk, "Integração OK"},
        Resposta{"MensagemComOutroStatus", ScriptedReply::with(200, kMensagemRecusa),
                 Destino::Endpoint, "Placa inválida", false, "Integração Pendente (Cliente)", 1,
                 R"({"status":"Falha","message":"Placa inválida"})", "Placa inválida"},
        Resposta{"NaoJson",
                 ScriptedReply::with(200, "<html><body>Bad gateway</body></html>", "text/html"),
                 Destino::Endpoint, kForaDoPadrao, false, "Integração Pendente (Cliente)", 1,
                 "<html><body>Bad gateway</body></html>", kForaDoPadrao},
        // The words are there, but not as a JSON object.
        Resposta{"PalavrasSemJson", ScriptedReply::with(200, "status=OK; message=recebido"),
                 Destino::Endpoint, "Invalid JSON", true, "Integração Pendente (Cliente)", 1,
                 "status=OK; message=recebido", kResultado},
        Resposta{"Vazio403", ScriptedReply::with(403, ""), Destino::Endpoint, kNegado, false,
                 "Integração Pendente (Cliente)", 1, "<null>", kNegado},
        Resposta{"Erro400ComCorpo", ScriptedReply::with(400, R"({"erro":"placa ausente"})"),
                 Destino::Endpoint, R"({"erro":"placa ausente"})", false,
                 "Integração Pendente (Cliente)", 1, R"({"erro":"placa ausente"})",
                 R"({"erro":"placa ausente"})"},
        Resposta{"Erro422ComCorpo", ScriptedReply::with(422, "Documento rejeitado"),
                 Destino::Endpoint, "Documento rejeitado", false, "ERRO DESCONHECIDO", 1,
                 "Documento rejeitado", "Documento rejeitado"},
        Resposta{"Erro503ComCorpo", ScriptedReply::with(503, "Serviço em manutenção"),
                 Destino::Endpoint, "Serviço em manutenção", false,
                 "Integração Pendente (Servidor)", 1, "Serviço em manutenção",
                 "Serviço em manutenção"},
        Resposta{"MaisLentaQueOTempoLimite", ScriptedReply::slow(5s), Destino::Endpoint,
                 "Socket Error # 10060", true, "Integração Pendente (Cliente)", 1, kDocumentoDeErro,
                 kDocumentoDeErro},
        Resposta{"PortaFechada", ScriptedReply::ok(), Destino::PortaFechada, "Socket Error # 10061",
                 true, "Conexão Recusada (Servidor não está online)", 1, kDocumentoDeErro,
                 kDocumentoDeErro, "Não Houve Integração"},
        Resposta{"CertificadoDeOutraAutoridade", ScriptedReply::ok(),
                 Destino::AutoridadeDesconhecida, "SSL negotiation failed", true,
                 "Integração Pendente (Cliente)", 1, kDocumentoDeErro, kDocumentoDeErro}),
    [](const auto& info) { return info.param.nome; });

}  // namespace
}  // namespace korva::integration
