/*
 * Shows the release row that the load list has just appended, next to the truck's weight figures,
 * and takes the typed reason. The first four labels read the list's own data source, so they
 * follow the pending row; the truck's labels read Q_DadosVeiculo, which belongs to this dialog.
 * Nothing is saved here: the buttons only set the modal result, and the caller then reads mmMotivo
 * and the truck query and posts or cancels the row. The list must outlive the dialog, which keeps
 * a reference to it.
 */
#include "shipping/loads/justificativa_liberacao_carga.h"

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tool_bar.h"
#include "shipping/loads/liberacao_carga_sql.h"
#include "shipping/loads/u_expedicao_novo.h"

namespace korva::shipping {

TF_ExpedicaoNovoJustificativaLiberacaoCarga::TF_ExpedicaoNovoJustificativaLiberacaoCarga(
    ui::Component* owner, TF_ExpedicaoNovo& lista, db::Session& session)
    : TF_Single_Form5(owner),
      Q_DadosVeiculo(session, frame::kDataBase),
      DS_DadosVeiculo(&Q_DadosVeiculo),
      lista_(lista) {
    set_name("F_ExpedicaoNovoJustificativaLiberacaoCarga");
    set_caption("Justificativa Liberação Carga Máxima");
    set_bounds(0, 0, 520, 360);
    Q_DadosVeiculo.name = "Q_DadosVeiculo";
    Q_DadosVeiculo.sql().set_text(sql_liberacao::kDadosVeiculo);
    // Set on each open because the query is opened more than once, by the caller and by FormShow.
    // The format affects only the labels; the caller reads the same fields as plain numbers.
    Q_DadosVeiculo.after_open = [](db::Query& q) {
        for (const char* campo :
             {"TARA_KG", "CAPACIDADE_CARGA", "CARREGADO_CARGA", "RESTANTE_CARGA"})
            q[campo].display_format = ",0.0";
    };

    B_Confirmar = ui::add<ui::SpeedButton>(*ToolBar1, "B_Confirmar", {70, 0, 70, 26}, "&Confirmar");
    B_Confirmar->on_click = [this](ui::Component& s) { B_ConfirmarClick(s); };

    int topo = 40;
    // Captures topo by reference, so each call moves the next row down 22 pixels. Nine rows from
    // 40 leave topo at 238, where the reason's label and memo go.
    auto texto = [&](const char* nome, const char* rotulo, db::DataSource* fonte,
                     const char* campo) {
        ui::add<ui::Label>(*this, std::string("L_") + nome, {10, topo, 110, 16}, rotulo);
        auto* t = ui::add<ui::DBText>(*this, nome, {130, topo, 360, 16});
        t->set_data_source(fonte);
        t->set_data_field(campo);
        topo += 22;
        return t;
    };
    db::DataSource* log = &lista.DS_JustificativaLiberacaoCarga;
    DBTextCodigo = texto("DBTextCodigo", "Código", log, "ID_LOG_PERMISSAO_CARGA_EXP");
    DBTextRomaneio = texto("DBTextRomaneio", "Romaneio", log, "DESCRICAO_ROMANEIO");
    DBTextUsuario = texto("DBTextUsuario", "Usuário", log, "USUARIO");
    DBTextData = texto("DBTextData", "Data", log, "DATA_LIBERACAO");
    DBTextPlaca = texto("DBTextPlaca", "Placa do Veículo", &DS_DadosVeiculo, "NUMERO_PLACA");
    DBTextTara = texto("DBTextTara", "Tara Veículo", &DS_DadosVeiculo, "TARA_KG");
    DBTextCapacidade =
        texto("DBTextCapacidade", "Capacidade", &DS_DadosVeiculo, "CAPACIDADE_CARGA");
    DBTextCarregado = texto("DBTextCarregado", "Carregado", &DS_DadosVeiculo, "CARREGADO_CARGA");
    DBTextRestante = texto("DBTextRestante", "Restante", &DS_DadosVeiculo, "RESTANTE_CARGA");
    ui::add<ui::Label>(*this, "L_mmMotivo", {10, topo, 110, 16}, "Motivo");
    mmMotivo = ui::add<ui::Memo>(*this, "mmMotivo", {130, topo, 360, 80});
    mmMotivo->set_tab_stop(true);
}

void TF_ExpedicaoNovoJustificativaLiberacaoCarga::AbreDadosVeiculo(const core::Value& romaneio) {
    Q_DadosVeiculo.reopen({{"SEQUENCIAL_ROMANEIO", romaneio}});
}

void TF_ExpedicaoNovoJustificativaLiberacaoCarga::FormShow(ui::Component& sender) {
    TF_Single_Form5::FormShow(sender);
    // Reads the truck again for the list's current load, although the caller has already opened
    // the same query to check that a truck exists.
    AbreDadosVeiculo(lista_.Q_Romaneio["SEQUENCIAL_ROMANEIO"].value());
    if (mmMotivo->can_focus()) mmMotivo->set_focus();
}

void TF_ExpedicaoNovoJustificativaLiberacaoCarga::B_ConfirmarClick(ui::Component&) {
    // Characters, not bytes: an accented letter counts once.
    if (core::utf8_length(mmMotivo->text()) < 20) {
        ui::message_dlg(app(),
                        "ATENÇÃO! O Motivo da Liberação deverá conter no mínimo 20 caracteres. "
                        "Por favor verifique.",
                        ui::DialogType::Warning, ui::mb_ok);
        // Must leave the handler here, or the next statement would close the dialog with Ok. With
        // 19 characters the dialog stays open for more typing; with 20 it is accepted.
        core::abort_silently();
    }
    set_modal_result(ui::ModalResult::Ok);
}

// Cancel makes the caller drop the pending release row.
void TF_ExpedicaoNovoJustificativaLiberacaoCarga::B_SairClick(ui::Component&) {
    set_modal_result(ui::ModalResult::Cancel);
}

}  // namespace korva::shipping
