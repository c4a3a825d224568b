#include "shipping/station/reading/localizacao_composicao.h"

#include "platform/db/param.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

LocalizacaoComposicao::LocalizacaoComposicao(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.Q_Localiza.before_open = [this](db::Query& q) { Q_LocalizaBeforeOpen(q); };
}

void LocalizacaoComposicao::Q_LocalizaBeforeOpen(db::Query& q) {
    db::Param* item = q.params().find_param("SEQUENCIAL_ITEM_PEDIDO");
    if (item == nullptr) return;
    if (e_.GB_Composicao->visible() && e_.Q_Itens.active() && !e_.Q_Itens.is_empty())
        item->set_value(e_.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").value());
    else
        item->set_value(0.0);
}

}  // namespace korva::shipping
