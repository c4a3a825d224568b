#include "frame/lookups.h"

#include <cmath>

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace korva::frame {

std::string TextoParametro(const core::Value& v) {
    switch (v.kind()) {
        case core::ValueKind::Null:
            return {};
        case core::ValueKind::Integer:
            return std::to_string(v.as_int());
        case core::ValueKind::Float:
            return core::plain_number(v.as_float());
        case core::ValueKind::DateTime:
            return v.as_date_time().to_date_string();
        default:
            return v.as_text();
    }
}

core::Value ConsultaValorCampo(db::Session& session, std::string_view table, std::string_view field,
                               std::string_view key_column, std::string_view condition,
                               const core::Value& key) {
    db::Query q(session, kDataBase);
    q.sql().add("SELECT " + std::string(field) + " FROM " + std::string(table) + " WHERE " +
                std::string(key_column) + " = :1");
    if (!condition.empty()) q.sql().add("AND (" + std::string(condition) + ")");
    q.param_by_name("1").set_as_string(TextoParametro(key));
    q.open();
    if (q.eof()) return {};
    return q.field(0).value();
}

core::Value ConsultaValorCampo(db::Session& session, std::string_view table, std::string_view field,
                               std::string_view key_column, const core::Value& key) {
    return ConsultaValorCampo(session, table, field, key_column, {}, key);
}

core::Value LerConfiguracao(db::Session& session, std::string_view column) {
    db::Query q(session, kDataBase);
    q.sql().add("SELECT " + std::string(column) + " FROM KORVA.CONFIG_KORVA");
    q.open();
    if (q.eof()) return {};
    return q.field(0).value();
}

core::Value EmpresaAtual(db::Session& session) {
    db::Query q(session, kDataBase);
    q.sql().add("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual");
    q.open();
    return core::Value(
        static_cast<int64_t>(static_cast<int32_t>(q.field_by_name("EMPRESA").as_integer())));
}

std::string UsuarioBanco(db::Session& session) {
    db::Query q(session, kDataBase);
    q.sql().add("select user \"USER\" from dual");
    q.open();
    return q.field_by_name("USER").as_string();
}

int32_t CodigoUsuarioBanco(db::Session& session) {
    db::Query q(session, kDataBase);
    q.sql().add("select uid \"CODIGO_USER\" from dual");
    q.open();
    return static_cast<int32_t>(q.field_by_name("CODIGO_USER").as_integer());
}

double ProximoSequencial(db::Session& session, std::string_view sequence) {
    std::string name = core::trim(sequence);
    try {
        db::Query q(session, kDataBase);
        q.sql().add("SELECT " + name + ".NEXTVAL SEQUENCIAL FROM DUAL");
        q.open();
        return q.field_by_name("SEQUENCIAL").as_float();
    } catch (const std::exception&) {
        throw core::Error("Sequence " + name + " não existe!");
    }
}

core::DateTime DataHoraServidor(db::Session& session) {
    db::Query q(session, kDataBase);
    q.sql().add("SELECT SYSDATE \"Data\" FROM DUAL");
    q.open();
    return q.field_by_name("Data").as_date_time();
}

std::string NomeEmpresa(db::Session& session, double codigo_empresa) {
    if (codigo_empresa <= 0) return "<Todas>";
    db::Query q(session, kDataBase);
    q.sql().add("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    q.param_by_name("empresa").set_as_float(codigo_empresa);
    q.open();
    if (q.eof()) return {};
    return core::ascii_upper(q.field_by_name("NOME").as_string());
}

std::unique_ptr<core::Bitmap> LogotipoEmpresa(db::Session& session) {
    try {
        db::Query q(session, kDataBase);
        q.sql().add("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA");
        q.sql().add(" WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA");
        q.open();
        if (q.eof()) return nullptr;
        db::Field& f = q.field_by_name("LOGOTIPO");
        if (f.is_null()) return nullptr;
        return core::Bitmap::decode(f.as_blob().bytes);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void SetarDataUtilizacaoLayout(db::Session& session, std::string_view database_name,
                               double id_layout_exp) {
    db::Query q(session, std::string(database_name));
    q.sql().add(" begin ");
    q.sql().add("   korva_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); ");
    q.sql().add(" end; ");
    q.param_by_name("ID_LAYOUT_EXP").set_as_float(id_layout_exp);
    q.execute();
}

int32_t EntidadeAtiva(db::Session& session, double id_entidade) {
    db::Query q(session, kDataBase);
    q.sql().add(" select ativa ");
    q.sql().add("   from korva_ven.entidade ");
    q.sql().add("  where id_entidade = :id_entidade ");
    q.param_by_name("id_entidade").set_as_float(id_entidade);
    q.open();
    if (q.eof()) return 0;
    return static_cast<int32_t>(q.field_by_name("ativa").as_integer());
}

bool PermissaoAcesso(db::Session& session, std::string_view acao, std::string_view tela) {
    try {
        db::Query q(session, kDataBase);
        q.sql().add("SELECT NVL(KORVA.PKG_KORVA.PERMISSAO_ACESSO(:ACAO, :TELA), 0) PERMITIDO");
        q.sql().add("  FROM DUAL");
        q.param_by_name("ACAO").set_as_string(std::string(acao));
        q.param_by_name("TELA").set_as_string(std::string(tela));
        q.open();
        return !q.eof() && q.field_by_name("PERMITIDO").as_integer() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace korva::frame
