#pragma once
// Integrations with outside systems configured in KORVA_MAT.INTEGRACAO_API and
// KORVA_MAT.INTEGRACAO_RECURSO.
#include <cstdint>
#include <string>
#include <string_view>

namespace korva::db {
class Session;
}
namespace korva::ui {
class Application;
}

namespace korva::frame {

// Resources of the outside ERP Protheus; a resource's configured name is the enumerator's
// name without "ri".
enum class TRecursoIntegracaoProtheus {
    riGRUPO,
    riFAMILIA,
    riPRODUTO,
    riRECEBIMENTOANIMAIS,
    riACERTOPECUARISTA,
    riABATE,
    riQUARTEIO,
    riDESOSSA,
    riRECLASSIFICACAO,
    riREPROCESSO,
    riINVENTARIO,
    riROMANEIOEXPEDICAO,
    riDEVOLUCAOFISICA,
    riRECEPCAOPRODUTO,
};

// "riROMANEIOEXPEDICAO" for riROMANEIOEXPEDICAO.
const char* NomeEnumerador(TRecursoIntegracaoProtheus recurso);
// "ROMANEIOEXPEDICAO": the name the configuration tables use.
std::string NomeRecurso(TRecursoIntegracaoProtheus recurso);
// "I", "U", "D" for the operations 0, 1, 2; empty for any other.
std::string LetraOperacao(int16_t operacao);
// Whether the text is a qualified routine name: two or three identifiers joined by dots.
bool NomeRotinaQualificado(std::string_view nome);

// An integration with Protheus is configured (an API of that name with an address).
bool IntegracaoProtheusAtiva(db::Session& session);

// Runs the stored procedure configured for the resource with the document, the operation's
// letter and, for riRECLASSIFICACAO, the complement, all as bound parameters. An unknown
// resource, a procedure name that is not a qualified routine name, or the procedure's error is
// shown as an information message and answers false. Errors of the lookup itself propagate.
bool ExecutaIntegracaoProtheus(db::Session& session, ui::Application& app,
                               TRecursoIntegracaoProtheus recurso, std::string_view documento,
                               int16_t operacao, std::string_view complemento);

// The named resource of an integration whose name holds nome_api (both without regard to
// case) is configured, with an address.
bool RecursoIntegracaoConfigurado(db::Session& session, std::string_view nome_api,
                                  std::string_view nome_recurso);

}  // namespace korva::frame
