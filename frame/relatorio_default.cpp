/*
 * Builds two page frames for reports, each with a header holding logo, title and rule and a footer
 * with system name, date and page number. The constructors lay items out in 96 dpi pixels and
 * convert them to millimetres, using the page width known at that time. Just before printing, the
 * before_print handlers find the items again by name, fit them to the width the page has by then
 * and load the logo once. The item names are therefore the link between layout and adjustment, and
 * renaming an item takes it out of that step.
 */
#include "frame/relatorio_default.h"

#include "frame/lookups.h"
#include "platform/core/bitmap.h"

namespace korva::frame {

namespace {

report::Box caixa(double left, double top, double width, double height) {
    return {MilimetrosDePixels(left), MilimetrosDePixels(top), MilimetrosDePixels(width),
            MilimetrosDePixels(height)};
}

report::Font fonte(double size, bool bold = false) {
    report::Font f;
    f.size = size;
    f.bold = bold;
    return f;
}

// The footer shared by both frames: the system's name, the printing date and time, the page.
void rodape(report::Band& b, const std::string& sistema) {
    b.add_label(caixa(0, 8, 250, 16), sistema, fonte(8)).name = "QRLabel4";
    b.add_label(caixa(430, 8, 50, 16), "Emissão:", fonte(8)).name = "QRLabel5";
    b.add_system_data(caixa(482, 8, 110, 16), report::SystemKind::DateTime, {}, fonte(8)).name =
        "QRSysData1";
    b.add_label(caixa(600, 8, 45, 16), "Página:", fonte(8)).name = "QRLabel6";
    // The box ends at 648 + 70 = 718 pixels, about the 190 mm that A4 portrait leaves between 10
    // mm margins, so the right-aligned number sits at the edge.
    b.add_system_data(caixa(648, 8, 70, 16), report::SystemKind::PageNumber, {}, fonte(8),
                      report::Align::Right)
        .name = "QRSysData2";
}

report::Image& logo(report::Band& b) {
    report::Image img;
    img.name = "QRImage1";
    img.box = caixa(0, 4, 120, 48);
    img.stretch = true;
    return b.add(std::move(img));
}

}  // namespace

double MilimetrosDePixels(double pixels) {
    return report::mm_from_pixels96(pixels);
}

// An inch is 25.4 mm or 96 pixels, so 190 mm gives about 718.1 pixels.
double PixelsDeMilimetros(double mm) {
    return mm * 96.0 / 25.4;
}

RelatorioDefaultBase::RelatorioDefaultBase(ui::Component* owner, db::Session& session)
    : Component(owner), session_(session) {
    // Set in the base so that the derived constructors, which run afterwards, already read a
    // content width reduced by these margins.
    QuickRep1.page.margins = {10, 10, 10, 10};
}

RelatorioDefaultBase::~RelatorioDefaultBase() = default;

void RelatorioDefaultBase::AjustaLargura() {
    // The title keeps to the band's right edge and the lines span it, in either orientation.
    const double largura = QuickRep1.page.content_width();
    // Only the left edge moves and the width stays. A title 400 pixels wide is about 105.8 mm, so
    // on 190 mm of content it starts at about 84.2 mm.
    if (auto* titulo = item<report::Label>("QRLabel1"))
        titulo->box.left = largura - titulo->box.width;
    // The list covers the line names of both frames and more; a name the report does not have is
    // skipped. QRShape2 is a footer line in one frame and the header line in the other.
    for (const char* nome : {"QRShape1", "QRShape2", "ShapeRodape", "LinhaRodape"})
        if (auto* linha = item<report::Line>(nome)) linha->x2 = largura;
}

void RelatorioDefaultBase::CarregaLogotipo() {
    report::Image* img = item<report::Image>("QRImage1");
    // A missing or hidden image returns without setting the flag, so an image made visible later
    // can still be loaded.
    if (!img || !img->visible || LogoCarregado != 0) return;
    // Set before the attempt, so a failed load is not repeated at the next call.
    LogoCarregado = 1;
    try {
        // A company without a logo leaves the image empty.
        std::unique_ptr<core::Bitmap> picture = LogotipoEmpresa(session_);
        img->png = picture ? picture->png() : std::string();
    } catch (const std::exception&) {
        // The report prints without the logo.
    }
}

TF_Relatorio_Default::TF_Relatorio_Default(ui::Component* owner, db::Session& session)
    : RelatorioDefaultBase(owner, session) {
    set_name("F_Relatorio_Default");
    QuickRep1.print_if_empty = false;
    // Converted to pixels because caixa expects them; the title's left edge is then about 718.1 -
    // 400 = 318.1.
    const double largura = PixelsDeMilimetros(QuickRep1.page.content_width());
    report::Band& cabecalho =
        QuickRep1.add_band(report::BandKind::PageHeader, MilimetrosDePixels(60), "QRBand2");
    logo(cabecalho);
    cabecalho
        .add_label(caixa(largura - 400, 14, 400, 24), "Título do Relatório", fonte(14),
                   report::Align::Right)
        .name = "QRLabel1";
    report::Line& l1 = cabecalho.add_line(0, MilimetrosDePixels(56), MilimetrosDePixels(largura),
                                          MilimetrosDePixels(56));
    l1.name = "QRShape1";
    report::Band& pe =
        QuickRep1.add_band(report::BandKind::PageFooter, MilimetrosDePixels(28), "QRBand4");
    pe.add_line(0, MilimetrosDePixels(2), MilimetrosDePixels(largura), MilimetrosDePixels(2)).name =
        "QRShape2";
    rodape(pe, "KORVA - Sistemas Corporativos");
    // Assigning another before_print to the report replaces this handler, and with it both the
    // width adjustment and the logo loading.
    QuickRep1.before_print = [this](report::Report&) {
        AjustaLargura();
        CarregaLogotipo();
    };
}

TF_Relatorio_Default5::TF_Relatorio_Default5(ui::Component* owner, db::Session& session)
    : RelatorioDefaultBase(owner, session) {
    set_name("F_Relatorio_Default5");
    QuickRep1.print_if_empty = true;
    QuickRep1.title = "Visualização";
    const double largura = PixelsDeMilimetros(QuickRep1.page.content_width());
    report::Band& cabecalho =
        QuickRep1.add_band(report::BandKind::PageHeader, MilimetrosDePixels(60), "QRBand2");
    cabecalho
        .add_label(caixa(largura - 400, 14, 400, 24), "Título do Relatório", fonte(14),
                   report::Align::Right)
        .name = "QRLabel1";
    logo(cabecalho);
    cabecalho
        .add_line(0, MilimetrosDePixels(56), MilimetrosDePixels(largura), MilimetrosDePixels(56))
        .name = "QRShape2";
    // The header asks for the logo as well as the report's own handler; LogoCarregado makes the
    // later call do nothing.
    cabecalho.before_print = [this](report::Band&) {
        CarregaLogotipo();
        return true;
    };
    report::Band& pe =
        QuickRep1.add_band(report::BandKind::PageFooter, MilimetrosDePixels(28), "QRBand4");
    rodape(pe, " KORVA - Sistemas Corporativos");
    pe.add_line(0, MilimetrosDePixels(26), MilimetrosDePixels(largura), MilimetrosDePixels(26))
        .name = "ShapeRodape";
    QuickRep1.before_print = [this](report::Report&) {
        AjustaLargura();
        CarregaLogotipo();
    };
}

}  // namespace korva::frame
