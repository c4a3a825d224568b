#pragma once
// Destination-market rules of carcass products: the course step that checks the carcass behind
// the box against the market the order item names.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class RegrasMercado {
public:
    explicit RegrasMercado(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // False when it ended the read.
    bool ValidaDestinoMercado();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
