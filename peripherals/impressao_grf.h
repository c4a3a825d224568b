#pragma once
// The graphic packages of the label printers: the package choice, preselected by the label
// layouts in scratch IN-list 99, and the sending of the chosen packages' files to the printer
// port of ".\PORT.INI", one history row per file sent.
#include <string>

#include "frame/forms/single_form5.h"
#include "peripherals/saida_impressora.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/grid.h"
#include "platform/ui/memo.h"
#include "platform/ui/page_control.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tab_sheet.h"
#include "platform/ui/table_view.h"

namespace korva::db {
class Session;
}

namespace korva::peripherals {

// Caption "Selecionar Pacotes GRF". The caller fills IN-list 99 with the layouts' keys, shows
// the dialog modally and frees it.
class TF_ImpressaoEtiquetaInternaGRF : public frame::TF_Single_Form5 {
public:
    TF_ImpressaoEtiquetaInternaGRF(ui::Component* owner, db::Session& session,
                                   const SaidaImpressora& saida = SaidaImpressoraModulo());
    ~TF_ImpressaoEtiquetaInternaGRF() override;
    std::string class_name() const override { return "TF_ImpressaoEtiquetaInternaGRF"; }

    void FormShow(ui::Component& sender) override;
    void B_SairClick(ui::Component& sender) override;
    void btnConfirmarClick(ui::Component& sender);
    void btnPortaClick(ui::Component& sender);
    void b_SelecionarTodosClick(ui::Component& sender);
    void b_DesmarcarTodosClick(ui::Component& sender);
    void b_InverterSelecaoClick(ui::Component& sender);

    db::Session& session;
    const SaidaImpressora& saida;

    db::UpdateSql upd_Grf;
    db::UpdateSql upd_Layout;
    db::UpdateSql UpdateSql1;
    db::Query Q_Grf;
    db::Query Q_Layout;
    db::Query Q_ExpGRF;
    db::Query Q_GrfItem;
    db::DataSource DS_Grf;
    db::DataSource DS_Layout;
    db::DataSource DS_GrfItem;

    ui::SpeedButton* btnConfirmar;
    ui::SpeedButton* btnPorta;
    ui::PageControl* PageControl1;
    ui::TabSheet* tabPacotes;
    ui::Grid* grdGRF;
    ui::TableView* grdGRFDBTableView1;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::TabSheet* tabLayoutsUtilizados;
    ui::Grid* grdLayout;
    ui::TableView* grdLayoutDBTableView1;

private:
    // Every package row's tick set by the rule, each row posted right after its change.
    template <class Regra>
    void marca_pacotes(Regra regra);
};

// Caption "Selecionar Arquivos": the files of the chosen packages, sent to `sPorta`.
class TF_ImpressaoEtiquetaInternaGRF_Enviar : public frame::TF_Single_Form5 {
public:
    explicit TF_ImpressaoEtiquetaInternaGRF_Enviar(TF_ImpressaoEtiquetaInternaGRF& pacotes);
    std::string class_name() const override { return "TF_ImpressaoEtiquetaInternaGRF_Enviar"; }

    void btnConfirmarClick(ui::Component& sender);

    // The printer port, set by the caller before showing.
    std::string sPorta;

    TF_ImpressaoEtiquetaInternaGRF& pacotes;
    db::Query Q_ArqGRF;
    ui::SpeedButton* btnConfirmar;
    ui::Grid* grdGRFItem;
    ui::TableView* grdGRFItemDBTableView1;
    ui::Memo* Memo1;

private:
    // Sends the current file of the package dialog's list; raises on any failure but a port
    // that cannot be opened, which answers false.
    bool envia_arquivo(const std::string& estacao);
};

// The dialog the caller created, while it exists; the sending dialog's callers read it.
extern TF_ImpressaoEtiquetaInternaGRF* F_ImpressaoEtiquetaInternaGRF;

}  // namespace korva::peripherals
