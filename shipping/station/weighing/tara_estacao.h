#pragma once
// The tares of the station: the tare of one box of a product and the tare applied to a
// weighing.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class TaraEstacao {
public:
    explicit TaraEstacao(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The tare of one box of the product with that many pieces; sets the station's tares.
    double CalculaTaraProduto(const std::string& codigo_produto, int pecas);
    // The tare of the weighing: the tare edit times the tare factor, shown beside the weight.
    void CalculaValorTara();
    // "Tara" shows the tare the net takes off (`valorTara`), to two decimals.
    void MostraValorTara();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
