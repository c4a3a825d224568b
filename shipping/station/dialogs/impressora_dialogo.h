#pragma once
// The label printer's port: picked from a fixed list, taken at once by the list of loads, and
// stored where the list reads it back (the temporary folder's PORT.INI) when the dialog closes
// on another port than it showed.
#include <string>

#include "frame/forms/single_form5.h"

namespace korva::ui {
class ComboBox;
class Label;
}  // namespace korva::ui

namespace korva::shipping {

class TF_ExpedicaoNovoDetalheImpressora : public frame::TF_Single_Form5 {
public:
    // `porta` is the list's printer port, read and written while the dialog shows.
    TF_ExpedicaoNovoDetalheImpressora(ui::Component* owner, std::string& porta);
    std::string class_name() const override { return "TF_ExpedicaoNovoDetalheImpressora"; }

    void FormShow(ui::Component& Sender) override;
    void ComboBox1Change(ui::Component& Sender);
    void FormClose(ui::Component& Sender);

    ui::Label* Label1;
    ui::ComboBox* ComboBox1;

private:
    std::string& porta_;
    // The port as the dialog showed it.
    std::string inicial_;
};

}  // namespace korva::shipping
