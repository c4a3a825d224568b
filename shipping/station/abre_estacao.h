#pragma once
// Opening the station for the list's current load.
namespace korva::shipping {

class TF_ExpedicaoNovo;

// Creates the station (owned by the application, into F_ExpedicaoNovoDetalhe) in shipping
// mode, shows it modally and releases it when it closes or fails, then refreshes the list;
// an error while it is shown propagates after that.
void AbreEstacao(TF_ExpedicaoNovo& lista);

}  // namespace korva::shipping
