#pragma once
// The multi-select search: the caller's SELECT with a tick column SEL of its own; OK gives the
// chosen column of every ticked row (or of the only row).
#include <optional>
#include <string>
#include <vector>

#include "frame/search/pesquisa_tabela.h"

namespace korva::frame {

class TF_PesquisaMultiplaSelecao : public TableSearchForm {
public:
    // Created for each use, with no owner: the module's application then.
    explicit TF_PesquisaMultiplaSelecao(ui::Component* owner, ui::Application* app = nullptr);
    std::string class_name() const override { return "TF_PesquisaMultiplaSelecao"; }

    // SQL: a SELECT without parameters, at most nine columns shown. ResultField and
    // DefaultField are 1-based in SQL, DefaultOperator in the operator list. Returns the texts
    // of column ResultField of the ticked rows, in view order (of the only row when the list
    // holds one); no list when the dialog is cancelled.
    std::optional<std::vector<std::string>> Open(const std::string& SQL, int ResultField,
                                                 int DefaultField, int DefaultOperator,
                                                 const std::string& OrderField);

    db::Query& QueryConsulta;

protected:
    void Pesquisa() override;
};

extern TF_PesquisaMultiplaSelecao* F_PesquisaMultiplaSelecao;

}  // namespace korva::frame
