/*
 * Builds the form that the table searches derive from: a cached query, a table view whose first
 * column edits SEL, and buttons that tick rows in bulk. Derived forms supply the SQL and Pesquisa,
 * and their query must deliver SEL before the tick buttons are used. A tick is an ordinary posted
 * edit of SEL, so the view, the buttons and the derived form's final reading share one state.
 */
#include "frame/search/pesquisa_tabela.h"

#include "platform/ui/builder.h"

namespace korva::frame {

TableSearchForm::TableSearchForm(ui::Component* owner, ui::Application* app)
    : FieldSearchForm(owner, OperadoresPesquisa5(), false, app), DataSource1(&Consulta) {
    // Posted ticks stay in the cache, so SEL can be a computed column such as a constant 0.
    Consulta.cached_updates = true;
    Consulta.update_object = &UpdateSQL1;

    B_Localiza = ui::add<ui::ToolButton>(*ToolBar1, "B_Localiza", {140, 0, 70, 26}, "&Localizar");
    B_Localiza->set_hint("Localiza um registro");
    B_Localiza->set_show_hint(true);
    B_Localiza->set_enabled(false);
    B_Localiza->on_click = [this](ui::Component&) { B_LocalizaClick(); };
    Word_Search->on_change = [this](ui::Component&) {
        B_Localiza->set_enabled(!Word_Search->text().empty());
    };

    pnlMultiplasSelecao = ui::add<ui::Panel>(*this, "pnlMultiplasSelecao", {0, 90, 560, 26});
    pnlMultiplasSelecao->set_align(ui::Align::Top);
    b_SelecionarTodos =
        ui::add<ui::SpeedButton>(*pnlMultiplasSelecao, "b_SelecionarTodos", {2, 2, 23, 22});
    b_SelecionarTodos->set_hint("Selecionar Todos");
    b_SelecionarTodos->on_click = [this](ui::Component&) { b_SelecionarTodosClick(); };
    b_SelecionarTodos->glyph = "seleciona_todos";
    b_DesmarcarTodos =
        ui::add<ui::SpeedButton>(*pnlMultiplasSelecao, "b_DesmarcarTodos", {26, 2, 23, 22});
    b_DesmarcarTodos->set_hint("Desmarcar Todos");
    b_DesmarcarTodos->on_click = [this](ui::Component&) { b_DesmarcarTodosClick(); };
    b_DesmarcarTodos->glyph = "desmarca_todos";
    b_InverterSelecao =
        ui::add<ui::SpeedButton>(*pnlMultiplasSelecao, "b_InverterSelecao", {50, 2, 23, 22});
    b_InverterSelecao->set_hint("Inverter Seleção");
    b_InverterSelecao->on_click = [this](ui::Component&) { b_InverterSelecaoClick(); };
    b_InverterSelecao->glyph = "inverte_selecao";

    cxGrid1 = ui::add<ui::Grid>(*this, "cxGrid1", {0, 116, 560, 284});
    cxGrid1->set_align(ui::Align::Client);
    cxGrid1DBTableView1 = ui::make<ui::TableView>(this, cxGrid1);
    cxGrid1DBTableView1->set_name("cxGrid1DBTableView1");
    cxGrid1->set_active_view(cxGrid1DBTableView1);
    cxGrid1DBTableView1->show_group_by_box = false;
    cxGrid1DBTableView1->set_data_source(&DataSource1);
    for (size_t i = 0; i < Colunas.size(); ++i) {
        ui::TableColumn& c =
            cxGrid1DBTableView1->create_column("cxGrid1DBTableView1Column" + std::to_string(i + 1));
        // Only the tick column can be edited; the data columns are for reading.
        c.editing = i == 0;
        Colunas[i] = &c;
    }
    Colunas[0]->editor = ui::ColumnEditor::CheckBox;
    // These texts must match the 1 and 0 that MarcaTodos writes and the value 1 that derived forms
    // look for.
    Colunas[0]->value_checked = "1";
    Colunas[0]->value_unchecked = "0";
}

ui::Control* TableSearchForm::Lista() {
    return &cxGrid1->site();
}

void TableSearchForm::MarcaTodos(int valor) {
    ui::TableView& view = *cxGrid1DBTableView1;
    if (!Consulta.active() || Consulta.is_empty()) return;
    // Remembers the user's row, because the loop moves the query's cursor through the whole view.
    const db::Bookmark atual = Consulta.bookmark();
    // A copy of the row numbers, so changes in the view while rows are posted do not disturb the
    // loop.
    const std::vector<int> linhas = view.rows();
    for (int rec : linhas) {
        if (!Consulta.active()) Consulta.open();
        Consulta.set_rec_no(rec);
        Consulta.edit();
        db::Field& sel = Consulta.field_by_name("SEL");
        int novo = valor;
        // A negative valor inverts each row by itself: ticks of 1, 0, 1 become 0, 1, 0.
        if (valor < 0) novo = sel.as_integer() != 0 ? 0 : 1;
        sel.set_as_integer(novo);
        Consulta.post();
    }
    // The bookmark is tested first, since the query may have been reopened in the loop.
    if (Consulta.bookmark_valid(atual)) Consulta.goto_bookmark(atual);
}

void TableSearchForm::b_SelecionarTodosClick() {
    MarcaTodos(1);
}

void TableSearchForm::b_DesmarcarTodosClick() {
    MarcaTodos(0);
}

void TableSearchForm::b_InverterSelecaoClick() {
    MarcaTodos(-1);
}

std::string TableSearchForm::Texto(db::Query& q, size_t campo) {
    return q.field(campo).as_string();
}

}  // namespace korva::frame
