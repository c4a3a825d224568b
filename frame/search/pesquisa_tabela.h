#pragma once
// What the multi-select searches share: the grid pack's view with a tick column and nine data
// columns bound to the query's fields by position, the search button on the toolbar, the tick
// buttons, and the query whose ticks stay in its cache.
#include <array>
#include <string>

#include "frame/search/pesquisa_campos.h"
#include "platform/ui/grid.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/table_column.h"
#include "platform/ui/table_view.h"

namespace korva::frame {

class TableSearchForm : public FieldSearchForm {
public:
    explicit TableSearchForm(ui::Component* owner, ui::Application* app = nullptr);

    ui::ToolButton* B_Localiza;
    ui::Panel* pnlMultiplasSelecao;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::Grid* cxGrid1;
    ui::TableView* cxGrid1DBTableView1;
    // The tick column first, then the nine data columns.
    std::array<ui::TableColumn*, 10> Colunas{};

    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void B_LocalizaClick() { Pesquisa(); }

protected:
    // The dataset of the view: its ticks change only the cache.
    db::Query Consulta;
    db::DataSource DataSource1;
    db::UpdateSql UpdateSQL1;

    ui::Control* Lista() override;
    // Sets SEL of every row, in view order: 1, 0, or -1 for the opposite of its value.
    void MarcaTodos(int valor);
    // Texts of a field, empty for null.
    static std::string Texto(db::Query& q, size_t campo);
};

}  // namespace korva::frame
