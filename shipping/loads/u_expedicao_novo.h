#pragma once
// The list of loads ("Expedição"): the company's loads of a period, filtered by state, from
// which the dock starts, closes, finishes and reports loads. While it exists the station and
// its dialogs read its public fields and datasets through F_ExpedicaoNovo.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "frame/forms/single_form.h"
#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"

namespace korva::db {
class Session;
}
namespace korva::ui {
class Canvas;
class CheckBox;
class Column;
class DateEdit;
class DBGrid;
class DBLookupComboBox;
class GroupBox;
class Label;
class MenuItem;
class Panel;
class RadioGroup;
class SpeedButton;
struct Rect;
}  // namespace korva::ui

namespace korva::shipping {

// PORTA_IMPRESSORA_1 of the station's device parameters for the company; empty when none.
std::string PortaImpressoraParametro(db::Session& session, const std::string& estacao,
                                     const core::Value& codigo_empresa);

class TF_ExpedicaoNovo : public frame::TF_Single_Form {
public:
    TF_ExpedicaoNovo(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ExpedicaoNovo"; }

    db::Session& session() const { return session_; }

    // --- what the other screens read ------------------------------------------------------
    db::Query Q_Romaneio;
    db::UpdateSql Upd_Romaneio;
    db::DataSource DS_Romaneio;
    db::Query Q_Empresa;
    db::DataSource DS_Empresa;
    db::Query Q_Parametros;
    db::Query Q_ParametroBalanca;
    db::Query Q_RomaneioLog;
    db::Query Q_ValidaItem;
    // The load's overweight releases (the pending row the justification dialog shows), the
    // e-mail's sender and the notification it queues (liberacao_carga.cpp).
    db::Query Q_JustificativaLiberacaoCarga;
    db::UpdateSql Upd_JustificativaLiberacaoCarga;
    db::DataSource DS_JustificativaLiberacaoCarga;
    db::Query qryRemetente;
    db::Query Q_InserirNotificacao;

    std::string arquivo_balanca;
    std::string porta_impressora;
    std::string clausula_in;
    bool BalancaParametrizada = false;
    bool utilizaValidacaoCapacidadeCarga = false;
    int versao_controle_estoque = 0;
    // Time-outs and trusted authorities of the load announcements.
    net::ClientSettings ConfiguracaoHttp;

    // --- controls -------------------------------------------------------------------------
    ui::SpeedButton* b_contar;
    ui::SpeedButton* b_imprimir;
    ui::SpeedButton* B_EncerrarRomaneio;
    ui::SpeedButton* b_fechamento;
    ui::SpeedButton* B_EstornarFechamento;
    ui::SpeedButton* B_LiberarCarga;

    ui::MenuItem* N1;
    ui::MenuItem* Detalhes1;
    ui::MenuItem* Imprimir1;
    ui::MenuItem* EncerrarRomaneio1;
    ui::MenuItem* Fechamento1;
    ui::MenuItem* N2;
    ui::MenuItem* EstornarFechamento1;
    ui::MenuItem* N3;
    ui::MenuItem* LiberarCarga1;

    ui::Panel* Panel_Filtro;
    ui::Label* Label_Empresa;
    ui::DBLookupComboBox* combo_empresas;
    ui::Label* Label_Periodo;
    ui::DateEdit* AdrockDateTimeEdit1;
    ui::Label* Label_A;
    ui::DateEdit* AdrockDateTimeEdit2;
    ui::GroupBox* GroupBox_Situacao;
    ui::CheckBox* cbPendente;
    ui::CheckBox* cbProcesso;
    ui::CheckBox* cbConcluido;
    ui::RadioGroup* rdgEspecieEmbarque;
    ui::DBGrid* DBGrid1;

    // --- operations -----------------------------------------------------------------------
    void FormShow(ui::Component& sender) override;
    // Refreshes the list with the filters; a filter error shows its message and aborts.
    void AtualizaRomaneio();
    // Reopens the list and goes back to the row that was current.
    void ReabreRomaneio();
    // The report's selection: the numbers of the grid's selected loads into clausula_in,
    // then the shipping report on them.
    void b_imprimirClick(ui::Component& sender);

    // Whether the load has no order item left unshipped.
    bool RomaneioExpedido(double sequencial_romaneio);
    // --- overweight release (liberacao_carga.cpp) --------------------------------------------
    // Whether the current load (or its master load) has a release for its weighing.
    bool possuiLiberacaoCargaMaxima();
    // Whether the current load (or its master load) has a truck weighing.
    bool possuiPesagemCadastrada();
    // True when the current load is released already or a supervisor released it now.
    bool liberacaoCargaMaxima();
    void B_LiberarCargaClick(ui::Component& sender);
    // Queues the logistics team's e-mail of a release, when a template is configured.
    void EnviarEmailDivergenciaCarga(const std::string& motivo, const std::string& placa,
                                     double restante, double tara, double carregado,
                                     double capacidade);

    void DBGrid1DrawColumnCell(ui::DBGrid& grid, ui::Canvas& canvas, const ui::Rect& rect,
                               int data_col, ui::Column& column, uint8_t state);
    void DBGrid1TitleClick(ui::Column& column);
    void Q_RomaneioBeforeOpen(db::Query& q);
    void Q_RomaneioAfterOpen(db::Query& q);
    void Q_RomaneioAfterScroll(db::Query& q);

    // --- starting a dispatch (inicio_expedicao.cpp) -----------------------------------------
    // "&Detalhes": the gates the configuration asks for, the log's start, then the station.
    void b_contarClick(ui::Component& sender);
    // Refuses a station without scale parameters unless the list weighs from a scale file.
    void PossuiBalancaParametrizada();
    // Whether an order of the load has a category that requires the truck's weighing check.
    bool PossuiPedidoConferenciaPesagem(const core::Value& sequencial_romaneio);

    // --- closing, undoing a closing, finishing (fechamento_romaneio.cpp) --------------------
    void b_fechamentoClick(ui::Component& sender);
    // The load header's rules, run whenever the current row is posted.
    void Q_RomaneioBeforePost(db::Query& q);
    // A carrier that is not one of the group's own companies.
    bool TransportadoraTerceira(const core::Value& transportadora);
    void B_EstornarFechamentoClick(ui::Component& sender);
    void B_EncerrarRomaneioClick(ui::Component& sender);
    // Announces the load with the operation ("I" or "D") when the resource is configured;
    // raises "Erro ao comunicar com o WebHooks " with the reason.
    void PostarWebhookExpedicao(const std::string& romaneio, const std::string& operacao);

    // Runs fn as one unit of work on "Data_Base": all of it or none.
    template <class Fn>
    decltype(auto) ExecutaUnidade(Fn&& fn) {
        return db::run_unit(BancoLista(), std::forward<Fn>(fn));
    }

private:
    void cria_controles();
    void cria_datasets();
    void cria_datasets_liberacao();
    void reabre_parametros();
    void reabre_parametro_balanca();
    db::Database& BancoLista() const;
    // Clears the current row's seal through the update object, outside the header's rules.
    void LimpaLacreLista();
    // Runs fn on the list with its after-scroll handler detached and its controls disabled,
    // both restored on every path.
    void SemRolagem(const std::function<void()>& fn);

    db::Session& session_;
};

}  // namespace korva::shipping
