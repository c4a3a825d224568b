/*
 * Decides what becomes of a pending weighing when another label is read, the operator cancels or a
 * read ends. Passa lets the read go on, stops it, or drops the waiting labels through Larga;
 * Descarta also empties the code held in the station and the carcass edit. All of it works on the
 * pending record in the station's state, the label dialog's list and the pallet's dataset. A
 * Leitura object must live for the whole read, since its destructor puts the pending code back.
 */
#include "shipping/station/weighing/portao_pesagem.h"

#include <exception>
#include <optional>

#include "platform/core/text.h"
#include "platform/core/value.h"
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

// A text that does not convert gives no number instead of an exception.
std::optional<double> Numero(const std::string& texto) {
    try {
        return core::Value(texto).as_float();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Compares the trimmed texts first, then their numbers: "007" and "7" are the same product. A code
// that does not convert matches only by its text.
bool MesmoProduto(const std::string& a, const std::string& b) {
    const std::string ta = core::trim(a), tb = core::trim(b);
    if (ta == tb) return true;
    const std::optional<double> na = Numero(ta), nb = Numero(tb);
    return na && nb && *na == *nb;
}

PortaoPesagem::PortaoPesagem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

bool PortaoPesagem::Aguardando() const {
    const PesagemPendente& p = e_.estado.pendente;
    const TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta;
    // A marker counts only while its own list still has rows; Passa drops a marker without rows
    // and asks nothing.
    return (p.LendoMultiplasEtiquetas && d != nullptr && TemLinhas(d->Q_Etq)) ||
           (p.vLendoPalletTendal && TemLinhas(e_.cdsPalletTendal));
}

bool PortaoPesagem::Passa(bool da_pesagem) {
    EstadoEstacao& s = e_.estado;
    if (!s.pendente.Aberta()) {
        // A tendal box that waited alone gives way to this read.
        s.pendente.codigo.clear();
        return true;
    }
    if (da_pesagem) return true;
    if (Aguardando()) {
        const ui::ModalResult r = e_.PassoModal([&] {
            return ui::message_dlg(e_.app(), kEtiquetasAguardando, ui::DialogType::Confirmation,
                                   ui::mb_yes_no);
        });
        // No: the labels keep waiting, and their weighing its code.
        if (r != ui::ModalResult::Yes) return false;
    }
    Larga();
    return true;
}

void PortaoPesagem::Descarta() {
    EstadoEstacao& s = e_.estado;
    // Nothing confirms the dropped labels' code afterwards.
    const std::string& codigo = s.pendente.codigo;
    // codigo refers to the pending record itself, which Larga empties, so both comparisons must
    // come before it.
    if (!codigo.empty()) {
        if (s.CodBarra == codigo) s.CodBarra.clear();
        if (core::upper(core::trim(e_.Edit_Carcaca->text())) == codigo)
            e_.Edit_Carcaca->set_text("");
    }
    Larga();
}

void PortaoPesagem::Cancela() {
    Descarta();
    if (e_.EditCodBarra->can_focus())
        e_.EditCodBarra->set_focus();
    else if (e_.Edit_Carcaca->can_focus())
        e_.Edit_Carcaca->set_focus();
}

void PortaoPesagem::RetemCaixa(const std::string& codigo) {
    e_.estado.pendente.codigo = core::trim(codigo);
}

PortaoPesagem::Leitura::~Leitura() {
    EstadoEstacao& s = portao_.e_.estado;
    // With nothing pending, the code just read stays in CodBarra.
    if (s.pendente.Aberta() || !s.pendente.codigo.empty()) s.CodBarra = s.pendente.codigo;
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
    // Comes last, because the steps above still read the markers it resets.
    EncerraPesagemPendente(s.pendente);
}

}  // namespace korva::shipping
