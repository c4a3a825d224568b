/*
 * Gives the weighing routes narrow access to the station: notices, screen controls and the list of
 * read labels. The notice methods forward to the station's message box, dialogs and transaction,
 * and those that go through Modal hold the input queue while their window is open. The screen
 * methods keep no copy of a value: each reads or writes the control when called, so an answer can
 * change between two boxes. The label list belongs to a dialog that may not exist, and each access
 * tests for it.
 */
#include "shipping/station/weighing/partes_pesagem.h"

#include <utility>

#include "platform/db/field.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/controles_estacao.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/weighing/pallets_estacao.h"

namespace korva::shipping {

// The transaction, queue and application are held by reference and must outlive this object and
// its copies; only the callback is stored by value.
AvisosPesagem::AvisosPesagem(TransacaoEstacao& transacao, FilaEntrada& fila, ui::Application& app,
                             std::function<void()> desliga_arquivo)
    : transacao_(transacao), fila_(fila), app_(app), desliga_arquivo_(std::move(desliga_arquivo)) {}

void AvisosPesagem::Avisa(const std::string& texto, int tamanho, bool multilinha,
                          bool detalhes) const {
    // Called directly, without the Modal step that Dialogo and Caixa use.
    MensagemAviso(texto, tamanho, multilinha, detalhes);
}

void AvisosPesagem::Dialogo(const std::string& texto, ui::DialogType tipo) const {
    Modal([&] { return ui::message_dlg(app_, texto, tipo, ui::mb_ok); });
}

void AvisosPesagem::Caixa(const std::string& texto, const std::string& titulo,
                          unsigned flags) const {
    Modal([&] { return ui::message_box(app_, texto, titulo, flags); });
}

void AvisosPesagem::CaixasExpedidas(int expedidas, int total) const {
    AvisaCaixasExpedidas(expedidas, total);
}

void AvisosPesagem::Finaliza(bool valor) const {
    transacao_.FinalizaGravacao(valor);
}

void AvisosPesagem::DesligaArquivo() const {
    // The callback must have been given at construction: calling an empty std::function throws.
    desliga_arquivo_();
}

void TelaPesagem::HabilitaConfirma() const {
    c_.B_Confirma->set_enabled(true);
}

bool TelaPesagem::ConfirmaHabilitado() const {
    return c_.B_Confirma->enabled();
}

void TelaPesagem::MostraContador(int n) const {
    c_.txtContador->set_caption(db::format_float("000000", n));
}

void TelaPesagem::EscondeExpedida() const {
    c_.pnlEtiquetaExpedida->set_visible(false);
}

void TelaPesagem::EsvaziaCarcaca() const {
    c_.Edit_Carcaca->set_text("");
}

void TelaPesagem::EsvaziaCarcacaComPainel() const {
    // With the panel hidden the edit keeps its text; EsvaziaCarcaca empties it in either case.
    if (c_.panel_rastreabilidade->visible()) c_.Edit_Carcaca->set_text("");
}

void TelaPesagem::PoeCarcaca(const std::string& texto) const {
    c_.Edit_Carcaca->set_text(texto);
}

void TelaPesagem::EsvaziaEntradas() const {
    c_.EditCodBarra->set_text("");
    c_.Edit_Carcaca->set_text("");
}

bool TelaPesagem::PainelVisivel() const {
    return c_.panel_rastreabilidade->visible();
}

bool TelaPesagem::LeEtiquetaMarcada() const {
    return c_.CheckBox_LerEtiqueta->checked();
}

void TelaPesagem::MarcaLeEtiqueta() const {
    c_.CheckBox_LerEtiqueta->set_checked(true);
}

bool TelaPesagem::ImprimeEtiquetaCliente() const {
    return c_.cbImprimeEtiquetaCliente->checked();
}

bool TelaPesagem::ComposicaoVisivel() const {
    return c_.GB_Composicao->visible();
}

void TelaPesagem::LinhaProducaoEscolhida(bool habilitada) const {
    c_.DBLookupLinhaProducao->set_enabled(habilitada);
}

void TelaPesagem::MostraProdutoItem(const std::string& descricao, const std::string& codigo) const {
    c_.Label18->set_caption(descricao);
    c_.NumEdit3->set_text(codigo);
}

void TelaPesagem::MostraProduto(double codigo) const {
    c_.NumEdit3->SetValue(codigo);
}

void TelaPesagem::UmaPeca() const {
    // Undoes the box count that listing a carcass pallet puts in this same edit.
    c_.NumEdit4->SetValue(1);
}

double TelaPesagem::ProdutoMostrado() const {
    return static_cast<double>(c_.NumEdit3->GetValue());
}

core::DateTime TelaPesagem::DataProducaoMostrada() const {
    // The fallback is worked out on each call, so without a date the answer changes at midnight.
    return c_.AdrockDateTimeEdit1->has_date() ? c_.AdrockDateTimeEdit1->date()
                                              : core::DateTime::today();
}

bool TelaPesagem::ImprimeEtiqueta() const {
    return c_.cbImprimeEtqAut->checked();
}

db::Query* EtiquetasLidas::Q_Etq() const {
    // The pointer leads into the dialog, so it is valid only while the dialog exists: ask again
    // rather than keep it, and test for null.
    return F_ExpedicaoNovoDetalheLeituraEtiqueta != nullptr
               ? &F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq
               : nullptr;
}

bool EtiquetasLidas::ImprimirEtiquetaParaCadaPeca() const {
    // Without the dialog the answer is false, as if the box were not ticked.
    return F_ExpedicaoNovoDetalheLeituraEtiqueta != nullptr &&
           F_ExpedicaoNovoDetalheLeituraEtiqueta->ckbImprimirEtiquetaParaCadaPeca->checked();
}

void EtiquetasLidas::EsvaziaEtiquetas() const {
    if (F_ExpedicaoNovoDetalheLeituraEtiqueta != nullptr)
        F_ExpedicaoNovoDetalheLeituraEtiqueta->EsvaziaEtiquetas();
}

}  // namespace korva::shipping
