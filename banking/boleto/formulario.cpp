/*
 * Holds one report and gives two ways to work on it: the layout helpers append named items to a
 * band, turning form units into millimetres, and the setters later find those items by name and
 * change them in place. Lookup walks the bands in order, and a name that is not found ends in
 * std::logic_error. Stacking is simply the order of items within a band, so the raising, lowering
 * and backing methods erase and insert items. The layout therefore comes first, then the fill, and
 * Preparar paginates whatever state the report has by then.
 */
#include "banking/boleto/formulario.h"

#include <stdexcept>

namespace korva::banking {
namespace {

// The reference points into the item itself, so it holds only until the band's item list changes.
const std::string& nome_de(const report::Item& it) {
    return std::visit([](const auto& x) -> const std::string& { return x.name; }, it);
}

report::Box caixa(double l, double t, double w, double h) {
    return {mm(l), mm(t), mm(w), mm(h)};
}

[[noreturn]] void ausente(std::string_view classe, std::string_view nome) {
    throw std::logic_error(std::string(classe) + " has no control " + std::string(nome));
}

}  // namespace

FormularioBoleto::FormularioBoleto(std::string classe) : classe_(std::move(classe)) {
    // A4 portrait; the bands start 38 units from the left and 19 from the top.
    relatorio_.page.margins = {mm(19), mm(38), 0, 0};
}

// The first item with the name wins, and `indice` is written only on a hit. Band and index go
// stale once items are added or erased.
report::Band* FormularioBoleto::banda_de(std::string_view nome, size_t* indice) {
    for (report::Band& b : relatorio_.bands) {
        for (size_t i = 0; i < b.items.size(); ++i) {
            if (nome_de(b.items[i]) == nome) {
                *indice = i;
                return &b;
            }
        }
    }
    return nullptr;
}

// Looks at items only; the name of a band gives false.
bool FormularioBoleto::Tem(std::string_view nome) const {
    for (const report::Band& b : relatorio_.bands)
        for (const report::Item& it : b.items)
            if (nome_de(it) == nome) return true;
    return false;
}

report::Band& FormularioBoleto::Banda(std::string_view nome) {
    if (report::Band* b = relatorio_.find_band(nome)) return *b;
    ausente(classe_, nome);
}

report::Label& FormularioBoleto::Rotulo(std::string_view nome) {
    if (auto* x = relatorio_.find<report::Label>(nome)) return *x;
    ausente(classe_, nome);
}

report::Memo& FormularioBoleto::Memo(std::string_view nome) {
    if (auto* x = relatorio_.find<report::Memo>(nome)) return *x;
    ausente(classe_, nome);
}

report::Image& FormularioBoleto::Imagem(std::string_view nome) {
    if (auto* x = relatorio_.find<report::Image>(nome)) return *x;
    ausente(classe_, nome);
}

// Showing is part of setting, even for an empty text, so a label to be hidden needs Visivel after
// this call, not before.
void FormularioBoleto::Texto(std::string_view nome, std::string texto) {
    report::Label& l = Rotulo(nome);
    l.text = std::move(texto);
    l.visible = true;
}

void FormularioBoleto::Posicionar(std::string_view nome, double left, double top) {
    size_t i = 0;
    report::Band* b = banda_de(nome, &i);
    if (!b) ausente(classe_, nome);
    std::visit(
        [&](auto& x) {
            // An item type without a box stays where it is, with no error.
            if constexpr (requires { x.box; }) {
                x.box.left = mm(left);
                x.box.top = mm(top);
            }
        },
        b->items[i]);
}

void FormularioBoleto::Visivel(std::string_view nome, bool visivel) {
    size_t i = 0;
    report::Band* b = banda_de(nome, &i);
    if (!b) ausente(classe_, nome);
    std::visit([&](auto& x) { x.visible = visivel; }, b->items[i]);
}

void FormularioBoleto::TrazerFrente(std::string_view nome) {
    size_t i = 0;
    report::Band* b = banda_de(nome, &i);
    if (!b) ausente(classe_, nome);
    // The item is moved out before the erase, which shifts those behind it. References taken
    // earlier to this band's items no longer hold afterwards.
    report::Item it = std::move(b->items[i]);
    b->items.erase(b->items.begin() + static_cast<std::ptrdiff_t>(i));
    b->items.push_back(std::move(it));
}

void FormularioBoleto::EnviarTras(std::string_view nome) {
    size_t i = 0;
    report::Band* b = banda_de(nome, &i);
    if (!b) ausente(classe_, nome);
    report::Item it = std::move(b->items[i]);
    b->items.erase(b->items.begin() + static_cast<std::ptrdiff_t>(i));
    b->items.insert(b->items.begin(), std::move(it));
}

void FormularioBoleto::FundoBranco(std::string_view nome) {
    const std::string fundo = std::string(nome) + "Fundo";
    size_t i = 0;
    // A background from an earlier call goes first, so repeated calls leave one. Erasing shifts
    // the label, hence the lookup of `nome` only afterwards: with the box at 4 and the label at 5,
    // the label drops to 4, and the new box inserted at 4 puts it back at 5.
    if (report::Band* b = banda_de(fundo, &i))
        b->items.erase(b->items.begin() + static_cast<std::ptrdiff_t>(i));
    report::Band* b = banda_de(nome, &i);
    const report::Label* l = b ? std::get_if<report::Label>(&b->items[i]) : nullptr;
    if (!l) ausente(classe_, nome);
    report::Shape s;
    s.name = fundo;
    // Box and visibility are copied, so moving or hiding the label later leaves the background
    // behind until the next call.
    s.box = l->box;
    s.pen_width = 0;
    s.fill = report::kWhite;
    s.visible = l->visible;
    b->items.insert(b->items.begin() + static_cast<std::ptrdiff_t>(i), std::move(s));
}

report::Document FormularioBoleto::Preparar() {
    return report::lay_out(relatorio_);
}

report::Band& FormularioBoleto::NovaBanda(report::BandKind kind, std::string nome, double altura) {
    return relatorio_.add_band(kind, mm(altura), std::move(nome));
}

report::Label& FormularioBoleto::NovoRotulo(report::Band& b, std::string nome, double l, double t,
                                            double w, double h, std::string texto, double fonte,
                                            bool negrito, report::Align align) {
    report::Font f;
    f.size = fonte;
    f.bold = negrito;
    report::Label& x = b.add_label(caixa(l, t, w, h), std::move(texto), f, align);
    x.name = std::move(nome);
    return x;
}

report::Memo& FormularioBoleto::NovoMemo(report::Band& b, std::string nome, double l, double t,
                                         double w, double h, double fonte) {
    report::Font f;
    f.size = fonte;
    report::Memo& x = b.add_memo(caixa(l, t, w, h), {}, f, report::Align::Justify);
    x.name = std::move(nome);
    x.stretch = false;  // the stub keeps its height; what does not fit is cut at the box
    return x;
}

report::Image& FormularioBoleto::NovaImagem(report::Band& b, std::string nome, double l, double t,
                                            double w, double h) {
    report::Image img;
    img.name = std::move(nome);
    img.box = caixa(l, t, w, h);
    // Fills the box whatever the picture's proportions; a caller that needs them kept changes the
    // returned image.
    img.stretch = true;
    return b.add(std::move(img));
}

void FormularioBoleto::Linha(report::Band& b, double x1, double y1, double x2, double y2) {
    // The thickness, unlike the coordinates, is not converted from form units.
    b.add_line(mm(x1), mm(y1), mm(x2), mm(y2), 0.6);
}

}  // namespace korva::banking
