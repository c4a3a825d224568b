/*
 * Builds the message form and handles its focus, keys, clicks and error signal. The constructor
 * creates a panel for each kind of question and hides them all; the caller then sets ID, shows one
 * panel, fills the bars and signals before the modal show. A click copies the button's tag to the
 * form and closes it, and the caller reads the answer from there. The details button opens a
 * second dialog, filled from the station's state and the list it was opened from. The sound and
 * the reader's beep swallow their failures, so the message still appears.
 */
#include "shipping/station/mensagem_formulario.h"

#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "shipping/station/dialogs/mensagem_detalhe_etiqueta.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_som.h"

namespace korva::shipping {

namespace {

constexpr int kLargura = 720;
// Four panels of 180 add up to the form's width of 720, so a change to one of these widths needs
// the other.
constexpr int kLarguraPainelBarra = 180;
constexpr const char* kArquivoErro = "c:\\work\\Erro.wav";

// Makes a bar with four empty panels; the code that fills the bars indexes 0 to 3 without
// checking.
ui::StatusBar* barra(ui::Form& f, const std::string& nome) {
    auto* b = ui::add<ui::StatusBar>(f, nome);
    b->set_height(19);
    for (int i = 0; i < 4; ++i)
        b->panels.push_back(ui::StatusPanel{{}, kLarguraPainelBarra, ui::Alignment::Left});
    return b;
}

}  // namespace

TF_MensagemExpedicaoNovo::TF_MensagemExpedicaoNovo(ui::Component* owner) : Form(owner) {
    set_name("F_MensagemExpedicaoNovo");
    set_caption("Mensagem");
    set_border_style(ui::BorderStyle::Dialog);
    set_border_icons(0);
    set_form_style(ui::FormStyle::StayOnTop);
    set_position(ui::FormPosition::ScreenCenter);
    // Lets the form's own key handler see Enter even while a control inside it has the focus.
    set_key_preview(true);
    set_bounds(0, 0, kLargura, 180);

    // The bars sit at the bottom, under whichever panel shows.
    BarQuantidade = barra(*this, "BarQuantidade");
    BarProduto = barra(*this, "BarProduto");

    // The plain message has its own layout, built here by hand: its text is either the panel's
    // caption or Label14, which wraps longer text over the whole panel.
    PanelMsg = ui::add<ui::Panel>(*this, "PanelMsg");
    PanelMsg->set_align(ui::Align::Client);
    PanelMsg->font() = ui::Font{"Times New Roman", 12, ui::fs_bold, ui::colors::red};
    Label14 = ui::add<ui::Label>(*PanelMsg, "Label14");
    Label14->set_align(ui::Align::Client);
    Label14->set_alignment(ui::Alignment::Center);
    Label14->word_wrap = true;
    Label14->auto_size = false;
    Label14->layout = ui::TextLayout::Center;
    Label14->font() = PanelMsg->font();
    // Starts inside the plain message's panel, so it can appear only with that panel;
    // MensagemAviso decides whether it is visible.
    pnlDetalhes = ui::add<ui::Panel>(*PanelMsg, "pnlDetalhes");
    pnlDetalhes->set_align(ui::Align::Bottom);
    pnlDetalhes->set_height(41);
    pnlDetalhes->bevel_outer = ui::BevelCut::None;
    btnDetalhesEtiqueta =
        ui::add<ui::Button>(*pnlDetalhes, "btnDetalhesEtiqueta", {300, 8, 120, 25}, "&Detalhes");
    btnDetalhesEtiqueta->on_click = [this](ui::Component& s) { btnDetalhesEtiquetaClick(s); };

    // The panels with three answers number their buttons from 1 and the yes-or-no panels use 0 and
    // 1. The callers translate these tags, so changing one here means changing the matching switch
    // or comparison there.
    PanelMsgOpcao = painel_opcoes("PanelMsgOpcao", "lblMsgOpcao", lblMsgOpcao);
    btnOpcaoNaoAceitaContinua = botao(*PanelMsgOpcao, "btnOpcaoNaoAceitaContinua",
                                      "Não aceita o produto e Continua ?", 1, 0);
    btnOpcaoNaoAceitaEncerra =
        botao(*PanelMsgOpcao, "btnOpcaoNaoAceitaEncerra", "Não aceita o produto e Encerra ?", 2, 1);
    btnOpcaoAceitaEncerra =
        botao(*PanelMsgOpcao, "btnOpcaoAceitaEncerra", "Aceita o produto e Encerra ?", 3, 2);

    PanelMsgEncerrar = painel_opcoes("PanelMsgEncerrar", "lblMsgEncerrar", lblMsgEncerrar);
    lblMsgEncerrar->set_caption("O peso desse produto atingiu o limite mínimo ! ");
    // Tag 0 is the answer that goes on and 1 the one that closes; MensagemEncerrar compares with
    // 1.
    btnContinuar = botao(*PanelMsgEncerrar, "btnContinuar", "Deseja Continuar ?", 0, 0);
    btnEncerrar = botao(*PanelMsgEncerrar, "btnEncerrar", "Deseja Encerrar ?", 1, 1);

    PanelMsgTroca = painel_opcoes("PanelMsgTroca", "lblMsgTroca", lblMsgTroca);
    lblMsgTroca->set_caption("Este produto não pertence a este Pedido !");
    btnCancelaTroca = botao(*PanelMsgTroca, "btnCancelaTroca", "Deseja Cancelar ?", 0, 0);
    btnTroca =
        botao(*PanelMsgTroca, "btnTroca", "Deseja substituir este produto por outro ?", 1, 1);

    PanelMsgLiberacao = painel_opcoes("PanelMsgLiberacao", "lblMsgLiberacao", lblMsgLiberacao);
    lblMsgLiberacao->set_caption("A quantidade total desse produto já foi atingida !");
    btnCancelaLiberacao =
        botao(*PanelMsgLiberacao, "btnCancelaLiberacao", "Deseja Cancelar ?", 0, 0);
    btnLiberacao =
        botao(*PanelMsgLiberacao, "btnLiberacao", "Deseja liberar expedição deste produto ?", 1, 1);

    // The second button here may be hidden before the show, which leaves its row empty since the
    // third keeps its place.
    PanelOpcaoPeso = painel_opcoes("PanelOpcaoPeso", "lblOpcaoPeso", lblOpcaoPeso);
    lblOpcaoPeso->set_caption("Peso menor que o mínimo ou maior que o máximo permitido! ");
    btnPesoNaoAceitaContinua = botao(*PanelOpcaoPeso, "btnPesoNaoAceitaContinua",
                                     "Não aceita o produto e Continua ?", 1, 0);
    btnPesoNaoAceitaEncerra =
        botao(*PanelOpcaoPeso, "btnPesoNaoAceitaEncerra", "Não aceita o produto e Encerra ?", 2, 1);
    btnPesoAceitaContinua =
        botao(*PanelOpcaoPeso, "btnPesoAceitaContinua", "Aceita o produto e Continua ?", 3, 2);

    PanelMsgDiferenca = painel_opcoes("PanelMsgDiferenca", "lblMsgDiferenca", lblMsgDiferenca);
    lblMsgDiferenca->set_caption("O produto lido na etiqueta é diferente do informado");
    btnRetorna = botao(*PanelMsgDiferenca, "btnRetorna", "Retorna", 0, 0);

    PanelOpcaoCargaMaxima =
        painel_opcoes("PanelOpcaoCargaMaxima", "lblOpcaoCargaMaxima", lblOpcaoCargaMaxima);
    lblOpcaoCargaMaxima->set_caption("Peso da carga atingiu a Capacidade do veículo");
    // MensagemCargaMaxima takes tag 2 alone as a release; going back has tag 1 and counts as a
    // refusal.
    btnVoltar = botao(*PanelOpcaoCargaMaxima, "btnVoltar", "Voltar", 1, 0);
    btnLiberarCarga = botao(*PanelOpcaoCargaMaxima, "btnLiberarCarga", "Liberar carga", 2, 1);

    pnlPanelMsgImportaArquivo =
        painel_opcoes("pnlPanelMsgImportaArquivo", "lblMsgImportaArquivo", lblMsgImportaArquivo);
    lblMsgImportaArquivo->set_caption("O Arquivo importado possue erros !");
    btnExibirRelatorio = botao(*pnlPanelMsgImportaArquivo, "btnExibirRelatorio",
                               "Exibir relatório de erros ?", 1, 0);
    btnCancelarOperacao =
        botao(*pnlPanelMsgImportaArquivo, "btnCancelarOperacao", "Cancelar operação ?", 2, 1);

    // The panels all fill the same client area, so each must start hidden for MostraPainel to
    // leave exactly one in view.
    for (ui::Panel* p :
         {PanelMsg, PanelMsgOpcao, PanelMsgEncerrar, PanelMsgTroca, PanelMsgLiberacao,
          PanelOpcaoPeso, PanelMsgDiferenca, PanelOpcaoCargaMaxima, pnlPanelMsgImportaArquivo})
        p->hide();

    PlayerErro.FileName = kArquivoErro;

    on_show = [this](ui::Component& s) { FormShow(s); };
    on_key_down = [this](ui::Component& s, int& key, ui::ShiftState shift) {
        FormKeyDown(s, key, shift);
    };
}

// Builds the frame shared by the option panels: a centred prompt and the "Opções :" heading, with
// room for buttons below. The prompt is handed back through the reference, so the caller's member
// is valid only after this call.
ui::Panel* TF_MensagemExpedicaoNovo::painel_opcoes(const std::string& nome,
                                                   const std::string& nome_prompt,
                                                   ui::Label*& prompt) {
    auto* p = ui::add<ui::Panel>(*this, nome);
    p->set_align(ui::Align::Client);
    p->font() = ui::Font{"Times New Roman", 14, ui::fs_bold, ui::colors::red};
    prompt = ui::add<ui::Label>(*p, nome_prompt, {10, 10, kLargura - 20, 22});
    prompt->set_alignment(ui::Alignment::Center);
    prompt->font() = p->font();
    auto* opcoes = ui::add<ui::Label>(*p, nome + "Opcoes", {10, 44, 80, 16}, "Opções :");
    opcoes->font() = ui::Font{"Times New Roman", 10, ui::fs_bold, ui::colors::window_text};
    return p;
}

ui::Button* TF_MensagemExpedicaoNovo::botao(ui::Panel& painel, const std::string& nome,
                                            const std::string& caption, long tag, int ordem) {
    // Rows are 36 apart and buttons 30 high, which leaves a gap of 6: ordem 0, 1 and 2 give tops
    // of 64, 100 and 136.
    auto* b = ui::add<ui::Button>(painel, nome, {160, 64 + ordem * 36, 400, 30}, caption);
    b->set_tag(tag);
    // The first button of each panel is its default.
    if (ordem == 0) b->set_default(true);
    b->on_click = [this](ui::Component& s) { CliqueOpcao(s); };
    return b;
}

// Hides nothing itself: it relies on a newly built form, where every panel is still hidden. A
// second call on the same form would leave two panels competing for the area.
void TF_MensagemExpedicaoNovo::MostraPainel(ui::Panel* panel, int altura) {
    set_height(altura);
    panel->show();
}

void TF_MensagemExpedicaoNovo::FormShow(ui::Component&) {
    ui::Control* foco = nullptr;
    // In the boxes that ask about a product or the load, the focus starts on the answer that
    // changes least, such as refusing or going on, so a key pressed by habit accepts nothing.
    switch (ID) {
        case 1:
            foco = PanelMsg;
            break;
        case 2:
            foco = btnOpcaoNaoAceitaContinua;
            break;
        case 3:
            foco = btnContinuar;
            break;
        case 4:
            foco = btnCancelaTroca;
            break;
        case 5:
            foco = btnCancelaLiberacao;
            break;
        case 6:
            foco = btnPesoNaoAceitaContinua;
            break;
        case 7:
            foco = btnRetorna;
            break;
        case 8:
            // Two boxes carry number 8, so the visible panel decides; it must therefore be shown
            // before the form is.
            foco = pnlPanelMsgImportaArquivo->visible() ? btnExibirRelatorio : btnVoltar;
            break;
        default:
            break;
    }
    // The test comes first because a control that is hidden or disabled cannot take the focus.
    if (foco && foco->can_focus()) set_active_control(foco);
}

// Enter closes the plain message, which has no option button to press, and the exchange question.
// The tag is left as it was, so this way out does not itself choose the exchange.
void TF_MensagemExpedicaoNovo::FormKeyDown(ui::Component&, int& key, ui::ShiftState) {
    if (key == ui::keys::enter && (PanelMsg->visible() || PanelMsgTroca->visible())) close();
}

void TF_MensagemExpedicaoNovo::CliqueOpcao(ui::Component& sender) {
    // Stored before closing, since the caller reads the form's tag as soon as the modal show
    // returns.
    set_tag(sender.tag());
    close();
}

void TF_MensagemExpedicaoNovo::btnDetalhesEtiquetaClick(ui::Component&) {
    // Released, and the focus cleared, also when the details fail.
    struct Fim {
        TF_MensagemExpedicaoNovo& caixa;
        ~Fim() {
            // The global pointer is cleared together with the release, so nothing is left pointing
            // at a destroyed dialog.
            if (F_MensagemExpedicaoNovoDetalheEtiqueta) {
                ui::Component::free(F_MensagemExpedicaoNovoDetalheEtiqueta);
                F_MensagemExpedicaoNovoDetalheEtiqueta = nullptr;
            }
            // A destructor that lets an exception out ends the program, so a failure to clear the
            // focus is swallowed here.
            try {
                caixa.set_active_control(nullptr);
            } catch (...) {
            }
        }
    } fim{*this};
    TF_ExpedicaoNovoDetalhe* estacao = F_ExpedicaoNovoDetalhe;
    // Without a station there is nothing to show; the guard above still runs and finds no dialog
    // to release.
    if (estacao == nullptr) return;
    auto* tela = ui::make<TF_MensagemExpedicaoNovoDetalheEtiqueta>(this, estacao->Sessao());
    F_MensagemExpedicaoNovoDetalheEtiqueta = tela;
    // Product and base date come from what the station recorded for the message, not from a new
    // reading of the label.
    const EstadoEstacao& e = estacao->estado;
    tela->codigo_produto_msg = e.codigo_produto_msg;
    tela->data_base_msg = e.data_base_msg;
    db::Query& pedidos = estacao->Q_Pedidos;
    // An order is passed on only when the query is open and has a row; otherwise the dialog keeps
    // its own initial value. A null order number is passed as 0.
    if (pedidos.active() && !pedidos.is_empty())
        tela->sequencial_pedido = NumeroCampo(pedidos.field_by_name("SEQUENCIAL_PEDIDO").value());
    // The load's company, the list's when its load row is not at hand.
    tela->codigo_empresa = CampoRomaneio("CODIGO_EMPRESA");
    if (tela->codigo_empresa.is_null()) tela->codigo_empresa = core::Value(EmpresaDaLista());
    db::Query& linha = estacao->Localizacao.Q_Linha;
    // The open and empty tests run before the field is read; a closed query, no row, a null or any
    // value but 1 all turn it off.
    tela->peps_producao = linha.active() && !linha.is_empty() &&
                          NumeroCampo(linha.field_by_name("HABILITA_PEPS").value()) == 1;
    tela->incluir_devolucao_peps = CampoParametrosLista("INCLUIR_DEVOLUCAO_PEPS");
    tela->show_modal();
}

// Plays the error sound, or beeps when the file is not there, then signals the reader. It runs
// before the modal show, so an exception let out here would keep the operator from seeing the
// message at all.
void TF_MensagemExpedicaoNovo::SinalizarErro() {
    try {
        io::Sound som = SomModulo();
        // Looked up at each message, so a sound file added or removed while the program runs takes
        // effect at the next box.
        PlayerErro.Enabled = som.exists(PlayerErro.FileName);
        if (PlayerErro.Enabled)
            som.play(PlayerErro.FileName);
        else
            som.beep();
        FeedbackLeitorSerial();
    } catch (...) {
    }
}

// Acts only when three conditions hold together: a serial reader (type "S"), the station's
// feedback setting at 1 and an open port. It has its own handler, so a port that fails in the
// middle of the writes ends the beeps and nothing else.
void TF_MensagemExpedicaoNovo::FeedbackLeitorSerial() {
    try {
        TF_ExpedicaoNovoDetalhe* estacao = F_ExpedicaoNovoDetalhe;
        if (!estacao || TipoLeitorEstacao() != "S") return;
        if (estacao->estado.FeedBackLeitorSerial != 1 || !estacao->ComPortLeitor.connected())
            return;
        // Five separate writes: the reader beeps once for each.
        for (int i = 0; i < 5; ++i)
            estacao->ComPortLeitor.write(std::string(1, '\x07'));
    } catch (...) {
    }
}

}  // namespace korva::shipping
