#pragma once
// The queries of the box-label core, each with its stored statement.
#include "platform/db/query.h"

namespace korva::db {
class Session;
}

namespace korva::shipping {

struct DatasetsLeitura {
    explicit DatasetsLeitura(db::Session& session);

    // The hook of the box's newest uncancelled stock entry in the company's warehouses.
    db::Query Q_VerificaEtiquetaGancheira;
    // The shipping records of the box in one order.
    db::Query Q_CaixaExpedidaPedido;
    // A shipping record of the box exists.
    db::Query Q_CaixaGravada;
    // The box in the goods receipt of the invoice a return invoice sends back.
    db::Query Q_VerificaCaixaRecepcaoProduto;
    // The order's customer: its oldest-stock exemption and whether it takes expired products.
    db::Query Q_Cliente;
    // The capote children of a composition parent in the company's warehouses.
    db::Query Q_CapoteDaComposicao;
    // The label of one piece of a capote.
    db::Query Q_EtiquetasComposicaoCapote;
    // The sub-composition of the current item that holds a box's product.
    db::Query Q_LocalizaComposicaoCaixa;
    // What the current order item asks of its boxes: its market, contract, criteria, weight.
    db::Query Q_ItemPedidoCriterio;
};

}  // namespace korva::shipping
