#pragma once
// The shared routines' one-value questions to the database: lookups, configuration, company,
// user, sequences, server time, rights. Each runs its own query on "Data_Base" of the session
// and lets database errors through unless it says otherwise.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/bitmap.h"
#include "platform/core/date_time.h"
#include "platform/core/value.h"

namespace korva::db {
class Session;
}

namespace korva::frame {

// The first column of the first row of "SELECT field FROM table WHERE key_column = :1", plus the
// line "AND (condition)" when a condition is given; null when no row. The key is bound as text
// (null as empty, which matches nothing). Table, field, key column and condition are SQL written
// by the calling code; values from outside reach the query only through the key.
core::Value ConsultaValorCampo(db::Session& session, std::string_view table, std::string_view field,
                               std::string_view key_column, std::string_view condition,
                               const core::Value& key);
// The same without an extra condition.
core::Value ConsultaValorCampo(db::Session& session, std::string_view table, std::string_view field,
                               std::string_view key_column, const core::Value& key);

// A column of the configuration row, null when there is no row.
core::Value LerConfiguracao(db::Session& session, std::string_view column);

// The session's current company (0 when the database gives none), as an integer value.
core::Value EmpresaAtual(db::Session& session);
// The database user of the session, as the database gives it.
std::string UsuarioBanco(db::Session& session);
int32_t CodigoUsuarioBanco(db::Session& session);

// The next value of an Oracle sequence; any failure raises "Sequence NAME não existe!".
double ProximoSequencial(db::Session& session, std::string_view sequence);

// The database server's clock.
core::DateTime DataHoraServidor(db::Session& session);
// The server's date and time from its offset to this workstation's clock, asked once per
// connection: for what needs the server's day, not its exact second.
core::DateTime DataHoraServidorAproximada(db::Session& session);

// "<Todas>" for 0 or less (no database touched); else the company's name, upper case (a-z
// only), empty when unknown.
std::string NomeEmpresa(db::Session& session, double codigo_empresa);

// The current company's logo (JPEG or Windows bitmap), or null when there is none or it cannot
// be read.
std::unique_ptr<core::Bitmap> LogotipoEmpresa(db::Session& session);

// Marks a label layout as used now, on the database of that name.
void SetarDataUtilizacaoLayout(db::Session& session, std::string_view database_name,
                               double id_layout_exp);

// The entity's "ativa" flag; 0 for an unknown entity or a null flag.
int32_t EntidadeAtiva(db::Session& session, double id_entidade);

// Whether the current database user may perform the action on the screen of that name.
// Any failure answers false.
bool PermissaoAcesso(db::Session& session, std::string_view acao, std::string_view tela);

// A value as text for a bound text parameter: null as empty, integers plainly, other numbers
// with '.', dates in the short date format.
std::string TextoParametro(const core::Value& v);

}  // namespace korva::frame
