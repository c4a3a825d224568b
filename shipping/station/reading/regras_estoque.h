#pragma once
// Stock, campaign and label checks of a read box: FIFO campaigns that hold a box for their own
// sales (and the boxes the oldest-date queries leave out for them), products that move without
// labels, third parties' warehouses, carcass parts already shipped, and the production date
// the station shows.
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/db/query.h"
#include "platform/db/together.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class RegrasEstoque {
public:
    explicit RegrasEstoque(TF_ExpedicaoNovoDetalhe& estacao);

    // False (after its message, with the scale switch off unless `desliga_pesagem` is false)
    // when a running FIFO campaign holds the box for its own sales.
    bool ValidaCampanhaFIFO(const std::string& NumeroCaixa, double CodigoEmpresa,
                            double SequencialPedido, double SequencialItemPedido,
                            double SequencialProduto, bool desliga_pesagem = true);
    // The item's campaign, the check's first question, made ready to be answered with others
    // when the read already knows it will be asked; the check takes the answer once.
    db::LineQuery& PerguntaCampanhaItem(double SequencialPedido, double SequencialProduto);
    void EsqueceCampanhaItem() { campanha_item_.reset(); }
    // That question asked ahead (perguntas_antecipadas.h), bound as the check binds it.
    void PerguntaCampanhaItemAntes(double SequencialPedido, double SequencialProduto);
    // List the boxes the campaigns hold (key 97) before the oldest-date queries open.
    void Q_MenorDataProducaoBeforeOpen(db::Query& dataset);
    void Q_MenorDataValidadeBeforeOpen(db::Query& dataset);
    // False (after its message, with vErro and the finisher) when the box read belongs to a
    // product that moves without labels.
    bool ValidaProdutoSemEtiqueta();
    bool AlmoxarifadoTerceiros(double CodigoAlmoxarifado);
    // True (after its message) when the stock entry went out in a load that is no re-delivery.
    bool EtiquetaJaExpedida(const std::string& IdLoteEntrada);
    // The day of the production date edit while the operator may set it, else Data.
    core::DateTime DataProducaoTela(core::DateTime Data);
    void Q_LoteEntradaAfterOpen(db::Query& dataset);

    db::Query Q_CampanhaFIFO_Vigente;
    db::Query Q_ItemCampanhaFifo;
    db::Query Q_MenorDataProducao;
    db::Query Q_MenorDataValidade;

private:
    TF_ExpedicaoNovoDetalhe& e_;
    std::optional<db::ValueQuery<double>> campanha_item_;
    double campanha_pedido_ = 0;
    double campanha_produto_ = 0;
};

}  // namespace korva::shipping
