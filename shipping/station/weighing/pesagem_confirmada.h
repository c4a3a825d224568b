#pragma once
// What a confirmed weighing hands to its route: the weighing as the confirmation's checks left
// it, taken once where the route starts. A box shipped moves the station (the items' refresh
// puts the box's item and a child in the product edit and computes its tares again), and the
// next box of the same weighing still carries the weighing's values. Taking it asks the
// database nothing.
//
// Read live, not here, because the core or the refresh rewrites them between boxes and each
// box reads them as it is made: LeuProdutoCompostoBalanca, xquantidade,
// v_confirma_peso_expedicao, "Ler Etiqueta" and CodBarra (how a box is weighed), "Confirma"
// enabled, "Imprime Etq. Cliente" after a hook's boxes, and what the routes' ends read of the
// screen after their boxes (the panel, the order and item of a tendal pallet).
#include <cstdint>
#include <string>

#include "platform/core/date_time.h"
#include "platform/core/value.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;
struct ContextoConfirmacao;

// The carcass the weighing is of, as the confirmation's carcass lot left it. A route that reads
// the animal's labels again reads them from the state.
struct CarcacaPesagem {
    double id_registro_abate = 0, id_carcaca_pesagem = 0;
    int32_t banda = 0, tipo_peca = 0;
    std::string historico_estoque;
    // The slaughter date the label prints; none when 0.
    core::DateTime data_abate;
};

struct PesagemConfirmada {
    // The weights as confirmed (outside a confirmation, the scale's stable reading).
    double peso_bruto = 0, peso_liquido = 0;
    // The product weighed: the product edit's code (its validity days date the boxes), its
    // details' code and key, and whether it ships without label.
    std::string produto_edit;
    std::string codigo_produto;
    double sequencial_produto = 0;
    bool sem_etiqueta = false;
    // Its order and item, the item's product (the parts are of it), and the row shown: the
    // composition's when it is shown or shipped whole, else the item's.
    core::Value pedido, item;
    double sequencial_produto_item = 0;
    std::string produto_linha;
    double sequencial_produto_linha = 0;
    bool composicao_visivel = false;
    // The item's composition is shipped whole: each child a box of the weighing.
    bool composicao_capote = false;
    // The tare edit; the weighing's tare (the edit times its factor); the product's tares for
    // the pieces: the total, the box's and the packaging's, as the confirmation computed them.
    double tara_edit = 0;
    double tara = 0;
    double tara_produto = 0, tara_caixa = 0, tara_embalagem = 0;
    double pecas = 0;
    double lote = 0;
    // The production date edit's date, today without one.
    core::DateTime data_producao;
    CarcacaPesagem carcaca;
    // The code held: a hook label, a quarter made of the label, a carcass label; and the
    // carcass edit's text.
    std::string codigo;
    bool gancheira = false;
    bool quarteio = false;
    bool etiqueta_carcaca = false;
    std::string texto_carcaca;
    // The screen as shown: the traceability panel, scale mode, "Imprimir Etiqueta", and
    // "Imprime Etq. Cliente" ticked and shown.
    bool painel_rastreabilidade = false;
    bool embarque_balanca = false;
    bool imprime_etiqueta = false;
    bool imprime_cliente = false;
};

// The weighing of the confirmation `c` as the station holds it now.
PesagemConfirmada PesagemDaEstacao(TF_ExpedicaoNovoDetalhe& e, const ContextoConfirmacao& c);
// The same for the confirmation running; outside one, with the scale's stable weights.
PesagemConfirmada PesagemDaEstacao(TF_ExpedicaoNovoDetalhe& e);

// What the quarter made at shipping takes of the weighing, where the confirmation runs it
// (before a typed date is committed and the slaughter date set): the item's product, whether
// the composition is shown, the date edit's date (null without one) and the net weight. The
// barcode entry's check passes the item product "0" and no weight.
struct QuarteioPesagem {
    std::string produto_item;
    bool composicao_visivel = false;
    core::Value data;
    double peso_liquido = 0;
};
QuarteioPesagem QuarteioDaEstacao(TF_ExpedicaoNovoDetalhe& e, double peso_liquido);

// The hook a weighing or a read ships: its label, the weight shared among its boxes (0 when
// read: each box at its own), and the carcass edit's text it puts back when refused.
struct PesagemGancheira {
    std::string codigo;
    double peso = 0;
    std::string carcaca;
};

}  // namespace korva::shipping
