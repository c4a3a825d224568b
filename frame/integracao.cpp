/*
 * Finds out which outside integrations are configured and runs the stored procedure tied to a
 * resource. ExecutaIntegracaoProtheus turns the enumerator into its configured name, looks up the
 * procedure, checks the name's form and only then builds the call around it. The configuration
 * queries count an integration only when its URL is filled in. Failures that the user can act on
 * become messages and a false result, while lookup errors reach the caller.
 */
#include "frame/integracao.h"

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

namespace korva::frame {
namespace {

void informa(ui::Application& app, const std::string& text) {
    ui::message_dlg(app, text, ui::DialogType::Information, ui::mb_ok);
}

}  // namespace

// The texts are data, not just labels: NomeRecurso cuts the lookup key out of them. A new
// enumerator needs its case here and a NOME_RECURSO row spelled the same way.
const char* NomeEnumerador(TRecursoIntegracaoProtheus recurso) {
    using R = TRecursoIntegracaoProtheus;
    switch (recurso) {
        case R::riGRUPO:
            return "riGRUPO";
        case R::riFAMILIA:
            return "riFAMILIA";
        case R::riPRODUTO:
            return "riPRODUTO";
        case R::riRECEBIMENTOANIMAIS:
            return "riRECEBIMENTOANIMAIS";
        case R::riACERTOPECUARISTA:
            return "riACERTOPECUARISTA";
        case R::riABATE:
            return "riABATE";
        case R::riQUARTEIO:
            return "riQUARTEIO";
        case R::riDESOSSA:
            return "riDESOSSA";
        case R::riRECLASSIFICACAO:
            return "riRECLASSIFICACAO";
        case R::riREPROCESSO:
            return "riREPROCESSO";
        case R::riINVENTARIO:
            return "riINVENTARIO";
        case R::riROMANEIOEXPEDICAO:
            return "riROMANEIOEXPEDICAO";
        case R::riDEVOLUCAOFISICA:
            return "riDEVOLUCAOFISICA";
        case R::riRECEPCAOPRODUTO:
            return "riRECEPCAOPRODUTO";
    }
    // Reached only by a value that matches no case, such as an integer cast to the enum;
    // NomeRecurso then gives an empty name too.
    return "";
}

std::string NomeRecurso(TRecursoIntegracaoProtheus recurso) {
    std::string name = NomeEnumerador(recurso);
    // Drops the two letters of the prefix: "riABATE" becomes "ABATE". The size test keeps substr
    // from throwing on a text shorter than 2.
    return name.size() > 2 ? name.substr(2) : std::string();
}

std::string LetraOperacao(int16_t operacao) {
    switch (operacao) {
        case 0:
            return "I";
        case 1:
            return "U";
        case 2:
            return "D";
        default:
            return "";
    }
}

// "PACKAGE.ROUTINE" has two parts and "SCHEMA.PACKAGE.ROUTINE" three, so both go on to the
// identifier test. "ROUTINE" alone and a name with four parts are refused by the count.
bool NomeRotinaQualificado(std::string_view nome) {
    auto parts = core::split(nome, '.');
    if (parts.size() < 2 || parts.size() > 3) return false;
    for (const auto& p : parts)
        if (!core::is_identifier(p)) return false;
    return true;
}

bool IntegracaoProtheusAtiva(db::Session& session) {
    db::Query q(session, kDataBase);
    q.sql().add(" SELECT 1 ");
    q.sql().add("   FROM KORVA_MAT.INTEGRACAO_API I ");
    q.sql().add("  WHERE UPPER(I.NOME) LIKE '%PROTHEUS%'  ");
    q.sql().add("    AND I.URL IS NOT NULL ");
    q.open();
    // One row is enough; how many integrations match does not matter.
    return !q.eof();
}

bool ExecutaIntegracaoProtheus(db::Session& session, ui::Application& app,
                               TRecursoIntegracaoProtheus recurso, std::string_view documento,
                               int16_t operacao, std::string_view complemento) {
    std::string nome_recurso = NomeRecurso(recurso);
    // Declared outside the block so that it outlives the lookup query, which is gone before the
    // procedure is called.
    std::string procedimento;
    {
        db::Query q(session, kDataBase);
        q.sql().add(" SELECT IR.STORED_PROCEDURE ");
        q.sql().add("   FROM KORVA_MAT.INTEGRACAO_RECURSO IR, KORVA_MAT.INTEGRACAO_API IA ");
        // Compared exactly, case included, unlike RecursoIntegracaoConfigurado, so the configured
        // name must be in the enumerator's upper case.
        q.sql().add("  WHERE IR.NOME_RECURSO = :NOME_RECURSO ");
        q.sql().add("    AND IR.ID_INTEGRACAO_API = IA.ID_INTEGRACAO_API ");
        q.sql().add("    AND UPPER(IA.NOME) LIKE '%PROTHEUS%' ");
        q.sql().add("    AND IA.URL IS NOT NULL ");
        q.param_by_name("NOME_RECURSO").set_as_string(nome_recurso);
        q.open();
        if (q.eof()) {
            informa(app, "Recurso (" + nome_recurso +
                             ") não lozalizado no Console de Integração. Por favor verifique.");
            return false;
        }
        // Only the first row is used. Blanks around the configured name are removed here, since
        // they would otherwise end up in the identifier test.
        procedimento = core::trim(q.field_by_name("STORED_PROCEDURE").as_string());
    }
    // The name comes from a table and becomes SQL text: only a plain qualified name passes.
    if (!NomeRotinaQualificado(procedimento)) {
        informa(app, "Procedimento (" + procedimento + ") do recurso (" + nome_recurso +
                         ") inválido no Console de Integração. Por favor verifique.");
        return false;
    }
    // The placeholder in the SQL text and the binding below both depend on this flag and must stay
    // in step. For the other resources the complement is ignored.
    bool com_complemento = recurso == TRecursoIntegracaoProtheus::riRECLASSIFICACAO;
    // Only the call itself is guarded. A core::Error, including one raised by the procedure, is
    // shown and answers false; an exception of another type passes through.
    try {
        db::Query q(session, kDataBase);
        q.sql().add(" BEGIN ");
        q.sql().add("   " + procedimento + "(:DOCUMENTO, :OPERACAO" +
                    (com_complemento ? ", :COMPLEMENTO" : "") + ");");
        q.sql().add("END;");
        q.param_by_name("DOCUMENTO").set_as_string(std::string(documento));
        // Operation 1 is bound as "U". A number outside 0 to 2 is not refused here: the procedure
        // receives the empty text.
        q.param_by_name("OPERACAO").set_as_string(LetraOperacao(operacao));
        if (com_complemento) q.param_by_name("COMPLEMENTO").set_as_string(std::string(complemento));
        q.execute();
        return true;
    } catch (const core::Error& e) {
        informa(app, e.what());
        return false;
    }
}

bool RecursoIntegracaoConfigurado(db::Session& session, std::string_view nome_api,
                                  std::string_view nome_recurso) {
    db::Query q(session, kDataBase);
    q.sql().add(" SELECT 1 ");
    q.sql().add("   FROM KORVA_MAT.INTEGRACAO_API IA ");
    q.sql().add(
        "   JOIN KORVA_MAT.INTEGRACAO_RECURSO IR ON IR.ID_INTEGRACAO_API = IA.ID_INTEGRACAO_API ");
    q.sql().add("  WHERE UPPER(IR.NOME_RECURSO) = UPPER(:NomeRecurso) ");
    // The API name only has to contain the text, so "erp" finds "Main ERP", while the resource
    // name must match as a whole.
    q.sql().add("    AND UPPER(IA.NOME) LIKE '%' || UPPER(:nomeApi) || '%' ");
    q.sql().add("    AND IA.URL IS NOT NULL ");
    q.param_by_name("nomeApi").set_as_string(std::string(nome_api));
    q.param_by_name("NomeRecurso").set_as_string(std::string(nome_recurso));
    q.open();
    return !q.eof();
}

}  // namespace korva::frame
