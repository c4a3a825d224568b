#pragma once
// The box label at weighing: a weighed box gets its number, its label is composed from the
// product's layout into the label file, the box is shipped through the box-label core with
// the label's barcode, and the label is printed once the box is saved.
#include <optional>
#include <string>

#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/weighing/partes_pesagem.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "shipping/station/weighing/resultado_pesagem.h"

namespace korva::shipping {

class ComposicaoEtiqueta;
class ImpressaoEtiqueta;
class LeituraCaixa;

// The product a weighed box is labelled as: the one shown at the station, or one its caller
// gives (a part of the product weighed, with the part's share of weight and pieces, and the
// weighing's tares).
struct ProdutoEtiqueta {
    std::string codigo_produto;
    double peso_liquido = 0;
    double peso_bruto = 0;
    double quantidade = 0;
    // The product whose validity days date the label, as they dated the box's stock entry: a
    // part's own, the composition's for a child of a composition shipped whole.
    std::string codigo_validade;
    // The weighing's tare and the box's tare the label prints.
    double tara_embalagem = 0;
    double tara_caixa = 0;
};

class EtiquetaCaixaPesada {
public:
    EtiquetaCaixaPesada(const PartesPesagem& partes, ComposicaoEtiqueta& composicao,
                        ImpressaoEtiqueta& impressao, LeituraCaixa& leitura);

    // The label of a box of the weighing `v`. numeroCaixa: the box's number when the weighing
    // has one already (kept as it is), else empty and a new number is drawn. `produto`: the
    // box's own product, weights, pieces, validity and tares when they are not the weighing
    // shown (the product shown, the weighing's weights and pieces, the product shown's
    // validity, the station's tares). The lot and the mode are the weighing's; what a box
    // before it may have moved (the product shown, the tares, the date edit, "Imprimir
    // Etiqueta", the panel, "Confirma") is read as the label finds it. Opens no transaction
    // of its own. The answer: the box
    // shipped (and its label printed), refused, or failed in the core; during a several-labels
    // or pallet weighing the caller ships the box, and the answer ships none.
    ResultadoPesagem GerarEtiquetaCaixa(
        const PesagemConfirmada& v, const std::string& numeroCaixa,
        const std::optional<ProdutoEtiqueta>& produto = std::nullopt);

    // The core's processing of CodBarra as a weighed box, answered as the core answers it; the
    // errors it raises are told here (a database error in the database's words, a lost session
    // as the station tells it) and answered as a failure.
    ResultadoPesagem ProcessaCaixaPesada();
    // The label file to the list's port and the layout marked used.
    void EnviaEtiqueta(const std::string& arquivo, double id_layout);

private:
    // The label number, or empty after refusing a number with more than 8 digits of its own.
    std::string NumeroEtiqueta(const PesagemConfirmada& v, const std::string& numeroCaixa,
                               const std::string& fabrica);
    // Composes the label into the file; false (told) when it failed. `linhas` counts the rows
    // of the label data query.
    bool ComporEtiquetaCaixa(const PesagemConfirmada& v, const std::string& arquivo,
                             const std::string& fabrica, int similar,
                             const ProdutoEtiqueta& produto, int& linhas);

    // A box whose number the label drew has no stock entry: the core reads it from the label.
    bool SemEntrada() const;

    PartesPesagem p_;
    ComposicaoEtiqueta& composicao_;
    ImpressaoEtiqueta& impressao_;
    LeituraCaixa& leitura_;
    // The pass in progress: the number given, whether the number was refused, and whether the
    // box is labelled as its own product rather than as the item's; whether the label drew the
    // number, and the company it asked.
    std::string numero_caixa_;
    bool refusou_ = false;
    bool proprio_ = false;
    bool numero_novo_ = false;
    std::optional<EmpresaEtiqueta> empresa_;
};

}  // namespace korva::shipping
