// The operation letters and the log's outcome classes.
#include "integration/operacao.h"
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace korva::integration {
namespace {

TEST(Operacao, LettersGiveTheirTypeWordAndDocumentHead) {
    struct Caso {
        std::string letras;
        int tipo;
        std::string palavra, cabeca;
    };
    const Caso casos[] = {
        {"I", 0, "INCLUSÃO", "insert"},  {"Inclui", 0, "INCLUSÃO", "insert"},
        {"U", 1, "ALTERAÇÃO", "update"}, {"G", 2, "CONSULTA", "update"},
        {"D", 3, "EXCLUSÃO", "delete"},  {"i", 4, "PATCH", "update"},
        {"", 4, "PATCH", "update"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("'" + c.letras + "'");
        EXPECT_EQ(TipoOperacao(c.letras), c.tipo);
        EXPECT_EQ(PalavraOperacao(c.tipo), c.palavra);
        EXPECT_EQ(RetornaOperacao(c.letras), c.cabeca);
    }
}

TEST(Operacao, StatusesFallIntoTheLogsClasses) {
    struct Caso {
        int status;
        std::string situacao, ultima;
        int resolve;
    };
    const std::string cliente = "Integração Pendente (Cliente)";
    const std::string pendencias = "Integração com pendências";
    const Caso casos[] = {
        {200, "Integração Concluida", "Integração OK", 0},
        {299, "Integração Concluida", "Integração OK", 0},
        {300, cliente, pendencias, 1},
        {414, cliente, pendencias, 1},
        {415, "ERRO DESCONHECIDO", pendencias, 1},
        {499, "ERRO DESCONHECIDO", pendencias, 1},
        {500, "Integração Pendente (Servidor)", pendencias, 1},
        {511, "Integração Pendente (Servidor)", pendencias, 1},
        {512, "ERRO DESCONHECIDO", pendencias, 1},
        {10061, "Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1},
        {0, "ERRO DESCONHECIDO", pendencias, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        const SituacaoIntegracao s = SituacaoPorStatus(c.status);
        EXPECT_EQ(s.situacao, c.situacao);
        EXPECT_EQ(s.ultima_mensagem, c.ultima);
        EXPECT_EQ(s.resolve_integracao, c.resolve);
    }
}

TEST(Operacao, TheErrorDocumentIsAlways404) {
    EXPECT_EQ(net::to_text(RetornaJsonErro("Falhou \"aqui\"")),
              R"({"errorCode":"404","status":"Erro","message":"Falhou \"aqui\""})");
}

}  // namespace
}  // namespace korva::integration
