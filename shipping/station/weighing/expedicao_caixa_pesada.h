#pragma once
// Shipping a box the weighing just made straight into the order item that takes its product:
// the item's and the product's weight rules, the operator's choices past the maximum, the
// record, the item's closing and its log, and the refresh of the grids.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "shipping/station/passo.h"
#include "shipping/station/weighing/partes_pesagem.h"
#include "shipping/station/weighing/pesagem_confirmada.h"

namespace korva::shipping {

class ExpedicaoComposicao;
class GravacaoItemLote;
class LeituraCaixa;
class PedidosItens;
class ServicosEstacao;
class ValidacaoProduto;

// The weighed box's checks, each a decision over what was read: its refusal, or none.

// No item of the order takes the product.
Recusa RecusaProdutoForaDoPedido(const std::string& codigo, const std::string& descricao);
// The order item's own minimum (none: the item has none).
std::optional<Recusa> RecusaMinimoItem(std::optional<double> minimo, double peso);

// The product's own limits, on its net or its gross weight.
struct LimitesProduto {
    bool liquido = true;
    double peso_liquido = 0, peso_bruto = 0;
    std::optional<double> maximo, minimo;
};
std::optional<Recusa> RecusaLimitesProduto(const LimitesProduto& limites);
// The order's minimum for the product (0: none).
std::optional<Recusa> RecusaMinimoPedido(double minimo, double peso);

// The sales parameters' band over the product's gross weight for the pieces weighed.
struct FaixaPeso {
    double peso = 0, peso_bruto_produto = 0, limite = 0, minimo = 0;
    // Asked only under the minimum: the box's lot ships its leftovers.
    std::function<bool()> expede_sobra;
};
std::optional<Recusa> RecusaFaixaPeso(const FaixaPeso& faixa);

// The order as its release finds it.
struct PedidoLiberacao {
    std::string sefaz_expedicao, sefaz_remessa, situacao, numero;
    // Released for invoicing, and the box is not read from a file.
    bool liberado_faturamento = false;
};
std::optional<Recusa> RecusaLiberacao(const PedidoLiberacao& pedido);

class ExpedicaoCaixaPesada {
public:
    ExpedicaoCaixaPesada(const PartesPesagem& partes, LeituraCaixa& leitura,
                         ValidacaoProduto& validacao, ExpedicaoComposicao& itens_compostos,
                         ServicosEstacao& servicos, GravacaoItemLote& gravacao,
                         PedidosItens& pedidos);

    // Ships the box; its outcome goes through the finisher (gravou). Runs inside the route's
    // held transaction: a write is a savepoint of it, and a box it accepts sets
    // v_expediu_quarteio. Its production date, tares, gross weight and mode are the weighing's
    // (`Pesagem`); the item and whether a composition is shown are where the box before left
    // them. Its steps answer; the read's Conclui alone acts on the answer.
    void ExpedeCaixaPesada(const PesagemConfirmada& Pesagem, const std::string& CodigoProduto,
                           const std::string& NumeroCaixa, double SequencialPedido, double Peso,
                           double Quantidade, double CodigoAlmoxarifado);

private:
    struct Argumentos {
        std::string codigo_produto, numero_caixa;
        double sequencial_pedido = 0, peso = 0, quantidade = 0, codigo_almoxarifado = 0;
        core::DateTime data_producao;
        double tara = 0, tara_total = 0;
        // The weighing's gross weight (the product's limits on it) and whether it was weighed
        // in scale mode (the line's warehouse then).
        double peso_bruto = 0;
        bool embarque_balanca = false;
    };

    // The steps in order: refused, or decided (the refresh follows).
    Passo Curso();
    // Writes the record (accept) and closes the item (close) as one unit of work. A database
    // error is told and finishes as not recorded; false then.
    bool GravaItemPedidoLote(bool Aceita, bool Encerra);
    // The write's answer: recorded and finished with true, or the writer ended it (false).
    Passo GravaFinalizando(bool encerra);
    // Refuses the box and closes the item: the box rolls back first, then the closing (and its
    // log) is a unit of its own.
    void EncerraSemCaixa(bool encerra, bool log);
    Passo Localiza();
    Passo Limites(double peso_bruto);
    // The choices past the maximum and the writes within it.
    Passo AcimaDoMaximo();
    Passo DentroDoMaximo();
    Passo Liberacao(bool acima);
    void Atualiza();
    double Figura(const char* campo);

    PartesPesagem p_;
    LeituraCaixa& leitura_;
    ValidacaoProduto& validacao_;
    ExpedicaoComposicao& itens_compostos_;
    ServicosEstacao& servicos_;
    GravacaoItemLote& gravacao_;
    PedidosItens& pedidos_;
    Argumentos a_;
};

}  // namespace korva::shipping
