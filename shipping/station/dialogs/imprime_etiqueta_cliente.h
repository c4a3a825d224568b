#pragma once
// Customer labels printed again for the station's order: a number of copies, for a box of the
// order when the customer layout asks for one, and the printer's graphic packages on request.
#include <string>

#include "frame/forms/filter5.h"
#include "platform/db/query.h"

namespace korva::ui {
class DBText;
class Label;
class Edit;
class SpinEdit;
}  // namespace korva::ui

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class TF_ExpedicaoNovoImprimeEtiquetaCliente : public frame::TFilter5 {
public:
    TF_ExpedicaoNovoImprimeEtiquetaCliente(TF_ExpedicaoNovoDetalhe& estacao);
    std::string class_name() const override { return "TF_ExpedicaoNovoImprimeEtiquetaCliente"; }

    void FormShow(ui::Component& Sender);
    void B_CarregarGRFClick(ui::Component& Sender);
    // Closes with OK first; a failure is raised again with the reprint's own second line.
    void SpeedButton2Click(ui::Component& Sender) override;

    db::Query Q_Layout;
    db::Query Q_NumCaixa;
    ui::DBText* txtCodigoCliente;
    ui::DBText* txtNomeFantasia;
    ui::DBText* txtPedido;
    ui::SpinEdit* snQuantidadeEtiqueta;
    ui::Label* lbl_numEtiqueta;
    ui::Edit* edtNumeroEtiqueta;
    ui::SpeedButton* B_CarregarGRF;

private:
    void Imprime();
    TF_ExpedicaoNovoDetalhe& e_;
};

// The customer layout's SQL (the order's, else the sales parameters') takes a box number.
bool LayoutClientePedeCaixa(TF_ExpedicaoNovoDetalhe& estacao);

}  // namespace korva::shipping
