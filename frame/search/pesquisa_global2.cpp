/*
 * Runs a caller's SELECT in a dialog and gives back one column of the chosen row. Open loads the
 * query before filling the field list, since the names come from it, and Escolhe then delivers the
 * result. The search button and the Pesquisa override both end in B_PesquisaClick, which applies
 * the typed word to the same Query.
 */
#include "frame/search/pesquisa_global2.h"

#include "platform/ui/builder.h"
#include "platform/ui/hour_glass.h"

namespace korva::frame {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::Component* owner)
    : DBGridSearchForm(owner, OperadoresPesquisaGlobal2(), true) {
    set_name("F_PesquisaGlobal2");
    B_Pesquisa = ui::add<ui::Button>(*Panel1, "B_Pesquisa", {260, 42, 80, 17}, "&Pesquisar");
    B_Pesquisa->on_click = [this](ui::Component&) { B_PesquisaClick(); };
    // Enter accepts also from the grid's own key handler.
    DBGrid1->on_key_down = [this](ui::Component&, int& key, ui::ShiftState) {
        if (key == ui::keys::enter) B_OK->click();
    };
    on_show = [this](ui::Component&) {
        if (Word_Search->can_focus()) Word_Search->set_focus();
    };
}

core::Value TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style) {
    AbreEmbrulhada(SQL, "");
    const bool busca = Style == pgWordSearch;
    B_Pesquisa->set_visible(busca);
    Panel1->set_visible(busca);
    Pesquisar1->set_enabled(busca);
    if (busca) {
        PreencheCampos(Query);
        // The 1-based arguments become 0-based item indexes: a DefaultField of 2 selects item 1.
        ComboBox1->set_item_index(DefaultField - 1);
        ComboBox2->set_item_index(DefaultOperator - 1);
    }
    return Escolhe(ResultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    ui::HourGlass hour_glass(app());
    AplicaPesquisa(Query);
}

}  // namespace korva::frame
