#include "shipping/station/weighing/portao_pesagem.h"

#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

namespace {

constexpr const char* kEtiquetasAguardando =
    "Existem Etiquetas Aguardando a Pesagem, Deseja Cancelar as mesmas e ler esta nova "
    "Etiqueta?";

bool TemLinhas(const db::Query& q) {
    return q.active() && !q.is_empty();
}

}  // namespace

PortaoPesagem::PortaoPesagem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

bool PortaoPesagem::Aguardando() const {
    const PesagemPendente& p = e_.estado.pendente;
    const TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta;
    return (p.LendoMultiplasEtiquetas && d != nullptr && TemLinhas(d->Q_Etq)) ||
           (p.vLendoPalletTendal && TemLinhas(e_.cdsPalletTendal));
}

bool PortaoPesagem::Passa(bool da_pesagem) {
    EstadoEstacao& s = e_.estado;
    if (!s.pendente.Aberta()) return true;
    if (da_pesagem) return true;
    if (Aguardando()) {
        const ui::ModalResult r = e_.PassoModal([&] {
            return ui::message_dlg(e_.app(), kEtiquetasAguardando, ui::DialogType::Confirmation,
                                   ui::mb_yes_no);
        });
        if (r != ui::ModalResult::Yes) {
            // The labels keep waiting, and their weighing its code.
            s.CodBarra = s.pendente.codigo;
            return false;
        }
    }
    Larga();
    return true;
}

void PortaoPesagem::Descarta() {
    EstadoEstacao& s = e_.estado;
    // Nothing confirms the dropped labels' code afterwards.
    const std::string& codigo = s.pendente.codigo;
    if (!codigo.empty()) {
        if (s.CodBarra == codigo) s.CodBarra.clear();
        if (core::upper(core::trim(e_.Edit_Carcaca->text())) == codigo)
            e_.Edit_Carcaca->set_text("");
    }
    Larga();
}

void PortaoPesagem::Larga() {
    EstadoEstacao& s = e_.estado;
    const bool pallet = s.pendente.vLendoPalletTendal || TemLinhas(e_.cdsPalletTendal);
    TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta;
    if (d != nullptr && (s.pendente.LendoMultiplasEtiquetas || TemLinhas(d->Q_Etq) || d->visible()))
        d->AbandonaEtiquetas();
    if (pallet) {
        e_.cdsPalletTendal.close();
        e_.cdsPalletTendal.create_dataset();
        // The pieces were the pallet's boxes.
        e_.NumEdit4->SetValue(1);
    }
    EncerraPesagemPendente(s.pendente);
}

}  // namespace korva::shipping
