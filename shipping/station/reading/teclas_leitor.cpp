// The reading route's controls: the station's function keys, the switch between the serial
// reader and typing the carcass code, the shared check-box click and the "Etiqueta Expedida"
// indicator.
#include "frame/lookups.h"
#include "peripherals/arquivos_porta.h"
#include "peripherals/portas_periferico.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/rota_leitor.h"

namespace korva::shipping {

namespace {

constexpr const char* kSemPermissao = "Atenção! Usuário sem permissão para Expedição Manual!!";
constexpr const char* kComponenteLeitor = "ComPortLeitor";

// A control that is disabled or cannot take the focus is passed over, so a shortcut to it does
// nothing.
void foca(ui::Control& c) {
    if (c.enabled() && c.can_focus()) c.set_focus();
}

}  // namespace

// The tests run one after another, not as a chain of alternatives, and a key matching none of them
// passes through untouched. key is a reference: setting it to 0 is how this handler swallows a
// keystroke.
void RotaLeitor::FormKeyDown(int& key, uint8_t shift) {
    using namespace ui::keys;
    const bool ctrl = (shift & ui::ss_ctrl) != 0;
    const bool maiusculas = (shift & ui::ss_shift) != 0;
    EstadoEstacao& e = e_.estado;
    // The shortcuts obey the screen's state: F6 needs B_Desativa visible, and F5 also needs
    // B_Confirma enabled and LedConfirma lit, so neither key acts where its button is not on
    // offer.
    if (key == f6 && e_.B_Desativa->visible()) e_.B_Desativa->click();
    if (key == f5 && e_.B_Desativa->visible() && e_.B_Confirma->enabled() && e_.LedConfirma->on())
        e_.B_Confirma->click();
    if (key == f8) foca(*e_.NumEdit4);
    if (key == f9) foca(*e_.NumEdit2);
    if (key == f10 && e_.panel_rastreabilidade->visible() && e_.CheckBoxManual->enabled() &&
        e_.pnlCheckBoxManual->visible()) {
        e_.CheckBoxManual->set_checked(!e_.CheckBoxManual->checked());
        foca(*e_.CheckBoxManual);
    }
    if (key == f4 && e_.panel_rastreabilidade->visible() && e_.CheckBox_LerEtiqueta->enabled()) {
        e_.CheckBox_LerEtiqueta->set_checked(!e_.CheckBox_LerEtiqueta->checked());
        foca(*e_.CheckBox_LerEtiqueta);
    }
    if (key == f2) AlternaDataProducao();
    if (key == f11) foca(*e_.DBGrid2);
    // Without a usable barcode edit the focus goes to the item grid, and the current item's
    // product is shown just as a click on that grid shows it.
    if (key == f12) {
        if (e_.Panel5->visible() && e_.EditCodBarra->can_focus()) {
            e_.EditCodBarra->set_focus();
        } else {
            foca(*e_.DBGrid1);
            e_.Entrada.ExibeProdutoItem();
        }
    }
    if (key == 'E' && ctrl && maiusculas) {
        if (!e.configuracao.PermiteCodBarManual) {
            MensagemAviso(kSemPermissao, 18, false, false);
            return;
        }
        const std::string codigo = e_.PassoModal([&] {
            return ui::input_box(e_.app(), "Expedição Manual - Código de Barras",
                                 "Código de Barras:", "");
        });
        // A code of spaces alone counts as not given. Trimming serves this test only: the queue
        // receives the text exactly as typed.
        if (core::trim(codigo).empty()) {
            MensagemAviso("Código de Barras não informado. Processo cancelado !", 22, false, false);
            return;
        }
        // The typed code waits its turn as a reader's packet would.
        e_.Fila.entrega(OrigemEntrada::Leitor, codigo);
        return;
    }
    const bool nas_edicoes = e_.EditCodBarra->focused() || e_.Edit_Carcaca->focused();
    // Without the manual-code permission, Ctrl+C and Ctrl+V in either code edit empty the
    // clipboard. Ctrl+V is also swallowed before the message opens, so the paste never reaches the
    // edit.
    if (ctrl && !maiusculas && !e.configuracao.PermiteCodBarManual && nas_edicoes &&
        (key == 'C' || key == 'V')) {
        e_.app().set_clipboard_text("");
        if (key == 'V') {
            key = 0;
            MensagemAviso(kSemPermissao, 18, false, false);
        }
    }
}

// Works only when SOLICITA_DATA_ABATE is 1, the load's TIPO_EXPEDICAO is B and the product's
// classification is CCO; otherwise F2 does nothing.
void RotaLeitor::AlternaDataProducao() {
    if (NumeroConsulta(e_.Q_Parametro_Venda, "SOLICITA_DATA_ABATE") != 1 ||
        CampoParametrosLista("TIPO_EXPEDICAO").as_text() != "B")
        return;
    // The product's details may not be open yet when F2 is pressed; they are then fetched for the
    // product number in NumEdit3.
    db::Query& produto = e_.Q_DetalhesProduto;
    if (!produto.active())
        produto.reopen({{"CODIGO_PRODUTO", core::plain_number(ValorNumEdit(*e_.NumEdit3))}});
    if (TextoConsulta(produto, "TIPO_CLASSIFICACAO") != "CCO") return;
    ui::DateEdit& data = *e_.AdrockDateTimeEdit1;
    // A second F2 locks the date again but keeps its value; unlocking it always restarts from the
    // server's date, not the station's clock.
    if (data.enabled()) {
        data.set_enabled(false);
        return;
    }
    data.set_date(frame::DataHoraServidor(e_.Sessao()).date());
    data.set_enabled(true);
}

// Checked means typing: the edit becomes writable and a serial reader's port is closed. Unchecked
// reverses both. Reader types other than S switch only the edit, as they have no port to manage
// here.
void RotaLeitor::CheckBoxManualClick() {
    const bool serial = TipoLeitorEstacao() == "S";
    if (e_.CheckBoxManual->checked()) {
        e_.Edit_Carcaca->set_color(ui::colors::window);
        e_.Edit_Carcaca->set_read_only(false);
        e_.Edit_Carcaca->set_text("");
        if (serial && e_.ComPortLeitor.connected()) e_.ComPortLeitor.close();
    } else {
        e_.Edit_Carcaca->set_read_only(true);
        e_.Edit_Carcaca->set_color(ui::colors::btn_face);
        if (serial) {
            // The port's settings are loaded from its file before it is opened, and a port already
            // connected is not opened a second time.
            const peripherals::PortaPeriferico leitor(e_.ComPortLeitor, kComponenteLeitor);
            peripherals::CarregaConfiguracaoPorta(leitor, ".", peripherals::kArquivoPortaLeitor);
            if (!e_.ComPortLeitor.connected())
                e_.abrirConexaoLeitor(e_.ComPortLeitor, e_.ComDataPacket1);
        }
    }
    foca(*e_.Edit_Carcaca);
}

void RotaLeitor::cbLeituraDePalletsClick() {
    e_.Q_Parametros.reopen({{"CODIGO_EMPRESA", frame::EmpresaAtual(e_.Sessao())}});
    e_.ConfiguraModoLeitura();
    // The active and empty tests come first so that the parameter is read only from an existing
    // row; without one the panel stays hidden.
    e_.panel_rastreabilidade->set_visible(
        !e_.rbEmbarqueLeitor->checked() && e_.Q_Parametro_Venda.active() &&
        !e_.Q_Parametro_Venda.is_empty() &&
        e_.Q_Parametro_Venda.field_by_name("UTILIZA_ETIQUETA_RAST").as_float() == 1);
}

void RotaLeitor::EditCodBarraChange() {
    // A change that leaves the edit empty keeps the indicator as it is; only actual text hides it.
    if (!e_.EditCodBarra->text().empty()) e_.pnlEtiquetaExpedida->set_visible(false);
}

}  // namespace korva::shipping
