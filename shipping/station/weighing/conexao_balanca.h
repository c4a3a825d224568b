#pragma once
// Scale choice and connection at the station.
namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ConexaoBalanca {
public:
    explicit ConexaoBalanca(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The weighing set-up made when the station opens.
    void PreparaModoPesagem();

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
