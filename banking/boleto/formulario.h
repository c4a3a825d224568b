#pragma once
// A slip form: a report of one A4 page whose bands are the stubs, laid out in the form's own
// units (one unit a screen pixel at 96 dpi; the page is 794 by 1123), with its controls found
// by name as the fill-in sets them.
#include <string>
#include <string_view>

#include "platform/report/document.h"
#include "platform/report/model.h"

namespace korva::banking {

// Form units to the report's millimetres.
constexpr double mm(double unidades) {
    return report::mm_from_pixels96(unidades);
}

class FormularioBoleto {
public:
    virtual ~FormularioBoleto() = default;
    FormularioBoleto(const FormularioBoleto&) = delete;
    FormularioBoleto& operator=(const FormularioBoleto&) = delete;

    // The form's class name ("TBoleto", "TBoleto104" ...).
    const std::string& Classe() const { return classe_; }
    report::Report& Relatorio() { return relatorio_; }

    // The band and controls of that name; a name the form lacks is a programming error
    // (std::logic_error), so that a misspelt control never goes silently unfilled.
    report::Band& Banda(std::string_view nome);
    report::Label& Rotulo(std::string_view nome);
    report::Memo& Memo(std::string_view nome);
    report::Image& Imagem(std::string_view nome);
    bool Tem(std::string_view nome) const;

    // Sets a caption and shows the label.
    void Texto(std::string_view nome, std::string texto);
    // Moves a control, in form units.
    void Posicionar(std::string_view nome, double left, double top);
    void Visivel(std::string_view nome, bool visivel);
    // Stacking order within the control's band: drawn last, or first.
    void TrazerFrente(std::string_view nome);
    void EnviarTras(std::string_view nome);
    // An opaque white box right beneath the label, where it stands now.
    void FundoBranco(std::string_view nome);

    // Paginates the filled form.
    report::Document Preparar();

    // Layout helpers, in form units.
    report::Band& NovaBanda(report::BandKind kind, std::string nome, double altura);
    report::Label& NovoRotulo(report::Band& b, std::string nome, double l, double t, double w,
                              double h, std::string texto, double fonte, bool negrito = false,
                              report::Align align = report::Align::Left);
    report::Memo& NovoMemo(report::Band& b, std::string nome, double l, double t, double w,
                           double h, double fonte);
    report::Image& NovaImagem(report::Band& b, std::string nome, double l, double t, double w,
                              double h);
    void Linha(report::Band& b, double x1, double y1, double x2, double y2);

protected:
    explicit FormularioBoleto(std::string classe);

private:
    report::Band* banda_de(std::string_view nome, size_t* indice);
    std::string classe_;
    report::Report relatorio_;
};

}  // namespace korva::banking
