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
    "                     AND PR.TIPO_CLASSIFICACAO = 'CSO') END QUANTIDADE_PALLET",
    "  FROM KORVA_VEN.PEDIDO P",
    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
    " WHERE P.SEQUENCIAL_ROMANEIO = :P_ROMANEIO",
    " ORDER BY P.SEQUENCIAL_PEDIDO",
};

constexpr const char* kClassesPedido =
    "SELECT SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CSO' THEN 1 ELSE 0 END) QTDE_CSO,"
    "       SUM(CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN 1 ELSE 0 END) QTDE_CCO"
    "  FROM KORVA_VEN.ITEM_PEDIDO I"
    "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "  LEFT JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IPL"
    "    ON IPL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO"
    "  LEFT JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE"
    " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO";

// A skipped row keeps what the order has stored, not what the grid proposes.
constexpr const char* kPalletGravado =
    "SELECT NVL(QUANTIDADE_PALLET, 0) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO";

constexpr const char* kGravaPedido =
    "update korva_ven.pedido set quantidade_pallet = :quantidade where sequencial_pedido = :pedido";
constexpr const char* kGravaRomaneio =
    "update korva_ven.romaneio set quantidade_pallet = :quantidade "
    "where sequencial_romaneio = :romaneio";

}  // namespace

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
    q_pedidos.cached_updates = true;
    q_pedidos.update_object = &upd_pedidos;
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
    grdPedidos->add_column("QUANTIDADE_PALLET", "Qtde. Pallet");
}

void TF_ControlePallet::SomaRodape() {
    double soma = 0;
    auto marca = q_pedidos.bookmark();
    for (q_pedidos.first(); !q_pedidos.eof(); q_pedidos.next())
        soma += q_pedidos["QUANTIDADE_PALLET"].as_float();
    if (marca.valid()) q_pedidos.goto_bookmark(marca);
    lblTotalPallet->set_caption(db::format_float("##,##00", soma));
}

void TF_ControlePallet::AbrePedidos(int64_t romaneio) {
    romaneio_ = romaneio;
    q_pedidos.reopen({{"P_ROMANEIO", core::Value(romaneio)}});
}

void TF_ControlePallet::grdPedidosQtdePalletPropertiesValidate() {
    db::Field& qtde = q_pedidos["QUANTIDADE_PALLET"];
    if (!qtde.modified()) return;
    auto classes = db::rows<double, double>(session_, frame::kDataBase, kClassesPedido,
                                            q_pedidos["SEQUENCIAL_PEDIDO"].value());
    const double cso = classes.empty() ? 0 : std::get<0>(classes.front());
    const double cco = classes.empty() ? 0 : std::get<1>(classes.front());
    if (cso == 0 && cco > 0) {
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
    if (q_pedidos.state() == db::DataSetState::Edit ||
        q_pedidos.state() == db::DataSetState::Insert)
        q_pedidos.post();
    // One unit: every order's count and the load's total, or none of them.
    double digitado = 0, guardado = 0;
    db::Database& banco = session_.database(frame::kDataBase);
    db::run_unit(banco, [&] {
        auto marca = q_pedidos.bookmark();
        for (q_pedidos.first(); !q_pedidos.eof(); q_pedidos.next()) {
            const core::Value pedido = q_pedidos["SEQUENCIAL_PEDIDO"].value();
            const double qtde = q_pedidos["QUANTIDADE_PALLET"].as_float();
            if (qtde <= 0) {
                // Its order keeps its stored count, which still rides on the load.
                guardado += db::query_value<double>(banco, kPalletGravado, pedido).value_or(0);
                continue;
            }
            digitado += qtde;
            db::execute(banco, kGravaPedido, static_cast<int64_t>(qtde), pedido.as_int());
        }
        if (marca.valid()) q_pedidos.goto_bookmark(marca);
        // Nothing typed above 0 writes nothing to the load.
        if (digitado > 0)
            db::execute(banco, kGravaRomaneio, static_cast<int64_t>(digitado + guardado),
                        romaneio_);
    });
    if (digitado > 0 && vAtualizaQtde) vAtualizaQtde(*this, digitado + guardado);
    close();
}

}  // namespace korva::shipping
