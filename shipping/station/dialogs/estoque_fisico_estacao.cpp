// The station's physical-stock enquiry: the product shown at the station, in the sales
// parameters' default warehouse, at the server's time.
#include <string>

#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/dialogs/consulta_estoque_fisico.h"
#include "shipping/station/dialogs/dialogos_estacao.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

// The handlers keep this object's address, so it must live for as long as the station's buttons
// can be clicked.
DialogosEstacao::DialogosEstacao(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.B_EstoqueFisico->on_click = [this](ui::Component& s) { B_EstoqueFisicoClick(s); };
    e_.b_impressora->on_click = [this](ui::Component& s) { b_impressoraClick(s); };
    e_.btnEtiquetaCliente->on_click = [this](ui::Component& s) { btnEtiquetaClienteClick(s); };
}

// Refuses without a product, then fills the enquiry's date, warehouse and product before showing
// it, since the modal call returns only once it is closed.
void DialogosEstacao::B_EstoqueFisicoClick(ui::Component&) {
    if (e_.NumEdit3->GetValue() == 0) {
        e_.PassoModal([&] {
            return ui::message_dlg(
                e_.app(), "Atenção! É necessário selecionar um produto para efetuar a consulta!",
                ui::DialogType::Information, ui::mb_ok);
        });
        // Ends the click once the operator has read the message.
        throw core::SilentAbort();
    }
    auto tela = ui::make_owned<TF_ConsultaEstoqueFisico>(&e_, e_.Sessao());
    tela->dData_Base = frame::DataHoraServidor(e_.Sessao());
    tela->nAlmoxarifado = e_.Q_Parametro_Venda.field_by_name("ALMOXARIFADO_PADRAO").as_float();
    // The station shows the product's code but the enquiry works with its sequential key, so the
    // code is looked up first. The cast drops the decimals that to_string would write for a
    // double: 1234 is sent as "1234", not "1234.000000".
    const core::Value produto = frame::ConsultaValorCampo(
        e_.Sessao(), "KORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO",
        core::Value(std::to_string(static_cast<long long>(e_.NumEdit3->GetValue()))));
    tela->nProduto = core::Value(produto.as_text()).as_float();
    e_.PassoModal([&] { return tela->show_modal(); });
}

}  // namespace korva::shipping
