/*
 * Maps operation letters to a type number, and that number to a verb, a log word or a document
 * word, and sorts call outcomes by status; the functions keep no state.
 */
#include "integration/operacao.h"
#include <nlohmann/json.hpp>

namespace korva::integration {

int TipoOperacao(std::string_view letras) {
    if (letras.empty()) return 4;
    // The first character decides and case matters: "INCLUIR" gives 0, "i" gives 4.
    switch (letras.front()) {
        case 'I':
            return 0;
        case 'U':
            return 1;
        case 'G':
            return 2;
        case 'D':
            return 3;
        default:
            return 4;
    }
}

std::optional<net::Method> VerboOperacao(int tipo) {
    switch (tipo) {
        case 0:
            return net::Method::Post;
        case 1:
            return net::Method::Put;
        case 3:
            return net::Method::Delete;
        default:
            return std::nullopt;
    }
}

std::string PalavraOperacao(int tipo) {
    switch (tipo) {
        case 0:
            return "INCLUSÃO";
        case 1:
            return "ALTERAÇÃO";
        case 2:
            return "CONSULTA";
        case 3:
            return "EXCLUSÃO";
        default:
            return "PATCH";
    }
}

std::string RetornaOperacao(std::string_view letras) {
    switch (TipoOperacao(letras)) {
        case 0:
            return "insert";
        case 3:
            return "delete";
        default:
            return "update";
    }
}

// kStatusFalha, 404, falls in the 300 to 414 class, so failures logged with it count as pending on
// the client's side. 415 to 499, and anything below 200, reach the last line, as 422 does.
// kConexaoRecusada lies above the HTTP ranges, so it cannot be taken for a status.
SituacaoIntegracao SituacaoPorStatus(int status) {
    if (status >= 200 && status <= 299) return {"Integração Concluida", "Integração OK", 0};
    if (status >= 300 && status <= 414)
        return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
    if (status >= 500 && status <= 511)
        return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
    if (status == kConexaoRecusada)
        return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
    return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

net::Json RetornaJsonErro(std::string_view texto) {
    net::Json erro = net::Json::object();
    erro["errorCode"] = "404";
    erro["status"] = "Erro";
    erro["message"] = std::string(texto);
    return erro;
}

}  // namespace korva::integration
