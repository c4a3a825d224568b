#pragma once
// The carcass and product entry: the product edit and what the station shows of the product of
// the current item or composition row.
#include <string>

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EntradaProduto {
public:
    explicit EntradaProduto(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

    // The exit of the product edit.
    void NumEdit3Exit(ui::Component* sender);
    // The product of the current item or composition row.
    void ExibeProdutoItem();
    void ExibeProdutoComposicao();
    // The customer label the product's boxes get at this station.
    void ConfiguraImpressaoEtiqueta(const std::string& codigo_produto);

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
