#pragma once
// The weighing confirmation: the confirm button's handler, which makes and ships the box of a
// confirmed weight.
#include <functional>
#include <string>

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// The ways a confirmed weighing ships.
enum class RotaPesagem {
    CaixaLida,                   // the plain route's read box, through its label
    NovaCaixa,                   // the plain route's one new box
    EtiquetaComPeso,             // a read label (hook, several, tendal pallet) with this weight
    CaixaRastreabilidade,        // the box number the carcass lot drew
    NovasCaixasRastreabilidade,  // new boxes from the traceability list
};

struct EntradaRotaPesagem {
    bool estorno = false, embarque_balanca = false, utiliza_etiqueta_rast = false;
    bool painel_rastreabilidade = false;
    // Asked only when the panel is hidden; it sets the panel as it answers.
    std::function<bool()> exige_todas_etiquetas;
    int versao_estoque = 1;
    bool confirma_peso_expedicao = false;
    bool caixa_lida_com_peso = false, tem_numero_caixa = false;
};

RotaPesagem EscolheRotaPesagem(const EntradaRotaPesagem& entrada);

class ConfirmacaoPesagem {
public:
    // Binds B_Confirma's click to B_ConfirmaClick.
    explicit ConfirmacaoPesagem(TF_ExpedicaoNovoDetalhe& estacao);

    void B_ConfirmaClick(ui::Component* sender);

private:
    // The checks and the route; false when the weighing stopped before its end.
    bool Passos();
    bool Rota(double liquido);
    // A carcass label of a version-1 traceability weighing, not made a quarter: no box yet.
    bool EtiquetaCarcacaSemCaixa(int versao) const;
    // The refusal: the core's, then the held code emptied and, when asked, the refocus.
    bool Recusa(const std::string& texto, int tamanho, bool refoco, bool legenda = false);
    void RefocoManual();
    void Conclui();
    void Desarma();
    void EncerraAberta();
    void ReinicioFinal();

    TF_ExpedicaoNovoDetalhe& e_;
    // A traceability route ran: the carcass labels it read are dropped at the end.
    bool rastreabilidade_ = false;
};

}  // namespace korva::shipping
