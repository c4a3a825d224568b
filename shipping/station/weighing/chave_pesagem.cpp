/*
 * Drives the weighing entry from its controls: starting and stopping the scale-file poll, checking
 * the typed batch, recomputing the tare and turning weighing off and on. The constructor hangs
 * handlers on the station's controls, and those events then lead into the methods. Apart from the
 * batch query nothing is kept here: readings, flags and the piece count live in the station's
 * estado, which the confirmation code also reads and resets. Edits that change the tare end in
 * CalculaValorTara, so the total follows the figures on screen.
 */
#include "shipping/station/weighing/chave_pesagem.h"

#include <filesystem>
#include <vector>

#include "frame/data_base.h"
#include "peripherals/portas_periferico.h"
#include "platform/db/field.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_som.h"

namespace korva::shipping {

namespace {

// Company and batch are both in the filter, so another company's batch gives an empty result,
// which NumEdit1Exit takes as invalid.
constexpr const char* kParametroLote =
    "SELECT /*PRG #7843*/ ID_PARAMETRO_LOTE, NUMERO_LOTE FROM KORVA_PCP.PARAMETRO_LOTE"
    " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND NUMERO_LOTE = :NUMERO_LOTE";

// The caption names what the next press does: "Desativar - F6" means weighing is on now.
// B_DesativaClick compares against this text, so a caption set elsewhere must match it exactly.
constexpr const char* kDesativar = "Desativar - F6";
constexpr const char* kAtivar = "Ativar - F6";

void cor_fonte(ui::Control& c, ui::Color cor) {
    ui::Font f = c.font();
    f.color = cor;
    c.set_font(f);
}

}  // namespace

// The handlers capture this object and the controls keep them, so it must live as long as those
// controls can raise events.
ChavePesagem::ChavePesagem(TF_ExpedicaoNovoDetalhe& estacao)
    : Q_ParametroLote(estacao.Sessao(), frame::kDataBase), e_(estacao) {
    Q_ParametroLote.name = "Q_ParametroLote";
    Q_ParametroLote.sql().set_text(kParametroLote);
    // One piece and a factor of 1 until the operator types others: a factor of 0 would make
    // every tare 0.
    e_.NumEdit4->SetValue(1);
    e_.nedtFatorPesagem->SetValue(1);
    e_.b_Liga->on_click = [this](ui::Component&) {
        if (e_.b_Liga->on())
            Liga();
        else
            Desliga();
    };
    e_.NumEdit1->on_enter = [this](ui::Component& s) { NumEdit1Enter(&s); };
    e_.NumEdit3->on_enter = [this](ui::Component& s) { NumEdit3Enter(&s); };
    e_.NumEdit2->on_exit = [this](ui::Component& s) { NumEdit2Exit(&s); };
    e_.nedtFatorPesagem->on_exit = [this](ui::Component& s) { nedtFatorPesagemExit(&s); };
    e_.NumEdit4->on_exit = [this](ui::Component& s) { NumEdit4Exit(&s); };
    e_.NumEdit1->on_exit = [this](ui::Component& s) { NumEdit1Exit(&s); };
    e_.NumEdit1->on_key_down = [this](ui::Component& s, int& k, ui::ShiftState sh) {
        NumEdit1KeyDown(&s, k, sh);
    };
    e_.NumEdit3->on_key_down = [this](ui::Component& s, int& k, ui::ShiftState sh) {
        NumEdit3KeyDown(&s, k, sh);
    };
    e_.B_Desativa->on_click = [this](ui::Component& s) { B_DesativaClick(&s); };
}

void ChavePesagem::Liga() {
    EstadoEstacao& s = e_.estado;
    e_.ComPortLafrim->set_enabled(true);
    s.ligou = 1;
    // Three values that differ from one another, so no two of them compare equal until real
    // readings replace them.
    s.nPeso1 = 1;
    s.nPeso2 = 2;
    s.nPeso3 = 3;
    s.gravou = false;
    e_.LedConfirma->set_on(false);
    // A press of the disabled button records nothing, so no weight can be confirmed until
    // something enables it again.
    e_.B_Confirma->set_enabled(false);
    // A file left from before would be read as this weighing's first reading.
    const std::string nome = ArquivoBalancaLista();
    // The poll is already running here; without a file name there is just nothing to delete, so
    // file removal has to stay the last step.
    if (nome.empty()) return;
    try {
        // With an error code, a file that is missing or cannot be deleted raises nothing, and the
        // poll starts all the same.
        std::error_code erro;
        std::filesystem::remove(CaminhosModulo().map(nome), erro);
    } catch (const std::exception&) {
        // A name the module cannot map names no file here.
    }
}

void ChavePesagem::Desliga() {
    e_.ComPortLafrim->set_enabled(false);
    // METODO_C goes back to the product edit, the other methods to the batch edit.
    TNumEdit* edit = e_.estado.configuracao.metodo == "METODO_C" ? e_.NumEdit3 : e_.NumEdit1;
    if (edit->enabled() && edit->can_focus()) edit->set_focus();
}

// Makes the switch usable again after NumEdit1Exit or NumEdit3Enter disabled it, but leaves it
// off: the operator starts the poll.
void ChavePesagem::NumEdit1Enter(ui::Component*) {
    e_.b_Liga->set_enabled(true);
    e_.b_Liga->set_on(false);
}

void ChavePesagem::NumEdit1Exit(ui::Component*) {
    const double lote = ValorNumEdit(*e_.NumEdit1);
    // An empty or zero batch is let through without a message, so the operator can leave the edit;
    // the confirmation refuses a zero batch later.
    if (lote == 0) return;
    Q_ParametroLote.reopen({{"CODIGO_EMPRESA", CampoEmpresaLista("CODIGO_EMPRESA")},
                            {"NUMERO_LOTE", core::Value(lote)}});
    if (!Q_ParametroLote.is_empty()) return;
    e_.PassoModal([&] {
        return ui::message_box(e_.app(), "Lote Inválido!", "", ui::mbx::icon_error | ui::mbx::ok);
    });
    if (PesaPorArquivo()) {
        e_.b_Liga->set_enabled(false);
        e_.b_Liga->set_on(false);
    }
    if (e_.NumEdit1->enabled() && e_.NumEdit1->can_focus()) e_.NumEdit1->set_focus();
}

void ChavePesagem::NumEdit1KeyDown(ui::Component*, int& key, ui::ShiftState) {
    if (key == ui::keys::f3) e_.SpeedButton2->click();
}

void ChavePesagem::NumEdit3KeyDown(ui::Component*, int& key, ui::ShiftState) {
    if (key == ui::keys::f3) e_.SpeedButton3->click();
}

// Outside METODO_C, moving on to the product stops the switch until the batch edit is entered
// again. METODO_C keeps it, since Desliga sends the focus to this very edit.
void ChavePesagem::NumEdit3Enter(ui::Component*) {
    if (e_.estado.configuracao.metodo == "METODO_C") return;
    e_.b_Liga->set_enabled(false);
    e_.b_Liga->set_on(false);
}

void ChavePesagem::NumEdit2Exit(ui::Component*) {
    e_.Tara.CalculaValorTara();
}

void ChavePesagem::nedtFatorPesagemExit(ui::Component*) {
    // The zero has to be replaced before the tare is computed, or the total would be worked out
    // with it.
    if (ValorNumEdit(*e_.nedtFatorPesagem) == 0) e_.nedtFatorPesagem->SetValue(1);
    e_.Tara.CalculaValorTara();
}

// With 1 piece stored and 3 typed, the product's tare is fetched for 3 and the total recomputed;
// leaving again with 3 finds no change and keeps a tare typed by hand. An emptied edit counts as 1
// piece.
void ChavePesagem::NumEdit4Exit(ui::Component*) {
    EstadoEstacao& s = e_.estado;
    if (ValorNumEdit(*e_.NumEdit4) == 0) e_.NumEdit4->SetValue(1);
    const double pecas = ValorNumEdit(*e_.NumEdit4);
    // New pieces change the product's tare even when the product stayed (its exit stored it
    // already): the old count's tare would give a wrong net.
    if (e_.Rota.RecalculaTara() && pecas != s.xquantidade && e_.Q_DetalhesProduto.active() &&
        !e_.Q_DetalhesProduto.is_empty()) {
        e_.NumEdit2->SetValue(e_.Tara.CalculaTaraProduto(
            e_.Q_DetalhesProduto.field_by_name("CODIGO_PRODUTO").as_string(),
            static_cast<int>(pecas)));
        e_.Tara.CalculaValorTara();
    }
    // Stored last, because the comparison above needs the previous count.
    s.xquantidade = pecas;
}

void ChavePesagem::ConfirmaPesoAutomatico() {
    e_.b_Liga->set_on(false);
    // Has to come before the click: the confirmation checks the button and records nothing when it
    // is disabled.
    e_.B_Confirma->set_enabled(true);
    e_.B_Confirma->click();
    // Puts the switch off whatever the confirmation did to it, so the next line is a real change
    // from off to on.
    e_.b_Liga->set_on(false);
    e_.b_Liga->set_on(true);
}

void ChavePesagem::B_DesativaClick(ui::Component*) {
    EstadoEstacao& s = e_.estado;
    if (PesaPorArquivo()) return;
    const std::vector<ui::Label*> pesos = {e_.Label19, e_.Label20, e_.Label21,
                                           e_.Label22, e_.Label23, e_.Label24};
    // There is no separate flag for the choice of branch: the caption decides, and both branches
    // change it before they end.
    if (e_.B_Desativa->caption() == kDesativar) {
        s.pesagemAtiva = false;
        e_.B_Confirma->set_enabled(false);
        e_.LedConfirma->set_enabled(false);
        cor_fonte(*e_.B_Desativa, ui::colors::blue);
        e_.B_Desativa->set_caption(kAtivar);
        e_.label_pesagem_desativada->set_caption("Pesagem Desativada");
        for (ui::Label* l : pesos)
            l->set_caption("");
        return;
    }
    const auto& p = s.parametroPeriferico;
    // "S" is a serial scale and "I" a network one. A terminal marked as having no serial port
    // opens neither, yet weighing is still switched on below.
    if (p.TerminalSemPortaSerial == 0 && p.balancaComunicacao == "S") {
        // Only the scale in use can be opened again: before one was chosen there is none.
        if (e_.ComPortBalanca == nullptr) {
            e_.PassoModal([&] {
                return ui::message_box(e_.app(), "Nenhuma balança aberta nesta estação!", "",
                                       ui::mbx::icon_warning | ui::mbx::ok);
            });
        } else if (!e_.ComPortBalanca->connected()) {
            peripherals::AbrePortaPeriferico(
                e_.app(), peripherals::PortaPeriferico(*e_.ComPortBalanca, "ComPortBalanca"), p);
        }
    } else if (p.TerminalSemPortaSerial == 0 && p.balancaComunicacao == "I" &&
               !e_.ssClientBalanca.active()) {
        peripherals::AbrePortaPeriferico(e_.app(), peripherals::PortaPeriferico(e_.ssClientBalanca),
                                         p);
    }
    cor_fonte(*e_.B_Desativa, ui::colors::red);
    e_.B_Desativa->set_caption(kDesativar);
    s.pesagemAtiva = true;
    e_.label_pesagem_desativada->set_caption("");
    e_.Label19->set_caption("Peso Bruto");
    e_.Label20->set_caption("Tara");
    e_.Label21->set_caption("Líquido");
    e_.Label22->set_caption("0,0");
    // The tare the net is computed with: the product's exit below recomputes it only for
    // another product, so a zero shown here would stay while the net takes the tare off.
    e_.Tara.MostraValorTara();
    e_.Label24->set_caption("0,0");
    // With a product typed, its exit handler runs; without one, just the total tare is recomputed
    // from the figures in the edits.
    if (ValorNumEdit(*e_.NumEdit3) != 0)
        e_.Entrada.NumEdit3Exit(e_.NumEdit3);
    else
        NumEdit2Exit(e_.NumEdit2);
}

}  // namespace korva::shipping
