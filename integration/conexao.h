#pragma once
// The client of the integration endpoints configured in KORVA_MAT.INTEGRACAO_API: sends one JSON
// document to a resource of a named API, reads the reply and keeps every outcome in
// KORVA_MAT.INTEGRACAO_LOG. The log is written on a database connection of its own, so that it
// stays when the caller's transaction on the main connection is rolled back.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/database.h"
#include "platform/net/http_client.h"
#include "platform/net/json.h"
#include "platform/ui/component.h"

namespace korva::frame {
class TDataModule_Library;
}

namespace korva::integration {

class TConexao : public ui::Component {
public:
    // Connects its own connection with the server, user, password and company of the data
    // module's database and enables the role KORVA_USER; a failure to connect propagates.
    // `http` holds the time-outs and trusted authorities of the requests.
    explicit TConexao(frame::TDataModule_Library& dm, net::ClientSettings http = {},
                      ui::Component* owner = nullptr);
    ~TConexao() override;
    std::string class_name() const override { return "TConexao"; }

    // The resource is configured for an API whose name holds ANomeApi, with an address.
    bool RecursoHabilitado(std::string_view ANomeApi, std::string_view ANomeRecurso);
    // Sends AJson to the service path of the API named exactly ANomeApi with the verb of
    // AOperacao and logs the outcome under the word of AMetodoLog and the key Aid_integracao.
    // AJsonRetorno "N" reads the reply's "status": "OK" answers "OK", another value raises the
    // reply's "message". HTTP error statuses answer their reply (or an error document) without
    // raising; every other failure is logged and raised with its message.
    std::string RequestJson(std::string_view ANomeApi, std::string_view AOperacao,
                            std::string_view AServico, std::string_view Aid_integracao,
                            const net::Json& AJson, int& AStatusCode, std::string_view AMetodoLog,
                            std::string_view AJsonRetorno);
    // The service path of the resource; the resource's name when none is configured.
    std::string RetornaNomeServico(std::string_view ANomeApi, std::string_view ANomeRecurso);
    static std::string RetornaOperacao(std::string_view AOperacao);

    // Failures of the log's own save: they never change a call's result, so they are told
    // here (and kept in ErrosLog) instead.
    std::function<void(const std::string&)> OnErroLog;
    std::vector<std::string> ErrosLog;

    // The connection of its own, in a session of its own.
    db::Session Sessao;
    db::Database Conexao{"Conexao"};
    net::HttpClient idHTTP;

private:
    struct DadosApi {
        std::optional<std::string> url;
        std::string usuario;
        std::string senha;
    };
    void DataModuleCreate();
    void ConexaoAfterConnect(db::Database& sender);
    DadosApi TDadosAPI(std::string_view nome_api);
    std::string RetornaNomeRecurso(std::string_view ANomeApi, std::string_view servico);
    double ProximoSequencial(std::string_view sequence);
    // Never raises: a failure of its own goes to OnErroLog.
    void GravaLogIntegracao(std::string_view servico, int tipo, int status, std::string_view chave,
                            const std::string& json_envio, const std::string& retorno,
                            std::string_view prefixo, std::string_view nome_api,
                            const std::string& mensagem);
    void GravaLog(std::string_view servico, int tipo, int status, std::string_view chave,
                  const std::string& json_envio, const std::string& retorno,
                  std::string_view prefixo, std::string_view nome_api, const std::string& mensagem);

    frame::TDataModule_Library& dm_;
};

// The client of the announcement under way; cleared before its object is freed.
extern TConexao* Conexao;

}  // namespace korva::integration
