#pragma once
// Reversal of shipped boxes: the switch between shipping and reversal mode, and what a read
// does in reversal mode. The box's records in the order go to the reversal table, its item is
// reopened, the box goes back to its shelf place, its quarters are stamped and the stock entry
// the shipping made is removed, in one unit of work.
#include <functional>
#include <string>

#include "platform/db/param.h"

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EstornoCaixa {
public:
    // Binds B_Processo (and so its menu twin Estornar1).
    explicit EstornoCaixa(TF_ExpedicaoNovoDetalhe& estacao);

    // Asks to switch the station's mode; into reversal mode only with the password, the right
    // and a quantity with its reason. The list of traceability labels is cleared after the
    // answer and the boarding mode applied again whatever happened.
    void B_ProcessoClick(ui::Component& sender);
    // The user holds the reversal right and chose how many labels to reverse and why.
    bool PermiteEstorno(const std::string& NomeUsuario);

    // Reverses the box of the read context. False when it refused the read (an invoiced order,
    // a remittance import, a box not shipped): nothing changed, no refresh to follow.
    bool EstornaCaixaLida();

    // Reverses the shipped line of a product without labels whose batch id is IdLote (a code
    // typed in manual entry that fits no barcode layout). False when there is none: nothing done.
    bool EstornaItemSemEtiqueta(const std::string& IdLote);

    // The boxes that remain to be reversed in this reversal.
    int RestamEstornar() const;
    // A unit of several boxes rolled back: the count goes back to `estornadas`, and the
    // station back into reversal mode when the count had ended it.
    void DevolveEstornos(int estornadas);

private:
    // One run of Q_Estorna: the box (and its composition's boxes of its prefix) in the item.
    struct Estorno {
        double item = 0;
        std::string numero;
        std::string produto;             // for the item log
        std::string caixa_log;           // the box the item log names
        std::string antes;               // statements before the records' (composed entry, quarter)
        db::Params parametros;           // what those statements bind
        std::function<void()> primeiro;  // runs first inside the unit (the shelf return)
        bool grade = true;               // the composition grid's row may name the product
        bool grade_composicao = true;    // so may any row of a shown composition (a read box)
    };
    // Runs it with the item log as one unit of work.
    void Executa(Estorno& estorno);
    // The product whose composition children of the box's prefix go back with it; empty: the
    // box alone.
    std::string ProdutoComposicao(const Estorno& estorno) const;
    // Shipping (false) or reversal (true) mode: the flag, captions, panel and reader.
    void DefineModo(bool estorno);
    // Back to shipping mode once the chosen number of boxes is reversed.
    void ContaEstorno();
    // The boarding mode's handler run again (stock control version 1), the barcode focused.
    void ReaplicaEmbarque();

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
