#pragma once
// Default listings: a report built at run time from a grid's columns, one header label and one
// data text per column, side by side; the page turns landscape when a column does not fit in
// portrait, and a column that fits in neither is left out.
#include <memory>
#include <string>
#include <vector>

#include "frame/pipeline_consulta.h"
#include "frame/relatorio_default.h"

namespace korva::db {
class Query;
}
namespace korva::ui {
class BandedTableView;
class DBGrid;
class TableView;
}  // namespace korva::ui

namespace korva::frame {

// One column of a listing: its title, field, width in pixels and alignments.
struct ColunaListagem {
    std::string titulo;
    std::string campo;
    int largura = 64;
    report::Align alinhamento_titulo = report::Align::Left;
    report::Align alinhamento_texto = report::Align::Left;
};

// The listing's bands and the column rule, on either page frame.
class Listagem {
public:
    explicit Listagem(RelatorioDefaultBase& frame);
    // The report reads the dataset; no dataset leaves the listing empty.
    void define_dados(db::Query* dataset);
    // Places one column after the last one placed (10 pixels apart), turning the page
    // landscape or leaving the column out as it needs.
    void adiciona_coluna(const ColunaListagem& coluna);

private:
    RelatorioDefaultBase& frame_;
    std::unique_ptr<PipelineConsulta> pipeline_;
};

class TF_Listagem : public TF_Relatorio_Default {
public:
    TF_Listagem(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_Listagem"; }
    // Every visible column of the grid, with the title's and the column's alignments.
    void CriaRelatorio(ui::DBGrid& Grid);

private:
    Listagem listagem_;
};

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    TF_Listagem5(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_Listagem5"; }
    // Every column of a DB grid, hidden ones included.
    void CriaRelatorio(ui::DBGrid& Grid);
    // Every column of a table view, hidden ones included.
    void CriaRelatorio(ui::TableView& View);
    // Every visible column of a banded view.
    void CriaRelatorio(ui::BandedTableView& View);

private:
    void colunas_da_vista(ui::TableView& view, bool so_visiveis);
    Listagem listagem_;
};

}  // namespace korva::frame
