// The load announcement against the fake endpoint: the document, the operation inside it, the
// refusals that send nothing, and every kind of reply with its log row and its result text.
#include "integration/expedicao.h"
#include <nlohmann/json.hpp>

#include "integration/operacao.h"
#include "platform/net/json.h"
#include "tests/integration/integracao_teste.h"
#include "tests/support/files.h"

namespace korva::integration {
namespace {

using peers::ScriptedReply;

class ExpedicaoTest : public teste::IntegracaoTest {
protected:
    std::string anuncia(const std::string& romaneio = "5001", const std::string& operacao = "I") {
        TExpedicao expedicao(dm);
        expedicao.ConfiguracaoHttp = http;
        std::string resultado = expedicao.Post_Expedicao(romaneio, operacao, "N");
        erros_log = expedicao.ErrosLog;
        return resultado;
    }
    net::Json enviado(size_t i = 0) {
        auto r = endpoint.requests();
        if (i >= r.size()) return nullptr;
        return net::parse_json(r[i].body);
    }
    std::vector<std::string> erros_log;
};

TEST_F(ExpedicaoTest, TheDocumentOfALoadWithTwoOrdersIsTheGoldenOne) {
    EXPECT_EQ(anuncia(), "OK");
    auto requests = endpoint.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/webhooks/expedicao");
    EXPECT_EQ(r.content_type, "application/json");
    EXPECT_EQ(r.content_encoding, "UTF-8");
    EXPECT_EQ(r.authorization, "Basic d2ViaG9vazpzM25oYQ==");  // webhook:s3nha, trimmed
    EXPECT_EQ(r.user_agent, "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(r.accept, "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    // Compared as text so that the order of the pairs counts too.
    EXPECT_EQ(net::parse_json(r.body).dump(2) + "\n",
              test::read_file(KORVA_INTEGRATION_GOLDEN "/expedicao_5001.json"));
    EXPECT_EQ(log("identificador, chave, situacao, resolve_integracao, json_envio"),
              "INCLUSÃO|5001|Integração Concluida|0|" + r.body);
    EXPECT_EQ(recurso("ultima_mensagem"), "Integração OK");
    EXPECT_NE(recurso("ponteiro_integracao"), "<null>");
    EXPECT_TRUE(erros_log.empty());
}

TEST_F(ExpedicaoTest, TheOperationGoesInsideTheDocumentAndTheRequestIsAlwaysAPost) {
    struct Caso {
        std::string letra, operacao, palavra;
    };
    for (const Caso& c : {Caso{"I", "insert", "INCLUSÃO"}, Caso{"D", "delete", "EXCLUSÃO"}}) {
        SCOPED_TRACE(c.letra);
        db.exec("DELETE FROM korva_mat.integracao_log");
        const size_t antes = endpoint.requests().size();
        EXPECT_EQ(anuncia("5001", c.letra), "OK");
        auto requests = endpoint.requests();
        ASSERT_EQ(requests.size(), antes + 1);
        EXPECT_EQ(requests.back().method, "POST");
        EXPECT_EQ(net::parse_json(requests.back().body)["operacao"], c.operacao);
        EXPECT_EQ(log("identificador, chave"), c.palavra + "|5001");
    }
}

TEST_F(ExpedicaoTest, AFailedLogSaveIsToldWithoutChangingTheResult) {
    db.exec("DROP SEQUENCE korva_mat.sq_integracao_log");
    TExpedicao expedicao(dm);
    expedicao.ConfiguracaoHttp = http;
    std::vector<std::string> contados;
    expedicao.OnErroLog = [&](const std::string& t) { contados.push_back(t); };
    EXPECT_EQ(expedicao.Post_Expedicao("5001", "I", "N"), "OK");
    EXPECT_EQ(endpoint.requests().size(), 1u);
    ASSERT_EQ(expedicao.ErrosLog.size(), 1u);
    EXPECT_EQ(expedicao.ErrosLog[0],
              "Falha ao gravar o log da integração: Sequence korva_mat.sq_integracao_log não "
              "existe!");
    EXPECT_EQ(contados, expedicao.ErrosLog);
}

TEST_F(ExpedicaoTest, MissingValuesOfTheLoadAreZeroOrNull) {
    db.exec(
        "UPDATE korva_ven.romaneio SET sequencial_transportadora = NULL, id_pesagem = NULL, "
        "data_saida = NULL, placa_veiculo = NULL WHERE sequencial_romaneio = 5001");
    EXPECT_EQ(anuncia(), "OK");
    const net::Json dados = enviado()["dados"];
    EXPECT_EQ(dados["codigo_transportadora"], 0);
    EXPECT_EQ(dados["peso_liquido"], 0);
    EXPECT_EQ(dados["peso_bruto"], 0);
    EXPECT_TRUE(dados["data_encerramento"].is_null());
    EXPECT_EQ(dados["placa"], "");
    for (const auto& pedido : dados["pedidos"])
        EXPECT_FALSE(pedido.contains("sequencial_pedido"));
}

struct Recusa {
    std::string nome, preparo, romaneio, resultado;
    friend void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }
};

class RecusaTest : public ExpedicaoTest, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusaTest, SendsNothingAndLogsNothing) {
    const Recusa& c = GetParam();
    if (!c.preparo.empty()) db.exec(c.preparo);
    EXPECT_EQ(anuncia(c.romaneio), c.resultado);
    EXPECT_TRUE(endpoint.requests().empty());
    EXPECT_EQ(log(), "<null>");
}

INSTANTIATE_TEST_SUITE_P(
    Anuncio, RecusaTest,
    ::testing::Values(
        Recusa{"SemLacre", "UPDATE korva_ven.romaneio SET numero_lacre = NULL", "5001",
               "Romaneio 5001 está incompleto, verifique o número do lacre no Encerramento!"},
        Recusa{"Inexistente", "", "777",
               "Romaneio 777 está incompleto, verifique o número do lacre no Encerramento!"},
        Recusa{"SemPedidos", "DELETE FROM korva_ven.pedido", "5001",
               "Romaneio 5001 não existe pedidos."},
        // No partial document: the first order has items, the second has none.
        Recusa{"PedidoSemItens", "DELETE FROM korva_ven.item_pedido WHERE sequencial_pedido = 8002",
               "5001", "O Pedido Número 45121 não existe Itens, Processo parou."},
        Recusa{"NumeroQueNaoENumero", "", "5001 OR 1=1",
               "Número de romaneio inválido: \"5001 OR 1=1\". O número do romaneio deve ser "
               "numérico."},
        Recusa{"NumeroVazio", "", "",
               "Número de romaneio inválido: \"\". O número do romaneio deve ser numérico."}),
    [](const auto& info) { return info.param.nome; });

TEST_F(ExpedicaoTest, AResourceNotConfiguredAnswersOkWithoutReadingTheLoad) {
    db.exec("UPDATE korva_mat.integracao_recurso SET nome_recurso = 'Pedido'");
    // The load would be refused if it were read.
    db.exec("UPDATE korva_ven.romaneio SET numero_lacre = NULL");
    EXPECT_EQ(anuncia(), "OK");
    EXPECT_TRUE(endpoint.requests().empty());
    EXPECT_EQ(log(), "<null>");
}

TEST_F(ExpedicaoTest, AnApiThatMatchesOnlyByPartOfItsNameHasNoAddress) {
    db.exec("UPDATE korva_mat.integracao_api SET nome = 'BrontaviWebhooks Produção'");
    EXPECT_EQ(anuncia(),
              "{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"URL API não "
              "informado.\"}");
    EXPECT_TRUE(endpoint.requests().empty());
    EXPECT_EQ(log(), "<null>");
}

}  // namespace
}  // namespace korva::integration
