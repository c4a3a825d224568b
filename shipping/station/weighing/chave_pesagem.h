#pragma once
// The weighing switch of the scale-file poll and the weighing entry's edits: what switching,
// entering and leaving them starts, stops and recomputes.
#include "platform/db/query.h"
#include "platform/ui/types.h"

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ChavePesagem {
public:
    // Binds b_Liga's switch and the entry edits' enter and exit events.
    explicit ChavePesagem(TF_ExpedicaoNovoDetalhe& estacao);

    // b_Liga on: the poll starts with fresh readings and no stale scale file.
    void Liga();
    // b_Liga off: the poll stops and the focus goes back to the entry.
    void Desliga();
    void NumEdit1Enter(ui::Component* sender);
    // A batch that is not the company's stops the scale-file weighing.
    void NumEdit1Exit(ui::Component* sender);
    // F3 opens the batch's and the product's search.
    void NumEdit1KeyDown(ui::Component* sender, int& key, ui::ShiftState shift);
    void NumEdit3KeyDown(ui::Component* sender, int& key, ui::ShiftState shift);
    void NumEdit3Enter(ui::Component* sender);
    void NumEdit2Exit(ui::Component* sender);
    void nedtFatorPesagemExit(ui::Component* sender);
    void NumEdit4Exit(ui::Component* sender);
    // The scale file's stable weight confirmed: the poll stops, the box is recorded, the poll
    // starts again.
    void ConfirmaPesoAutomatico();
    // Weighing off and on at a serial or network scale; its caption is the state.
    void B_DesativaClick(ui::Component* sender);

    // The batch typed in the batch edit, of the company.
    db::Query Q_ParametroLote;

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
