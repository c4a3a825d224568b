/*
 * Turns the columns of a grid or table view into a printed list. Listagem adds a header and a
 * detail band to the report frame; each CriaRelatorio first sets the data source and then hands
 * over its columns one by one. A column becomes a title and a data text in the same box position,
 * placed to the right of what the header already holds. When the width runs out the page turns
 * landscape, and a column that still does not fit is left out.
 */
#include "frame/listagem.h"

#include <algorithm>
#include <initializer_list>

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/banded_table_view.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/table_view.h"

namespace korva::frame {

namespace {

// How far the footer's date and page move right when the page turns landscape.
constexpr double kDeslocamentoPaisagem = 328;
// Height of a cell in pixels: with its top at 2 it ends at 18, leaving 2 pixels free in the bands
// of 20.
constexpr double kAltura = 16;

report::Align alinhamento(ui::Alignment a) {
    switch (a) {
        case ui::Alignment::Right:
            return report::Align::Right;
        case ui::Alignment::Center:
            return report::Align::Center;
        default:
            return report::Align::Left;
    }
}

bool em(db::DataType t, std::initializer_list<db::DataType> tipos) {
    return std::find(tipos.begin(), tipos.end(), t) != tipos.end();
}

using T = db::DataType;

// Numbers go right and other types left. A column without a field counts as text.
report::Align alinhamento_grade(const db::Field* f) {
    const bool direita = f && em(f->data_type(), {T::SmallInt, T::Integer, T::Word, T::Float,
                                                  T::Currency, T::BCD, T::LargeInt});
    return direita ? report::Align::Right : report::Align::Left;
}

// Unlike alinhamento_grade, this also puts fixed-length text and dates with time on the right.
report::Align alinhamento_vista(const db::Field* f) {
    const bool direita =
        f && em(f->data_type(), {T::FixedChar, T::SmallInt, T::Integer, T::Word, T::Float,
                                 T::Currency, T::BCD, T::DateTime, T::LargeInt});
    return direita ? report::Align::Right : report::Align::Left;
}

// Right edge of an item in the report's own units. Items without a box are measured by their end
// points, and the larger x counts because a line may be drawn from right to left.
double direita(const report::Item& item) {
    return std::visit(
        [](const auto& it) -> double {
            if constexpr (requires { it.box; })
                return it.box.left + it.box.width;
            else
                return std::max(it.x1, it.x2);
        },
        item);
}

}  // namespace

// Keeps a reference to the frame, whose QuickRep1 must already exist. Both bands are made here
// because adiciona_coluna looks them up by name and uses them without a test.
Listagem::Listagem(RelatorioDefaultBase& frame) : frame_(frame) {
    report::Report& r = frame_.QuickRep1;
    report::Band& cabecalho =
        r.add_band(report::BandKind::ColumnHeader, MilimetrosDePixels(20), "ColumnHeaderBand1");
    cabecalho.background = report::kSilver;
    r.add_band(report::BandKind::Detail, MilimetrosDePixels(20), "DetailBand1");
    if (report::Band* pe = r.find_band("QRBand4"))
        pe->add_line(0, 0, r.page.content_width(), 0).name = "LinhaRodape";
}

// The report gets a plain pointer while pipeline_ owns the object, so the two must change
// together. A null query leaves the report without a data source.
void Listagem::define_dados(db::Query* dataset) {
    pipeline_ = dataset ? std::make_unique<PipelineConsulta>(*dataset) : nullptr;
    frame_.QuickRep1.pipeline = pipeline_.get();
}

// Starts 10 pixels after the rightmost header item: a first column 100 wide runs from 10 to 110,
// and a second one 50 wide from 120 to 170. Columns add up over calls, since nothing clears the
// bands.
void Listagem::adiciona_coluna(const ColunaListagem& c) {
    report::Report& r = frame_.QuickRep1;
    report::Band& cabecalho = *r.find_band("ColumnHeaderBand1");
    report::Band& detalhe = *r.find_band("DetailBand1");
    double ultimo = 0;
    for (const report::Item& it : cabecalho.items)
        ultimo = std::max(ultimo, PixelsDeMilimetros(direita(it)));
    const double esquerda = ultimo + 10;
    const report::Box caixa{MilimetrosDePixels(esquerda), MilimetrosDePixels(2),
                            MilimetrosDePixels(c.largura), MilimetrosDePixels(kAltura)};
    report::Font negrito;
    negrito.size = 8;
    negrito.bold = true;
    cabecalho.add_label(caixa, c.titulo, negrito, c.alinhamento_titulo);
    report::Font normal;
    normal.size = 8;
    detalhe.add_data_text(caixa, c.campo, normal, c.alinhamento_texto);

    const double fim = esquerda + c.largura;
    // Reads the page width anew at each call, so the second test below sees the landscape page.
    // The 0.01 absorbs rounding from the conversions between pixels and millimetres.
    auto cabe = [&] { return fim <= PixelsDeMilimetros(r.page.content_width()) + 0.01; };
    if (!cabe() && r.page.orientation == report::Orientation::Portrait) {
        r.page.orientation = report::Orientation::Landscape;
        const double passo = MilimetrosDePixels(kDeslocamentoPaisagem);
        // The footer items move only at the turn from portrait, so later columns do not shift them
        // again.
        for (const char* nome : {"QRLabel5", "QRLabel6"})
            if (auto* it = frame_.item<report::Label>(nome)) it->box.left += passo;
        for (const char* nome : {"QRSysData1", "QRSysData2"})
            if (auto* it = frame_.item<report::SystemData>(nome)) it->box.left += passo;
    }
    if (!cabe()) {
        // Both bands lose the item just added, which keeps titles and data paired. The next column
        // starts from the same place, so a narrower one may still fit; the page stays landscape.
        cabecalho.items.pop_back();
        detalhe.items.pop_back();
    }
}

TF_Listagem::TF_Listagem(ui::Component* owner, db::Session& session)
    : TF_Relatorio_Default(owner, session), listagem_(*this) {
    set_name("F_Listagem");
    // The base report must hold lines with these names, as the lookup result is used directly.
    item<report::Line>("QRShape1")->visible = false;
    item<report::Line>("QRShape2")->visible = false;
}

void TF_Listagem::CriaRelatorio(ui::DBGrid& Grid) {
    listagem_.define_dados(Grid.dataset());
    if (!Grid.dataset()) return;
    for (int i = 0; i < Grid.column_count(); ++i) {
        ui::Column& c = Grid.column(i);
        // Hidden columns take no room on the page. Here title and text keep the separate
        // alignments set in the grid.
        if (!c.visible) continue;
        listagem_.adiciona_coluna({c.title.caption, c.field_name, c.width,
                                   alinhamento(c.title.alignment), alinhamento(c.alignment)});
    }
}

TF_Listagem5::TF_Listagem5(ui::Component* owner, db::Session& session)
    : TF_Relatorio_Default5(owner, session), listagem_(*this) {
    set_name("F_Listagem5");
    item<report::Line>("QRShape2")->visible = false;
    item<report::Line>("ShapeRodape")->visible = false;
}

void TF_Listagem5::CriaRelatorio(ui::DBGrid& Grid) {
    listagem_.define_dados(Grid.dataset());
    if (!Grid.dataset()) return;
    for (int i = 0; i < Grid.column_count(); ++i) {
        ui::Column& c = Grid.column(i);
        // The field's type decides the alignment of title and text alike; the grid's own
        // alignments and its visible flag are not consulted.
        const report::Align a = alinhamento_grade(c.field());
        listagem_.adiciona_coluna({c.title.caption, c.field_name, c.width, a, a});
    }
}

void TF_Listagem5::colunas_da_vista(ui::TableView& view, bool so_visiveis) {
    listagem_.define_dados(view.dataset());
    if (!view.dataset()) return;
    const std::vector<ui::TableColumn*> colunas =
        so_visiveis ? view.visible_columns() : view.columns();
    for (ui::TableColumn* c : colunas) {
        const report::Align a = alinhamento_vista(c->field());
        // A column without a caption is headed by its field name.
        const std::string titulo = c->caption.empty() ? c->field_name : c->caption;
        listagem_.adiciona_coluna({titulo, c->field_name, c->width, a, a});
    }
}

// Takes hidden columns as well, whereas the banded view's overload lists only the visible ones.
void TF_Listagem5::CriaRelatorio(ui::TableView& View) {
    colunas_da_vista(View, false);
}

void TF_Listagem5::CriaRelatorio(ui::BandedTableView& View) {
    colunas_da_vista(View, true);
}

}  // namespace korva::frame
