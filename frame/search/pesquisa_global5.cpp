/*
 * Offers a caller's SELECT in a dialog with an optional word search and returns one column of the
 * accepted row. Open loads Query, prepares the search panel and leaves the mode in the form's tag,
 * which the show handler reads to place the focus. The tag must therefore be set before Escolhe
 * runs.
 */
#include "frame/search/pesquisa_global5.h"

#include "platform/core/text.h"
#include "platform/ui/builder.h"
#include "platform/ui/hour_glass.h"

namespace korva::frame {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

void EscondeRowid(ui::DBGrid& grid) {
    for (int i = 0; i < grid.column_count(); ++i)
        if (core::upper(grid.column(i).field_name) == "ROWID") grid.column(i).visible = false;
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(ui::Component* owner)
    : DBGridSearchForm(owner, OperadoresPesquisa5(), false) {
    set_name("F_PesquisaGlobal5");
    B_Localiza = ui::add<ui::ToolButton>(*ToolBar1, "B_Localiza", {140, 0, 70, 26}, "&Localizar");
    B_Localiza->set_hint("Localiza um registro");
    B_Localiza->set_show_hint(true);
    B_Localiza->set_enabled(false);
    B_Localiza->on_click = [this](ui::Component&) { B_LocalizaClick(); };
    Word_Search->on_change = [this](ui::Component&) {
        B_Localiza->set_enabled(!Word_Search->text().empty());
    };
    // Hooked to the open event, so ROWID is hidden again each time Query is reopened.
    Query.after_open = [this](db::Query&) { EscondeRowid(*DBGrid1); };
    on_show = [this](ui::Component&) {
        if (tag() == 1) {
            if (Word_Search->can_focus()) {
                Word_Search->set_focus();
                Word_Search->select_all();
            }
        } else if (DBGrid1->can_focus()) {
            DBGrid1->set_focus();
        }
    };
}

core::Value TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style,
                                     const std::string& OrderField) {
    AbreEmbrulhada(SQL, OrderField);
    const bool busca = Style == pgWordSearch;
    B_Localiza->set_visible(busca);
    Panel1->set_visible(busca);
    Pesquisar1->set_enabled(busca);
    if (busca) {
        PreencheCampos(Query);
        ComboBox1->set_item_index(DefaultField - 1);
        ComboBox2->set_item_index(DefaultOperator - 1);
        // Removed only after the default is selected, so DefaultField still counts ROWID: for
        // ROWID, CODIGO, NOME a 2 gives index 1, CODIGO.
        RemoveItem(*ComboBox1, "ROWID");
    }
    set_tag(busca ? 1 : 0);
    return Escolhe(ResultField);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        // The inner block ends the hour glass before UmaOuVarias, which may accept a single row.
        ui::HourGlass hour_glass(app());
        AplicaPesquisa(Query);
    }
    UmaOuVarias(Query);
}

}  // namespace korva::frame
