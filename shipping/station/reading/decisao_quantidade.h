#pragma once
// Vehicle capacity and the quantity decision: the course step that ships the box into its item
// through the writer, or refuses it.
#include <optional>
#include <string>

#include "shipping/station/passo.h"
#include "shipping/station/reading/partes_curso.h"

namespace korva::db {
class Session;
}

namespace korva::shipping {

class GravacaoItemLote;
class ServicosEstacao;

// A supervisor's release of a complete item: the password form, then the right. A user
// without the right is refused (recusa: the error box, the scale file off, the finisher).
struct LiberacaoSupervisor {
    enum class Resultado { Cancelada, Negada, Liberada } resultado;
    std::string usuario;  // who released it
    std::optional<Recusa> recusa;
};
LiberacaoSupervisor LiberaItemSupervisor(PerguntasCurso& perguntas, db::Session& sessao);

class DecisaoQuantidade {
public:
    DecisaoQuantidade(const PartesCurso& partes, ServicosEstacao& servicos,
                      GravacaoItemLote& gravacao);

    // Decided (the customer label and the refresh follow) or refused; never Segue.
    Passo DecideQuantidadeCaixa(const LeituraAtual& leitura);
    // With the list's capacity control: the load needs a truck weighing with a tare, and a box
    // that takes the truck past its capacity and tolerance needs the load's release (asked
    // now when there is none). Segue when the box fits.
    Passo VerificaCapacidadeVeiculo();
    // Writes through the writer; false when it found the box or its item taken meanwhile (it
    // told and ended the read itself).
    bool Grava(const LeituraAtual& leitura, bool aceita, bool encerra);
    // The box shipped into its item as the step's answer: the writer ends the read itself.
    Passo Expede(const LeituraAtual& leitura, bool encerra);
    void Log(const std::string& descricao, const std::string& usuario, bool liberacao, double item);
    // An import asks nothing: the box a question was for is refused, the question's text kept
    // as its reason in the import's report.
    static Passo RecusaImportacao(const std::string& motivo);

private:
    // The box above the item's maximum weight.
    Passo AcimaDoMaximo(const LeituraAtual& leitura);
    // The box within it: the quantity rules of weight and unit items.
    Passo QuantidadeItem(const LeituraAtual& leitura);
    // A complete item takes the box only by a supervisor's release; acima: the box is above
    // the maximum.
    Passo LiberaItemCompleto(const LeituraAtual& leitura, bool acima);
    // The answers of the three-option boxes that ship or close: 1 closes without a record,
    // 2 or 3 ship (closing with fecha), anything else ends the read undecided.
    Passo OpcaoGrava(const LeituraAtual& leitura, int resposta, bool fecha);

    PartesCurso p_;
    ServicosEstacao& servicos_;
    GravacaoItemLote& gravacao_;
};

}  // namespace korva::shipping
