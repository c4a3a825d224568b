#pragma once
// The gate every label passes before the station reads it (the serial reader, Ctrl+Shift+E, the
// barcode and carcass edits, the manual form's box and typed hook, the warehouse file once): it
// decides the pending weighing first. A label the weighing lists goes on to it; any other read
// while labels wait asks whether they are dropped; a read never runs with another weighing's
// markers set. The other ways a pending weighing ends without shipping ("Cancela" in "Etiquetas
// Lidas", a switch of mode, the station's closing) drop it here too.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class PortaoPesagem {
public:
    explicit PortaoPesagem(TF_ExpedicaoNovoDetalhe& estacao);

    // True when the read goes on. `da_pesagem`: the reading route lists this label for the
    // pending weighing, which it keeps. Otherwise, labels waiting, the operator is asked: No
    // stops the read (the weighing still holds its code), Yes drops them; markers left with
    // nothing waiting end silently.
    bool Passa(bool da_pesagem);
    // Labels wait for their weighing: the list has rows, or a tendal pallet's boxes are listed.
    bool Aguardando() const;
    // The pending weighing ends without shipping, its labels dropped and its code with them.
    void Descarta();

private:
    // The markers and the labels go; the code being read stays.
    void Larga();
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
