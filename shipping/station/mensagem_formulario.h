#pragma once
// The station's message and option box: nine panels of which each call shows one, the two
// status bars with the last label read and its item's quantities, and the error signal. The
// entry points (mensagem_expedicao_novo.h) create, show and release it.
#include <cstdint>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/status_bar.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

// What SetaDadosMensagem stored: the label text, the quantities' format and the quantities.
struct DadosMensagem {
    std::string texto_etiqueta;
    std::string formato_quantidade;
    double quantidade_pedida = 0;
    double quantidade_expedida = 0;
    double quantidade_minima = 0;
    double quantidade_maxima = 0;
};
const DadosMensagem& DadosMensagemAtual();

class TF_MensagemExpedicaoNovo : public ui::Form {
public:
    explicit TF_MensagemExpedicaoNovo(ui::Component* owner);
    std::string class_name() const override { return "TF_MensagemExpedicaoNovo"; }

    // The box shown (1 to 8); it chooses the control that gets the focus.
    std::uint8_t ID = 0;

    void FormShow(ui::Component& sender);
    void FormKeyDown(ui::Component& sender, int& key, ui::ShiftState shift);
    // Every option button: its tag becomes the form's, and the box closes.
    void CliqueOpcao(ui::Component& sender);
    void btnDetalhesEtiquetaClick(ui::Component& sender);
    // Fills both bars; texto is the label text stored by SetaDadosMensagem.
    void AtualizaBarrasMensagem(const std::string& texto);
    // The error sound (or the beep) and the reader's feedback; never raises.
    void SinalizarErro();
    void FeedbackLeitorSerial();

    // Shows only `panel`, at the window height given.
    void MostraPainel(ui::Panel* panel, int altura);

    // --- plain message --------------------------------------------------------------------
    ui::Panel* PanelMsg;
    ui::Label* Label14;
    ui::Panel* pnlDetalhes;
    ui::Button* btnDetalhesEtiqueta;

    // --- option boxes: each panel's prompt and buttons, in the order shown ------------------
    ui::Panel* PanelMsgOpcao;
    ui::Label* lblMsgOpcao;
    ui::Button* btnOpcaoNaoAceitaContinua;
    ui::Button* btnOpcaoNaoAceitaEncerra;
    ui::Button* btnOpcaoAceitaEncerra;

    ui::Panel* PanelMsgEncerrar;
    ui::Label* lblMsgEncerrar;
    ui::Button* btnContinuar;
    ui::Button* btnEncerrar;

    ui::Panel* PanelMsgTroca;
    ui::Label* lblMsgTroca;
    ui::Button* btnCancelaTroca;
    ui::Button* btnTroca;

    ui::Panel* PanelMsgLiberacao;
    ui::Label* lblMsgLiberacao;
    ui::Button* btnCancelaLiberacao;
    ui::Button* btnLiberacao;

    ui::Panel* PanelOpcaoPeso;
    ui::Label* lblOpcaoPeso;
    ui::Button* btnPesoNaoAceitaContinua;
    ui::Button* btnPesoNaoAceitaEncerra;
    ui::Button* btnPesoAceitaContinua;

    ui::Panel* PanelMsgDiferenca;
    ui::Label* lblMsgDiferenca;
    ui::Button* btnRetorna;

    ui::Panel* PanelOpcaoCargaMaxima;
    ui::Label* lblOpcaoCargaMaxima;
    ui::Button* btnVoltar;
    ui::Button* btnLiberarCarga;

    ui::Panel* pnlPanelMsgImportaArquivo;
    ui::Label* lblMsgImportaArquivo;
    ui::Button* btnExibirRelatorio;
    ui::Button* btnCancelarOperacao;

    // --- status bars and sound ------------------------------------------------------------
    ui::StatusBar* BarProduto;
    ui::StatusBar* BarQuantidade;
    PlayerEstacao PlayerErro;  // hidden

private:
    ui::Panel* painel_opcoes(const std::string& nome, const std::string& nome_prompt,
                             ui::Label*& prompt);
    ui::Button* botao(ui::Panel& painel, const std::string& nome, const std::string& caption,
                      long tag, int ordem);
    void barra_produto(const std::string& codigo, const std::string& produto,
                       const std::string& peso, const std::string& data);
    void barras_pallet(const std::string& texto);
    void barras_caixa(const std::string& texto);
    void barra_quantidade();
};

}  // namespace korva::shipping
