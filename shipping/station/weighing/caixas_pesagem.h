#pragma once
// The boxes a confirmed weighing ships: a read box with the weighed weight, and new boxes made
// for the weighing (with traceability or plain).
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;
struct ParametroNumeroEtiqueta;

class CaixasPesagem {
public:
    explicit CaixasPesagem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // New boxes from the traceability list, each with its share of the weight.
    void NovasCaixasRastreabilidade();
    // One new box with the whole weight.
    void NovaCaixaPesagem();
    // One box per part of a product without label made of parts, each with its share, all
    // shipped or none; true when the product has such parts (the route then makes no box).
    bool ExpedirCapoteSemEtiqueta(const ParametroNumeroEtiqueta& parametro);
    // Ships every label of the several-labels list with its share of the weight.
    void lerMultiplasEtiquetas(const std::string& codigo, double peso);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
