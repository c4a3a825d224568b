#pragma once
// Page frames of run-time reports: A4 portrait with the company's logo and a title in the page
// header, and the system's name, the printing date and time and the page number in the footer.
// Items are named as the reports' code refers to them; sizes on the bands are in screen pixels
// at 96 dpi, kept as millimetres in the report.
#include <memory>
#include <string>

#include "platform/report/model.h"
#include "platform/ui/component.h"

namespace korva::db {
class Session;
}

namespace korva::frame {

// Millimetres for a size in screen pixels and back.
double MilimetrosDePixels(double pixels);
double PixelsDeMilimetros(double mm);

class RelatorioDefaultBase : public ui::Component {
public:
    ~RelatorioDefaultBase() override;

    report::Report QuickRep1;
    // The logo has been loaded for this report object.
    int LogoCarregado = 0;

    // An item of the report by name (nullptr when there is none).
    template <class T>
    T* item(std::string_view nome) {
        return QuickRep1.find<T>(nome);
    }

protected:
    RelatorioDefaultBase(ui::Component* owner, db::Session& session);
    // Loads the company's logo into QRImage1 once, when the image is enabled; any failure
    // leaves it empty.
    void CarregaLogotipo();
    // Puts the title at the band's right edge and stretches the lines to the band's width.
    void AjustaLargura();
    db::Session& session_;
};

class TF_Relatorio_Default : public RelatorioDefaultBase {
public:
    TF_Relatorio_Default(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_Relatorio_Default"; }
};

class TF_Relatorio_Default5 : public RelatorioDefaultBase {
public:
    TF_Relatorio_Default5(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_Relatorio_Default5"; }
};

}  // namespace korva::frame
