#pragma once
// The station's orders and items: what follows a move in either grid, the quantities' display,
// the grids' colours, the items' reopening, the load's totals, the move past a completed order
// and the buttons that show an item's, the load's or the order's details.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/together.h"
#include "platform/ui/db_grid.h"

namespace korva::db {
class Field;
class Params;
class Query;
}  // namespace korva::db

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// The manual-shipping right's question (perguntas_antecipadas.h).
extern const char* const kExpedicaoManual;

class PedidosItens {
public:
    explicit PedidosItens(TF_ExpedicaoNovoDetalhe& estacao);

    void Q_PedidosAfterScroll(db::Query& dataset);
    // Reopens the load's totals; run after every change of the load's contents.
    void AtualizaTotalizacaoRomaneio();
    void Q_ItensAfterScroll(db::Query& dataset);
    void Q_ItensAfterOpen(db::Query& dataset);
    void Q_ComposicaoAfterOpen(db::Query& dataset);
    // Quantities of weight items with three decimals, of the others with two.
    std::string FormataQuantidadeItem(const db::Field& campo);
    void DBGrid1DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas, const ui::Rect& rect,
                               int data_col, ui::Column& column, ui::DrawState state);
    void DBGrid3DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas, const ui::Rect& rect,
                               int data_col, ui::Column& column, ui::DrawState state);
    // Reopens the items of the current order (unless several labels or a carcass pallet are
    // being read), then the load's totals, in one request with the questions given.
    void AbreItensPedido(const std::vector<db::Openable>& junto = {});
    // After an order was completed: reopens the orders on it and, when it is shipped, moves to
    // the next one with the order sound. Nothing while a carcass label is being typed.
    void AvancaPedidoExpedido(double sequencial_pedido);
    // Whether AvancaPedidoExpedido reopens the orders now: not while a carcass label is in its
    // edit.
    bool ReabrePedidos() const;
    void SomPedido();
    void b_detalheClick(ui::Component& sender);
    void SpeedButton1Click(ui::Component& sender);
    void B_ParalisacaoClick(ui::Component& sender);
    // The user may ship by hand (PERMITE_EXPEDICAO_MANUAL of the database user's employee).
    bool PermiteExpedicaoManual();
    // The same question, to be answered with others.
    void PerguntaExpedicaoManual(std::optional<db::ValueQuery<double>>& pergunta);
    // How often the items and the load's totals were reopened: a refresh asks again only what
    // nothing reopened meanwhile.
    uint64_t AberturasItens() const { return aberturas_itens_; }
    uint64_t AberturasTotais() const { return aberturas_totais_; }

private:
    // The totals' parameters set, the dataset closed: opened alone or with the items.
    void PreparaTotalizacaoRomaneio();
    // The items' and the totals' parameters as their opening binds them now.
    void ParametrosItens(db::Params& ps);
    void ParametrosTotalizacao(db::Params& ps);
    // Asks ahead (perguntas_antecipadas.h) what the orders' after-scroll opens for the order
    // the station stands on: taken when the reopened orders end on it.
    void PerguntaItensAntes();
    TF_ExpedicaoNovoDetalhe& e_;
    uint64_t aberturas_itens_ = 0;
    uint64_t aberturas_totais_ = 0;
};

}  // namespace korva::shipping
