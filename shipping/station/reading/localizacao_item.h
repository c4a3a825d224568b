#pragma once
// Order-item matching: the course step that finds the order item taking the box read, with
// the oldest-stock rules and palletization.
#include <string>

#include "platform/db/query.h"
#include "shipping/station/passo.h"
#include "shipping/station/reading/partes_curso.h"

namespace korva::ui {
class DBGrid;
}  // namespace korva::ui

namespace korva::shipping {

class EntradaProduto;
class RegrasEstoque;

class LocalizacaoItem {
public:
    // grade_itens: the items' grid, put on the box's item by SetaItemPedido.
    LocalizacaoItem(const PartesCurso& partes, RegrasEstoque& estoque, EntradaProduto& entrada,
                    ui::DBGrid& grade_itens);

    // Refused by the oldest-stock rules, a campaign or the line's palletization.
    Passo LocalizaItemCaixa(const LeituraAtual& leitura);
    // Puts the station on the order item that takes the box in CodBarra (the current one when
    // it takes the product directly, as a component or through a substitute). A product the
    // order does not have: its message, vErro, and the silent abort. The argument names the
    // label in the message box.
    void SetaItemPedido(const std::string& CodBarra);
    // Asks ahead (perguntas_antecipadas.h) what the step asks by the box's product once the
    // station stands on the item that takes it: the item with its line, the current item's
    // criterion and the item's campaign.
    void PerguntaItemAntes(const std::string& codigo_produto);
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
    void LocalizaItem(ContextoLeitura& c);
    Passo RegraPeps(const LeituraAtual& leitura);
    // The current item has a composition (or is a capote).
    bool ItemComposto() const;
    // The product whose line rules the oldest-stock rule reads: a composed item's own.
    std::string ProdutoLinha(const ContextoLeitura& c) const;
    // The warehouse the oldest-stock rule looks at, and whether it is known as no outside
    // party's without asking.
    double AlmoxarifadoRegra(const ContextoLeitura& c) const;
    static bool AlmoxarifadoProprio(const ContextoLeitura& c, double almoxarifado);
    // With the line open: the rule goes to the campaigns without asking anything first.
    bool CampanhaSemPerguntas(const ContextoLeitura& c);
    Passo RegraPalletizacao(const ContextoLeitura& c);
    // The FIFO campaign check. The check tells its own refusal; the read then ends with the
    // finisher alone. The production-date rule's refusal leaves the scale switch as it is.
    Passo CampanhaFIFO(const ContextoLeitura& c, bool desliga_pesagem = true);
    PartesCurso p_;
    RegrasEstoque& estoque_;
    EntradaProduto& entrada_;
    ui::DBGrid& grade_itens_;
    // The product Q_Linha stands on.
    std::string produto_linha_;
    // Q_Linha was opened for this read with the item's lookup.
    bool linha_aberta_ = false;
};

}  // namespace korva::shipping
