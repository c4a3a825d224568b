#pragma once
// Quarters made at shipping: a carcass-quarter label weighed at the station becomes a quarter
// record and a stock box of its own, numbered by the label, which the confirmation then ships
// in the same held transaction.
#include <string>

#include "platform/db/query.h"
#include "shipping/station/weighing/contexto_confirmacao.h"
#include "shipping/station/weighing/partes_pesagem.h"
#include "shipping/station/weighing/pesagem_confirmada.h"

namespace korva::shipping {

class ConfirmacaoPesagem;
class EntradaProduto;

class QuarteioExpedicao {
public:
    QuarteioExpedicao(const PartesPesagem& partes, EntradaProduto& entrada,
                      ConfirmacaoPesagem& confirmacao);

    // Whether the label's quarter is to be made for the weighing `q`, and for which product
    // (its SEQUENCIAL_PRODUTO as text). With the item product "0" (the barcode entry) the
    // station moves to the order item of the product found.
    bool GerarQuarteioExpedicaoValidar(const QuarteioPesagem& q, const std::string& etiqueta,
                                       std::string& produto);
    // The product to look for: the composition child of the item's product for the label's
    // piece when the composition is shown, else the item's product.
    std::string GerarQuarteioExpedicaoObterProdutoPedido(
        bool composicao_visivel, const std::string& codigoBarras,
        const std::string& codigoProdutoItemPedido);
    // The quarter of the label weighed as `q`, and what became of it. Recorded: codigo is the
    // label in the company's pattern (the new box's number) and the station holds the
    // transaction. Refused: the weighing ends.
    DesfechoQuarteio GerarQuarteioExpedicao(const QuarteioPesagem& q, std::string& codigo);

    db::Query Q_QUARTEIO;
    db::Query Q_ObterProdutoPedido;
    db::Query Q_DadosEtiqueta;
    db::Query Q_RegistroAbate;
    db::Query Q_LinhaProducaoRegistroAbate;
    db::Query Q_TabelaPCP;
    db::Query Q_ProdutoQuarteio;

private:
    bool Valida(const QuarteioPesagem& q, const std::string& etiqueta, std::string& produto);
    // The messages that end the generation and the weighing.
    void RecusaPesagem(const std::string& texto, int tamanho, bool multilinha);
    void RecusaProduto(const std::string& texto, int tamanho);
    // The warehouse and address of the new box; false after refusal W.
    bool Almoxarifado(std::string& codigo);
    void Grava(const QuarteioPesagem& q, const std::string& codigo, double produto);
    void Gera(const QuarteioPesagem& q, std::string& codigo);

    PartesPesagem p_;
    EntradaProduto& entrada_;
    ConfirmacaoPesagem& confirmacao_;
    // What the call running did with the label.
    DesfechoQuarteio desfecho_ = DesfechoQuarteio::Nenhum;
};

}  // namespace korva::shipping
