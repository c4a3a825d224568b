#pragma once
// The shared search of the report screens: its arguments in a record, multi-selection on
// request (the caller's SELECT delivers the tick column SEL), and a filter on an active flag.
#include <optional>
#include <string>
#include <vector>

#include "frame/search/pesquisa_tabela.h"
#include "platform/ui/check_box.h"

namespace korva::frame {

struct TParametrosPesquisa {
    std::string Sql;
    int ResultField = 1;      // 0-based field of the returned column in multi-select mode
    int DefaultField = 2;     // 1-based item of the field list
    int DefaultOperator = 3;  // 1-based item of the operator list ("Contendo")
    std::string nomeCampoAtivo;
    pgStyle Style = pgWordSearch;  // not read: the search panel always shows
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public TableSearchForm {
public:
    explicit TF_PesquisaGlobal5Report(ui::Component* owner);
    std::string class_name() const override { return "TF_PesquisaGlobal5Report"; }

    // Reads parametrosPesquisa. In multi-select mode: the texts of field ResultField of the
    // ticked rows (every field of the only row); otherwise every field of the chosen row. No
    // list when the dialog is left otherwise or anything inside fails. The parameters go back
    // to their defaults after every call.
    std::optional<std::vector<std::string>> Open();

    TParametrosPesquisa parametrosPesquisa;
    db::Query& Query;
    ui::TableColumn* grdColunSelecionado;
    ui::TableColumn* grdAtivo;
    ui::Panel* pnlAtivo;
    ui::CheckBox* chkAtivos;
    ui::CheckBox* chkInativos;

protected:
    void Pesquisa() override;

private:
    void MontaSelect();
    std::optional<std::vector<std::string>> Executa();
    bool mostrando_ = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace korva::frame
