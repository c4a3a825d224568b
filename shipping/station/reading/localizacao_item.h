#pragma once
// Order-item matching: the course step that finds the order item taking the box read, with
// the oldest-stock rules and palletization.
#include <string>

#include "platform/db/query.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class LocalizacaoItem {
public:
    explicit LocalizacaoItem(TF_ExpedicaoNovoDetalhe& estacao);

    // False when it ended the read.
    bool LocalizaItemCaixa();
    // Puts the station on the order item that takes the box in CodBarra (the current one when
    // it takes the product directly, as a component or through a substitute). A product the
    // order does not have: its message, vErro, and the silent abort. The argument names the
    // label in the message box.
    void SetaItemPedido(const std::string& CodBarra);
    // 0 free, 1 in a chamber not available for sale, 2 its release time not yet passed.
    int ValidaBloqueioProducao(const std::string& numero_caixa);
    // The grids' clicks show the product of the item or composition row.
    void DBGrid1CellClick();
    void DBGrid3CellClick();

    db::Query Q_ExisteCriterio;
    db::Query Q_Linha;
    db::Query Q_Liberacao;
    db::Query Q_CaixaPalletizada;

private:
    // Matching (steps 1 to 4), the oldest-stock rule (5 to 8) and palletization (9).
    void LocalizaItem();
    bool RegraPeps();
    // The product whose line rules the oldest-stock rule reads: a composed item's own.
    std::string ProdutoLinha();
    // The warehouse the oldest-stock rule looks at, and whether it is known as no outside
    // party's without asking.
    double AlmoxarifadoRegra();
    bool AlmoxarifadoProprio(double almoxarifado);
    // With the line open: the rule goes to the campaigns without asking anything first.
    bool CampanhaSemPerguntas();
    bool RegraPalletizacao();
    // The FIFO campaign check; false ends the read. The production-date rule's refusal leaves
    // the scale switch as it is.
    bool CampanhaFIFO(bool desliga_pesagem = true);
    TF_ExpedicaoNovoDetalhe& e_;
    // The product Q_Linha stands on.
    std::string produto_linha_;
    // Q_Linha was opened for this read with the item's lookup.
    bool linha_aberta_ = false;
};

}  // namespace korva::shipping
