#pragma once
// Operation letters of the integration endpoint client, and the outcome classes its log files
// each call under.
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http_client.h"
#include "platform/net/json.h"

namespace korva::integration {

// 0 "I", 1 "U", 2 "G", 3 "D", 4 anything else: by the first character of the letters.
int TipoOperacao(std::string_view letras);
// The verb a type is sent with; none for 2 and 4, which send nothing.
std::optional<net::Method> VerboOperacao(int tipo);
// The log's word: "INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH".
std::string PalavraOperacao(int tipo);
// The word of the document's head: "insert", "delete", or "update" for any other letter.
std::string RetornaOperacao(std::string_view letras);

// How the log files a call, by its HTTP status or socket error number.
struct SituacaoIntegracao {
    std::string situacao;         // INTEGRACAO_LOG.SITUACAO
    std::string ultima_mensagem;  // INTEGRACAO_RECURSO.ULTIMA_MENSAGEM
    int resolve_integracao = 1;   // 0 only for a call that went through
};
SituacaoIntegracao SituacaoPorStatus(int status);

// The socket error number of a refused connection, as the log keeps it.
inline constexpr int kConexaoRecusada = 10061;
// The status every other failure is logged with.
inline constexpr int kStatusFalha = 404;

// {"errorCode":"404","status":"Erro","message":texto}, whatever the failure.
net::Json RetornaJsonErro(std::string_view texto);

}  // namespace korva::integration
