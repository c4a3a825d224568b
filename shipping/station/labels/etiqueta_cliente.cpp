#include "shipping/station/labels/etiqueta_cliente.h"

#include "platform/core/errors.h"
#include "platform/db/field.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

// Only the layout's checks: the label itself is not printed.
void EtiquetasCliente::ImprimirEtiquetaCliente(const std::string&, const std::string&,
                                               const std::string&, double, const core::DateTime&,
                                               const std::string&, const std::string&, double,
                                               int32_t, double) {
    if (e_.estado.EtiquetaClienteUnica) return;
    core::Value layout = e_.Q_Pedidos.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").value();
    if (layout.is_null() && e_.Q_Parametro_Venda.active() && !e_.Q_Parametro_Venda.is_empty())
        layout = e_.Q_Parametro_Venda.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").value();
    db::Query& q = e_.Leitura.DadosLeitura().Q_LayoutEtiquetaCliente;
    q.reabre({{"ID_LAYOUT_EXP", layout}});
    auto recusa = [&](const std::string& texto) {
        e_.PassoModal(
            [&] { return ui::message_dlg(e_.app(), texto, ui::DialogType::Error, ui::mb_ok); });
        core::abort_silently();
    };
    if (q.is_empty())
        recusa("Falha na Impressão Etiqueta Cliente! Layout não encontrado. Verifique! ");
    if (q.field_by_name("LAYOUT_ATIVO").as_float() != 1)
        recusa("O Layout de etiqueta (" + layout.as_text() +
               ") parametrizado nos Parâmetros de Venda, está \"Inativo\"!");
}

}  // namespace korva::shipping
