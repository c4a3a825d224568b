/*
 * Asks how many labels to reverse and for what reason, and lets OK through only when both answers
 * pass. Showing the form reloads the active reasons and selects the first; Enter and OK share one
 * check, which reads the edits through Quantidade and Motivo. The upper limit,
 * totalPermitidoEstorno, is only read here and must be set before the user confirms.
 */
#include "shipping/station/dialogs/quantidade_estorno_dialogo.h"

#include <cmath>

#include "frame/data_base.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/label.h"

namespace korva::shipping {

TF_ExpedicaoNovoDetalheQtdeEstorno* F_ExpedicaoNovoDetalheQtdeEstorno = nullptr;

namespace {

constexpr const char* kMotivoEstorno = R"(SELECT /*PRG #7843*/ ID_MOTIVO_ESTORNO_EXPEDICAO,
       DESCRICAO
  FROM KORVA_VEN.MOTIVO_ESTORNO_EXPEDICAO
 WHERE ATIVO = 1
 ORDER BY ID_MOTIVO_ESTORNO_EXPEDICAO)";

}  // namespace

TF_ExpedicaoNovoDetalheQtdeEstorno::TF_ExpedicaoNovoDetalheQtdeEstorno(ui::Component* owner,
                                                                       db::Session& session)
    : TFilter5(owner),
      Q_MotivoEstorno(session, frame::kDataBase),
      DS_MotivoEstorno(&Q_MotivoEstorno) {
    set_name("F_ExpedicaoNovoDetalheQtdeEstorno");
    set_caption("Quantidade para Estorno");
    set_border_style(ui::BorderStyle::Dialog);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 360, 140);
    Q_MotivoEstorno.name = "Q_MotivoEstorno";
    Q_MotivoEstorno.sql().set_text(kMotivoEstorno);

    ui::add<ui::Label>(*this, "Label1", {10, 40, 110, 13}, "Quantidade Estorno");
    edtQuantidadeEstorno =
        ui::add<frame::TNumEdit>(*this, "edtQuantidadeEstorno", {130, 36, 80, 21});
    edtQuantidadeEstorno->SetDecimals(0);
    edtQuantidadeEstorno->SetShowSeparator(true);
    edtQuantidadeEstorno->SetValue(0);
    ui::add<ui::Label>(*this, "Label2", {10, 72, 110, 13}, "Motivo");
    cmbMotivoEstorno = ui::add<ui::DBLookupComboBox>(*this, "cmbMotivoEstorno", {130, 68, 210, 21});
    cmbMotivoEstorno->set_list_source(&DS_MotivoEstorno);
    cmbMotivoEstorno->key_field = "ID_MOTIVO_ESTORNO_EXPEDICAO";
    cmbMotivoEstorno->list_field = "DESCRICAO";
    on_show = [this](ui::Component& s) { FormShow(s); };
}

// Closing first makes the list fresh at each showing. The query sorts by id, so the active reason
// with the lowest id is preselected, replacing any earlier choice; with no active reason the key
// is left as it was.
void TF_ExpedicaoNovoDetalheQtdeEstorno::FormShow(ui::Component&) {
    Q_MotivoEstorno.close();
    Q_MotivoEstorno.open();
    if (!Q_MotivoEstorno.is_empty())
        cmbMotivoEstorno->set_key_value(
            Q_MotivoEstorno.field_by_name("ID_MOTIVO_ESTORNO_EXPEDICAO").value());
}

// Enter acts as OK; the key is zeroed first so that it is not handled again as a typed character.
void TF_ExpedicaoNovoDetalheQtdeEstorno::FormKeyPress(ui::Component& sender, char32_t& key) {
    if (key != 13) return;
    key = 0;
    SpeedButton2Click(sender);
}

// Any fraction is cut, not rounded: 2.7 gives 2, and 0.5 gives 0, which the OK check refuses.
int TF_ExpedicaoNovoDetalheQtdeEstorno::Quantidade() const {
    return static_cast<int>(std::trunc(edtQuantidadeEstorno->GetValue()));
}

// No reason chosen gives 0, which the OK check treats as missing.
int TF_ExpedicaoNovoDetalheQtdeEstorno::Motivo() const {
    const core::Value chave = cmbMotivoEstorno->key_value();
    return chave.is_null() ? 0 : static_cast<int>(chave.as_float());
}

void TF_ExpedicaoNovoDetalheQtdeEstorno::SpeedButton2Click(ui::Component& sender) {
    // The edit hands over what was typed before it is read.
    set_active_control(nullptr);
    // Holds the message of the first check that fails, so one is shown at a time. With a limit of
    // 5, a quantity of 6 is refused as too many, 0 as not above zero, and 5 goes on to the reason
    // check.
    const char* recusa = nullptr;
    if (Quantidade() > totalPermitidoEstorno)
        recusa = "A Quantidade Informada Excede a quantidade Total de Etiquetas expedidas!";
    else if (Quantidade() <= 0)
        recusa = "A Quantidade Informada deve ser maior que zero!";
    else if (Motivo() <= 0)
        recusa = "Motivo do estorno não informado!";
    if (recusa != nullptr) {
        ui::message_dlg(app(), recusa, ui::DialogType::Information, ui::mb_ok);
        return;
    }
    TFilter5::SpeedButton2Click(sender);
}

}  // namespace korva::shipping
