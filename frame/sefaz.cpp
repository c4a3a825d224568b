/*
 * Decides whether an entity is to be checked at the tax authority for a given process.
 * DeveConsultarSefaz loads the company's flags, picks the one FlagConsultaSefaz names and, only if
 * it is on, asks IgnoraConsultaSefaz about an exemption.
 */
#include "frame/sefaz.h"

#include <string>

#include "frame/data_base.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"

namespace korva::frame {

// A table is needed because the names do not match by rule: ENTIDADE maps to CADASTRO, FATSAIDA to
// FAT_SAIDA. A new process needs a row here and its column in the SELECT of DeveConsultarSefaz,
// which looks the flag up by field name.
const char* FlagConsultaSefaz(std::string_view processo) {
    static constexpr struct {
        const char* processo;
        const char* flag;
    } table[] = {
        {"ENTIDADE", "CONSULTAR_SEFAZ_CADASTRO"},
        {"PEDIDO", "CONSULTAR_SEFAZ_PEDIDO"},
        {"ROMANEIO", "CONSULTAR_SEFAZ_ROMANEIO"},
        {"EXPEDICAO", "CONSULTAR_SEFAZ_EXPEDICAO"},
        {"FATSAIDA", "CONSULTAR_SEFAZ_FAT_SAIDA"},
        {"OCORIGINACAO", "CONSULTAR_SEFAZ_OC_ORIGINACAO"},
        {"FATORIGINACAO", "CONSULTAR_SEFAZ_FAT_ORIGINACAO"},
    };
    for (const auto& row : table)
        if (processo == row.processo) return row.flag;
    return nullptr;
}

bool DeveConsultarSefaz(db::Session& session, std::string_view processo, double codigo_empresa,
                        double id_entidade) {
    db::Query q(session, kDataBase);
    q.sql().add("SELECT P.CONSULTAR_SEFAZ_CADASTRO, P.CONSULTAR_SEFAZ_PEDIDO,");
    q.sql().add("       P.CONSULTAR_SEFAZ_ROMANEIO, P.CONSULTAR_SEFAZ_EXPEDICAO,");
    q.sql().add("       P.CONSULTAR_SEFAZ_FAT_SAIDA, P.CONSULTAR_SEFAZ_OC_ORIGINACAO,");
    q.sql().add("       P.CONSULTAR_SEFAZ_FAT_ORIGINACAO");
    q.sql().add("  FROM KORVA_VEN.PARAMETROS P");
    // A null or 0 company falls back to Get_Empresa; a 7 stays 7.
    q.sql().add(" WHERE P.CODIGO_EMPRESA = DECODE(NVL(:CODIGO_EMPRESA, 0), 0,");
    q.sql().add("                                 KORVA.PKG_KORVA.Get_Empresa, :CODIGO_EMPRESA)");
    q.param_by_name("CODIGO_EMPRESA").set_as_float(codigo_empresa);
    q.open();

    const char* flag = FlagConsultaSefaz(processo);
    if (!flag) return false;
    // A company without a parameter row counts as switched off.
    double value = q.eof() ? 0.0 : q.field_by_name(flag).as_float();
    if (value != 1.0) return false;
    return !IgnoraConsultaSefaz(session, id_entidade);
}

bool IgnoraConsultaSefaz(db::Session& session, double id_entidade) {
    const int64_t ignorar =
        db::query_value<int64_t>(session, kDataBase,
                                 "SELECT NVL(E.IGNORAR_CONSULTA_SEFAZ, 0) IGNORAR_CONSULTA_SEFAZ\n"
                                 "  FROM KORVA_VEN.ENTIDADE E\n"
                                 " WHERE E.ID_ENTIDADE = :id_entidade\n",
                                 id_entidade)
            .value_or(0);
    return ignorar != 0 && id_entidade != 0;
}

}  // namespace korva::frame
