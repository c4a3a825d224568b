/*
 * Runs the station's modal message boxes and turns the button pressed into the answer code its
 * callers expect. The public calls pass a panel to one shared routine, which builds the form,
 * fills its bars, signals the error, shows it and reads the form's tag. The label data must be
 * stored beforehand, because the bars are filled from it before the box appears. That data, the
 * last plain message and a counter that holds plain messages back are shared by the whole module
 * and outlive each box.
 */
#include "shipping/station/mensagem_expedicao_novo.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "frame/library.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"

namespace korva::shipping {

namespace {

DadosMensagem dados;
std::string ultimo_aviso;
// A counter rather than a flag, so nested AvisosAnotados objects work: boxes come back only when
// the last one is gone.
int avisos_anotados = 0;

// The common course: the box made for the application, one panel shown at its height, the
// bars, the signal, the modal show; the answer read from the form's tag. The box goes also
// when something fails.
long MostraCaixa(std::uint8_t id, bool com_barras,
                 const std::function<void(TF_MensagemExpedicaoNovo&)>& prepara) {
    if (frame::Application == nullptr) throw std::logic_error("the module is not loaded");
    ui::Owned<TF_MensagemExpedicaoNovo> caixa(
        ui::make<TF_MensagemExpedicaoNovo>(frame::Application));
    // Set before the show, because the form's show handler picks the focused control by this
    // number.
    caixa->ID = id;
    prepara(*caixa);
    if (com_barras) caixa->AtualizaBarrasMensagem(dados.texto_etiqueta);
    caixa->SinalizarErro();
    // A reader packet arriving meanwhile waits for the box to close.
    std::optional<FilaEntrada::Ocupacao> ocupada;
    // Declared after the box, the occupation is released before the box is destroyed, and also
    // when the show throws. Without a station there is no queue to hold.
    if (TF_ExpedicaoNovoDetalhe* estacao = F_ExpedicaoNovoDetalhe) {
        ocupada.emplace(estacao->Fila);
        ++estacao->estado.mensagens_exibidas;
    }
    caixa->show_modal();
    return caixa->tag();
}

// Answers no when there is no station, the parameters are closed or the column is absent, so the
// extra button stays hidden unless the parameter is 1.
bool ExibeOpcaoNaoAceitaEncerra() {
    TF_ExpedicaoNovoDetalhe* estacao = F_ExpedicaoNovoDetalhe;
    if (!estacao || !estacao->Q_Parametro_Venda.active()) return false;
    db::Field* f = estacao->Q_Parametro_Venda.find_field("EXIBE_OPCAO_NAO_ACEITA_ENCERRA");
    return f && f->as_float() == 1;
}

}  // namespace

const DadosMensagem& DadosMensagemAtual() {
    return dados;
}

void SetaDadosMensagem(const std::string& texto_etiqueta, const std::string& formato_quantidade,
                       double quantidade_pedida, double quantidade_expedida,
                       double quantidade_minima, double quantidade_maxima) {
    dados = {texto_etiqueta,      formato_quantidade, quantidade_pedida,
             quantidade_expedida, quantidade_minima,  quantidade_maxima};
}

const std::string& UltimoAviso() {
    return ultimo_aviso;
}

void EsqueceUltimoAviso() {
    ultimo_aviso.clear();
}

void AnotaAviso(const std::string& texto) {
    ultimo_aviso = texto;
}

AvisosAnotados::AvisosAnotados() {
    ++avisos_anotados;
}

AvisosAnotados::~AvisosAnotados() {
    --avisos_anotados;
}

void MensagemAviso(const std::string& texto, int tamanho, bool multilinha, bool detalhes) {
    // Kept before the counter is checked, so an import can still read the reason when no box is
    // shown.
    ultimo_aviso = texto;
    if (avisos_anotados > 0) return;
    MostraCaixa(1, true, [&](TF_MensagemExpedicaoNovo& c) {
        c.MostraPainel(c.PanelMsg, multilinha || detalhes ? 250 : 180);
        c.PanelMsg->font().size = tamanho;
        // Copied after the size is set, otherwise the label would keep the size it got when the
        // form was built.
        c.Label14->font() = c.PanelMsg->font();
        // The text goes either to the label or to the panel's caption and the other is emptied or
        // hidden, so it never appears twice.
        if (multilinha) {
            c.PanelMsg->set_caption("");
            c.Label14->set_caption(texto);
            c.Label14->show();
        } else {
            c.PanelMsg->set_caption(texto);
            c.Label14->hide();
        }
        c.pnlDetalhes->set_visible(detalhes);
    });
}

std::uint8_t MensagemOpcao(bool peso) {
    long tag = MostraCaixa(2, true, [&](TF_MensagemExpedicaoNovo& c) {
        c.MostraPainel(c.PanelMsgOpcao, 320);
        c.lblMsgOpcao->set_caption(
            peso ? "O peso desse produto ultrapassou o limite máximo! "
                 : "A quantidade desse produto ultrapassou o limite máximo! ");
    });
    // Button tags start at 1 while answers start at 0: tag 2 gives 1 and tag 3 gives 2. Tag 1, or
    // any other value, refuses and goes on.
    switch (tag) {
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return 0;
    }
}

bool MensagemEncerrar() {
    return MostraCaixa(3, true, [](TF_MensagemExpedicaoNovo& c) {
               c.MostraPainel(c.PanelMsgEncerrar, 250);
           }) == 1;
}

bool MensagemTroca() {
    return MostraCaixa(4, true, [](TF_MensagemExpedicaoNovo& c) {
               c.MostraPainel(c.PanelMsgTroca, 280);
           }) == 1;
}

bool MensagemLiberacao() {
    return MostraCaixa(5, true, [](TF_MensagemExpedicaoNovo& c) {
               c.MostraPainel(c.PanelMsgLiberacao, 280);
           }) == 1;
}

std::uint8_t MensagemOpcaoPeso() {
    long tag = MostraCaixa(6, true, [](TF_MensagemExpedicaoNovo& c) {
        c.MostraPainel(c.PanelOpcaoPeso, 320);
        c.btnPesoNaoAceitaEncerra->set_visible(ExibeOpcaoNaoAceitaEncerra());
    });
    // Differs from MensagemOpcao in its third button, which accepts and goes on, so tag 3 gives 3.
    switch (tag) {
        case 2:
            return 1;
        case 3:
            return 3;
        default:
            return 0;
    }
}

bool MensagemDiferenca() {
    // The box offers nothing but a return, so its tag is ignored and the answer is always no.
    MostraCaixa(7, true,
                [](TF_MensagemExpedicaoNovo& c) { c.MostraPainel(c.PanelMsgDiferenca, 240); });
    return false;
}

std::uint8_t MensagemCargaMaxima() {
    long tag = MostraCaixa(
        8, true, [](TF_MensagemExpedicaoNovo& c) { c.MostraPainel(c.PanelOpcaoCargaMaxima, 320); });
    return tag == 2 ? 3 : 0;
}

std::uint8_t MensagemImportaArquivo() {
    // Shares number 8 with the capacity box; the form tells them apart by the visible panel. The
    // bars are left unfilled.
    long tag = MostraCaixa(8, false, [](TF_MensagemExpedicaoNovo& c) {
        c.MostraPainel(c.pnlPanelMsgImportaArquivo, 320);
    });
    switch (tag) {
        case 1:
            return 3;
        case 2:
            return 1;
        default:
            return 0;
    }
}

}  // namespace korva::shipping
