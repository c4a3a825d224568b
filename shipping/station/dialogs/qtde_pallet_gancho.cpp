/*
 * Edits two counts of one record, hooks and pallets, through data-bound edits on a data source
 * handed in by the caller. The form opens no query of its own, so the record shown is the one that
 * source stands on, and the source must outlive the form.
 */
#include "shipping/station/dialogs/qtde_pallet_gancho.h"

#include "platform/ui/builder.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"

namespace korva::shipping {

namespace {

// Both edits can use the same bounds because these are relative to the panel, and each edit has a
// panel to itself.
ui::DBEdit* contagem(ui::Panel& painel, const char* nome, const char* campo,
                     db::DataSource& dados) {
    auto* edit = ui::add<ui::DBEdit>(painel, nome, {110, 8, 90, 21});
    edit->set_data_source(&dados);
    edit->set_data_field(campo);
    edit->set_tab_stop(true);
    return edit;
}

}  // namespace

TF_ExpedicaoNovoDetalheQtdePalletGancho::TF_ExpedicaoNovoDetalheQtdePalletGancho(
    ui::Component* owner, db::Session& session, db::DataSource& dados)
    : TF_DetailGrid5(owner, session) {
    set_name("F_ExpedicaoNovoDetalheQtdePalletGancho");
    set_caption("Detalhes da Expedição - Qtde Pallet's / Ganchos");
    pnlQtdeGanchos = ui::add<ui::Panel>(*this, "pnlQtdeGanchos", {0, 40, 260, 37});
    lblQtdeGanchos = ui::add<ui::Label>(*pnlQtdeGanchos, "lblQtdeGanchos", {10, 11, 90, 13});
    lblQtdeGanchos->set_caption("Qtde Ganchos");
    edtQtdeGanchos = contagem(*pnlQtdeGanchos, "edtQtdeGanchos", "QUANTIDADE_GANCHO", dados);
    pnlQtdePallet = ui::add<ui::Panel>(*this, "pnlQtdePallet", {0, 77, 260, 37});
    lblQtdePallet = ui::add<ui::Label>(*pnlQtdePallet, "lblQtdePallet", {10, 11, 90, 13});
    lblQtdePallet->set_caption("Qtde Pallet");
    edtQtdePallets = contagem(*pnlQtdePallet, "edtQtdePallets", "QUANTIDADE_PALLET", dados);
    FirstTabField = edtQtdeGanchos;
}

// The base runs first, so the button state set here is the one that stays.
void TF_ExpedicaoNovoDetalheQtdePalletGancho::FormShow(ui::Component& Sender) {
    TF_DetailGrid5::FormShow(Sender);
    // A count of an existing load: never a new record.
    B_Novo->set_visible(false);
    B_Novo->set_enabled(false);
}

}  // namespace korva::shipping
