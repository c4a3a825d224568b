#pragma once
// Vehicle capacity and the quantity decision: the course step that ships the box into its item
// through the writer, or refuses it.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// A supervisor's release of a complete item: the password form, then the right. A user
// without the right is told so, the scale file switched off and the write ended unrecorded.
struct LiberacaoSupervisor {
    enum class Resultado { Cancelada, Negada, Liberada } resultado;
    std::string usuario;  // who released it
};
LiberacaoSupervisor LiberaItemSupervisor(TF_ExpedicaoNovoDetalhe& estacao);

class DecisaoQuantidade {
public:
    explicit DecisaoQuantidade(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // False when it ended the read without a decision (its refusal done): then no customer
    // label and no refresh.
    bool DecideQuantidadeCaixa();
    // With the list's capacity control: the load needs a truck weighing with a tare, and a box
    // that takes the truck past its capacity and tolerance needs the load's release (asked
    // now when there is none). False when it ended the read.
    bool VerificaCapacidadeVeiculo();
    // Writes through the writer; false when it found the box or its item taken meanwhile.
    bool Grava(bool aceita, bool encerra);
    void Log(const std::string& descricao, const std::string& usuario, bool liberacao, double item);
    // An import asks nothing: the box a question was for is refused, the question's text kept
    // as its reason. Always false.
    bool RecusaImportacao(const std::string& motivo);

private:
    // The box above the item's maximum weight.
    bool AcimaDoMaximo();
    // The box within it: the quantity rules of weight and unit items.
    bool QuantidadeItem();
    // A complete item takes the box only by a supervisor's release; acima: the box is above
    // the maximum.
    bool LiberaItemCompleto(bool acima);
    // The answers of the three-option boxes that ship or close: 1 closes without a record,
    // 2 or 3 ship (closing with fecha), anything else ends the read.
    bool OpcaoGrava(int resposta, bool fecha);

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
