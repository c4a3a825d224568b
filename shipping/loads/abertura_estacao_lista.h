#pragma once
// How the list of loads opens the station without knowing it: the module registers the
// station's opener at start-up, and the list calls whatever was registered.
namespace korva::shipping {

class TF_ExpedicaoNovo;

// The station's opener for the list's current load; a null one leaves none registered.
void RegistraAberturaEstacao(void (*abre)(TF_ExpedicaoNovo&));

// Opens the station through the registered opener; core::Error when none is registered.
void AbreEstacaoDaLista(TF_ExpedicaoNovo& lista);

}  // namespace korva::shipping
