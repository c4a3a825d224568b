#pragma once
// The shared single-choice search over a caller's SELECT with an initial order: ROWID columns
// hidden, a search that finds one row accepts it at once.
#include <string>

#include "frame/search/pesquisa_campos.h"

namespace korva::frame {

class TF_PesquisaGlobal5 : public DBGridSearchForm {
public:
    explicit TF_PesquisaGlobal5(ui::Component* owner);
    std::string class_name() const override { return "TF_PesquisaGlobal5"; }

    // As TF_PesquisaGlobal2::Open; OrderField, when not empty, names the column of the
    // initial order.
    core::Value Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const std::string& OrderField);

    ui::ToolButton* B_Localiza;

    void B_LocalizaClick();

protected:
    void Pesquisa() override { B_LocalizaClick(); }
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

// Hides every column of a DB grid whose field is ROWID.
void EscondeRowid(ui::DBGrid& grid);

}  // namespace korva::frame
