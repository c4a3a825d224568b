/*
 * Turns text from the barcode edit and codes from the manual-entry form into label reads. The
 * constructor binds the edit, its timer and the manual button to this object. Leaving the edit
 * sends its text through the reading route, while a manual code is sorted in LeituraManual into a
 * pallet, a label some layout fits, or a reversal without a label. Both paths take the queue guard
 * first, then run inside Conexao.Executa, and share the station state in e_.estado.
 */
#include "shipping/station/reading/entrada_codigo_barras.h"

#include <exception>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/dialogs/entrada_manual_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/layout_codigo_barras.h"

namespace korva::shipping {

// A closed or empty parameter query, an absent column and a null value all answer false, so reads
// go on without a log row instead of failing.
bool LogLeituraAtivo(TF_ExpedicaoNovoDetalhe& estacao) {
    db::Query& parametros = estacao.Q_Parametro_Venda;
    if (!parametros.active() || parametros.is_empty()) return false;
    db::Field* f = parametros.find_field("ATIVA_CONTROLE_LOG_ETIQUETA");
    return f != nullptr && !f->is_null() && f->as_float() == 1;
}

// The handlers capture this, so the object has to live for as long as these controls can fire
// them.
EntradaCodigoBarras::EntradaCodigoBarras(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.EditCodBarra->on_exit = [this](ui::Component&) { EditCodBarraExit(); };
    e_.EditCodBarra->on_key_press = [this](ui::Component&, char32_t&) { EditCodBarraKeyPress(); };
    e_.TimerLeitorUSB->set_on_timer([this](ui::Component&) { TimerLeitorUSBTimer(); });
    e_.B_Manual->on_click = [this](ui::Component&) { B_ManualClick(); };
}

void EntradaCodigoBarras::EditCodBarraExit() {
    EstadoEstacao& e = e_.estado;
    e.vErro = false;
    const std::string texto = e_.EditCodBarra->text();
    if (texto.empty()) return;
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    // Noted before the route runs, so the call is made for a label the route then refuses as well.
    if (LogLeituraAtivo(e_))
        e_.AnotaLeituraEtiqueta(e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_string(), texto,
                                e.configuracao.nomeTerminal,
                                frame::TLogEtiquetaProcesso::EXPEDICAO);
    try {
        e_.Conexao.Executa([&] { e_.Rota.LeCodigo(texto, EntradaLeitura::Teclado); });
    } catch (...) {
        // The next label can be read at once.
        if (e_.EditCodBarra->enabled() && e_.EditCodBarra->can_focus())
            e_.EditCodBarra->set_focus();
        throw;
    }
}

// The first key starts the timer and later keys leave it running, so the interval counts from the
// first character: text still in the edit when it ends is cleared.
void EntradaCodigoBarras::EditCodBarraKeyPress() {
    if (!e_.estado.configuracao.PermiteCodBarManual && !e_.TimerLeitorUSB->enabled())
        e_.TimerLeitorUSB->set_enabled(true);
}

void EntradaCodigoBarras::TimerLeitorUSBTimer() {
    e_.EditCodBarra->set_text("");
    // Switched off after one run, so that the next key press can start a full interval again.
    e_.TimerLeitorUSB->set_enabled(false);
}

void EntradaCodigoBarras::ExecutaLeituraManual(const std::string& codigo) {
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    e_.Conexao.Executa([&] { LeituraManual(codigo); });
}

void EntradaCodigoBarras::LeituraManual(const std::string& codigo) {
    EstadoEstacao& e = e_.estado;
    PortaoPesagem::Leitura leitura(e_.Portao);
    // The form's box is read on its own: it never joins a pending weighing.
    if (!e_.Portao.Passa(false)) return;
    // Nothing of the earlier read is reset until the gate has let this one pass.
    e.peso_liquido_estabilizado = 0;
    e.vErro = false;
    e.CodBarra = core::trim(codigo);
    e_.EsqueceLayouts();
    // Decided on the trimmed code: " p123" becomes "p123" and is a pallet. An empty code is not
    // one and goes on to the layout test.
    const bool pallet = !e.CodBarra.empty() && (e.CodBarra[0] == 'P' || e.CodBarra[0] == 'p');
    if (e_.cbLeituraDePallets->checked() != pallet) {
        // The code is put aside and restored, so that whatever the check box's change does to
        // CodBarra, the read below still gets the code given.
        const std::string guardado = e.CodBarra;
        e_.cbLeituraDePallets->set_checked(pallet);
        e.CodBarra = guardado;
    }
    if (pallet) {
        // A tendal pallet keeps its first box's number for its weighing.
        e.pendente.vLendoPalletTendal = e_.Pallets.LerPalletTendal();
        if (e.pendente.vLendoPalletTendal) {
            // CodBarra is not cleared on this path, unlike the others that run to their end.
            e.pendente.codigo = e.CodBarra;
        } else {
            e_.Pallets.LerEtiquetaPallet();
            e.CodBarra.clear();
        }
        return;
    }
    if (ExisteLayoutCodigo(e_, e.CodBarra)) {
        try {
            e_.Leitura.ProcessaLeituraEtiqueta();
        } catch (...) {
            e.CodBarra.clear();
            throw;
        }
        e.CodBarra.clear();
        return;
    }
    // A code no layout reads: in reversal, the lot of a product moved without labels.
    const bool estornou = e.Estorno && e_.Reversao.EstornaItemSemEtiqueta(e.CodBarra);
    // Outside reversal estornou is false without the reversal being tried, so a code no layout
    // fits ends in the warning.
    if (!estornou) {
        MensagemAviso(TextoLayoutInexistente(e_), 19, true, false);
        e_.DesligaPesagemArquivo();
    }
    e.CodBarra.clear();
}

void EntradaCodigoBarras::B_ManualClick() {
    EstadoEstacao& e = e_.estado;
    if (!e_.PermiteCodigoBarrasManual()) {
        e_.PassoModal([&] {
            return ui::message_dlg(
                e_.app(),
                "Atenção! O Usuário não tem permissão para informar Manualmente o Código de Barras",
                ui::DialogType::Information, ui::mb_ok);
        });
        core::abort_silently();
    }
    if (ValorNumEdit(*e_.NumEdit4) == 0) e_.NumEdit4->SetValue(1);
    // Kept in a variable so that the suspension here and the release after the form go by the same
    // answer.
    const bool serial = TipoLeitorEstacao() == "S";
    if (serial) e_.SuspendeLeitorSerial();
    // Its destructor lowers the flag and frees the form on each way out of the click, an exception
    // included. The global pointer is compared first, so a form that is no longer the current one
    // is not freed a second time.
    struct Manual {
        EstadoEstacao& e;
        TF_ExpedicaoNovoManual* form = nullptr;
        ~Manual() {
            // A reversal that reached its count may have released the form already.
            if (form != nullptr && F_ExpedicaoNovoManual == form) {
                F_ExpedicaoNovoManual = nullptr;
                ui::Component::free(form);
            }
            e.ExpedicaoManual = false;
        }
    } manual{e};
    // Raised only once the guard exists, so it is lowered again even if making the form throws.
    e.ExpedicaoManual = true;
    manual.form = ui::make<TF_ExpedicaoNovoManual>(&e_, &e_.app());
    F_ExpedicaoNovoManual = manual.form;
    manual.form->set_caption(e.Estorno ? "Estorno Manual" : "Expedição Manual");
    e_.PassoModal([&] { return manual.form->show_modal(); });
    if (serial) e_.LiberaLeitorSerial();
}

}  // namespace korva::shipping
