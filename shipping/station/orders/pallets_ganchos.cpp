/*
 * Lets the user edit the hook and pallet counts of the current load. The click opens the load's
 * row, reads the user's two rights, and either refuses or shows the record form on the data source
 * fed by that query. Edits wait in the query's cache and are written by the update statement set
 * up in the constructor.
 */
#include "shipping/station/orders/pallets_ganchos.h"

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/panel.h"
#include "shipping/station/dialogs/qtde_pallet_gancho.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"

namespace korva::shipping {

PalletsGanchos::PalletsGanchos(TF_ExpedicaoNovoDetalhe& estacao)
    : Q_QtdePalletGancho(estacao.Sessao(), frame::kDataBase), e_(estacao) {
    Q_QtdePalletGancho.name = "Q_QtdePalletGancho";
    Q_QtdePalletGancho.sql().set_text(
        "SELECT /*PRG #7843*/ SEQUENCIAL_ROMANEIO, QUANTIDADE_GANCHO, QUANTIDADE_PALLET\n"
        "  FROM KORVA_VEN.ROMANEIO\n"
        " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    Q_QtdePalletGancho.cached_updates = true;
    Q_QtdePalletGancho.update_object = &U_QtdePalletGancho;
    // The OLD_ parameter carries the key as it was fetched, so the update finds the row that was
    // read.
    U_QtdePalletGancho.modify_sql.add(
        "UPDATE KORVA_VEN.ROMANEIO SET QUANTIDADE_GANCHO = :QUANTIDADE_GANCHO, "
        "QUANTIDADE_PALLET = :QUANTIDADE_PALLET WHERE SEQUENCIAL_ROMANEIO = "
        ":OLD_SEQUENCIAL_ROMANEIO");
    e_.btnPalletsGanchos->on_click = [this](ui::Component& s) { btnPalletsGanchosClick(s); };
}

void PalletsGanchos::PermissoesPalletGancho(core::Value& ganchos, core::Value& pallets) {
    ganchos = core::Value(0.0);
    pallets = core::Value(0.0);
    // Both names are trimmed, so padding on either side does not hide the employee; a null right
    // reads as 0.
    const auto linhas =
        db::rows<double, double>(e_.Sessao(), frame::kDataBase,
                                 "SELECT /*PRG #7843*/ NVL(PERMITE_INF_QTDE_GANCHOS_ROMAN, 0),\n"
                                 "       NVL(PERMITE_INF_QTDE_PALLET_ROMAN, 0)\n"
                                 "  FROM KORVA_RH.FUNCIONARIO\n"
                                 " WHERE TRIM(USERNAME) = TRIM(:USUARIO)",
                                 frame::UsuarioBanco(e_.Sessao()));
    // Without an employee row both rights stay 0, which the click treats as a refusal.
    if (linhas.empty()) return;
    ganchos = core::Value(std::get<0>(linhas.front()));
    pallets = core::Value(std::get<1>(linhas.front()));
}

void PalletsGanchos::btnPalletsGanchosClick(ui::Component&) {
    Q_QtdePalletGancho.reopen({{"SEQUENCIAL_ROMANEIO", CampoRomaneio("SEQUENCIAL_ROMANEIO")}});
    core::Value ganchos, pallets;
    PermissoesPalletGancho(ganchos, pallets);
    // One right is enough to go on: with hooks 1 and pallets 0 the form opens showing only the
    // hooks panel.
    if (ganchos.as_float() == 0 && pallets.as_float() == 0) {
        e_.PassoModal([&] {
            return ui::message_box(e_.app(),
                                   "Usuário não tem permissão para executar essa operação!",
                                   ".:: Advertência ::.", ui::mbx::icon_warning);
        });
        return;
    }
    auto tela = ui::make_owned<TF_ExpedicaoNovoDetalheQtdePalletGancho>(&e_, e_.Sessao(),
                                                                        DS_QtdePalletGancho);
    tela->pnlQtdeGanchos->set_visible(ganchos.as_float() == 1);
    tela->pnlQtdePallet->set_visible(pallets.as_float() == 1);
    // The form works on the load's existing row, so adding a record is switched off.
    tela->B_Novo->set_visible(false);
    tela->B_Novo->set_enabled(false);
    // The step must return a value; the edit has none to give, hence the 0.
    e_.PassoModal([&] {
        tela->AlteraRegistro(Q_QtdePalletGancho);
        return 0;
    });
}

}  // namespace korva::shipping
