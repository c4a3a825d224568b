#include "shipping/station/weighing/chave_pesagem.h"

#include <filesystem>

#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_som.h"

namespace korva::shipping {

ChavePesagem::ChavePesagem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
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
}

void ChavePesagem::Liga() {
    EstadoEstacao& s = e_.estado;
    e_.ComPortLafrim->set_enabled(true);
    s.ligou = 1;
    s.nPeso1 = 1;
    s.nPeso2 = 2;
    s.nPeso3 = 3;
    s.gravou = false;
    e_.LedConfirma->set_on(false);
    e_.B_Confirma->set_enabled(false);
    // A file left from before would be read as this weighing's first reading.
    const std::string nome = ArquivoBalancaLista();
    if (nome.empty()) return;
    try {
        std::error_code erro;
        std::filesystem::remove(CaminhosModulo().map(nome), erro);
    } catch (const std::exception&) {
        // A name the module cannot map names no file here.
    }
}

void ChavePesagem::Desliga() {
    e_.ComPortLafrim->set_enabled(false);
    TNumEdit* edit = e_.estado.metodo == "METODO_C" ? e_.NumEdit3 : e_.NumEdit1;
    if (edit->enabled() && edit->can_focus()) edit->set_focus();
}

void ChavePesagem::NumEdit1Enter(ui::Component*) {
    e_.b_Liga->set_enabled(true);
    e_.b_Liga->set_on(false);
}

void ChavePesagem::NumEdit3Enter(ui::Component*) {
    if (e_.estado.metodo == "METODO_C") return;
    e_.b_Liga->set_enabled(false);
    e_.b_Liga->set_on(false);
}

void ChavePesagem::NumEdit2Exit(ui::Component*) {
    e_.Tara.CalculaValorTara();
}

void ChavePesagem::nedtFatorPesagemExit(ui::Component*) {
    if (ValorNumEdit(*e_.nedtFatorPesagem) == 0) e_.nedtFatorPesagem->SetValue(1);
    e_.Tara.CalculaValorTara();
}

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
    s.xquantidade = pecas;
}

void ChavePesagem::ConfirmaPesoAutomatico() {
    e_.b_Liga->set_on(false);
    e_.B_Confirma->set_enabled(true);
    e_.B_Confirma->click();
    e_.b_Liga->set_on(false);
    e_.b_Liga->set_on(true);
}

}  // namespace korva::shipping
