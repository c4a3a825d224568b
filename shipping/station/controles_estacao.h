#pragma once
// The station's controls, timers, toolbar buttons and popup entries, by the names the screen's
// layout gives them. The station is built on this one struct: its units reach a control through
// the station, never by a copy of the pointer.
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_text.h"
#include "platform/ui/edit.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "platform/ui/toggle_switch.h"
#include "shipping/station/base_estacao.h"

namespace korva::shipping {

class DatasetsEstacao;

struct ControlesEstacao {
    // Makes every control on the form, in the order of the layout, bound to the datasets it
    // shows; binds no handler (the station and its units do).
    ControlesEstacao(BaseEstacao& form, DatasetsEstacao& ds);
    ControlesEstacao(const ControlesEstacao&) = delete;
    ControlesEstacao& operator=(const ControlesEstacao&) = delete;

    // The weighing entry group: the controls enabled and disabled together as weighing
    // becomes possible or not (the confirm button is not one of them).
    std::vector<ui::Control*> GrupoEntradaPesagem() const;

    // --- timers ---------------------------------------------------------------------------
    ui::Timer* ComPortLafrim;
    ui::Timer* TmrPesoConfirmado;
    ui::Timer* TimerEtiquetaLida;
    ui::Timer* TimerLeitorUSB;
    ui::Timer* TimerRFID;

    // --- toolbar and popup ----------------------------------------------------------------
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* b_impressora;
    ui::SpeedButton* B_EstoqueFisico;
    ui::SpeedButton* B_Manual;
    ui::SpeedButton* B_Encerra;
    ui::SpeedButton* B_Processo;
    ui::SpeedButton* btnPalletsGanchos;
    ui::SpeedButton* btnEtiquetaCliente;
    ui::SpeedButton* B_Porta_Balanca;
    ui::SpeedButton* B_Porta;
    ui::SpeedButton* B_Paralisacao;
    ui::SpeedButton* B_UltimaEtiqueta;
    ui::MenuItem* Detalhes1;
    ui::MenuItem* Informacoes1;
    ui::MenuItem* Impressora1;
    ui::MenuItem* EstoqueFisico1;
    ui::MenuItem* Manual1;
    ui::MenuItem* EncerraItem1;
    ui::MenuItem* Estornar1;
    ui::MenuItem* PalletsGanchos1;
    ui::MenuItem* EtiquetaCliente1;

    // --- orders, items and composition ----------------------------------------------------
    ui::DBGrid* DBGrid2;  // orders
    ui::DBGrid* DBGrid1;  // items
    ui::GroupBox* GB_Composicao;
    ui::DBGrid* DBGrid3;  // composition

    // --- reading --------------------------------------------------------------------------
    ui::Panel* Panel5;
    ui::Label* Label12;
    ui::Edit* EditCodBarra;
    ui::Panel* panel_rastreabilidade;
    ui::Panel* pnlCheckBoxManual;
    ui::CheckBox* CheckBoxManual;
    ui::CheckBox* CheckBox_LerEtiqueta;
    ui::Label* lblCarcaca;
    ui::Edit* Edit_Carcaca;

    // --- weighing -------------------------------------------------------------------------
    ui::Label* Label13;
    TNumEdit* NumEdit1;  // lot
    ui::SpeedButton* SpeedButton2;
    ui::Label* Label15;
    ui::DateEdit* AdrockDateTimeEdit1;  // production date
    ui::Label* Label16;
    TNumEdit* NumEdit2;  // tare
    ui::Label* Label14;
    TNumEdit* NumEdit3;  // product
    ui::SpeedButton* SpeedButton3;
    ui::Label* Label18;
    ui::Label* Label17;
    TNumEdit* NumEdit4;  // pieces
    ui::Label* lblFatorPesagem;
    ui::Label* lblFatorX;
    TNumEdit* nedtFatorPesagem;
    ui::CheckBox* chktarafixa;
    ui::Label* Label19;
    ui::Label* Label20;
    ui::Label* Label21;
    ui::Label* Label22;  // gross
    ui::Label* Label23;  // tare
    ui::Label* Label24;  // net
    ui::Label* LblPesoConfirmado;
    ui::ToggleSwitch* b_Liga;
    ui::ToggleSwitch* LedConfirma;
    ui::Button* B_Confirma;
    ui::Button* B_Desativa;
    ui::Label* label_pesagem_desativada;
    TLabel3D* Label3D3;
    TLabel3D* Label3D4;
    TLabel3D* Label3D5;
    ui::Label* lblBalanca;
    ui::ComboBox* cmbBalanca;
    ui::Label* lblLinhaProducao;
    ui::DBLookupComboBox* DBLookupLinhaProducao;

    // --- modes and options ----------------------------------------------------------------
    ui::GroupBox* AdrockGroupBox1;
    ui::RadioButton* rbEmbarqueLeitor;
    ui::RadioButton* rbEmbarqueBalanca;
    ui::CheckBox* cbImprimeEtqAut;
    ui::CheckBox* cbPesaAutomatico;
    ui::CheckBox* cbLeituraDePallets;
    ui::CheckBox* cbImprimeEtiquetaCliente;

    // --- load totals and vehicle ----------------------------------------------------------
    ui::GroupBox* GroupBox5;
    ui::DBText* DBTextPesoLiquido;
    ui::DBText* DBTextPesoBruto;
    ui::DBText* DBTextQuantidade;
    ui::GroupBox* gbCapacidadeVeiculo;
    ui::DBText* DBTextCapacidade;
    ui::Label* Label5;
    ui::DBText* DBText10;
    ui::DBText* DBTextRestante;

    // --- panels ---------------------------------------------------------------------------
    ui::Panel* panel_liberarfaturamento;
    ui::Button* b_liberar_faturamento;
    ui::Panel* pnlEstorno;
    ui::Panel* pnlEtiquetaExpedida;
    ui::Panel* pnlArquivoArmazem;
    ui::SpeedButton* SpnArquivoArmazem;
    ui::Panel* pnlImportacao;
    ui::Label* LbImportacao;
    ui::ProgressBar* GaugeImportacao;
    ui::Panel* pnlContador;
    ui::Label* lblContador;
    ui::Label* txtContador;
    ui::Button* btnContador;

private:
    void CriaBarraFerramentas(BaseEstacao& form);
    void CriaControles(BaseEstacao& form, DatasetsEstacao& ds);
    void CriaTemporizadores(BaseEstacao& form);
};

}  // namespace korva::shipping
