/*
 * Lists the recorded accounting inconsistencies in a read-only grid and prints the same rows as a
 * report. One column table shapes both, and both draw on one query, opened at the end of the
 * constructor. FormCreate fetches the company and period texts, which RelatorioBeforePrint writes
 * into the header labels, so it has to run before a document is laid out. Printing goes from
 * B_ImprimeClick through Documento, which lays out the report and puts the query back on its row.
 */
#include "frame/forms/inconsistencia_contabil.h"

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/report/render.h"
#include "platform/ui/builder.h"

namespace korva::frame {

namespace {

// One entry yields a grid column, a report heading and a report cell; the grid ignores the
// positions.
struct Coluna {
    const char* caption;
    const char* field;
    double left, width;  // in the report, millimetres
};
// Each left is the previous left plus width, as in 16 + 20 = 36, and the last column ends at
// 196.7. Changing one width means shifting the columns after it. The first entry also carries the
// grid's row count.
constexpr Coluna kColunas[] = {
    {"Empresa", "CODIGO_EMPRESA", 0, 16}, {"Data", "DATA", 16, 20},
    {"Chave", "CHAVE", 36, 30},           {"Espécie", "ESPECIE", 66, 20},
    {"Documento", "DOCUMENTO", 86, 24},   {"Descrição", "DESCRICAO", 110, 86.7},
};

}  // namespace

// The data source and the report pipeline are built on Q_Inconsistencia, so that member has to
// stay declared ahead of them in the class.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    ui::Component* owner, db::Session& session)
    : TF_Single_Form5(owner),
      Q_Inconsistencia(session, kDataBase),
      DS_Inconsistencia(&Q_Inconsistencia),
      Q_Relatorio(Q_Inconsistencia),
      session_(session) {
    set_name("F_ProcessarContabilizacaoInconsistencia");
    set_caption("Inconsistências Contábeis");
    set_border_icons(ui::bi_system_menu | ui::bi_minimize | ui::bi_maximize);
    set_bounds(0, 0, 800, 450);
    ToolButton1 = ui::add<ui::ToolButton>(*ToolBar1, "ToolButton1", {70, 0, 8, 26});
    ToolButton1->separator = true;
    B_Imprime = ui::add<ui::SpeedButton>(*ToolBar1, "B_Imprime", {78, 0, 70, 26}, "&Imprime");
    B_Imprime->set_hint("Imprimir o relatório");
    B_Imprime->set_show_hint(true);
    B_Imprime->glyph = "imprime";
    B_Imprime->on_click = [this](ui::Component& s) { B_ImprimeClick(s); };
    ppPrintDialog = ui::make<report::PrintDialog>(this);
    ppPrintDialog->set_name("ppPrintDialog");
    ppPrintDialog->allow_pages = true;
    MontaGrade();
    MontaRelatorio();
    // DESCRICAO is the text cut to 250 characters for the grid; I.* still brings the full
    // DESCRIPTION_ERRO column that the report prints.
    Q_Inconsistencia.sql().add("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO");
    Q_Inconsistencia.sql().add("  FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO I");
    Q_Inconsistencia.sql().add(" ORDER BY I.DATA, I.ESPECIE");
    Q_Inconsistencia.open();
}

void TF_ProcessarContabilizacaoInconsistencia::MontaGrade() {
    cxGrid1 = ui::add<ui::Grid>(*this, "cxGrid1");
    cxGrid1->set_align(ui::Align::Client);
    cxGrid1DBTableView1 = ui::make<ui::TableView>(this, cxGrid1);
    cxGrid1DBTableView1->set_name("cxGrid1DBTableView1");
    cxGrid1DBTableView1->set_data_source(&DS_Inconsistencia);
    cxGrid1DBTableView1->editing = false;
    cxGrid1DBTableView1->show_footer = true;
    cxGrid1DBTableView1->show_group_by_box = false;
    int n = 0;
    for (const Coluna& c : kColunas) {
        // Names count from 1 while column() counts from 0, so column(0) below is the one named
        // with the suffix Column1.
        ui::TableColumn& col =
            cxGrid1DBTableView1->create_column("cxGrid1DBTableView1Column" + std::to_string(++n));
        col.field_name = c.field;
        col.caption = c.caption;
        col.header_alignment = ui::Alignment::Center;
    }
    ui::TableColumn& empresa = cxGrid1DBTableView1->column(0);
    empresa.footer_kind = ui::SummaryKind::Count;
    empresa.footer_format = "Total:,0";
    cxGrid1->set_active_view(cxGrid1DBTableView1);
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
    Relatorio.title = "Relação Inconsistências Contabilização";
    Relatorio.page.margins = {6.35, 6.35, 6.35, 19.05};
    Relatorio.pipeline = &Q_Relatorio;
    // Read after the margins are set, because the usable width depends on them.
    const double w = Relatorio.page.content_width();
    report::Font titulo{.size = 12, .bold = true};
    report::Font negrito{.size = 9, .bold = true};
    report::Font texto{.size = 8};

    report::Band& header = Relatorio.add_band(report::BandKind::PageHeader, 30, "Cabecalho");
    header.add_label({0, 0, w, 7}, "Relação Inconsistências Contabilização", titulo,
                     report::Align::Right);
    header.add_line(0, 8, w, 8);
    header.add_label({0, 10, 20, 5}, "Empresa:", negrito);
    // Left empty here and found again by its name in RelatorioBeforePrint; the two spellings must
    // agree, as for pplbPeriodo.
    header.add_label({20, 10, w - 20, 5}, "", texto).name = "pplbEmpresa";
    header.add_label({0, 16, 20, 5}, "Período:", negrito);
    header.add_label({20, 16, w - 20, 5}, "", texto).name = "pplbPeriodo";
    header.add_line(0, 22, w, 22);
    for (const Coluna& c : kColunas)
        header.add_label({c.left, 23, c.width, 5}, c.caption, negrito);
    header.add_line(0, 29, w, 29);

    report::Band& detail = Relatorio.add_band(report::BandKind::Detail, 5, "Detalhe");
    for (const Coluna& c : kColunas) {
        // Compared as a string_view because == on two char pointers would compare addresses, not
        // text.
        if (std::string_view(c.field) == "DESCRICAO") {
            // The whole text here, not the list's cut.
            detail.add_memo({c.left, 0, c.width, 5}, "", texto).field = "DESCRICAO_ERRO";
        } else {
            detail.add_data_text({c.left, 0, c.width, 5}, c.field, texto);
        }
    }

    report::Band& footer = Relatorio.add_band(report::BandKind::PageFooter, 12, "Rodape");
    footer.add_label({0, 0, w, 5}, "Korva - Sistemas Corporativos - RB", texto);
    footer.add_line(0, 6, w, 6);
    footer.add_system_data({0, 7, 80, 5}, report::SystemKind::DateTime, "Emissão: ", texto);
    // Starting at w - 30 with a width of 30, the page number ends at the right edge of the
    // content.
    footer.add_system_data({w - 30, 7, 30, 5}, report::SystemKind::PageNumber, "Pag.: ", texto,
                           report::Align::Right);

    Relatorio.before_print = [this](report::Report& r) { RelatorioBeforePrint(r); };
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(ui::Component& sender) {
    TF_Single_Form5::FormCreate(sender);
    sEmpresaContabil = NomeEmpresa(session_, EmpresaAtual(session_).as_float());
    // Both ends are the server's current date, so the period covers a single day.
    sPeriodoContabil = DataHoraServidor(session_).to_date_string() + " a " +
                       DataHoraServidor(session_).to_date_string();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(ui::Component& sender) {
    TF_Single_Form5::FormShow(sender);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report& sender) {
    sender.find<report::Label>("pplbEmpresa")->text = sEmpresaContabil;
    sender.find<report::Label>("pplbPeriodo")->text = sPeriodoContabil;
}

report::Document TF_ProcessarContabilizacaoInconsistencia::Documento() {
    // Laying out the report moves through the query the grid is showing, so the current row is
    // remembered and restored if its bookmark still holds.
    auto bookmark = Q_Inconsistencia.bookmark();
    report::Document doc = report::lay_out(Relatorio);
    if (Q_Inconsistencia.bookmark_valid(bookmark)) Q_Inconsistencia.goto_bookmark(bookmark);
    return doc;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(ui::Component&) {
    report::print_with_dialog(Documento(), *ppPrintDialog);
}

}  // namespace korva::frame
