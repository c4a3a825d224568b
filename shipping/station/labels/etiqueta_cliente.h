#pragma once
// Customer labels: the second label a shipped box gets in its customer's layout.
#include <cstdint>
#include <string>

#include "platform/core/date_time.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EtiquetasCliente {
public:
    explicit EtiquetasCliente(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The customer label of a shipped box, in the layout of the order, else the sales
    // parameters'; a missing or an inactive layout is reported and stops silently.
    void ImprimirEtiquetaCliente(const std::string& pCodigoCliente,
                                 const std::string& pNomeFantasia,
                                 const std::string& pQuantidadeEtiqueta, double pSequencialPedido,
                                 const core::DateTime& pDataProducao,
                                 const std::string& pCodigoProduto, const std::string& pNumeroCaixa,
                                 double pTara, int32_t pIdLoteEntrada, double pQuantidadePecas);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
