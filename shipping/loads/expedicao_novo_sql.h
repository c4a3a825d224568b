#pragma once
// The statements of the list of loads, as the screen's layout held them.
#include <string>
#include <vector>

namespace korva::shipping::sql {

// The list: the loads of :CODIGO_EMPRESA dated from :DATA_INICIAL to :DATA_FINAL (whole days)
// whose state is one of :CONCLUIDO, :PENDENTE and :PROCESSO, newest first.
extern const std::vector<std::string> kRomaneio;
// Update object of the list: the load header's 37 columns; a deleted row only gives the
// seal back.
extern const std::vector<std::string> kRomaneioModifica;
extern const std::vector<std::string> kRomaneioExclui;
// The companies the user may work in, with their display name.
extern const std::vector<std::string> kEmpresa;
// The company's shipping parameters and its logistics e-mail template.
extern const std::vector<std::string> kParametros;
// The station's scale and reader parameters for the company, with its default scale.
extern const std::vector<std::string> kParametroBalanca;
// PORTA_IMPRESSORA_1 of the station's parameters for the company.
extern const char* const kPortaImpressora;
// Loads with an unshipped order item: sum of DISTINCT 1 as ROMANEIO_PENDENTE.
extern const char* const kRomaneioPendente;
// Releases of the load (or its master) for the weighing of that load.
extern const char* const kLiberacaoCarga;

}  // namespace korva::shipping::sql
