#pragma once
// Shipping a box the weighing just made straight into the order item that takes its product:
// the item's and the product's weight rules, the operator's choices past the maximum, the
// record, the item's closing and its log, and the refresh of the grids.
#include <string>

#include "platform/core/date_time.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ExpedicaoCaixaPesada {
public:
    explicit ExpedicaoCaixaPesada(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // Ships the box; its outcome goes through the finisher (gravou). Runs inside the route's
    // held transaction: a write is a savepoint of it, and a box it accepts sets
    // v_expediu_quarteio.
    void ExpedeCaixaPesada(const std::string& CodigoProduto, const std::string& NumeroCaixa,
                           double SequencialPedido, double Peso, double Quantidade,
                           double CodigoAlmoxarifado, core::DateTime DataProducao);

private:
    struct Argumentos {
        std::string codigo_produto, numero_caixa;
        double sequencial_pedido = 0, peso = 0, quantidade = 0, codigo_almoxarifado = 0;
        core::DateTime data_producao;
    };

    // Writes the record (accept) and closes the item (close) as one unit of work. A database
    // error is shown and finishes as not recorded; false then.
    bool GravaItemPedidoLote(bool Aceita, bool Encerra);
    // Refuses the box and closes the item: the box rolls back first, then the closing (and its
    // log) is a unit of its own.
    void EncerraSemCaixa(bool encerra, bool log);
    bool Localiza();
    bool Limites(double peso_bruto);
    // The choices past the maximum and the writes within it; false when the routine stops.
    bool AcimaDoMaximo();
    bool DentroDoMaximo();
    bool Liberacao(bool acima);
    void Atualiza();
    double Figura(const char* campo);

    TF_ExpedicaoNovoDetalhe& e_;
    Argumentos a_;
};

}  // namespace korva::shipping
