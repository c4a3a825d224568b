#pragma once
// What a step of a box read or of a weighed box answers. The step decides and returns; the
// course that runs it alone acts on the answer: it tells the operator, switches the scale file
// off, calls the finisher and clears what the refusal says, in that order.
#include <optional>
#include <string>
#include <utility>

namespace korva::shipping {

// A refused read: how the operator is told and how the read ends. The course acts in this
// order: the message (none when texto is empty; after the finisher when finaliza_antes), the
// scale file's switch off, the finisher with false, CodBarra cleared, the box's warehouse
// forgotten, the entry edits emptied (aborta), vErro, and last the silent abort (aborta).
// Timers run while a message is open: the order is part of the refusal.
struct Recusa {
    // Where the text goes: the station's message, the error box, or only the import's report.
    enum class Forma { Aviso, Erro, Anotada };

    std::string texto;
    int tamanho = 12;
    bool multilinha = false;
    bool detalhes = false;
    Forma forma = Forma::Aviso;
    bool desliga_arquivo = true;
    bool finaliza = true;
    bool finaliza_antes = false;
    bool limpa_codigo = false;
    bool esquece_almoxarifado = false;
    std::optional<bool> erro;
    // The read leaves by core::SilentAbort, the edits emptied: the caller's work is undone.
    bool aborta = false;
    // After the finisher, the production date's edit selected and focused for the operator
    // to give the date.
    bool foca_data_producao = false;

    // The common refusal: the message, the scale file off, the finisher.
    static Recusa Comum(std::string texto, int tamanho, bool multilinha = false,
                        bool detalhes = false) {
        Recusa r;
        r.texto = std::move(texto);
        r.tamanho = tamanho;
        r.multilinha = multilinha;
        r.detalhes = detalhes;
        return r;
    }
    // A refusal that leaves the scale file's switch alone.
    static Recusa SemDesligar(std::string texto, int tamanho, bool multilinha = false) {
        Recusa r = Comum(std::move(texto), tamanho, multilinha);
        r.desliga_arquivo = false;
        return r;
    }
    // The read ends with the finisher and nothing told (the operator cancelled or was told).
    static Recusa Silenciosa() {
        Recusa r;
        r.desliga_arquivo = false;
        return r;
    }
};

// A step's answer: go on to the next step, a decision taken (the read ends; the customer label
// and the refresh follow), or refused.
struct Passo {
    enum class Fim { Segue, Decidido, Recusado };

    Fim fim = Fim::Segue;
    // Decidido: the finisher's value when finaliza (the writer ended the read itself otherwise).
    bool gravou = false;
    bool finaliza = true;
    std::optional<Recusa> recusa;
    // Decidido: after that finisher, the finisher once more with false (a supervisor's weight
    // options end so).
    bool finaliza_de_novo = false;

    static Passo Segue() { return {}; }
    static Passo Decidido(bool gravou) { return {Fim::Decidido, gravou, true, std::nullopt}; }
    static Passo DecididoSemFinalizar() { return {Fim::Decidido, false, false, std::nullopt}; }
    static Passo Recusado(Recusa recusa) {
        return {Fim::Recusado, false, false, std::move(recusa)};
    }
    // Refused, and told and ended already (the writer's or a rule's own refusal, an option left):
    // nothing left to act on.
    static Passo RecusadoEncerrado() { return {Fim::Recusado, false, false, std::nullopt}; }
    bool Continua() const { return fim == Fim::Segue; }
};

}  // namespace korva::shipping
