#pragma once
// The filter dialog of the browse screens: a criterion over the browse query's fields, written
// by the operator with the help of buttons that append pieces of SQL, and a sort order; the
// statement is checked against the database before it is given back.
#include <array>
#include <string>
#include <vector>

#include "frame/forms/toolbar_strip.h"
#include "platform/core/value.h"
#include "platform/db/query.h"
#include "platform/ui/check_box.h"
#include "platform/ui/form.h"
#include "platform/ui/list_box.h"
#include "platform/ui/memo.h"
#include "platform/ui/page_control.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tool_button.h"

namespace korva::frame {

class TF_FiltroGlobal : public ui::Form, public ToolbarStrip {
public:
    explicit TF_FiltroGlobal(ui::Component* owner);
    std::string class_name() const override { return "TF_FiltroGlobal"; }

    // The new statement after OK or after the hidden check; MainTable's statement unchanged
    // when the operator cancels. Oculto checks without showing: a refused statement shows its
    // box and ends silently.
    std::string Filtro(db::Query& MainTable, bool Oculto);
    // The piece of a comparison: "\"FIELD\" op literal", empty when nothing is to be added.
    std::string Expressao(const std::string& titulo, const std::string& operador);
    // The piece of a pattern match: 1 begins with, 2 contains, 3 ends with.
    std::string ExpressaoLike(int opcao);

    db::Query* MTable = nullptr;
    std::string StrWhere;
    std::string ResultCommand;
    // One row per parameter of MTable: value, name, data type (its number).
    std::vector<std::array<core::Value, 3>> ParametersValues;
    int ParametersCount = 0;
    std::string SQL_MAINTABLE;
    std::string CONDICAO_EXTRA;

    db::Query Query1;
    ui::ToolButton* B_OK;
    ui::ToolButton* B_Cancela;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet1;
    ui::TabSheet* TabSheet2;
    ui::ListBox* ListFieldWhere;
    ui::Memo* MemoWhere;
    // SpeedButton1 to SpeedButton16 at indexes 1 to 16.
    std::array<ui::SpeedButton*, 17> SpeedButtons{};
    ui::ListBox* ListFieldOrder;
    ui::ListBox* ListFieldOrderSelect;
    ui::SpeedButton* B_adiciona;
    ui::SpeedButton* B_Remove;
    ui::CheckBox* ckDesc;

    void B_OKClick();
    void B_adicionaClick();
    void B_RemoveClick();
    void SpeedButton12Click();

private:
    void Acrescenta(const std::string& peca);
    // The field selected in ListFieldWhere, empty when none.
    std::string CampoSelecionado() const;
    // The literal of a typed value for the selected field; shows the box of an invalid value
    // and ends silently.
    std::string Literal(const std::string& campo, const std::string& valor);
};

extern TF_FiltroGlobal* F_FiltroGlobal;

}  // namespace korva::frame
