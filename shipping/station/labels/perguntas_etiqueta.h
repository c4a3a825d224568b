#pragma once
// The weighed box's questions asked ahead, each where its keys are known and before the request
// it rides on (perguntas_antecipadas.h):
//   - the product's validity days and its key, with the product's layout;
//   - the layout's fields, with its file row;
//   - the barcode's layout asked afresh, with the composed statement; for a box whose number the
//     label drew (it has no stock entry: the core reads its product, weight and production date
//     from the label), the core's lookups of those fields too;
//   - with the core's first request, the box's stock entry and the questions of the read's course
//     by the box's product (as the reader's route asks them), and for a box without an entry its
//     product by the label's EAN in both forms and its reversals.
// Each is taken where the chain asks it with the same binds; nothing here opens a dataset.
#include <string>

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;
struct ProdutoEtiqueta;

namespace perguntas_etiqueta {

// The product's validity days and key, as the label asks them.
void Produto(TF_ExpedicaoNovoDetalhe& e, const ProdutoEtiqueta& produto);
// The layout's fields (Q_Campos).
void Campos(TF_ExpedicaoNovoDetalhe& e, double id_layout);
// The layout of `codigo`'s length, as the label asks it afresh; with `sem_entrada`, the lookups
// of the label's EAN, weight and production date the core makes for a box without an entry.
void LayoutCodigo(TF_ExpedicaoNovoDetalhe& e, const std::string& codigo, bool sem_entrada);
// The core's questions of the box of `codigo` (its number cut by the layout the station holds
// for its length, the label's own lookup, and the company's box-number rule), of `produto`:
// with `sem_entrada`, the product by the label's EAN and the box's reversals too.
void Nucleo(TF_ExpedicaoNovoDetalhe& e, const std::string& codigo, bool imprime_empresa,
            const std::string& produto, bool sem_entrada);

}  // namespace perguntas_etiqueta

}  // namespace korva::shipping
