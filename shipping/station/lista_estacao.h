#pragma once
// What the station, its units and its dialogs read of the list of loads it was opened from:
// the only way into the list from here. A list dataset that is closed or empty, or no list at
// all, reads as null.
#include <string>

#include "platform/core/value.h"

namespace korva::shipping {

// The load open at the station (the list's current row).
core::Value CampoRomaneio(const char* campo);
// The company chosen on the list.
core::Value CampoEmpresaLista(const char* campo);
// The list's shipping parameters.
core::Value CampoParametrosLista(const char* campo);
// The station's scale and reader parameters as the list loaded them.
core::Value CampoParametroBalancaLista(const char* campo);
// Whether the list's shipping parameters are there (open, with a row).
bool ParametrosListaCarregados();
// The first item chosen in the list's kind of shipment (-1 when none, or no list).
int EspecieEmbarqueLista();
// The station's reader type: "S" a serial reader, "L" the other kind.
inline std::string TipoLeitorEstacao() {
    return CampoParametroBalancaLista("TIPO_LEITOR").as_text();
}

// The company whose stock the station ships: the list's company box, else its company row; 0
// without a list.
double EmpresaDaLista();
// The key of the list's company box (null without a list).
core::Value ChaveEmpresaLista();
// The list prints the load's gross weight (IMPRIME_PESO_BRUTO_ROMANEIO of its parameters is 1).
bool ImprimePesoBrutoRomaneio();
// The version of stock control the list runs (0 without a list).
int VersaoControleEstoque();
// The list weighs from a scale file, and its name (empty when it does not).
bool PesaPorArquivo();
std::string ArquivoBalancaLista();
// The list's label-printer port, which the printer dialog changes (null without a list).
std::string* PortaImpressoraLista();
// The list checks the vehicle's capacity.
bool ValidaCapacidadeCarga();
// The list's capacity operations on its current load (false without a list): a truck weighing
// of the load or its master load, a release of it, and the supervisor's release made now.
bool PossuiPesagemCadastradaLista();
bool PossuiLiberacaoCargaMaximaLista();
bool LiberacaoCargaMaximaLista();

// The list's datasets the station reads, as they stand; opened again (the load found by its
// number) once the host handed the module a new session, which closed them.
struct ListaAberta {
    bool romaneio = false, empresa = false, parametros = false, parametro_balanca = false;
    core::Value sequencial_romaneio;
};
ListaAberta ListaAbertaAgora();
void ReabreLista(const ListaAberta& aberta);

// A number as the original reads a field: null is 0.
inline double NumeroCampo(const core::Value& v) {
    return v.is_null() ? 0.0 : v.as_float();
}

}  // namespace korva::shipping
