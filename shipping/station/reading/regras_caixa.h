#pragma once
// Destination, order-category and weight-confirmation rules of a read box: laboratory analyses
// that bar a box from the export's destination, declassified slaughter batches, the category
// that needs a group company, and whether tendal boxes of the product confirm their weight.
#include <cstdint>
#include <string>

#include "platform/db/query.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class RegrasCaixa {
public:
    explicit RegrasCaixa(TF_ExpedicaoNovoDetalhe& estacao);

    // True (after its message) when a laboratory analysis bars the box from the destination of
    // the order's export.
    bool CaixaBloqueadaAnaliseLaboratorial(const std::string& NumeroCaixa, double SequencialPedido);
    // The destination's name when the slaughter batch is declassified for it, else empty.
    void VerificaDesclassificacaoDestino(int32_t IdLoteAbate, int32_t IdDestinoAbate,
                                         std::string& Resultado);
    // The order category asks that the customer be a company of the group.
    bool GeraConsistenciaEntrada(double SequencialCategoriaPedido);
    // A company of the group has this tax number (digits only on both sides).
    bool EmpresaDoGrupo(const std::string& Cgc);
    // The weight confirmation of tendal boxes for the product (sets v_confirma_peso_expedicao).
    void DefineConfirmacaoPesoTendal(const std::string& CodigoProduto);
    void Q_DetalhesProdutoAfterOpen(db::Query& dataset);

    db::Query Q_ParametroExpedicaoTendal;

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
