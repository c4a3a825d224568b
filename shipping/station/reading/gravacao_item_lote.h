#pragma once
// The shipping record writer: writes the box of the read context into its order item, closes
// items, and shows "Etiqueta Expedida" for a while after a write.
#include <cstdint>
#include <functional>

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class GravacaoItemLote {
public:
    explicit GravacaoItemLote(TF_ExpedicaoNovoDetalhe& estacao);

    // Writes the box (accept) and closes the item (close). A database error is shown and ends
    // the read as not recorded; it never reaches the caller.
    void GravaItemPedidoLote(bool Aceita, bool Encerra);
    // Marks the item shipped and updates its totals, in the station's current transaction (no
    // commit of its own); then Q_Itens stands on the item.
    void EncerraItemPedido(double SequencialItemPedido);
    // The shipped weight of a stock entry (and its shrink base), written in replication mode,
    // which is switched off again also when the write fails (the error goes on). No commit of
    // its own.
    void setarPesoExpedidoLoteEntrada(int32_t idLoteEntrada, double pesoExpedido);
    // Hides "Etiqueta Expedida" and stops its timer.
    void TimerEtiquetaLidaTimer(ui::Component& sender);

    // Called when a box passed its checks, before the writer locks it: the moment another
    // station's write can come between.
    std::function<void()> AntesDaTrava;

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
