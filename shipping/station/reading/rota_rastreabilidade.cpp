// The reading route's traceability stations: the weighing is prepared for the label read
// instead of shipping it at once (several labels for one weighing, the chilling loss, a
// tendal box whose weight is confirmed at the scale).
#include <cmath>

#include "platform/core/text.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/layout_etiqueta.h"
#include "shipping/station/reading/rota_leitor.h"

namespace korva::shipping {

namespace {

bool mesmo_produto(const std::string& a, double b) {
    try {
        return core::Value(a).as_float() == b;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void RotaLeitor::LeRastreabilidade(EntradaLeitura entrada) {
    EstadoEstacao& e = e_.estado;
    const TipoEtiqueta tipo = TipoEtiquetaCodigo(e.CodBarra);
    const std::string codigo = core::trim(e.CodBarra);
    // A box not in stock ends here: nothing is prepared for an empty code.
    if (tipo == TipoEtiqueta::Caixa && e_.Q_LoteEntrada.is_empty() && !e.Estorno) {
        MensagemAviso("Etiqueta não localizada ou já Expedida!", 20, false, false);
        e.CodBarra.clear();
        e_.EditCodBarra->set_text("");
        e_.Edit_Carcaca->set_text("");
        return;
    }
    if (e.Estorno) {
        ComLeitorSuspenso([&] {
            if (tipo == TipoEtiqueta::Gancheira) {
                e_.Gancheiras.lerEtiquetaGancheira({e.CodBarra, 0, ""});
                return;
            }
            if (e_.Leitura.ItemComposto() && e_.Q_Composicao.active()) {
                e_.Q_Composicao.first();
                e_.Composicoes.LocalizaComposicaoCaixa(e.CodBarra);
            }
            e_.Leitura.ProcessaLeituraEtiqueta();
        });
        EncerraLeitura(entrada);
        return;
    }

    if (!e_.Q_DetalhesProduto.active())
        e_.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", e_.NumEdit3->text()}});
    // The gate let through only a label of the weighing pending, or a read with none pending.
    e.pendente.multiplas_etiquetas = MultiplasEtiquetas(tipo);

    const bool caixa = tipo == TipoEtiqueta::Caixa && !e.LeuProdutoCompostoBalanca &&
                       !e.pendente.multiplas_etiquetas;
    // Typed into the carcass edit, a box whose weight is confirmed waits for its weighing.
    if (entrada == EntradaLeitura::Carcaca && caixa && e.v_confirma_peso_expedicao == 0) {
        ExpedeCaixaCarcaca();
        return;
    }
    const bool quebra_frio = e.UtilizaQuebraFrio(VersaoControleEstoque());
    if (entrada != EntradaLeitura::Carcaca && caixa && !quebra_frio) {
        // The box's label is printed at the scale only: read in reader mode it is weighed
        // there, and the operator is told so instead of the read vanishing.
        if (!e_.rbEmbarqueBalanca->checked() && VersaoControleEstoque() == 1) {
            e.vErro = true;
            MensagemAviso(
                "Para leitura de etiqueta de Rastreabilidade é necessário informar a opção "
                "Balança!",
                14, false, false);
            e_.DesligaPesagemArquivo();
            e_.Edit_Carcaca->set_text("");
            EncerraLeitura(entrada);
            return;
        }
        ComLeitorSuspenso([this] { e_.CaixaLida.GerarEtiquetaCaixaLida(); });
        EncerraLeitura(entrada);
        return;
    }
    // The carcass edit shows the code the weighing holds.
    std::string mostra = codigo;
    if ((quebra_frio || e.pendente.multiplas_etiquetas) && !codigo.empty() &&
        tipo != TipoEtiqueta::Gancheira) {
        if (e.pendente.multiplas_etiquetas) {
            // A label the list refused leaves the weighing's code as it was.
            EntregaDialogoEtiquetas(codigo, ProdutoLido(tipo));
            mostra = e.pendente.codigo;
        } else {
            // At version 2 the box waits alone for its weight.
            if (VersaoControleEstoque() == 2) e_.Portao.RetemCaixa(codigo);
            if (entrada == EntradaLeitura::Teclado && e_.EditCodBarra->can_focus())
                e_.EditCodBarra->set_focus();
        }
        e.origemOp = e_.Q_LoteEntrada.field_by_name("ORIGEM_OP").as_string();
        ExibeProdutoAtual(e_.Q_LoteEntrada.field_by_name("CODIGO_PRODUTO").as_string());
    }
    e_.Entrada.MostraCarcacaLida(core::upper(mostra));
    if (entrada == EntradaLeitura::Carcaca && LeituraContinuaCarcaca() &&
        !e.pendente.multiplas_etiquetas && e_.Edit_Carcaca->can_focus())
        e_.Edit_Carcaca->set_focus();
}

void RotaLeitor::ExpedeCaixaCarcaca() {
    EstadoEstacao& e = e_.estado;
    e.vComposicaoCapote = false;
    e_.B_Confirma->set_enabled(true);
    ComLeitorSuspenso([this] { e_.CaixaLida.GerarEtiquetaCaixaLida(); });
    e_.Edit_Carcaca->set_text("");
    if (e_.Edit_Carcaca->enabled() && e_.Edit_Carcaca->can_focus()) e_.Edit_Carcaca->set_focus();
}

bool RotaLeitor::LeituraContinuaCarcaca() const {
    return e_.panel_rastreabilidade->visible() && e_.CheckBoxManual->checked() &&
           !e_.pnlCheckBoxManual->visible() && TipoLeitorEstacao() == "L";
}

void RotaLeitor::EntregaDialogoEtiquetas(const std::string& codigo, const std::string& produto) {
    TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta;
    if (d == nullptr) return;
    EstadoEstacao& e = e_.estado;
    // The first label of a weighing starts the list, with the station's pieces as its count
    // and its product as the weighing's; the next ones add to it, and the count the operator
    // set stands.
    if (!e.pendente.LendoMultiplasEtiquetas || !d->Q_Etq.active()) {
        d->EsvaziaEtiquetas();
        const int pecas = static_cast<int>(ValorNumEdit(*e_.NumEdit4));
        d->qtd_registros = pecas;
        d->edtQuantidadePecas->set_value(pecas);
        d->AtualizaResumoEtiquetas();
        e.pendente.produto = produto;
    }
    d->CodigoProduto = e_.NumEdit3->text();
    const int antes = d->Q_Etq.record_count();
    d->edtCodBarManual->set_text(codigo);
    if (d->edtCodBarManual->on_exit) d->edtCodBarManual->on_exit(*d->edtCodBarManual);
    e.pendente.LendoMultiplasEtiquetas = true;
    // The weighing holds the last label its list took for its confirmation.
    if (d->Q_Etq.active() && d->Q_Etq.record_count() > antes)
        e.pendente.codigo = core::trim(e.CodBarra);
    if (!d->visible()) d->show();
}

void RotaLeitor::ExibeProdutoAtual(const std::string& produto) {
    if (!e_.Leitura.ItemComposto()) {
        e_.Entrada.ExibeProdutoItem();
        return;
    }
    if (e_.Q_Composicao.active() && e_.Q_Composicao.locate("CODIGO_PRODUTO", core::Value(produto)))
        e_.Entrada.ExibeProdutoComposicao();
    else
        e_.Composicoes.LocalizaComposicaoCaixa(e_.estado.CodBarra);
}

void RotaLeitor::PreparaPesagemItem() {
    const std::string produto = e_.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string();
    if (!mesmo_produto(produto, ValorNumEdit(*e_.NumEdit3))) {
        e_.NumEdit3->SetValue(core::Value(produto).as_float());
        e_.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", produto}});
        e_.Label18->set_caption(e_.Q_DetalhesProduto.field_by_name("DESCRICAO").as_string());
        e_.Entrada.DefineLimitesPeso();
        if (RecalculaTara()) {
            e_.NumEdit2->SetValue(e_.Tara.CalculaTaraProduto(
                produto, static_cast<int>(std::trunc(ValorNumEdit(*e_.NumEdit4)))));
            e_.Tara.CalculaValorTara();
        }
        e_.Entrada.ConfiguraImpressaoEtiqueta(produto);
        ExibeProdutoAtual(produto);
    }
    // The box read stays in CodBarra: its weighing ships it.
    if (e_.EditCodBarra->enabled() && e_.EditCodBarra->can_focus()) e_.EditCodBarra->set_focus();
}

bool RotaLeitor::RecalculaTara() {
    return ValorNumEdit(*e_.NumEdit2) == 0 || !e_.chktarafixa->checked();
}

}  // namespace korva::shipping
