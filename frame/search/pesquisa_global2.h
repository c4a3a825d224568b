#pragma once
// The shared single-choice search over a caller's SELECT, with the search button in the search
// panel and "Contendo" first among the operators.
#include <string>

#include "frame/search/pesquisa_campos.h"
#include "platform/ui/button.h"

namespace korva::frame {

class TF_PesquisaGlobal2 : public DBGridSearchForm {
public:
    explicit TF_PesquisaGlobal2(ui::Component* owner);
    std::string class_name() const override { return "TF_PesquisaGlobal2"; }

    // The value of column ResultField (1-based in SQL) of the row chosen with OK; Null when the
    // list is empty or the dialog is left otherwise. DefaultField and DefaultOperator (1-based)
    // preselect the field and operator of the word search.
    core::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style);

    ui::Button* B_Pesquisa;

    void B_PesquisaClick();

protected:
    void Pesquisa() override { B_PesquisaClick(); }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace korva::frame
