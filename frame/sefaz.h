#pragma once
// Whether a customer's tax registration is to be checked at the state tax authority.
#include <string_view>

namespace korva::db {
class Session;
}

namespace korva::frame {

// The column of KORVA_VEN.PARAMETROS that switches the check on for a process ("EXPEDICAO" ->
// "CONSULTAR_SEFAZ_EXPEDICAO"); null for a name that is none of the seven (exact spelling).
const char* FlagConsultaSefaz(std::string_view processo);

// The process's flag of the company (the session's current company for 0) is exactly 1 and
// the entity is not exempt.
bool DeveConsultarSefaz(db::Session& session, std::string_view processo, double codigo_empresa,
                        double id_entidade);

// The entity is marked to be never checked; an entity key of 0 never is.
bool IgnoraConsultaSefaz(db::Session& session, double id_entidade);

}  // namespace korva::frame
