// The switch between shipping and reversal mode: the question, the password, the right and the
// quantity with its reason; the traceability list cleared and the boarding mode applied again.
#include <string>

#include "frame/data_base.h"
#include "frame/forms/verifica_senha.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/dialogs/entrada_manual_dialogo.h"
#include "shipping/station/dialogs/quantidade_estorno_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/estorno_caixa.h"

namespace korva::shipping {

// The handler captures this, so the unit must stay at the same address for as long as the button
// can be clicked.
EstornoCaixa::EstornoCaixa(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.B_Processo->on_click = [this](ui::Component& s) { B_ProcessoClick(s); };
}

// Question, password and quantity run inside one PassoModal. The boarding mode is applied again
// afterwards on both paths, normal return and exception, so every click ends with it.
void EstornoCaixa::B_ProcessoClick(ui::Component&) {
    EstadoEstacao& e = e_.estado;
    try {
        e_.PassoModal([&] {
            e_.NumEdit4->SetValue(1);
            // The text names the mode the click leads to, so a station now in reversal is asked
            // about EXPEDIÇÃO.
            const std::string modo = e.Estorno ? "EXPEDIÇÃO" : "ESTORNO";
            const bool sim =
                ui::message_box(e_.app(), "Deseja realmente passar para o modo \"" + modo + "\" ?",
                                ".:: Confirmação ::.",
                                ui::mbx::icon_warning | ui::mbx::yes_no) == ui::ModalResult::Yes;
            // Going back to shipping needs only the Yes. The reversal counters stay as they are
            // until PermiteEstorno zeroes them for the next reversal.
            if (sim && e.Estorno) {
                DefineModo(false);
            } else if (sim) {
                ui::Owned<frame::TF_Verifica_Senha> senha(
                    ui::make<frame::TF_Verifica_Senha>(&e_, e_.Sessao()));
                // The global pointer is valid only while the dialog is shown. Libera is declared
                // after senha and so destroyed first: the pointer is null before the dialog is
                // freed, also when an exception leaves the block.
                frame::F_Verifica_Senha = senha.get();
                struct Libera {
                    ~Libera() { frame::F_Verifica_Senha = nullptr; }
                } libera;
                senha->show_modal();
                bool permite = false;
                // The order matters: PermiteEstorno also opens the quantity dialog, so it runs
                // only after a successful login. The user name is kept only when both steps
                // succeed.
                if (senha->Conectou && PermiteEstorno(senha->Usuario->text())) {
                    e.UsuarioEstorno = senha->Usuario->text();
                    permite = true;
                }
                if (permite) DefineModo(true);
            }
            // Reached after a No or a refused password too, so the list is emptied even when the
            // mode stays the same; only an exception skips it.
            LimparListaEtiquetaRastreabilidade(e, e.ListaEtiquetaRastreabilidade);
        });
    } catch (...) {
        ReaplicaEmbarque();
        throw;
    }
    ReaplicaEmbarque();
}

// Checks the right of the user typed in the password dialog, then asks quantity and reason. True
// means both are stored in the state; the caller still has to switch the mode.
bool EstornoCaixa::PermiteEstorno(const std::string& NomeUsuario) {
    EstadoEstacao& e = e_.estado;
    db::Query direito(e_.Sessao(), frame::kDataBase);
    direito.sql().add("SELECT /*PRG #7843*/ PERMITE_ESTORNO_EXPEDICAO");
    direito.sql().add("  FROM KORVA_RH.FUNCIONARIO");
    direito.sql().add(" WHERE USERNAME = :USUARIO");
    direito.param_by_name("USUARIO").set_as_string(NomeUsuario);
    direito.open();
    // No employee row, a null right and a value other than 1 are all refused.
    if (direito.eof() || direito.field(0).is_null() || direito.field(0).as_float() != 1) {
        ui::message_box(e_.app(), "O Usuário não tem permissão para efetuar a operação de Estorno!",
                        "", ui::mbx::icon_error | ui::mbx::ok);
        return false;
    }
    // Zeroed before the dialog opens, so cancelling leaves quantity, count and reason at 0.
    e.quantidadeEstorno = 0;
    e.quantidadeEstornada = 0;
    e.codigoMotivoEstorno = 0;
    ui::Owned<TF_ExpedicaoNovoDetalheQtdeEstorno> dialogo(
        ui::make<TF_ExpedicaoNovoDetalheQtdeEstorno>(&e_, e_.Sessao()));
    F_ExpedicaoNovoDetalheQtdeEstorno = dialogo.get();
    struct Libera {
        ~Libera() { F_ExpedicaoNovoDetalheQtdeEstorno = nullptr; }
    } libera;
    // Totals already open are used as they stand; they are loaded here only when the dataset is
    // closed. Without a row the permitted total is 0.
    if (!e_.Q_Totalizacao_Romaneio.active()) e_.Pedidos.AtualizaTotalizacaoRomaneio();
    dialogo->totalPermitidoEstorno =
        e_.Q_Totalizacao_Romaneio.is_empty()
            ? 0
            : static_cast<int>(NumeroCampo(
                  e_.Q_Totalizacao_Romaneio.field_by_name("QUANTIDADE_ETIQUETA").value()));
    if (dialogo->show_modal() != ui::ModalResult::Ok) return false;
    e.quantidadeEstorno = dialogo->Quantidade();
    e.codigoMotivoEstorno = dialogo->Motivo();
    return true;
}

// The button shows the mode a click would switch to, the window title the mode now in force.
void EstornoCaixa::DefineModo(bool estorno) {
    e_.estado.Estorno = estorno;
    e_.B_Processo->set_caption(estorno ? "E&xpedir" : "E&stornar");
    e_.set_caption(estorno ? "Detalhes do Estorno" : "Detalhes da Expedição");
    e_.pnlEstorno->set_visible(estorno);
    e_.ConfiguraModoLeitura();
}

int EstornoCaixa::RestamEstornar() const {
    return e_.estado.quantidadeEstorno - e_.estado.quantidadeEstornada;
}

// Sets the count, it does not subtract. With 3 asked, the third reversal has already returned the
// station to shipping; a call with 2 leaves 1 to reverse and puts the station back in reversal.
void EstornoCaixa::DevolveEstornos(int estornadas) {
    e_.estado.quantidadeEstornada = estornadas;
    if (!e_.estado.Estorno) DefineModo(true);
}

void EstornoCaixa::ContaEstorno() {
    EstadoEstacao& e = e_.estado;
    // With 3 asked, the first two calls only count; the third makes both numbers equal and ends
    // the reversal mode.
    if (++e.quantidadeEstornada != e.quantidadeEstorno) return;
    DefineModo(false);
    // The manual entry has nothing left to reverse. Shown modally, its caller frees it once
    // the close ends its loop.
    if (F_ExpedicaoNovoManual != nullptr && F_ExpedicaoNovoManual->showing()) {
        try {
            F_ExpedicaoNovoManual->close();
            if (!F_ExpedicaoNovoManual->modal()) {
                F_ExpedicaoNovoManual->release();
                F_ExpedicaoNovoManual = nullptr;
            }
        } catch (const ui::UnexpectedInteraction&) {
            // An unexpected dialog must still reach the caller. Other errors while closing the
            // form are dropped, since the mode has already changed.
            throw;
        } catch (...) {
        }
    }
}

void EstornoCaixa::ReaplicaEmbarque() {
    if (VersaoControleEstoque() == 1) {
        // The reader is the fallback choice, so checked() is tested again below: with neither
        // button checked, no handler runs.
        ui::RadioButton* modo =
            e_.rbEmbarqueBalanca->checked() ? e_.rbEmbarqueBalanca : e_.rbEmbarqueLeitor;
        if (modo->checked() && modo->on_click) modo->on_click(e_);
    }
    if (e_.EditCodBarra->can_focus()) e_.EditCodBarra->set_focus();
}

}  // namespace korva::shipping
