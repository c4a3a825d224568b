/*
 * Answers single-value questions by building a short SQL text, running it on the named database
 * and turning a missing row into a default such as null, 0 or empty text. Identifiers are joined
 * into the SQL, while values travel as bound parameters. Two answers are remembered per
 * connection, the login user and the server clock's offset; the others are queried again at each
 * call. Errors pass to the caller except in the few functions that catch them and give a fallback
 * or a new message.
 */
#include "frame/lookups.h"

#include <cmath>

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"

namespace korva::frame {

std::string TextoParametro(const core::Value& v) {
    switch (v.kind()) {
        case core::ValueKind::Null:
            return {};
        case core::ValueKind::Integer:
            return std::to_string(v.as_int());
        case core::ValueKind::Float:
            return core::plain_number(v.as_float());
        // A date key loses its time of day here. Compared with a DATE column, the text is
        // converted by Oracle under the session's date format, so the two formats have to agree.
        case core::ValueKind::DateTime:
            return v.as_date_time().to_date_string();
        default:
            return v.as_text();
    }
}

// Field F, table T and key column K give "SELECT F FROM T WHERE K = :1". The key is the only bound
// value, and it goes through TextoParametro whatever its kind.
core::Value ConsultaValorCampo(db::Session& session, std::string_view table, std::string_view field,
                               std::string_view key_column, std::string_view condition,
                               const core::Value& key) {
    std::string sql = "SELECT " + std::string(field) + " FROM " + std::string(table) + " WHERE " +
                      std::string(key_column) + " = :1\n";
    // The parentheses keep an OR inside the condition from bypassing the key: "A = 1 OR B = 2"
    // must hold together with the key test, not instead of it.
    if (!condition.empty()) sql += "AND (" + std::string(condition) + ")\n";
    return db::query_value(session, kDataBase, sql, TextoParametro(key)).value_or(core::Value());
}

core::Value ConsultaValorCampo(db::Session& session, std::string_view table, std::string_view field,
                               std::string_view key_column, const core::Value& key) {
    return ConsultaValorCampo(session, table, field, key_column, {}, key);
}

core::Value LerConfiguracao(db::Session& session, std::string_view column) {
    // There is no WHERE clause, so the table is expected to hold a single configuration row.
    return db::query_value(session, kDataBase,
                           "SELECT " + std::string(column) + " FROM KORVA.CONFIG_KORVA\n")
        .value_or(core::Value());
}

core::Value EmpresaAtual(db::Session& session) {
    const int64_t empresa =
        db::query_value<int64_t>(session, kDataBase,
                                 "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual\n")
            .value_or(0);
    // The number is cut to 32 bits before being widened again, so the result always fits an
    // int32_t although the value is stored as 64 bits.
    return core::Value(static_cast<int64_t>(static_cast<int32_t>(empresa)));
}

std::string UsuarioBanco(db::Session& session) {
    // A connection's login user stays what it was: asked once per connection.
    db::Database& banco = session.database(kDataBase);
    return banco
        .per_connection("USER",
                        [&] {
                            // USER is a reserved word in Oracle, so the alias has to be quoted.
                            return core::Value(db::query_value<std::string>(
                                                   banco, "select user \"USER\" from dual\n")
                                                   .value_or(""));
                        })
        .as_text();
}

int32_t CodigoUsuarioBanco(db::Session& session) {
    return static_cast<int32_t>(
        db::query_value<int64_t>(session, kDataBase, "select uid \"CODIGO_USER\" from dual\n")
            .value_or(0));
}

double ProximoSequencial(db::Session& session, std::string_view sequence) {
    // A sequence name cannot be a bound parameter, so it becomes part of the statement; the
    // trimmed name serves both the query and the error message.
    std::string name = core::trim(sequence);
    try {
        return db::query_value<double>(session, kDataBase,
                                       "SELECT " + name + ".NEXTVAL SEQUENCIAL FROM DUAL\n")
            .value_or(0);
    } catch (const std::exception&) {
        // The original exception is replaced, so a lost connection or a missing privilege also
        // reaches the caller with this message.
        throw core::Error("Sequence " + name + " não existe!");
    }
}

core::DateTime DataHoraServidor(db::Session& session) {
    return db::query_value<core::DateTime>(session, kDataBase,
                                           "SELECT SYSDATE \"Data\" FROM DUAL\n")
        .value_or(core::DateTime());
}

core::DateTime DataHoraServidorAproximada(db::Session& session) {
    db::Database& banco = session.database(kDataBase);
    const double atraso =
        banco
            .per_connection(
                "SYSDATE - agora",
                [&] {
                    // The local clock is read before the server is asked, so the time the query
                    // takes to reach SYSDATE is counted in the offset.
                    const core::DateTime local = core::DateTime::now();
                    return core::Value(DataHoraServidor(session).value() - local.value());
                })
            .as_float();
    // If the server was 0.25 ahead when the offset was taken, 0.25 is added to every later local
    // reading. Changing the workstation's clock during the connection shifts the result by the
    // same amount.
    return core::DateTime(core::DateTime::now().value() + atraso);
}

std::string NomeEmpresa(db::Session& session, double codigo_empresa) {
    if (codigo_empresa <= 0) return "<Todas>";
    return core::ascii_upper(
        db::query_value<std::string>(
            session, kDataBase,
            "select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa\n",
            codigo_empresa)
            .value_or(""));
}

std::unique_ptr<core::Bitmap> LogotipoEmpresa(db::Session& session) {
    try {
        auto logo =
            db::query_value<core::Blob>(session, kDataBase,
                                        "SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n"
                                        " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA\n");
        if (!logo) return nullptr;
        return core::Bitmap::decode(logo->bytes);
    } catch (const std::exception&) {
        // A database error ends here just like an image that fails to decode, so callers have only
        // the null pointer to handle and a report can go on without its logo.
        return nullptr;
    }
}

void SetarDataUtilizacaoLayout(db::Session& session, std::string_view database_name,
                               double id_layout_exp) {
    // The block has no COMMIT of its own, unlike the one that writes the label log.
    db::execute(session, database_name,
                " begin \n"
                "   korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); \n"
                " end; \n",
                id_layout_exp);
}

int32_t EntidadeAtiva(db::Session& session, double id_entidade) {
    return static_cast<int32_t>(db::query_value<int64_t>(session, kDataBase,
                                                         " select ativa \n"
                                                         "   from korva_ven.entidade \n"
                                                         "  where id_entidade = :id_entidade \n",
                                                         id_entidade)
                                    .value_or(0));
}

bool PermissaoAcesso(db::Session& session, std::string_view acao, std::string_view tela) {
    try {
        // NVL turns a null answer into 0, and an empty result compares unequal to 1, so access is
        // granted only on an explicit 1.
        return db::query_value<int64_t>(
                   session, kDataBase,
                   "SELECT NVL(KORVA.PKG_KORVA.PERMISSAO_ACESSO(:ACAO, :TELA), 0) PERMITIDO\n"
                   "  FROM DUAL\n",
                   std::string(acao), std::string(tela)) == 1;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace korva::frame
