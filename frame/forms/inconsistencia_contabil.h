#pragma once
// The accounting inconsistencies of the session, listed when the online accounting refused a
// document, with their printed report.
#include <string>

#include "frame/forms/single_form5.h"
#include "frame/pipeline_consulta.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/report/document.h"
#include "platform/report/model.h"
#include "platform/report/print_dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/table_view.h"
#include "platform/ui/tool_button.h"

namespace korva::frame {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    TF_ProcessarContabilizacaoInconsistencia(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ProcessarContabilizacaoInconsistencia"; }

    void FormCreate(ui::Component& sender) override;
    void FormShow(ui::Component& sender) override;
    // Prints the report where the printer dialog says (queue, copies, pages); cancel prints
    // nothing.
    virtual void B_ImprimeClick(ui::Component& sender);
    void RelatorioBeforePrint(report::Report& sender);
    // The report laid out, as it prints.
    report::Document Documento();

    std::string sEmpresaContabil;
    std::string sPeriodoContabil;
    db::Query Q_Inconsistencia;
    db::DataSource DS_Inconsistencia;
    ui::Grid* cxGrid1;
    ui::TableView* cxGrid1DBTableView1;
    ui::ToolButton* ToolButton1;  // the divider before B_Imprime
    ui::SpeedButton* B_Imprime;
    PipelineConsulta Q_Relatorio;
    report::Report Relatorio;
    report::PrintDialog* ppPrintDialog;

private:
    void MontaGrade();
    void MontaRelatorio();
    db::Session& session_;
};

}  // namespace korva::frame
