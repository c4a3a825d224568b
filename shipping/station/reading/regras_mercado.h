#pragma once
// Destination-market rules of carcass products: the course step that checks the carcass behind
// the box against the market the order item names.
#include <string>

#include "platform/db/query.h"
#include "shipping/station/passo.h"
#include "shipping/station/reading/partes_curso.h"

namespace korva::shipping {

class RegrasCaixa;
class ServicosEstacao;

class RegrasMercado {
public:
    RegrasMercado(const PartesCurso& partes, RegrasCaixa& regras, ServicosEstacao& servicos);

    // Refused when the carcass does not meet the item's market.
    Passo ValidaDestinoMercado(const LeituraAtual& leitura);

    db::Query Q_VerificaDestino;
    db::Query Q_LocalizaRegistroAbate;
    db::Query Q_Procedencia;
    db::Query Q_VerificaPH;
    db::Query Q_VerificaDesclassificacao;

private:
    // The market's refusals leave the scale file's switch alone.
    static Passo Recusado(std::string texto, int tamanho);
    Passo Procedencia(double destino);
    Passo PH(bool ue);
    Passo Maturacao();
    PartesCurso p_;
    RegrasCaixa& regras_;
    ServicosEstacao& servicos_;
};

}  // namespace korva::shipping
