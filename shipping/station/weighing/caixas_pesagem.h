#pragma once
// The boxes a confirmed weighing ships: a read box with the weighed weight, and new boxes made
// for the weighing (with traceability or plain).
#include <optional>
#include <string>

#include "platform/core/value.h"
#include "shipping/station/weighing/partes_pesagem.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "shipping/station/weighing/resultado_pesagem.h"

namespace korva::shipping {

class EntradaProduto;
class EtiquetaCaixaPesada;
class EtiquetasCliente;
class ExpedicaoCaixaPesada;
class LeituraCaixa;
class RastreabilidadeCarcaca;
struct ParametroNumeroEtiqueta;

class CaixasPesagem {
public:
    CaixasPesagem(const PartesPesagem& partes, LeituraCaixa& leitura, EtiquetaCaixaPesada& etiqueta,
                  ExpedicaoCaixaPesada& caixa, RastreabilidadeCarcaca& rastreabilidade,
                  EtiquetasCliente& etiquetas, EntradaProduto& entrada);

    // New boxes of the weighing `v` from the traceability list, each with its share of the
    // weight: how many shipped, or refused.
    ResultadoPesagem NovasCaixasRastreabilidade(const PesagemConfirmada& v);
    // One new box of the weighing `v` with the whole weight: shipped, refused, or failed (its
    // box taken back).
    ResultadoPesagem NovaCaixaPesagem(const PesagemConfirmada& v);
    // One box per part of a product without label made of parts, each with its share and the
    // weighing's values `v`, all shipped or none; true when the product has such parts (the
    // route then makes no box).
    bool ExpedirCapoteSemEtiqueta(const ParametroNumeroEtiqueta& parametro,
                                  const PesagemConfirmada& v);
    // Ships every label of the several-labels list with its share of the weighing `v`, each box
    // a unit of its own, stopping at the first not shipped; then the current item's totals, the
    // weighing's label and the station back for the next weighing (multiplas_etiquetas.cpp).
    // Shipped only when every label shipped; the pending weighing ends either way.
    ResultadoPesagem lerMultiplasEtiquetas(const PesagemConfirmada& v);

private:
    // How one label of the list ended: shipped, refused by the core, its new box refused by
    // the warehouse or the layout (the item's totals are not updated), or its new box failed.
    enum class FimEtiqueta { Expedida, Recusada, Parada, Erro };
    // What the several-labels weighing keeps from its start.
    struct PesagemMultipla {
        std::string produto;
        double sequencial_produto = 0;
        core::Value pedido, item;
        bool composicao = false;
        // What a quarter's new box takes of the weighing.
        PesagemConfirmada valores;
    };
    // Ships a new box of the weighing `v`: a product without label straight into its item, any
    // other by its label (given its number, or taking numero_caixa_rastreabilidade without
    // one). A part of the product weighed (`validade_parte` names the product whose validity
    // days its stock entry took) is labelled as itself: its product, its weight (the weighing's
    // tare on it), its pieces and that validity, with the weighing's tares; the core ships it as
    // the product of its stock entry. The answer tells whether it shipped.
    ResultadoPesagem ExpedeCaixa(const PesagemConfirmada& v, bool sem_etiqueta,
                                 const std::string& codigo, const std::string& numero, double peso,
                                 double quantidade, bool numero_na_etiqueta = true,
                                 const std::optional<std::string>& validade_parte = std::nullopt);
    // Every traceability label of the animal read in its dialog before the animal's boxes are
    // made; false (refused) unless all six were read.
    bool EtiquetasDoAnimal();
    FimEtiqueta ExpedeEtiqueta(bool quarteio, const PesagemMultipla& m);
    // The stock box of a carcass-quarter label, new (with its quarter) when the piece has none.
    FimEtiqueta CaixaDoQuarteio(const PesagemMultipla& m);
    void AtualizaItem(const core::Value& item);
    void EncerraMultiplas(bool imprime, const PesagemMultipla& m);

    PartesPesagem p_;
    LeituraCaixa& leitura_;
    EtiquetaCaixaPesada& etiqueta_;
    ExpedicaoCaixaPesada& caixa_;
    RastreabilidadeCarcaca& rastreabilidade_;
    EtiquetasCliente& etiquetas_;
    EntradaProduto& entrada_;
};

}  // namespace korva::shipping
