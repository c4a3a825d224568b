/*
 * Shows the pallet count of each order of one load and stores the counts with their total.
 * AbrePedidos keeps the load and opens its orders; each edit is checked before its row is posted,
 * and the footer is summed again after it. Posting changes only the dataset, so SpeedButton1Click
 * walks the rows itself and writes the orders and the load together. The footer and the save both
 * take their total from TotalPallets, so a change to its rule reaches both.
 */
#include "shipping/loads/controle_pallet.h"

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tool_bar.h"

namespace korva::shipping {

namespace {

// An order whose stored count is null or 0 gets a proposed one: the distinct shipping pallets
// behind its 'CSO' items. Six lots lying on 3 pallets propose 3, while QUANTIDADE_PALLET_GRAVADA
// stays 0. A stored count always wins over the proposal.
const char* const kPedidos[] = {
    "SELECT P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE,",
    "       SUBSTR(C.RAZAO_SOCIAL, 1, 60) RAZAO_SOCIAL, SUBSTR(C.CIDADE, 1, 30) CIDADE,",
    "       CASE WHEN NVL(P.QUANTIDADE_PALLET, 0) <> 0 THEN P.QUANTIDADE_PALLET",
    "            ELSE (SELECT COUNT(DISTINCT LE.ID_PALLET_EXPEDICAO)",
    "                    FROM KORVA_VEN.ITEM_PEDIDO I",
    "                    JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
    "                    JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IPL",
    "                      ON IPL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
    "                    JOIN KORVA_PCP.LOTE_ENTRADA LE",
    "                      ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE",
    "                   WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
    "                     AND PR.TIPO_CLASSIFICACAO = 'CSO') END QUANTIDADE_PALLET,",
    // What a row left at 0 or less keeps, and what the load keeps when the save writes nothing.
    "       NVL(P.QUANTIDADE_PALLET, 0) QUANTIDADE_PALLET_GRAVADA,",
    "       (SELECT NVL(R.QUANTIDADE_PALLET, 0) FROM KORVA_VEN.ROMANEIO R",
    "         WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO) QUANTIDADE_PALLET_ROMANEIO",
    "  FROM KORVA_VEN.PEDIDO P",
    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
    " WHERE P.SEQUENCIAL_ROMANEIO = :P_ROMANEIO",
    " ORDER BY P.SEQUENCIAL_PEDIDO",
};

// The left joins keep items that have no lot yet, and an item with several lots is counted once
// per lot. The sums are therefore good only for telling zero from more than zero, which is how the
// validation uses them.
constexpr const char* kClassesPedido =
    "SELECT SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CSO' THEN 1 ELSE 0 END) QTDE_CSO,"
    "       SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 1 ELSE 0 END) QTDE_CCO"
    "  FROM KORVA_VEN.ITEM_PEDIDO I"
    "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "  LEFT JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IPL"
    "    ON IPL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO"
    "  LEFT JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE"
    " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO";

constexpr const char* kGravaPedido =
    "update korva_ven.pedido set quantidade_pallet = :quantidade where sequencial_pedido = :pedido";
constexpr const char* kGravaRomaneio =
    "update korva_ven.romaneio set quantidade_pallet = :quantidade "
    "where sequencial_romaneio = :romaneio";

}  // namespace

// Rows typed 4, 0 with 2 stored, and 3 give 7 typed plus 2 kept, so 9.
std::optional<double> TotalPallets(const std::vector<LinhaPallet>& linhas) {
    double digitado = 0, guardado = 0;
    for (const LinhaPallet& l : linhas) {
        // A negative entry falls to the other branch like a 0, so it never lowers the total.
        if (l.digitado > 0)
            digitado += l.digitado;
        else
            guardado += l.gravado;  // the order keeps its stored count, which rides on the load
    }
    // Only typed counts decide whether there is a total: rows all at 0 with 5 stored give none,
    // not 5. The callers need that difference, as none means that the load is not written.
    if (digitado <= 0) return std::nullopt;
    return digitado + guardado;
}

TF_ControlePallet::TF_ControlePallet(ui::Component* owner, db::Session& session)
    : TF_Single_Form5(owner),
      q_pedidos(session, frame::kDataBase),
      ds_pedidos(&q_pedidos),
      session_(session) {
    set_name("F_ControlePallet");
    set_caption("Controle Pallet's");
    set_bounds(0, 0, 640, 380);
    SpeedButton1 = ui::add<ui::SpeedButton>(*ToolBar1, "SpeedButton1", {70, 0, 70, 26}, "&Grava");
    SpeedButton1->on_click = [this](ui::Component& s) { SpeedButton1Click(s); };

    q_pedidos.name = "q_pedidos";
    for (const char* l : kPedidos)
        q_pedidos.sql().add(l);
    // Posted rows wait in the dataset's cache, so closing the dialog without "Grava" leaves the
    // stored counts as they were.
    q_pedidos.cached_updates = true;
    q_pedidos.update_object = &upd_pedidos;
    // The check runs before the post and the sum after it, so the footer already sees a count that
    // the check has put back to 0.
    q_pedidos.before_post = [this](db::Query&) { grdPedidosQtdePalletPropertiesValidate(); };
    q_pedidos.after_open = [this](db::Query&) { SomaRodape(); };
    q_pedidos.after_post = [this](db::Query&) { SomaRodape(); };

    // The grid's footer: the sum of the pallet column.
    pnlRodape = ui::add<ui::Panel>(*this, "pnlRodape", {0, 356, 640, 24});
    pnlRodape->set_align(ui::Align::Bottom);
    lblTotalPallet = ui::add<ui::Label>(*pnlRodape, "lblTotalPallet", {520, 4, 110, 16});

    grdPedidos = ui::add<ui::DBGrid>(*this, "grdPedidos", {0, 30, 640, 350});
    grdPedidos->set_align(ui::Align::Client);
    grdPedidos->set_data_source(&ds_pedidos);
    grdPedidos->add_column("SEQUENCIAL_PEDIDO", "Pedido").read_only = true;
    grdPedidos->add_column("CODIGO_CLIENTE", "Cliente").read_only = true;
    grdPedidos->add_column("RAZAO_SOCIAL", "Razão Social").read_only = true;
    grdPedidos->add_column("CIDADE", "Cidade").read_only = true;
    // The one column open to typing; the others only identify the order.
    grdPedidos->add_column("QUANTIDADE_PALLET", "Qtde. Pallet");
}

// Reads each row by moving the dataset's own cursor, so it must not run with an edit pending. Its
// callers come after an open or a post.
std::vector<LinhaPallet> TF_ControlePallet::Linhas() {
    std::vector<LinhaPallet> linhas;
    auto marca = q_pedidos.bookmark();
    for (q_pedidos.first(); !q_pedidos.eof(); q_pedidos.next())
        linhas.push_back({q_pedidos.field_by_name_as<double>("QUANTIDADE_PALLET", 0),
                          q_pedidos.field_by_name_as<double>("QUANTIDADE_PALLET_GRAVADA", 0)});
    // Puts the user back on the row left before the walk.
    if (marca.valid()) q_pedidos.goto_bookmark(marca);
    return linhas;
}

// The load's stored count is repeated on each row of the query, so whichever row is current can
// supply it.
void TF_ControlePallet::SomaRodape() {
    // What the save will put on the load; when it writes nothing the load keeps its count.
    const double total = TotalPallets(Linhas()).value_or(
        q_pedidos.field_by_name_as<double>("QUANTIDADE_PALLET_ROMANEIO", 0));
    lblTotalPallet->set_caption(db::format_float("##,##00", total));
}

// The number is kept because the save updates the load by it, not by a field of the rows. Call
// this before the dialog is shown.
void TF_ControlePallet::AbrePedidos(int64_t romaneio) {
    romaneio_ = romaneio;
    q_pedidos.reopen({{"P_ROMANEIO", core::Value(romaneio)}});
}

void TF_ControlePallet::grdPedidosQtdePalletPropertiesValidate() {
    db::Field& qtde = q_pedidos["QUANTIDADE_PALLET"];
    // A proposed count that nobody touched is not checked.
    if (!qtde.modified()) return;
    auto classes = db::rows<double, double>(session_, frame::kDataBase, kClassesPedido,
                                            q_pedidos["SEQUENCIAL_PEDIDO"].value());
    const double cso = classes.empty() ? 0 : std::get<0>(classes.front());
    const double cco = classes.empty() ? 0 : std::get<1>(classes.front());
    // Refused when the order has 'CCO' items and no 'CSO' one: 0 and 5 are refused, 2 and 5 pass.
    if (cso == 0 && cco > 0) {
        // With 0 the save skips the row, so a count stored earlier stays on the order.
        qtde.set_as_string("0");
        ui::message_dlg(app(),
                        "Atenção! Não é permitido informar quantidade de pallets em pedidos que "
                        "possuam apenas Produtos Carne com Osso!",
                        ui::DialogType::Information, ui::mb_ok);
        return;
    }
    // The value stays as typed; the save skips it.
    if (qtde.as_float() <= 0)
        ui::message_dlg(app(), "Informe um valor maior que zero!", ui::DialogType::Error,
                        ui::mb_ok);
}

void TF_ControlePallet::SpeedButton1Click(ui::Component&) {
    // A count still being typed is posted first; otherwise it would miss both the check and the
    // total.
    if (q_pedidos.state() == db::DataSetState::Edit ||
        q_pedidos.state() == db::DataSetState::Insert)
        q_pedidos.post();
    const std::optional<double> total = TotalPallets(Linhas());
    // One unit: every order's count and the load's total, or none of them.
    db::Database& banco = session_.database(frame::kDataBase);
    db::run_unit(banco, [&] {
        auto marca = q_pedidos.bookmark();
        for (q_pedidos.first(); !q_pedidos.eof(); q_pedidos.next()) {
            const double qtde = q_pedidos.field_by_name_as<double>("QUANTIDADE_PALLET", 0);
            if (qtde <= 0) continue;
            db::execute(banco, kGravaPedido, static_cast<int64_t>(qtde),
                        q_pedidos["SEQUENCIAL_PEDIDO"].value().as_int());
        }
        if (marca.valid()) q_pedidos.goto_bookmark(marca);
        // Without a total no row was above 0, so the loop has written nothing either and the whole
        // unit is empty.
        if (total) db::execute(banco, kGravaRomaneio, static_cast<int64_t>(*total), romaneio_);
    });
    // The opener hears of a total only after the unit has run; with nothing written the dialog
    // just closes.
    if (total && vAtualizaQtde) vAtualizaQtde(*this, *total);
    close();
}

}  // namespace korva::shipping
