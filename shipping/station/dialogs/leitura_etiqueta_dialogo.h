#pragma once
// The "Etiquetas Lidas" dialog: the traceability labels read for one weighing. The station
// creates its one instance, without owner, and frees it when it closes. It holds the list and
// its controls; nothing reads labels into it.
#include <string>

#include "platform/db/query.h"
#include "platform/ui/check_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/spin_edit.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalheLeituraEtiqueta : public ui::Form {
public:
    TF_ExpedicaoNovoDetalheLeituraEtiqueta(ui::Component* owner, ui::Application* app);
    std::string class_name() const override { return "TF_ExpedicaoNovoDetalheLeituraEtiqueta"; }

    // Empties the list (closes and reopens it).
    void EsvaziaEtiquetas();

    // The labels read, in reading order.
    db::Query Q_Etq;
    int qtd_registros = 0;      // labels expected
    std::string CodigoProduto;  // the station's product
    ui::SpinEdit* edtQuantidadePecas;
    ui::Edit* edtCodBarManual;
    ui::CheckBox* ckbImprimirEtiquetaParaCadaPeca;
};

// The one instance while a station is open.
extern TF_ExpedicaoNovoDetalheLeituraEtiqueta* F_ExpedicaoNovoDetalheLeituraEtiqueta;

}  // namespace korva::shipping
