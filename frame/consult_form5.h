#pragma once
// The base of enquiry screens: a search button, detail, print and chart buttons over a grid.
#include <cstdint>
#include <string>

#include "frame/forms/single_form5.h"
#include "platform/report/print_dialog.h"

namespace korva::ui {
class Column;
class SpeedButton;
}  // namespace korva::ui

namespace korva::frame {

// A reader's antenna, reading time, delimiter, tag length and company.
struct TReaderRFID {
    int16_t antena = 0;
    int32_t tempoLeitura = 0;
    std::string delimitador;
    int32_t tamanho_tag = 0;
    double codigo_empresa = 0;
};

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(ui::Component* owner);
    std::string class_name() const override { return "TF_Consult_Form5"; }

    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* b_imprime;
    ui::SpeedButton* b_grafico;
    // For the derived screens' printing; the base binds it to nothing.
    report::PrintDialog* PrintDialog1;

    // Clears the active control, so that an edit with the focus hands its text to its field
    // and runs its exit handler before a derived screen's search.
    virtual void B_LocalizaClick(ui::Component& Sender);
    // A DB grid's title click: orders the grid's query by the column, ascending.
    void CliqueTitulo(ui::Column& Column);
};

}  // namespace korva::frame
