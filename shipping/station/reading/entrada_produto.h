#pragma once
// The carcass and product entry: the product edit and what the station shows of the product of
// the current item or composition row.
#include <memory>
#include <optional>
#include <string>

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class EntradaProduto {
public:
    explicit EntradaProduto(TF_ExpedicaoNovoDetalhe& estacao);

    // The exit of the carcass edit: a traceability or box label read into it.
    void Edit_CarcacaExit();
    // The carcass edit shows what a read left there for its weighing: leaving the edit does not
    // read it again.
    void MostraCarcacaLida(const std::string& codigo);
    // The exit of the product edit.
    void NumEdit3Exit(ui::Component* sender);
    // The product of the current item or composition row.
    void ExibeProdutoItem();
    void ExibeProdutoComposicao();
    // The customer label the product's boxes get at this station.
    void ConfiguraImpressaoEtiqueta(const std::string& codigo_produto);
    // The lookups of the tendal's lots and products; the one chosen goes into its edit, whose
    // exit runs.
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The weight limits of the loaded product (`peso_maximo`, `peso_minimo`) by the method.
    void DefineLimitesPeso();

private:
    void LeCarcaca(const std::string& texto);
    // A carcass refusal: told, the scale switched off, the read rolled back, the edit emptied.
    void RecusaCarcaca(const std::string& texto, int tamanho);
    // A product of no tendal line refused at the scale: told once for the operator's entry.
    void RecusaForaDoTendal(double codigo);
    TF_ExpedicaoNovoDetalhe& e_;
    // The text the last exit read, while the edit still shows it: leaving the edit again does
    // not read it twice.
    std::string carcaca_lida_;
    // The product refused during the entry under way: the grid's scroll and click that follow
    // load it again, and are not told again. Cleared once the entry is done.
    std::optional<double> recusado_;
    int entrada_recusada_ = 0;
    std::shared_ptr<int> viva_ = std::make_shared<int>(0);
};

}  // namespace korva::shipping
