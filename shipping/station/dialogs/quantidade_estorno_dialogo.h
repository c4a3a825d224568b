#pragma once
// The reversal-quantity dialog: how many labels the operator will reverse (never more than the
// load has shipped) and why. The station creates it when it switches to reversal mode, sets
// totalPermitidoEstorno, shows it modally and reads both answers after OK.
#include <string>

#include "frame/controls/num_edit.h"
#include "frame/forms/filter5.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/db_lookup_combo_box.h"

namespace korva::db {
class Session;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalheQtdeEstorno : public frame::TFilter5 {
public:
    TF_ExpedicaoNovoDetalheQtdeEstorno(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ExpedicaoNovoDetalheQtdeEstorno"; }

    void FormShow(ui::Component& sender);
    // Enter acts as OK.
    void FormKeyPress(ui::Component& sender, char32_t& key) override;
    // OK, refusing a quantity above the allowed one or not above 0 and a missing reason.
    void SpeedButton2Click(ui::Component& sender) override;

    // The quantity typed (its thousands separators read as such) and the reason chosen.
    int Quantidade() const;
    int Motivo() const;

    int totalPermitidoEstorno = 0;
    db::Query Q_MotivoEstorno;
    db::DataSource DS_MotivoEstorno;
    frame::TNumEdit* edtQuantidadeEstorno;
    ui::DBLookupComboBox* cmbMotivoEstorno;
};

// The open instance, or null.
extern TF_ExpedicaoNovoDetalheQtdeEstorno* F_ExpedicaoNovoDetalheQtdeEstorno;

}  // namespace korva::shipping
