#pragma once
// The shared search whose statement the caller writes: it compares a column with the parameter
// WordSearch, which the dialog fills from its search box by the chosen mode.
#include <string>
#include <vector>

#include "frame/forms/toolbar_strip.h"
#include "platform/core/value.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/button.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tool_button.h"

namespace korva::frame {

class TF_PesquisaGlobal : public ui::Form, public ToolbarStrip {
public:
    explicit TF_PesquisaGlobal(ui::Component* owner);
    std::string class_name() const override { return "TF_PesquisaGlobal"; }

    // The caller has written Query's statement and set ResultField and WordSearch. Returns the
    // column ResultField (1-based) of the row chosen with OK, and keeps every column of it in
    // Results; Null when the dialog is left otherwise or the list is empty.
    core::Value Open();
    // The value at 1-based position index of Results.
    core::Value GetResults(int index) const;

    std::vector<core::Value> Results;
    int ResultField = 1;
    bool WordSearch = false;

    db::Query Query;
    db::DataSource DataSource1;
    ui::ToolButton* B_OK;
    ui::ToolButton* B_Cancela;
    ui::Panel* Panel1;
    ui::Edit* Word_Search;
    ui::Button* B_Pesquisa;
    ui::RadioButton* RadioButton1;
    ui::RadioButton* RadioButton2;
    ui::RadioButton* RadioButton3;
    ui::DBGrid* DBGrid1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;
    ui::MenuItem* Pesquisar1;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Pesquisar2;

    void FormShow();
    void B_PesquisaClick();
    void DBGrid1TitleClick(ui::Column& column);

private:
    void PreencheParametro();
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

// The statement ordered by a column title: the statement's own WHERE kept, its own ORDER BY
// replaced by the quoted field, ascending, or descending when the text was already ordered
// ascending by it. WHERE and ORDER BY count only as keywords of the statement itself (not in
// literals, comments, names or subqueries).
std::string OrdenaPorTitulo(const std::string& sql, const std::string& campo);

}  // namespace korva::frame
