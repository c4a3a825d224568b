#pragma once
// The manual-entry form: the operator types a box's code, or its box number, or its product,
// weight and date, and the station reads the label text made of them as if the reader had sent
// it (ExecutaLeituraManual). The station opens it from its manual button and frees it when it
// closes; a reversal that reaches its count closes it too. It stays open for any number of
// entries. It writes nothing itself but the box numbers it draws.
#include <string>

#include "frame/controls/num_edit.h"
#include "frame/forms/toolbar_strip.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tool_button.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class TF_ExpedicaoNovoManual : public ui::Form, public frame::ToolbarStrip {
public:
    TF_ExpedicaoNovoManual(ui::Component* owner, ui::Application* app);
    std::string class_name() const override { return "TF_ExpedicaoNovoManual"; }

    void FormShow();
    void rgOrigemProdutoClick();
    void edCodBarExit();
    void edNumeroCaixaExit();
    void edCodigoProdutoExit();
    void edDataProducaoExit();
    // The search of the order's shipped boxes; the one chosen goes into the box number.
    void btnCaixaClick();
    void B_OKClick();

    int CaixaManual = 0;            // 1: boxes are typed; 0: the form draws their numbers
    int ExpedeProdutoTerceiro = 0;  // outside suppliers' goods may be shipped
    std::string Imprime_Empresa;    // the company's code when box numbers carry it
    std::string codbar;             // the barcode typed, trimmed, in upper case

    ui::Label* lblNumeroCaixa;
    ui::Edit* edNumeroCaixa;
    ui::SpeedButton* btnCaixa;
    ui::Edit* edCodigoProduto;
    frame::TNumEdit* edPeso;
    ui::DateEdit* edDataProducao;
    frame::TNumEdit* edQuantidade;
    ui::Label* lblCodBar;
    ui::Edit* edCodBar;
    ui::RadioGroup* rgOrigemProduto;
    ui::ToolButton* B_OK;
    ui::ToolButton* B_Cancela;

private:
    TF_ExpedicaoNovoDetalhe& Estacao() const;
    // One entry: what was typed handed to the station as a label read.
    void EntraCaixa();
    void FormCreate();
    // A refusal: the message, the focus where the operator goes on, and the silent abort.
    [[noreturn]] void Recusa(const std::string& texto, int tamanho, ui::Control* foco,
                             bool multilinha = false);
    // The same with the application's warning box.
    [[noreturn]] void Adverte(const std::string& texto, ui::Control* foco);
    // The newest box in stock of an outside supplier's product with the weight typed.
    std::string CaixaProdutoTerceiro(const std::string& produto, double peso);
    bool ProdutoLinhaTerceiro(const std::string& produto);
    // A company that stores its production ships a product with shelf places from them only.
    void VerificaEstocagem();
    void CarregaCaixaEstoque();
    // A box shipped already is refused with its order and load.
    void RecusaSeExpedida(const std::string& caixa, ui::Control* foco);
    [[noreturn]] void CarregaCaixaExpedida();
    void NovaCaixa();
    void VerificaRecepcaoAutomatica();
    bool CaixaProdutoSemEtiqueta(const std::string& numero_caixa);
    bool VerificaPallet(const std::string& texto);
    double Quantidade() const;
    void Foca(ui::Control* c);
    int DigitosCaixa() const { return Imprime_Empresa.empty() ? 8 : 11; }

    bool entrando_ = false;  // an entry is running
};

// The open instance, or null.
extern TF_ExpedicaoNovoManual* F_ExpedicaoNovoManual;

}  // namespace korva::shipping
