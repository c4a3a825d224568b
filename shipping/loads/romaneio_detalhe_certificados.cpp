// The load header's certificates page: the rows typed in its grid, written as they are left
// and before the save question and the save.
#include "frame/u_korva.h"
#include "platform/core/errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "shipping/loads/romaneio_detalhe.h"

namespace korva::shipping {

void TF_ExpedicaoNovoRomaneioDetalhe::Q_CertificadoAfterInsert(db::Query& q) {
    q["ID_ROMANEIO_CERTIFICADO"].set_as_float(
        frame::ProximoSequencial(session(), "KORVA_VEN.SQ_ROMANEIO_CERTIFICADO"));
    q["SEQUENCIAL_ROMANEIO"].set_value(romaneio()["SEQUENCIAL_ROMANEIO"].value());
}

void TF_ExpedicaoNovoRomaneioDetalhe::Q_CertificadoBeforePost(db::Query& q) {
    if (!q["CERTIFICADO_SANITARIO_NACIONAL"].as_string().empty()) return;
    q.cancel();
    core::abort_silently();
}

void TF_ExpedicaoNovoRomaneioDetalhe::btn_AdicionaClick() {
    grava_certificado_pendente();
    Q_Certificado.append();
    DBGrid2->set_selected_index(0);
}

void TF_ExpedicaoNovoRomaneioDetalhe::btn_excluirClick() {
    if (Q_Certificado.is_empty()) {
        ui::message_box(app(), "Não existe nenhum registro para ser excluído!",
                        ".:: Advertência ::.", ui::mbx::icon_warning | ui::mbx::ok);
        return;
    }
    Q_Certificado.delete_record();
}

void TF_ExpedicaoNovoRomaneioDetalhe::grava_certificado_pendente() {
    const auto st = Q_Certificado.state();
    if (st != db::DataSetState::Edit && st != db::DataSetState::Insert) return;
    // What the grid's cell holds reaches the field first.
    DS_Certificado.notify_update_data();
    if (Q_Certificado["CERTIFICADO_SANITARIO_NACIONAL"].as_string().empty()) {
        Q_Certificado.cancel();
        return;
    }
    Q_Certificado.post();
}

void TF_ExpedicaoNovoRomaneioDetalhe::DBGrid2Exit() {
    grava_certificado_pendente();
}

void TF_ExpedicaoNovoRomaneioDetalhe::FormKeyPress(ui::Component& Sender, char32_t& Key) {
    if (Key == 13 && active_control() == DBGrid2 &&
        DBGrid2->selected_index() >= DBGrid2->field_count() - 1) {
        Key = 0;
        btn_AdicionaClick();
        return;
    }
    TF_DetailGrid2::FormKeyPress(Sender, Key);
}

void TF_ExpedicaoNovoRomaneioDetalhe::antes_da_pergunta() {
    grava_certificado_pendente();
    TF_DetailGrid2::antes_da_pergunta();
}

void TF_ExpedicaoNovoRomaneioDetalhe::B_GravaClick(ui::Component& Sender) {
    // The base's save closes the form; the certificate row is written before that.
    antes_de_gravar();
    grava_registro();
    grava_certificado_pendente();
    close();
    (void)Sender;
}

}  // namespace korva::shipping
