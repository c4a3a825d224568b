#pragma once
// The full-screen preview of a designed report: page moves, a page number box, a zoom list and
// printing.
#include <string>

#include "frame/controls/num_edit.h"
#include "platform/ui/form.h"

namespace korva::report {
class Report;
}
namespace korva::ui {
class ComboBox;
class Edit;
class Label;
class MenuItem;
class PopupMenu;
class SpeedButton;
}  // namespace korva::ui

namespace korva::frame {

class TppViewer;

class TF_Preview : public ui::Form {
public:
    explicit TF_Preview(ui::Component* owner);
    std::string class_name() const override { return "TF_Preview"; }

    // The report has been produced for navigation in this showing.
    bool Executed = false;

    TppViewer* ppViewer1;
    ui::Label* L_Status;
    ui::SpeedButton* B_Sair;
    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* SpeedButton3;
    ui::SpeedButton* SpeedButton4;
    ui::SpeedButton* SpeedButton5;
    ui::SpeedButton* SpeedButton6;
    TNumEdit* NumEdit1;
    ui::ComboBox* AdrockComboBox1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* IrParaPagina1;
    ui::MenuItem* Zoom1;
    ui::MenuItem* Sair1;

    // Shows the report (the caller's) modally and returns when the preview closes.
    void Execute(report::Report& Report);

    virtual void FormShow(ui::Component& Sender);
    virtual void NumEdit1Enter(ui::Component& Sender);
    virtual void NumEdit1Exit(ui::Component& Sender);
    virtual void NumEdit1KeyDown(ui::Component& Sender, int& Key, ui::ShiftState Shift);
    virtual void ppViewer1PageChange(ui::Component& Sender);
    virtual void ppViewer1StatusChange(ui::Component& Sender);
    virtual void AdrockComboBox1Change(ui::Component& Sender);
    virtual void B_ImprimeClick(ui::Component& Sender);
    virtual void B_SairClick(ui::Component& Sender);

private:
    // The page typed in the box; raises the platform's conversion error for other text.
    int pagina_digitada() const;
};

}  // namespace korva::frame
