/*
 * Keeps the station's product display, tare, weight limits and label options in step with the
 * product in NumEdit3. The product lookup and the two grid-row displays put a code into that edit
 * and then call NumEdit3Exit, which loads Q_DetalhesProduto and sets the controls from it.
 * DefineLimitesPeso and ConfiguraImpressaoEtiqueta read that loaded row, so they have to run after
 * the load. The code last handled stays in old_produto, which keeps repeated exits from setting up
 * the scale again.
 */
#include "shipping/station/reading/entrada_produto.h"

#include <cmath>

#include "frame/search/pesquisa_global2.h"
#include "platform/core/event_loop.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// Left open at the end: the caller appends the company number, so company 3 gives "CODIGO_EMPRESA
// = 3".
constexpr const char* kLotes = R"(SELECT /*PRG #7843*/ NUMERO_LOTE "Número do Lote",
       DESCRICAO "Descrição"
  FROM KORVA_PCP.PARAMETRO_LOTE
 WHERE ORIGEM = 'T' AND OPERACAO = 'PR' AND CODIGO_EMPRESA = )";
// Limited to lines of origin T, the value NumEdit3Exit asks of ORIGEM_LINHA before it accepts a
// product for weighing.
constexpr const char* kProdutos = R"(SELECT /*PRG #7843*/ P.CODIGO_PRODUTO "Código",
       P.DESCRICAO "Descrição"
  FROM KORVA_VEN.PRODUTO P
  JOIN KORVA_VEN.LINHA_PRODUTO L ON L.ID_LINHA_PRODUTO = P.ID_LINHA_PRODUTO
 WHERE L.ORIGEM = 'T')";

}  // namespace

EntradaProduto::EntradaProduto(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.NumEdit3->on_exit = [this](ui::Component& s) { NumEdit3Exit(&s); };
    e_.Edit_Carcaca->on_exit = [this](ui::Component&) { Edit_CarcacaExit(); };
    // A change of the text forgets the one last read, so the same code entered anew is read again.
    e_.Edit_Carcaca->on_change = [this](ui::Component&) { carcaca_lida_.clear(); };
    e_.SpeedButton2->on_click = [this](ui::Component&) { SpeedButton2Click(); };
    e_.SpeedButton3->on_click = [this](ui::Component&) { SpeedButton3Click(); };
}

void EntradaProduto::SpeedButton2Click() {
    if (e_.NumEdit1->can_focus()) e_.NumEdit1->set_focus();
    const core::Value lote = e_.PassoModal([&] {
        return frame::F_PesquisaGlobal2->Open(kLotes + core::plain_number(EmpresaDaLista()), 1, 2,
                                              1, frame::pgWordSearch);
    });
    if (lote.is_null()) return;
    e_.NumEdit1->SetValue(lote.as_float());
    // Called directly, because setting the value does not take the focus out of the edit.
    e_.Chave.NumEdit1Exit(e_.SpeedButton2);
}

void EntradaProduto::SpeedButton3Click() {
    if (e_.NumEdit3->can_focus()) e_.NumEdit3->set_focus();
    const core::Value produto = e_.PassoModal(
        [&] { return frame::F_PesquisaGlobal2->Open(kProdutos, 1, 2, 1, frame::pgWordSearch); });
    if (produto.is_null()) return;
    e_.NumEdit3->SetValue(produto.as_float());
    NumEdit3Exit(e_.SpeedButton3);
}

// Loads the product, then takes one of two courses: a nonzero code in scale mode sets up label
// reading, limits, tare and printing, and anything else resets the caption and, where allowed, the
// tare. The sender only decides whether the active control is released first; the two grids keep
// theirs.
void EntradaProduto::NumEdit3Exit(ui::Component* sender) {
    EstadoEstacao& e = e_.estado;
    // Typed by the operator: what waits to leave its edit is done first.
    if (sender != e_.DBGrid1 && sender != e_.DBGrid3) e_.set_active_control(nullptr);
    const double codigo = ValorNumEdit(*e_.NumEdit3);
    db::Query& produto = e_.Q_DetalhesProduto;
    const bool pesando = e_.rbEmbarqueBalanca->checked();
    // A read in reader mode keeps the box's product it loaded: the edit does not follow the item
    // there. The product already loaded is not asked again: every scroll of the grids lands here.
    const bool do_leitor = !e_.Fila.ociosa() && !pesando && VersaoControleEstoque() != 2;
    if (!do_leitor && (!produto.active() || produto.is_empty() ||
                       produto.field_as<double>("CODIGO_PRODUTO", 0) != codigo))
        produto.reopen({{"CODIGO_PRODUTO", core::plain_number(codigo)}});
    const bool sem_etiqueta = produto.field_as<double>("PRODUTO_SEM_ETIQUETA", 0) == 1;

    if (sem_etiqueta && e_.Panel5->visible()) {
        e_.Label12->set_visible(false);
        e_.EditCodBarra->set_visible(false);
        if (e_.cbLeituraDePallets->visible()) {
            // Unchecked before it is hidden, so no ticked state stays behind out of the operator's
            // sight.
            e_.cbLeituraDePallets->set_checked(false);
            e_.cbLeituraDePallets->set_visible(false);
        }
    } else {
        e_.Label12->set_visible(TipoLeitorEstacao() != "S" && !pesando);
        e_.EditCodBarra->set_visible(e_.Label12->visible());
    }
    const bool manter_f4 =
        e_.Q_Parametro_Venda.field_as<double>("MANTER_MARCADO_F4_EXPEDICAO", 0) != 0;
    // Captures by reference, so it works with the product and quantity as they are when it is
    // called. The quantity is cut to a whole number, 2.9 counting as 2, and NumEdit2 gets its new
    // value before CalculaValorTara runs.
    auto prepara_tara = [&] {
        if (!e_.Rota.RecalculaTara()) return;
        e_.NumEdit2->SetValue(
            e_.Tara.CalculaTaraProduto(produto.field_as<std::string>("CODIGO_PRODUTO", ""),
                                       static_cast<int>(std::trunc(ValorNumEdit(*e_.NumEdit4)))));
        e_.Tara.CalculaValorTara();
    };

    // A zero code takes the other branch even in scale mode, which clears the caption.
    if (pesando && codigo != 0) {
        if (e_.panel_rastreabilidade->visible()) {
            // A product with labels that does not permit tendal has to be read by its label, so
            // the box is ticked and locked. Otherwise it is free, and unticked unless
            // MANTER_MARCADO_F4_EXPEDICAO is nonzero.
            if (produto.field_as<double>("PERMITE_TENDAL", 0) == 0 && !sem_etiqueta) {
                e_.CheckBox_LerEtiqueta->set_checked(true);
                e_.CheckBox_LerEtiqueta->set_enabled(false);
            } else {
                if (!manter_f4) e_.CheckBox_LerEtiqueta->set_checked(false);
                e_.CheckBox_LerEtiqueta->set_enabled(true);
            }
        }
        // During a read the station only moved to the item of the box it reads: the box
        // ships by its label, so its product is shown, never refused as one to weigh.
        const bool nomeado = e_.Fila.ociosa();
        if (!produto.is_empty()) {
            if (nomeado && produto.field_as<std::string>("ORIGEM_LINHA", "") != "T") {
                RecusaForaDoTendal(codigo);
            } else if (codigo != e.old_produto) {
                // Reached only when the code differs from old_produto: a repeated exit with the
                // same product leaves the scale switch, limits and tare alone.
                e_.Label18->set_caption(produto.field_as<std::string>("DESCRICAO", ""));
                if (PesaPorArquivo()) {
                    e_.b_Liga->set_enabled(true);
                    e_.b_Liga->set_on(true);
                }
                DefineLimitesPeso();
                prepara_tara();
                ConfiguraImpressaoEtiqueta(produto.field_as<std::string>("CODIGO_PRODUTO", ""));
            }
        } else if (nomeado) {
            e_.PassoModal([&] {
                return ui::message_dlg(e_.app(), "Produto Inexistente!", ui::DialogType::Error,
                                       ui::mb_ok);
            });
            e_.DesligaPesagemArquivo();
            if (e_.NumEdit3->can_focus()) e_.NumEdit3->set_focus();
        }
        // Gets the code as entered; after a refusal the edit itself already holds 0.
        e_.Regras.DefineConfirmacaoPesoTendal(core::plain_number(codigo));
    } else {
        e_.Label18->set_caption("");
        if (ValorNumEdit(*e_.NumEdit4) == 0) e_.NumEdit4->SetValue(1);
        if (VersaoControleEstoque() == 2 && codigo != 0) {
            e_.Label18->set_caption(produto.field_as<std::string>("DESCRICAO", ""));
            if (produto.field_as<double>("PERMITE_TENDAL", 0) == 1) {
                if (!manter_f4) e_.CheckBox_LerEtiqueta->set_checked(false);
                e_.CheckBox_LerEtiqueta->set_enabled(true);
                e.origemOp.clear();
            }
        }
        if (e_.Rota.RecalculaTara()) {
            // Only a product classed CCO or one without labels gets a calculated tare here, and
            // only with weight confirmation at 1. The others get 0, so the tare of the product
            // before does not carry over.
            const bool carcaca =
                produto.field_as<std::string>("TIPO_CLASSIFICACAO", "") == "CCO" || sem_etiqueta;
            if (e.v_confirma_peso_expedicao == 1 && carcaca)
                prepara_tara();
            else
                e_.NumEdit2->SetValue(0);
        }
    }
    if (codigo != 0 && VersaoControleEstoque() != 2) e_.exigeExpedirTodasEtiquetas();
    // Read from the edit again, not taken from codigo: if 500 was refused, the edit holds 0 and so
    // does old_produto, and the next product entered counts as a change.
    e.old_produto = ValorNumEdit(*e_.NumEdit3);
}

void EntradaProduto::RecusaForaDoTendal(double codigo) {
    if (recusado_ != codigo) {
        // Set before the message opens, because grid events handled meanwhile can refuse the same
        // product again. With 500 stored here, a second call for 500 skips the message but still
        // switches the weighing off and empties the edit.
        recusado_ = codigo;
        const int entrada = ++entrada_recusada_;
        MensagemAviso("Este Produto não pertence à uma Linha de Produto \"Tendal\"!", 26, true,
                      false);
        // Posted after the message closed, it runs once this entry has ended; a message of a
        // later entry that runs it first leaves that entry's refusal alone.
        std::weak_ptr<int> viva = viva_;
        // The task may run after this object is gone, so the weak pointer is tested before a
        // member is touched through this.
        e_.app().loop().post([this, viva, entrada] {
            if (!viva.expired() && entrada_recusada_ == entrada) recusado_.reset();
        });
    }
    e_.DesligaPesagemArquivo();
    e_.NumEdit3->SetValue(0);
}

void EntradaProduto::DefineLimitesPeso() {
    EstadoEstacao& e = e_.estado;
    if (e.configuracao.metodo == "METODO_E" || e.configuracao.metodo == "METODO_J") {
        // These two methods get a ceiling that hardly limits anything and a floor of 1, whatever
        // the product's gross weight.
        e.peso_maximo = 99999999999.0;
        e.peso_minimo = 1;
        return;
    }
    // The limits lie 60 percent either side of the expected weight: a gross weight of 10 and a
    // quantity of 2 give a maximum of 32 and a minimum of 8. A gross weight of 0 makes both 0.
    const double bruto = e_.Q_DetalhesProduto.field_as<double>("PESO_BRUTO", 0);
    e.peso_maximo = bruto * e.xquantidade * 1.6;
    e.peso_minimo = bruto * e.xquantidade * 0.4;
}

void EntradaProduto::ExibeProdutoItem() {
    if (!e_.rbEmbarqueBalanca->checked() && VersaoControleEstoque() != 2) return;
    // Without the focus on the items grid a product already loaded is kept, so a row change made
    // by the program does not replace it.
    if (!e_.DBGrid1->focused() && e_.Q_DetalhesProduto.active() && !e_.Q_DetalhesProduto.is_empty())
        return;
    const std::string descricao = e_.Q_Itens.field_as<std::string>("DESCRICAO_PRODUTO", "");
    if (core::trim(descricao).empty()) return;
    // In scale mode with an unchanged product NumEdit3Exit does not write this caption, so the one
    // set here stays.
    e_.Label18->set_caption(descricao);
    e_.NumEdit3->SetValue(e_.Q_Itens.field_as<double>("CODIGO_PRODUTO", 0));
    NumEdit3Exit(e_.DBGrid1);
}

void EntradaProduto::ExibeProdutoComposicao() {
    // In this state only the caption changes, and it names the order item, not the composition
    // row; the product edit keeps its code.
    if (e_.estado.vComposicaoCapote) {
        e_.Label18->set_caption(e_.Q_Itens.field_as<std::string>("DESCRICAO_PRODUTO", ""));
        return;
    }
    if (!e_.rbEmbarqueBalanca->checked() && VersaoControleEstoque() != 2) return;
    if (!e_.DBGrid3->can_focus() || !e_.estado.CodigoComposicao.empty()) return;
    e_.Label18->set_caption(e_.Q_Composicao.field_as<std::string>("DESCRICAO_PRODUTO", ""));
    e_.NumEdit3->SetValue(e_.Q_Composicao.field_as<double>("CODIGO_PRODUTO", 0));
    // Sent as the grid, like the items grid's row: the composition grid the operator scrolls by
    // key keeps its focus.
    NumEdit3Exit(e_.DBGrid3);
}

void EntradaProduto::ConfiguraImpressaoEtiqueta(const std::string&) {
    ui::CheckBox& imprime = *e_.cbImprimeEtqAut;
    if (!e_.rbEmbarqueBalanca->checked()) {
        imprime.set_enabled(false);
        imprime.set_checked(false);
        imprime.set_visible(false);
        return;
    }
    // A product with labels leaves the choice to the operator: the box is offered with the tick it
    // already had.
    if (e_.Q_DetalhesProduto.field_as<double>("PRODUTO_SEM_ETIQUETA", 0) == 0) {
        imprime.set_enabled(true);
        imprime.set_visible(true);
        return;
    }
    const std::string regra =
        e_.Q_Parametro_Venda.field_as<std::string>("IMPRIME_ETQ_CLIENTE_EXPEDICAO", "");
    // N locks the box unticked, U ticks it but lets the operator change it, and P locks it to the
    // product's EMITIR_ETIQUETA. Another value leaves the box as it was.
    if (regra == "N") {
        imprime.set_enabled(false);
        imprime.set_checked(false);
    } else if (regra == "U") {
        imprime.set_enabled(true);
        imprime.set_checked(true);
    } else if (regra == "P") {
        imprime.set_enabled(false);
        imprime.set_checked(e_.Q_DetalhesProduto.field_as<double>("EMITIR_ETIQUETA", 0) == 1);
    }
}

}  // namespace korva::shipping
