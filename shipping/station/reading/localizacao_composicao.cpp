#include "shipping/station/reading/localizacao_composicao.h"

#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/processa_datasets.h"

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

void LocalizacaoComposicao::LocalizaComposicaoCaixa(const std::string& NumeroCaixa) {
    if (!e_.Q_Composicao.active() || e_.Q_Composicao.is_empty() || !e_.Q_Itens.active() ||
        e_.Q_Itens.is_empty())
        return;
    db::Query& q = e_.Leitura.DadosLeitura().Q_LocalizaComposicaoCaixa;
    q.reabre(
        {{"SEQUENCIAL_ITEM_PEDIDO", e_.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").value()},
         {"NUMERO_CAIXA", NumeroCaixa}});
    const std::string codigo = q.is_empty() ? "" : q.field_by_name("CODIGO_PRODUTO").as_string();
    q.close();
    if (!codigo.empty()) e_.Q_Composicao.locate("CODIGO_PRODUTO", core::Value(codigo));
}

}  // namespace korva::shipping
