// The endpoint client itself: verbs by operation, its own database connection, the log's
// superseded attempts and failures of the log's own save.
#include "integration/conexao.h"
#include <nlohmann/json.hpp>

#include <stdexcept>

#include "integration/operacao.h"
#include "platform/db/query.h"
#include "tests/integration/integracao_teste.h"

namespace korva::integration {
namespace {

using peers::ScriptedReply;
using teste::kForaDoPadrao;

// The data module, the HTTP client, the scripted endpoint and the log() and recurso() readers come
// from the base class; each test builds its own TConexao on them.
class ConexaoTest : public teste::IntegracaoTest {
protected:
    // RequestJson with a small document for load 42; raised failures come back as their text
    // after "raised: ".
    std::string envia(TConexao& c, const std::string& operacao, const std::string& log_letra,
                      const std::string& retorno = "N") {
        net::Json doc = net::Json::object();
        doc["documento"] = "Teste";
        doc["id_integracao"] = 42;
        // Reset before each call, so a -1 afterwards shows that no HTTP status was received.
        status = -1;
        try {
            return c.RequestJson("BrontaviWebhooks", operacao, "expedicao", "42", doc, status,
                                 log_letra, retorno);
        } catch (const core::Error& e) {
            return std::string("raised: ") + e.what();
        }
    }
    int status = -1;
};

// Letters other than I, U and D send nothing but still leave a log row; G has its own word, and an
// unknown or empty letter is logged as PATCH.
TEST_F(ConexaoTest, EachOperationHasItsVerbAndItsWordInTheLog) {
    struct Caso {
        std::string letra;
        std::string verbo;  // "" when nothing is sent
        std::string palavra;
    };
    const Caso casos[] = {
        {"I", "POST", "INCLUSÃO"}, {"U", "PUT", "ALTERAÇÃO"}, {"D", "DELETE", "EXCLUSÃO"},
        {"G", "", "CONSULTA"},     {"X", "", "PATCH"},        {"", "", "PATCH"},
    };
    TConexao c(dm, http);
    for (const Caso& caso : casos) {
        SCOPED_TRACE("letter '" + caso.letra + "'");
        // Emptied for each letter, so that log() returns this call's row alone.
        db.exec("DELETE FROM korva_mat.integracao_log");
        // The endpoint keeps the requests of the earlier letters, so the count is compared with
        // the one before the call.
        const auto antes = endpoint.requests().size();
        const std::string resultado = envia(c, caso.letra, caso.letra);
        const auto requests = endpoint.requests();
        if (caso.verbo.empty()) {
            // Nothing sent: the empty reply is not what the endpoint is expected to answer.
            EXPECT_EQ(requests.size(), antes);
            EXPECT_EQ(resultado, std::string("raised: ") + kForaDoPadrao);
            EXPECT_EQ(status, -1);
            EXPECT_EQ(log("identificador, situacao"),
                      caso.palavra + "|Integração Pendente (Cliente)");
        } else {
            // Has to hold before back() is read.
            ASSERT_EQ(requests.size(), antes + 1);
            EXPECT_EQ(requests.back().method, caso.verbo);
            EXPECT_EQ(requests.back().path, "/webhooks/expedicao");
            // DELETE carries the document too.
            EXPECT_EQ(requests.back().body, R"({"documento":"Teste","id_integracao":42})");
            EXPECT_EQ(resultado, "OK");
            EXPECT_EQ(status, 200);
            EXPECT_EQ(log("identificador, chave, situacao"),
                      caso.palavra + "|42|Integração Concluida");
        }
    }
}

// With "S" the caller receives the endpoint's JSON untouched. The log still interprets it:
// although the HTTP status is 200, the ERRO inside leaves the row pending and its message becomes
// the logged text.
TEST_F(ConexaoTest, WithoutNTheReplyComesBackAsItCame) {
    const std::string recusa = R"({"status":"ERRO","message":"Sem cadastro"})";
    endpoint.script({ScriptedReply::with(200, recusa, "application/json")});
    TConexao c(dm, http);
    EXPECT_EQ(envia(c, "I", "I", "S"), recusa);
    // Still not resolved in the log: the endpoint refused it.
    EXPECT_EQ(log("situacao, resolve_integracao, mensagem_retorno"),
              "Integração Pendente (Cliente)|1|Sem cadastro");
}

// The replies are used in order: 42 fails, 43 fails, 42 succeeds. The third call closes the first
// row, setting its flag from 1 to 0 and pointing it at the new row, while the row for 43 stays
// open.
TEST_F(ConexaoTest, ANewAttemptSupersedesTheEarlierFailedOnes) {
    endpoint.script(
        {ScriptedReply::with(503, "fora"), ScriptedReply::with(503, "fora"), ScriptedReply::ok()});
    TConexao c(dm, http);
    EXPECT_EQ(envia(c, "I", "I"), "fora");
    // Another document's failure is not superseded by this one's later attempt.
    net::Json outro = net::Json::object();
    outro["id_integracao"] = 43;
    // A separate status, so the fixture's own is left alone.
    int s = 0;
    EXPECT_EQ(c.RequestJson("BrontaviWebhooks", "I", "expedicao", "43", outro, s, "I", "N"),
              "fora");
    EXPECT_EQ(recurso("ultima_mensagem"), "Integração com pendências");
    // Known values are planted so that a write to the resource by the next attempt would show.
    db.exec(
        "UPDATE korva_mat.integracao_recurso SET ultima_mensagem = 'antes', "
        "ponteiro_integracao = NULL");

    EXPECT_EQ(envia(c, "I", "I"), "OK");
    // The highest number belongs to the latest attempt, the one the first row must point to.
    const std::string novo =
        db.scalar("SELECT max(id_integracao_log) FROM korva_mat.integracao_log");
    EXPECT_EQ(log("chave, situacao, resolve_integracao, id_resolve_integracao"),
              "42|Integração Pendente (Servidor)|0|" + novo +
                  "\n43|Integração Pendente (Servidor)|1|<null>\n"
                  "42|Integração Concluida|0|<null>");
    // Only a call that superseded nothing tells the resource about itself.
    EXPECT_EQ(recurso("ultima_mensagem"), "antes");
    EXPECT_EQ(recurso("ponteiro_integracao"), "<null>");
}

// In PostgreSQL, switching roles changes current_user but leaves session_user as the login, so the
// two names together show that the client logged in as korva and then took the role. The handles
// differ because the connection is not the module's.
TEST_F(ConexaoTest, ItsOwnConnectionCarriesTheSessionsParametersAndTheRole) {
    TConexao c(dm, http);
    ASSERT_TRUE(c.Conexao.connected());
    EXPECT_EQ(c.Conexao.param_value("DEFAULT COMPANY"), "1");
    db::Query q(c.Conexao);
    q.sql().add("SELECT current_user, session_user FROM dual");
    q.open();
    EXPECT_EQ(q.field(0).as_string(), "korva_user");
    EXPECT_EQ(q.field(1).as_string(), "korva");
    EXPECT_NE(c.Conexao.handle(), dm.Database1.handle());
}

TEST_F(ConexaoTest, AFailureToConnectLeavesTheCreation) {
    dm.Database1.set_param_value("PASSWORD", "errada");
    EXPECT_THROW(TConexao(dm, http), core::Error);
    // Put back so that the second failure can come only from the missing role password.
    dm.Database1.set_param_value("PASSWORD", "korva");
    dm.SenhaRoleKorvaUser.reset();
    EXPECT_THROW(TConexao(dm, http), core::Error);
}

// The log is written through the client's own connection, so it is committed apart from the
// caller's transaction. Rolling that back restores the plate to ABC1D23 but leaves the log row in
// place.
TEST_F(ConexaoTest, TheLogStaysWhenTheCallersTransactionIsRolledBack) {
    dm.Database1.start_transaction();
    {
        db::Query q(dm.Session, "Data_Base");
        q.sql().add("UPDATE KORVA_VEN.ROMANEIO SET PLACA_VEICULO = 'XYZ9999'");
        q.execute();
    }
    {
        // The client is created and used while the caller's update is still uncommitted, and it is
        // gone before the rollback.
        TConexao c(dm, http);
        EXPECT_EQ(envia(c, "I", "I"), "OK");
    }
    dm.Database1.rollback();
    EXPECT_EQ(log("chave, situacao"), "42|Integração Concluida");
    EXPECT_EQ(
        db.scalar("SELECT placa_veiculo FROM korva_ven.romaneio WHERE sequencial_romaneio = 5001"),
        "ABC1D23");
}

TEST_F(ConexaoTest, AFailedLogSaveIsReportedAndTheResultStands) {
    // Without the sequence no log row can get its number, so each save fails while the call itself
    // still works.
    db.exec("DROP SEQUENCE korva_mat.sq_integracao_log");
    TConexao c(dm, http);
    std::vector<std::string> contados;
    // The callback receives the same text that is added to ErrosLog, which is why the two lists
    // are compared below.
    c.OnErroLog = [&](const std::string& t) { contados.push_back(t); };
    EXPECT_EQ(envia(c, "I", "I"), "OK");
    ASSERT_EQ(c.ErrosLog.size(), 1u);
    EXPECT_EQ(c.ErrosLog[0],
              "Falha ao gravar o log da integração: Sequence korva_mat.sq_integracao_log não "
              "existe!");
    EXPECT_EQ(contados, c.ErrosLog);
    // A failed call keeps its own text too.
    endpoint.script({ScriptedReply::with(200, "sem campos")});
    EXPECT_EQ(envia(c, "I", "I"), std::string("raised: ") + kForaDoPadrao);
    // The list grows across calls on the same client; the second failure is added to the first.
    EXPECT_EQ(c.ErrosLog.size(), 2u);
    EXPECT_EQ(log(), "<null>");
}

// The hook throws while the request is being made. The failure is logged as pending on the
// client's side, with an error document built from its text in place of a reply.
TEST_F(ConexaoTest, AFailureThatIsNotTheNetworksIsLoggedAndRaised) {
    // The client's own log of the request fails with a conversion error, not a network one.
    http.log = [](const std::string&) { throw std::invalid_argument("número inválido"); };
    TConexao c(dm, http);
    EXPECT_EQ(envia(c, "I", "I"), "raised: número inválido");
    EXPECT_EQ(
        log("situacao, resolve_integracao, json_retorno"),
        "Integração Pendente (Cliente)|1|" + net::to_text(RetornaJsonErro("número inválido")));
}

// The reply has 3000 × 6 = 18,000 bytes and 12,000 characters. The message limit is checked in
// bytes: a cut at 4000 characters would keep 6000 bytes and fail. Finding the message at position
// 1 of the reply shows that it is the reply's own beginning, unaltered.
TEST_F(ConexaoTest, ALongReplyIsLoggedWholeWithItsMessageCut) {
    std::string longa;
    for (int i = 0; i < 3000; ++i)
        longa += "ção ";  // 6 bytes, 4 characters
    endpoint.script({ScriptedReply::with(503, longa)});
    TConexao c(dm, http);
    EXPECT_EQ(envia(c, "I", "I"), longa);
    EXPECT_TRUE(c.ErrosLog.empty());
    EXPECT_EQ(log("octet_length(json_retorno)"), std::to_string(longa.size()));
    EXPECT_EQ(log("octet_length(mensagem_retorno) <= 4000, "
                  "position(mensagem_retorno in json_retorno) = 1"),
              "true|true");
}

// A resource without configuration is still sent, under the name it was given. The absent log row
// is not counted as a failed save, so ErrosLog stays empty.
TEST_F(ConexaoTest, AResourceThatTheServicePathDoesNotFindIsNotLogged) {
    TConexao c(dm, http);
    net::Json doc = net::Json::object();
    int s = 0;
    EXPECT_EQ(c.RequestJson("BrontaviWebhooks", "I", "outro", "42", doc, s, "I", "N"), "OK");
    EXPECT_EQ(endpoint.requests().back().path, "/webhooks/outro");
    EXPECT_EQ(log(), "<null>");
    EXPECT_TRUE(c.ErrosLog.empty());
}

TEST_F(ConexaoTest, ServiceNamesAndConfiguredResources) {
    TConexao c(dm, http);
    // Both names are matched without regard to case, and "webhooks" is enough to find the service.
    EXPECT_TRUE(c.RecursoHabilitado("webhooks", "EXPEDICAO"));
    EXPECT_FALSE(c.RecursoHabilitado("Protheus", "Expedicao"));
    EXPECT_EQ(c.RetornaNomeServico("BrontaviWebhooks", "expedicao"), "expedicao");
    // A resource that is not configured comes back exactly as it was passed.
    EXPECT_EQ(c.RetornaNomeServico("BrontaviWebhooks", "Pedido"), "Pedido");
    // Without a URL the resource counts as disabled, and the client created before the change
    // already sees it.
    db.exec("UPDATE korva_mat.integracao_api SET url = NULL");
    EXPECT_FALSE(c.RecursoHabilitado("BrontaviWebhooks", "Expedicao"));
    EXPECT_EQ(c.RetornaNomeServico("BrontaviWebhooks", "Expedicao"), "Expedicao");
}

}  // namespace
}  // namespace korva::integration
