/*
 * Sends JSON requests to the APIs configured in the database and logs their outcome in
 * KORVA_MAT.INTEGRACAO_LOG. RequestJson reads the API's address and login, sends the request,
 * checks the reply's status and message, and logs through GravaLogIntegracao before it returns or
 * raises. The log is written on the class's own connection, opened with the main database's login,
 * so its commit leaves the caller's transaction alone; sequence numbers and resource names come
 * through the main session. A new log row closes the earlier unresolved ones of the same resource,
 * operation and key.
 */
#include "integration/conexao.h"
#include <nlohmann/json.hpp>

#include "frame/data_base.h"
#include "frame/data_module.h"
#include "frame/integracao.h"
#include "frame/lookups.h"
#include "integration/operacao.h"
#include "platform/core/date_time.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/query.h"

namespace korva::integration {

// Inside TConexao's methods the same name means the database member, which hides this pointer;
// code there that wants the global must qualify it with the namespace.
TConexao* Conexao = nullptr;

namespace {

const char* const kForaDoPadrao =
    "Atenção Json fora do padrão esperado pelo Brontavi ERP! Campos esperados: status e "
    "message, por favor verifique!";

bool contem(std::string_view texto, std::string_view parte) {
    return texto.find(parte) != std::string_view::npos;
}

// Peers that answer in Portuguese name the pair "mensagem": the first one counts as "message".
std::string troca_mensagem(std::string texto) {
    // The quotes are part of the search, so a longer name that merely contains the word is not
    // touched: {"mensagem":"x"} becomes {"message":"x"}.
    const std::string de = "\"mensagem\"";
    if (auto p = texto.find(de); p != std::string::npos) texto.replace(p, de.size(), "\"message\"");
    return texto;
}

// A failure after the request: what the log keeps and what is raised.
struct Falha {
    std::string mensagem;
    std::string resposta;  // the reply as it came, when one came
    int status_log = kStatusFalha;
};

// The text of a reply's "message" pair; the whole reply when it has none.
std::string mensagem_da_resposta(const net::Json& resposta, const std::string& texto) {
    // A missing, null or blank message falls back to the whole reply, so that the error raised
    // still says something. A message that is not a string is given as its JSON text:
    // {"message":7} yields 7.
    auto it = resposta.find("message");
    if (it == resposta.end() || it->is_null()) return texto;
    std::string m = it->is_string() ? it->get<std::string>() : net::to_text(*it);
    return core::trim(m).empty() ? texto : m;
}

// The message column holds 4000 bytes; a longer text is cut at a character boundary so that
// the row is still written (the whole reply stays in JSON_RETORNO).
std::string cabe_na_mensagem(const std::string& texto) {
    constexpr size_t kMaximo = 4000;
    if (texto.size() <= kMaximo) return texto;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back until the
    // first dropped byte starts one. With a two-byte character at offsets 3999 and 4000,
    // texto[4000] continues it, fim drops to 3999 and the result has 3999 bytes.
    size_t fim = kMaximo;
    while (fim > 0 && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80)
        --fim;
    return texto.substr(0, fim);
}

}  // namespace

TConexao::TConexao(frame::TDataModule_Library& dm, net::ClientSettings http, ui::Component* owner)
    : ui::Component(owner), idHTTP(std::move(http)), dm_(dm) {
    set_name("Conexao");
    idHTTP.settings().user_agent = "Mozilla/3.0 (compatible; Indy Library)";
    Conexao.driver_name = "Ora";
    Conexao.login_prompt = false;
    // The handler must be set and the database added to its session before DataModuleCreate opens
    // the connection, because the role is enabled from the connect event.
    Conexao.after_connect = [this](db::Database& sender) { ConexaoAfterConnect(sender); };
    Sessao.add(Conexao);
    DataModuleCreate();
}

TConexao::~TConexao() {
    Conexao.close();
    Sessao.remove(Conexao);
}

// The login is copied once, so the main database must have its parameters set before a TConexao is
// built. A failure to open is raised out of the constructor.
void TConexao::DataModuleCreate() {
    const db::Database& principal = dm_.Database1;
    Conexao.set_param_value("SERVER NAME", principal.param_value("SERVER NAME"));
    Conexao.set_param_value("USER NAME", principal.param_value("USER NAME"));
    Conexao.set_param_value("PASSWORD", principal.param_value("PASSWORD"));
    Conexao.set_param_value("DEFAULT COMPANY", principal.param_value("DEFAULT COMPANY"));
    Conexao.open();
}

// Runs at each connect because in Oracle an enabled role belongs to the session, and this
// connection has one of its own.
void TConexao::ConexaoAfterConnect(db::Database& sender) {
    frame::HabilitaPapelKorvaUser(Sessao, sender.database_name, dm_.SenhaRoleKorvaUser);
}

bool TConexao::RecursoHabilitado(std::string_view ANomeApi, std::string_view ANomeRecurso) {
    return frame::RecursoIntegracaoConfigurado(dm_.Session, ANomeApi, ANomeRecurso);
}

std::string TConexao::RetornaOperacao(std::string_view AOperacao) {
    return integration::RetornaOperacao(AOperacao);
}

namespace {

// One column of the first resource row whose other column matches the value (without regard
// to case), of an API whose name holds nome_api and that has an address; the value when none.
// The column names are this file's own; only the values are bound.
std::string coluna_do_recurso(db::Session& session, const char* coluna, const char* por,
                              std::string_view valor, std::string_view nome_api) {
    // Ordering by the key makes the lowest ID win when several rows match; a null in that row
    // gives back the value, even if a later row has one. An empty API name matches any named API,
    // since Oracle joins it as nothing and leaves '%%'.
    db::Query q(session, frame::kDataBase);
    q.sql().add(std::string(" SELECT IR.") + coluna);
    q.sql().add("   FROM KORVA_MAT.INTEGRACAO_API IA ");
    q.sql().add(
        "   JOIN KORVA_MAT.INTEGRACAO_RECURSO IR ON IR.ID_INTEGRACAO_API = IA.ID_INTEGRACAO_API ");
    q.sql().add(std::string("  WHERE UPPER(IR.") + por + ") = UPPER(:VALOR) ");
    q.sql().add("    AND UPPER(IA.NOME) LIKE '%' || UPPER(:NOME_API) || '%' ");
    q.sql().add("    AND IA.URL IS NOT NULL ");
    q.sql().add("  ORDER BY IR.ID_INTEGRACAO_RECURSO ");
    q.param_by_name("VALOR").set_as_string(std::string(valor));
    q.param_by_name("NOME_API").set_as_string(std::string(nome_api));
    q.open();
    if (q.eof() || q.field(0).is_null()) return std::string(valor);
    return q.field(0).as_string();
}

}  // namespace

std::string TConexao::RetornaNomeServico(std::string_view ANomeApi, std::string_view ANomeRecurso) {
    return coluna_do_recurso(dm_.Session, "STORED_PROCEDURE", "NOME_RECURSO", ANomeRecurso,
                             ANomeApi);
}

std::string TConexao::RetornaNomeRecurso(std::string_view ANomeApi, std::string_view servico) {
    return coluna_do_recurso(dm_.Session, "NOME_RECURSO", "STORED_PROCEDURE", servico, ANomeApi);
}

double TConexao::ProximoSequencial(std::string_view sequence) {
    return frame::ProximoSequencial(dm_.Session, sequence);
}

// Unlike coluna_do_recurso, which accepts part of the name, this needs the whole API name, in any
// case. A result without url stands for both an unknown API and one without an address;
// RequestJson tests for it.
TConexao::DadosApi TConexao::TDadosAPI(std::string_view nome_api) {
    db::Query q(Conexao);
    q.name = "TDadosAPI";
    q.sql().add(" SELECT ID_INTEGRACAO_API, NOME, URL, TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA ");
    q.sql().add("   FROM KORVA_MAT.INTEGRACAO_API ");
    q.sql().add("  WHERE UPPER(NOME) = UPPER(:NOME_API) ");
    q.sql().add("  ORDER BY ID_INTEGRACAO_API ");
    q.param_by_name("NOME_API").set_as_string(std::string(nome_api));
    q.open();
    DadosApi dados;
    if (q.eof() || q.field_by_name("URL").is_null()) return dados;
    std::string url = q.field_by_name("URL").as_string();
    // One trailing slash is dropped because RequestJson adds its own: "host/v1/" and service
    // "item" give "host/v1/item".
    if (!url.empty() && url.back() == '/') url.pop_back();
    dados.url = std::move(url);
    dados.usuario = q.field_by_name("USUARIO").as_string();
    dados.senha = q.field_by_name("SENHA").as_string();
    return dados;
}

// AOperacao chooses the HTTP verb and AMetodoLog the operation written in the log, so the two can
// differ. AStatusCode is set only when the server answered; after a connection failure it keeps
// the caller's value. HTTP error statuses return the body, while connection failures and replies
// lacking status or message raise core::Error.
std::string TConexao::RequestJson(std::string_view ANomeApi, std::string_view AOperacao,
                                  std::string_view AServico, std::string_view Aid_integracao,
                                  const net::Json& AJson, int& AStatusCode,
                                  std::string_view AMetodoLog, std::string_view AJsonRetorno) {
    const std::string envio = net::to_text(AJson);
    const auto verbo = VerboOperacao(TipoOperacao(AOperacao));
    const int tipo_log = TipoOperacao(AMetodoLog);
    const auto grava = [&](int status, const std::string& retorno, const std::string& mensagem) {
        GravaLogIntegracao(AServico, tipo_log, status, Aid_integracao, envio, retorno, "", ANomeApi,
                           mensagem);
    };
    // Logged once, then raised with its own message.
    bool registrada = false;
    // Declared to return a string though it always throws, so that the branches below can write
    // return falha(...). registrada is set before the throw so that the outer catch passes the
    // error on instead of logging it again.
    const auto falha = [&](const Falha& f) -> std::string {
        if (f.resposta.empty()) {
            const std::string erro = net::to_text(RetornaJsonErro(f.mensagem));
            grava(f.status_log, erro, "");
        } else {
            grava(f.status_log, f.resposta, f.mensagem);
        }
        registrada = true;
        throw core::Error(f.mensagem);
    };

    const DadosApi api = TDadosAPI(ANomeApi);
    // Nothing was sent, so this case writes no log row and does not raise; the caller gets the
    // error as JSON.
    if (!api.url) return net::to_text(RetornaJsonErro("URL API não informado."));

    // Any other failure inside (a JSON or a conversion error) is logged as the others are,
    // then raised.
    try {
        std::string resposta;
        if (verbo) {
            net::Request req;
            req.method = *verbo;
            req.url = *api.url + "/" + std::string(AServico);
            req.body = envio;
            req.content_type = "application/json";
            req.headers = {
                {"Content-Encoding", "UTF-8"},
                {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
            };
            req.auth = net::Authentication::basic(api.usuario, api.senha);
            try {
                net::Response r = idHTTP.send(req);
                AStatusCode = r.status;
                resposta = std::move(r.body);
            } catch (const net::HttpStatusError& e) {
                // The body of an error status goes back as it came, without the check for status
                // and message. Only a 403 with a blank body gets a JSON made here, since there
                // would be nothing to return.
                AStatusCode = e.status();
                const std::string& corpo = e.body();
                if (e.status() == 403 && core::trim(corpo).empty()) {
                    std::string negado = net::to_text(RetornaJsonErro("403 : Permissão negada"));
                    grava(e.status(), corpo, negado);
                    return negado;
                }
                grava(e.status(), corpo, "");
                return corpo;
            } catch (const net::SocketError& e) {
                const bool recusada = e.failure() == net::SocketFailure::Refused;
                return falha({e.what(), {}, recusada ? kConexaoRecusada : kStatusFalha});
            } catch (const net::NetError& e) {
                return falha({e.what(), {}, kStatusFalha});
            }
        }
        resposta = troca_mensagem(std::move(resposta));

        // This is a plain text search before any parsing, so the words may be nested or stand
        // inside a value; that is why the code below tests for the status key again.
        if (!contem(resposta, "status") || !contem(resposta, "message"))
            return falha({kForaDoPadrao, resposta, kStatusFalha});

        // A reply that says it is not "OK" is logged as not resolved, whatever its HTTP status.
        net::Json lida;
        // A parse error is kept, not raised at once, because it fails the call only when
        // AJsonRetorno is "N"; otherwise the raw text is logged and returned.
        std::string erro_leitura;
        try {
            lida = net::parse_json_object(resposta);
        } catch (const core::Error& e) {
            erro_leitura = e.what();
        }
        // Only the exact string OK is accepted: "ok", the number 200 and null all count as
        // refused. A reply without a top-level status does not, nor does one that could not be
        // parsed.
        const bool recusada = erro_leitura.empty() && lida.contains("status") &&
                              !(lida["status"].is_string() && lida["status"] == "OK");

        if (AJsonRetorno != "N") {
            if (recusada)
                grava(kStatusFalha, resposta, mensagem_da_resposta(lida, resposta));
            else
                grava(AStatusCode, resposta, "");
            return resposta;
        }
        if (!erro_leitura.empty()) return falha({erro_leitura, resposta, kStatusFalha});
        if (recusada) return falha({mensagem_da_resposta(lida, resposta), resposta, kStatusFalha});
        grava(AStatusCode, resposta, "");
        // With "N" the caller gets just OK in place of the reply, or the whole reply when it has
        // no top-level status.
        return lida.contains("status") ? "OK" : resposta;
    } catch (const std::exception& e) {
        if (registrada) throw;
        return falha({e.what(), {}, kStatusFalha});
    }
}

void TConexao::GravaLogIntegracao(std::string_view servico, int tipo, int status,
                                  std::string_view chave, const std::string& json_envio,
                                  const std::string& retorno, std::string_view prefixo,
                                  std::string_view nome_api, const std::string& mensagem) {
    // A log that cannot be written must not change the outcome of a request already made, so the
    // error is kept in ErrosLog and handed to OnErroLog when one is set.
    try {
        GravaLog(servico, tipo, status, chave, json_envio, retorno, prefixo, nome_api, mensagem);
    } catch (const std::exception& e) {
        std::string texto = std::string("Falha ao gravar o log da integração: ") + e.what();
        ErrosLog.push_back(texto);
        if (OnErroLog) OnErroLog(texto);
    }
}

void TConexao::GravaLog(std::string_view servico, int tipo, int status, std::string_view chave,
                        const std::string& json_envio, const std::string& retorno,
                        std::string_view prefixo, std::string_view nome_api,
                        const std::string& mensagem) {
    const std::string palavra = PalavraOperacao(tipo);
    // Earlier rows are closed by comparing this text, so it must be built the same way each time:
    // prefix "X" and word "Y" give "X Y", an empty prefix gives "Y".
    const std::string identificador =
        prefixo.empty() ? palavra : std::string(prefixo) + " " + palavra;
    const SituacaoIntegracao situacao = SituacaoPorStatus(status);
    const std::string mensagem_retorno = cabe_na_mensagem(mensagem.empty() ? retorno : mensagem);

    double id_recurso = 0;
    {
        db::Query q(Conexao);
        q.name = "TIntegracaoRecurso";
        q.sql().add(" SELECT ID_INTEGRACAO_RECURSO ");
        q.sql().add("   FROM KORVA_MAT.INTEGRACAO_RECURSO ");
        q.sql().add("  WHERE UPPER(NOME_RECURSO) = UPPER(:NOME_RECURSO) ");
        q.sql().add("    AND INSTR(UPPER(STORED_PROCEDURE), UPPER(:STORED_PROCEDURE)) > 0 ");
        q.sql().add("    AND ROWNUM <= 1 ");
        q.param_by_name("NOME_RECURSO").set_as_string(RetornaNomeRecurso(nome_api, servico));
        q.param_by_name("STORED_PROCEDURE").set_as_string(core::upper(servico));
        q.open();
        // Without a matching resource there is no row to attach the log to, so the method ends
        // before taking a number or writing anything.
        if (q.eof()) return;
        id_recurso = q.field(0).as_float();
    }
    // Oracle sequences stand outside transactions, so a number taken through the main session is
    // unique on this connection too; if a write below fails, the number is skipped.
    const double novo = ProximoSequencial("korva_mat.sq_integracao_log");
    const core::DateTime agora = core::DateTime::now();

    // The three writes stand or fall together, apart from the caller's transaction.
    db::Transaction t(Conexao);
    // Counts the earlier rows that the new one closes. With open rows 10 and 12 for the same
    // resource, identifier and key, and new number 15, both get ID_RESOLVE_INTEGRACAO 15 and flag
    // 0, and anteriores is 2. Row 15 is then inserted with the flag of its own status, so after
    // repeated failures only the latest can stay open.
    int64_t anteriores = 0;
    {
        db::Query q(Conexao);
        q.sql().add(" UPDATE KORVA_MAT.INTEGRACAO_LOG ");
        q.sql().add("    SET ID_RESOLVE_INTEGRACAO = :NOVO, RESOLVE_INTEGRACAO = 0 ");
        q.sql().add("  WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO ");
        q.sql().add("    AND ID_INTEGRACAO_LOG < :NOVO ");
        q.sql().add("    AND IDENTIFICADOR = :IDENTIFICADOR ");
        q.sql().add("    AND RESOLVE_INTEGRACAO = 1 ");
        q.sql().add("    AND CHAVE = :CHAVE ");
        q.param_by_name("NOVO").set_as_float(novo);
        q.param_by_name("ID_INTEGRACAO_RECURSO").set_as_float(id_recurso);
        q.param_by_name("IDENTIFICADOR").set_as_string(identificador);
        q.param_by_name("CHAVE").set_as_string(std::string(chave));
        q.execute();
        anteriores = q.rows_affected();
    }
    {
        db::Query q(Conexao);
        q.sql().add(" INSERT INTO KORVA_MAT.INTEGRACAO_LOG ");
        q.sql().add("   (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, ");
        q.sql().add("    CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, ");
        q.sql().add("    RESOLVE_INTEGRACAO) ");
        q.sql().add(" VALUES (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, :TIMESTAMP_LOG, ");
        q.sql().add("    :IDENTIFICADOR, :CHAVE, :SITUACAO, :JSON_ENVIO, :JSON_RETORNO, ");
        q.sql().add("    :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO) ");
        q.param_by_name("ID_INTEGRACAO_LOG").set_as_float(novo);
        q.param_by_name("ID_INTEGRACAO_RECURSO").set_as_float(id_recurso);
        q.param_by_name("TIMESTAMP_LOG").set_as_date_time(agora);
        q.param_by_name("IDENTIFICADOR").set_as_string(identificador);
        q.param_by_name("CHAVE").set_as_string(std::string(chave));
        q.param_by_name("SITUACAO").set_as_string(situacao.situacao);
        q.param_by_name("JSON_ENVIO").set_as_string(json_envio);
        q.param_by_name("JSON_RETORNO").set_as_string(retorno);
        q.param_by_name("MENSAGEM_RETORNO").set_as_string(mensagem_retorno);
        q.param_by_name("RESOLVE_INTEGRACAO").set_as_integer(situacao.resolve_integracao);
        q.execute();
    }
    // The resource's pointer and last message move only when no earlier row was closed; in the
    // example of rows 10 and 12 they keep their values.
    if (anteriores == 0) {
        db::Query q(Conexao);
        q.sql().add(" UPDATE KORVA_MAT.INTEGRACAO_RECURSO ");
        q.sql().add("    SET PONTEIRO_INTEGRACAO = :AGORA, ULTIMA_MENSAGEM = :ULTIMA_MENSAGEM ");
        q.sql().add("  WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO ");
        q.param_by_name("AGORA").set_as_date_time(agora);
        q.param_by_name("ULTIMA_MENSAGEM").set_as_string(situacao.ultima_mensagem);
        q.param_by_name("ID_INTEGRACAO_RECURSO").set_as_float(id_recurso);
        q.execute();
    }
    t.commit();
}

}  // namespace korva::integration
