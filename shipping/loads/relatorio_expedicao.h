#pragma once
// The loading sheet of the loads chosen on the list: per load its header, its order lines in
// loading order with their criteria and observations, and a summary per product in boxes and
// pieces. The lines may be restricted to product families and their groups.
#include <memory>
#include <string>
#include <vector>

#include "frame/print_form.h"
#include "platform/db/query.h"
#include "platform/report/model.h"
#include "platform/report/pipeline.h"

namespace korva::ui {
class CheckBox;
class Label;
class Memo;
class SpeedButton;
}  // namespace korva::ui

namespace korva::shipping {

class TF_ExpedicaoNovo;

class TF_ExpedicaoNovoRelatorio : public frame::TF_Print_Form {
public:
    // lista: the list of loads whose clausula_in and Q_Empresa the report reads.
    TF_ExpedicaoNovoRelatorio(ui::Component* owner, db::Session& session, TF_ExpedicaoNovo& lista);
    ~TF_ExpedicaoNovoRelatorio() override;
    std::string class_name() const override { return "TF_ExpedicaoNovoRelatorio"; }

    std::string v_sql_relatorio;
    double carregamento = 0;
    double v_pedido_anterior = 0;

    ui::Memo* MemoFamilia;
    ui::SpeedButton* btnFamilia;
    ui::Label* lblFamilia;
    ui::Memo* MemoGrupo;
    ui::SpeedButton* btngrupo;
    ui::Label* lblGrupo;
    ui::CheckBox* CheckBox1;
    ui::CheckBox* ckbImprimeLinhasObservacao;

    db::Query Q_Relatorio;
    db::Query Q_Pedido;
    db::Query Q_ProdutoCaixa;
    db::Query Q_ProdutoPeca;
    db::Query Q_CriterioExpedicao;
    db::Query Q_Observacao;

    // The report as last produced by the view or print button; its rows live as long.
    report::Report ppReport1;

    void FormCreate(ui::Component& Sender) override;
    void btnFamiliaClick(ui::Component& Sender);
    void btngrupoClick(ui::Component& Sender);
    void MemoFamiliaExit(ui::Component& Sender);
    void MemoGrupoExit(ui::Component& Sender);
    // Both buttons: the sender says whether to preview or to print.
    void B_VisualizaClick(ui::Component& Sender) override;
    void B_ImprimeClick(ui::Component& Sender) override { B_VisualizaClick(Sender); }

private:
    TF_ExpedicaoNovo& lista_;
    std::unique_ptr<report::RowsPipeline> linhas_;

    // The memo's non-blank lines into the IN-list, each read as a whole number; raises the
    // conversion error of the first that is not one, before anything is written.
    void InsereLinhas(ui::Memo& memo, int chave);
    // The chosen loads' numbers, each a whole number; anything else is refused.
    std::vector<int64_t> RomaneiosEscolhidos() const;
};

}  // namespace korva::shipping
