#pragma once
// Destination-market rules of carcass products: the course step that checks the carcass behind
// the box against the market the order item names.
#include "platform/db/query.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class RegrasMercado {
public:
    explicit RegrasMercado(TF_ExpedicaoNovoDetalhe& estacao);

    // False when it ended the read.
    bool ValidaDestinoMercado();

    db::Query Q_VerificaDestino;
    db::Query Q_LocalizaRegistroAbate;
    db::Query Q_Procedencia;
    db::Query Q_VerificaPH;
    db::Query Q_VerificaDesclassificacao;

private:
    // The market's message, the finisher with false; false.
    bool Recusa(const std::string& texto, int tamanho);
    bool Procedencia(double destino);
    bool PH(bool ue);
    bool Maturacao();
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
