#pragma once
// What a box read, a weighing route, a multi-box routine or a weighed box's label did, as its
// answer: printing, "Peso Confirmado!", the sounds and the counts follow it, never a flag set
// before the work.
#include <string>

namespace korva::shipping {

enum class Desfecho {
    Expedida,  // the work ended; `caixas` boxes were shipped (none when there was nothing to do)
    Recusada,  // refused: the operator was told why
    Falhou,    // an error was caught and told; the work was taken back
};

struct ResultadoPesagem {
    Desfecho desfecho = Desfecho::Expedida;
    int caixas = 0;

    static ResultadoPesagem Expedidas(int n) { return {Desfecho::Expedida, n}; }
    static ResultadoPesagem Recusa() { return {Desfecho::Recusada, 0}; }
    static ResultadoPesagem Falha() { return {Desfecho::Falhou, 0}; }

    bool Expediu() const { return desfecho == Desfecho::Expedida && caixas > 0; }
    bool Terminou() const { return desfecho == Desfecho::Expedida; }
};

}  // namespace korva::shipping
