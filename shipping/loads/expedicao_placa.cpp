/*
 * Finds an open weighing for a typed truck plate and leaves the outcome in public fields the
 * caller reads when the dialog closes. The caller must set sequencial_romaneio beforehand, since
 * the search takes it as a parameter. Confirming clears the previous outcome before searching, so
 * an empty plate or a search without a row leaves pesagem_ok false and id_pesagem null. Cancelling
 * sets cancelou instead.
 */
#include "shipping/loads/expedicao_placa.h"

#include "frame/data_base.h"
#include "platform/db/query.h"
#include "platform/ui/builder.h"
#include "shipping/loads/inicio_sql.h"

namespace korva::shipping {

TF_ExpedicaoPlaca::TF_ExpedicaoPlaca(ui::Component* owner, db::Session& session)
    : TFilter(owner), session_(session) {
    set_name("F_ExpedicaoPlaca");
    set_caption("Placa");
    set_bounds(0, 0, 260, 130);
    Label1 = ui::add<ui::Label>(*this, "Label1", {16, 40, 200, 13}, "Digite a Placa do Veículo:");
    MaskEdit1 = ui::add<ui::MaskEdit>(*this, "MaskEdit1", {16, 60, 120, 21});
    MaskEdit1->set_char_case(ui::CharCase::Upper);
    // Three letters, a space, a digit, a letter or digit, then two digits: ABC 1234 and ABC 1D23
    // both fit the 8 characters.
    MaskEdit1->set_edit_mask("LLL 0A00;1;_");
    MaskEdit1->set_max_length(8);
    MaskEdit1->on_key_down = [this](ui::Component& s, int& key, ui::ShiftState shift) {
        MaskEdit1KeyDown(s, key, shift);
    };
    // Enter confirms the plate here instead of moving on.
    on_key_press = nullptr;
}

void TF_ExpedicaoPlaca::MaskEdit1KeyDown(ui::Component&, int& key, ui::ShiftState) {
    if (key == ui::keys::enter) B_OK->click();
}

void TF_ExpedicaoPlaca::B_OKClick(ui::Component& sender) {
    TFilter::B_OKClick(sender);
    id_pesagem = core::Value();
    pesagem_ok = false;
    cancelou = false;
    if (MaskEdit1->text().empty()) return;
    db::Query q(session_, frame::kDataBase);
    for (const auto& l : sql_inicio::kPesagemAberta)
        q.sql().add(l);
    q.param_by_name("PLACA").set_as_string(MaskEdit1->text());
    q.param_by_name("SEQUENCIAL_ROMANEIO").set_value(sequencial_romaneio);
    q.open();
    if (q.eof()) return;
    pesagem_ok = true;
    id_pesagem = q["ID_PESAGEM"].value();
}

void TF_ExpedicaoPlaca::B_CancelaClick(ui::Component& sender) {
    TFilter::B_CancelaClick(sender);
    pesagem_ok = false;
    cancelou = true;
}

}  // namespace korva::shipping
