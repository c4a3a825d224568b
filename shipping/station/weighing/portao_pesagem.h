#pragma once
// The gate every label passes before the station reads it (the serial reader, Ctrl+Shift+E, the
// barcode and carcass edits, the manual form's box and typed hook, the warehouse file once): it
// decides the pending weighing first. A label the weighing lists goes on to it; any other read
// while labels wait asks whether they are dropped; a read never runs with another weighing's
// markers set. The other ways a pending weighing ends without shipping ("Cancela" in "Etiquetas
// Lidas", a switch of mode, the station's closing) drop it here too.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class PortaoPesagem {
public:
    explicit PortaoPesagem(TF_ExpedicaoNovoDetalhe& estacao);

    // True when the read goes on. `da_pesagem`: the reading route lists this label for the
    // pending weighing, which it keeps. Otherwise, labels waiting, the operator is asked: No
    // stops the read (the weighing still holds its code), Yes drops them; markers left with
    // nothing waiting end silently, and so does a tendal box that waited alone.
    bool Passa(bool da_pesagem);
    // Labels wait for their weighing: the list has rows, or a tendal pallet's boxes are listed.
    bool Aguardando() const;
    // The pending weighing ends without shipping, its labels dropped and its code with them.
    void Descarta();
    // "Cancela" in "Etiquetas Lidas": the weighing dropped, and the focus back on the edit that
    // takes the next label (the barcode edit, or the carcass edit by the scale), wherever the
    // read's Enter had moved it.
    void Cancela();
    // A tendal box read at version 2 waits alone for its weight, holding its code: a refused
    // confirmation keeps it for the corrected one; the next read replaces it.
    void RetemCaixa(const std::string& codigo);

    // For the length of one read: however it ends (refused before or after the gate, silent,
    // stopped at the question, an error), the code the station holds is the pending weighing's.
    class Leitura {
    public:
        explicit Leitura(PortaoPesagem& portao) : portao_(portao) {}
        ~Leitura();
        Leitura(const Leitura&) = delete;
        Leitura& operator=(const Leitura&) = delete;

    private:
        PortaoPesagem& portao_;
    };

private:
    // The markers and the labels go; the code being read stays.
    void Larga();
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
