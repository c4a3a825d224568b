#pragma once
// The labels whose data come from the layout's own query: the customer label of a shipped box
// (a template layout through the label engine, any other composed from its records and fields
// and written to the printer port) and the hook label (composed into the label file).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/date_time.h"

namespace korva::db {
class Query;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EtiquetasCliente {
public:
    explicit EtiquetasCliente(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The customer label of a shipped box, in the layout of the order, else the sales
    // parameters' (bone-in products may have one of their own); a missing or an inactive
    // layout is reported and stops silently; other failures raise. Its weight is the box's own
    // (`pPeso`; without it, the weight the box in hand is shipped with): one box's share of a
    // weighing of several, its stock weight in reader mode.
    void ImprimirEtiquetaCliente(const std::string& pCodigoCliente,
                                 const std::string& pNomeFantasia,
                                 const std::string& pQuantidadeEtiqueta, double pSequencialPedido,
                                 const core::DateTime& pDataProducao,
                                 const std::string& pCodigoProduto, const std::string& pNumeroCaixa,
                                 double pTara, int32_t pIdLoteEntrada, double pQuantidadePecas,
                                 std::optional<double> pPeso = std::nullopt);
    // The hook's own label in the production parameters' hook layout, sent whatever
    // "Imprimir Etiqueta" says.
    void ImprimirEtiquetaGancheira(double idGancheira);
    // The stock entry's production date as text into `texto`; unchanged without the entry.
    void DataProducaoLoteEntrada(std::string& texto, double idLoteEntrada);

private:
    struct ParametrosCliente {
        std::string codigo_cliente, nome_fantasia, quantidade, codigo_produto, numero_caixa;
        double sequencial_pedido = 0, tara = 0, id_lote_entrada = 0, pecas = 0, peso = 0;
        core::DateTime data_producao;
    };
    void BindCliente(db::Query& q, const ParametrosCliente& p);
    // The old layout's lines, each ended by CR LF, with the production date of the station.
    std::string LinhasCliente(double id_layout, const std::string& sql, const ParametrosCliente& p);

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
