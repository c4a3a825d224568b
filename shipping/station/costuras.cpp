// The station's seams: routines declared in their units' headers and defined here with what
// the station does today, nothing or the share of the course it has. A routine that gets its
// whole body moves to its unit's folder and leaves this file (shipping/station/README.md lists
// them).
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

// --- weighing: pallets, hooks, quarters, the carcass lot --------------------------------------

// No carcass pallet is weighed yet, and no pallet's boxes are shipped by its label.
bool PalletsEstacao::LerPalletTendal() {
    return false;
}
void PalletsEstacao::LerEtiquetaPallet() {}

// Hook labels ship nothing yet.
void LeituraGancheira::lerEtiquetaGancheira(const std::string&, double) {}

// No quarter is made at shipping yet.
bool QuarteioExpedicao::GerarQuarteioExpedicaoValidar(const std::string&, const std::string&,
                                                      std::string&) {
    return false;
}

// No quarter is cut from a weighed label yet: the label stays as it is.
void QuarteioExpedicao::GerarQuarteioExpedicao() {}

// No carcass lot is drawn yet.
void RastreabilidadeCarcaca::lerEtiquetaRastreabilidade() {}
void PalletsEstacao::lerEtiquetasPalletTendal(const std::string&, double) {}

// --- labels: the label of a box read at a scale station ---------------------------------------

// The box ships through the box-label core; no label of its own is printed yet.
void EtiquetaCaixaLida::GerarEtiquetaCaixaLida() {
    e_.Leitura.ProcessaLeituraEtiqueta();
}

// --- weighing: the boxes of a confirmed weighing ----------------------------------------------

// A weighed box ships nothing yet; new boxes are not made yet.
void CaixasPesagem::GerarEtiquetaCaixa(const std::string&) {}
void CaixasPesagem::NovasCaixasRastreabilidade() {}
void CaixasPesagem::NovaCaixaPesagem() {}
void CaixasPesagem::lerMultiplasEtiquetas(const std::string&, double) {}

}  // namespace korva::shipping
