// The box-label core: the entry checks of a read, the one refusal, the customer label and the
// common refresh that end it. The shipping course's steps are the other reading units'.
#include <exception>
#include <string_view>
#include <vector>

#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/ahead.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

LeituraCaixa::LeituraCaixa(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {}

LeituraCaixa::~LeituraCaixa() = default;

// Built at the first request and kept as long as the core lives, so later reads reuse the same
// queries. References handed out here stay valid until the LeituraCaixa is destroyed.
DatasetsLeitura& LeituraCaixa::DadosLeitura() {
    if (!dados_) dados_ = std::make_unique<DatasetsLeitura>(e_.Sessao());
    return *dados_;
}

bool LeituraCaixa::EtiquetaPertenceGancheira(const std::string& numero_caixa) {
    db::Query& q = DadosLeitura().Q_VerificaEtiquetaGancheira;
    q.reopen({{"NUMERO_CAIXA", core::trim(numero_caixa)}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
    return !q.is_empty() && q.field_by_name("ID_GANCHEIRA").as_float() != 0;
}

bool LeituraCaixa::GancheiraEExpedicaoNoPedido(const std::string& numero_caixa) {
    // A reversal needs just the hook's answer, so it takes the single query and leaves
    // expedida_caixa and expedida_no_pedido as they were.
    if (e_.estado.Estorno) return EtiquetaPertenceGancheira(numero_caixa);
    DatasetsLeitura& d = DadosLeitura();
    // The order of this list is the order of the results: r[0] is the hook, r[1] the shipment in
    // the order, and the stock checks' answers start at 2, the offset passed to RecebeConsultas. A
    // query put in front would shift them all.
    const std::string gancheira = d.Q_VerificaEtiquetaGancheira.sql().text();
    const std::string expedida = d.Q_CaixaExpedidaPedido.sql().text();
    // The stock checks' own questions of the box ride along.
    std::vector<std::string_view> consultas = {gancheira, expedida};
    for (std::string_view q : VerificacaoCaixa::ConsultasCaixa())
        consultas.push_back(q);
    db::Params ps;
    ps.add("NUMERO_CAIXA").set_as_string(core::trim(numero_caixa));
    ps.add("CODIGO_EMPRESA").set_value(EmpresaDaLista());
    ps.add("SEQUENCIAL_PEDIDO").set_value(e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value());
    e_.Verificacao.ParametrosConsultas(ps);
    std::vector<db::Result> r = e_.BancoEstacao().connection().execute_each(consultas, ps);
    // The answer is kept with the trimmed number it was asked for. Without a row, or with null in
    // the first column, the box counts as not shipped in the order.
    Contexto.expedida_caixa = core::trim(numero_caixa);
    Contexto.expedida_no_pedido = r[1].rows() > 0 && !r[1].is_null(0, 0) &&
                                  core::Value(std::string(r[1].text(0, 0))).as_float() >= 1;
    e_.Verificacao.RecebeConsultas(Contexto, r, 2, Contexto.expedida_caixa);
    return r[0].rows() > 0 && !r[0].is_null(0, 0) &&
           core::Value(std::string(r[0].text(0, 0))).as_float() != 0;
}

// The box came into stock with the incoming invoice that the order's return invoice sends back.
bool LeituraCaixa::CaixaRecepcaoDevolucao() {
    db::Query& q = DadosLeitura().Q_VerificaCaixaRecepcaoProduto;
    q.reopen(
        {{"SEQUENCIAL_NOTA_SAIDA", e_.Q_Pedidos.field_by_name("SQ_NOTA_SAIDA_DEVOLUCAO").value()},
         {"NUMERO_CAIXA", Contexto.numero_caixa}});
    const bool achou = !q.is_empty();
    q.close();
    return achou;
}

bool LeituraCaixa::RecusaLeitura(const std::string& texto, int tamanho, bool multilinha,
                                 bool detalhes) {
    AplicaRecusa(Recusa::Comum(texto, tamanho, multilinha, detalhes));
    return false;
}

// Runs a refusal's effects in a fixed order, each switched by a field of the refusal. Normally the
// operator is told first and the finisher runs after; finaliza_antes turns the two round, so the
// message waits until the finisher is done. The abort comes last because it leaves by exception,
// and anything placed after it would be skipped.
void LeituraCaixa::AplicaRecusa(const Recusa& r) {
    EstadoEstacao& e = e_.estado;
    auto conta = [&] {
        if (r.texto.empty()) return;
        switch (r.forma) {
            case Recusa::Forma::Aviso:
                MensagemAviso(r.texto, r.tamanho, r.multilinha, r.detalhes);
                break;
            case Recusa::Forma::Erro:
                e_.PassoModal([&] {
                    return ui::message_dlg(e_.app(), r.texto, ui::DialogType::Error, ui::mb_ok);
                });
                break;
            case Recusa::Forma::Anotada:
                AnotaAviso(r.texto);
                break;
        }
    };
    if (!r.finaliza_antes) conta();
    if (r.desliga_arquivo) e_.DesligaPesagemArquivo();
    if (r.finaliza) e_.FinalizaGravacao(false);
    if (r.finaliza_antes) conta();
    if (r.foca_data_producao) {
        ui::DateEdit& data = *e_.AdrockDateTimeEdit1;
        data.select_all();
        if (data.can_focus()) data.set_focus();
    }
    if (r.limpa_codigo) e.CodBarra.clear();
    if (r.esquece_almoxarifado) {
        e.id_endereco_almox = 0;
        e.codigo_almox = 0;
    }
    if (r.aborta) {
        e_.EditCodBarra->set_text("");
        e_.Edit_Carcaca->set_text("");
    }
    if (r.erro) e.vErro = *r.erro;
    if (r.aborta) throw core::SilentAbort();
}

// Segue returns true and leaves fim untouched. Decidido ends the course with fim true, after up to
// two finisher calls; Recusado ends it with fim false, after applying the refusal if there is one.
// A SilentAbort from AplicaRecusa passes straight through, and fim is then not set.
bool LeituraCaixa::Conclui(const Passo& p, bool& fim) {
    switch (p.fim) {
        case Passo::Fim::Segue:
            return true;
        case Passo::Fim::Decidido:
            if (p.finaliza) e_.FinalizaGravacao(p.gravou);
            if (p.finaliza_de_novo) e_.FinalizaGravacao(false);
            fim = true;
            return false;
        case Passo::Fim::Recusado:
            if (p.recusa) AplicaRecusa(*p.recusa);
            fim = false;
            return false;
    }
    return false;
}

// The work sits in corpo and the clearing in final, so that each return or exception from corpo
// passes through one clearing. The order of the checks matters: the box number is cut first
// because the return-invoice and hook queries need it, and the hook query also fills the context
// for the shipping course.
ResultadoPesagem LeituraCaixa::ProcessaLeituraEtiqueta() {
    EstadoEstacao& e = e_.estado;
    ContextoLeitura& c = Contexto;
    e_.FinalizaGravacao(true);
    c.Limpa();
    // Whatever the exit, the two entry edits and the weight are cleared.
    auto final = [&] {
        e_.Edit_Carcaca->set_text("");
        e_.EditCodBarra->set_text("");
        e.peso = 0;
        empresa_entregue_.reset();
        e_.EsqueceLayouts();
        // What the read asked ahead and did not take is not the next box's.
        if (e_.BancoEstacao().connected()) db::forget_ahead(e_.BancoEstacao());
    };
    auto corpo = [&] {
        if (e.CodBarra.empty()) return ResultadoPesagem::Expedidas(0);
        SetaDadosMensagem(e.CodBarra, "0", 0, 0, 0, 0);

        // The box number by the layout of the label's length; with the factory code when the
        // company prints it in its box numbers.
        const EmpresaEtiqueta empresa = empresa_entregue_
                                            ? *empresa_entregue_
                                            : EmpresaAtualEtiqueta(e_, e_.Sessao(), e.CodBarra);
        const PosicaoCampo caixa = PosicaoNumeroCaixa(e_, e.CodBarra, empresa.imprime_empresa);
        c.numero_caixa = RecortaCampo(e.CodBarra, caixa);
        // A label too short for its layout gives fewer characters than qtd_digitos: a field of 10
        // digits cut to 8 is refused here, before the box queries run on a partial number.
        if (c.numero_caixa.empty() || static_cast<int>(c.numero_caixa.size()) < caixa.qtd_digitos) {
            RecusaLeitura("Código de barra inválido !", 28);
            e.CodBarra.clear();
            return ResultadoPesagem::Recusa();
        }
        e.banda = 1;
        // Side 1 is the default: a '2' at position 15 makes banda 2, while a letter or an empty
        // cut leaves it at 1.
        const std::string lado = RecortaCampo(e.CodBarra, {15, 1});
        if (!lado.empty() && lado[0] >= '0' && lado[0] <= '9') e.banda = lado[0] - '0';

        if (!e_.Q_Pedidos.field_as<std::string>("SQ_NOTA_SAIDA_DEVOLUCAO", "").empty() &&
            !CaixaRecepcaoDevolucao()) {
            e.etiqueta_lida = false;
            RecusaLeitura(
                "Esta etiqueta não pertence a Recepção Física da Nota Entrada que está sendo "
                "devolvida!",
                12);
            e.CodBarra.clear();
            return ResultadoPesagem::Recusa();
        }
        if (e_.Q_Pedidos.field_by_name("FECHADO").as_float() == 0) {
            e.etiqueta_lida = false;
            RecusaLeitura("Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14);
            e.CodBarra.clear();
            return ResultadoPesagem::Recusa();
        }
        // With gancheiraEmCurso set the queries are not asked at all, so the context gets no
        // shipped-in-order answer from here.
        if (!e.gancheiraEmCurso && GancheiraEExpedicaoNoPedido(c.numero_caixa)) {
            e.etiqueta_lida = false;
            RecusaLeitura(
                "Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta "
                "da gancheira!",
                12);
            e.CodBarra.clear();
            return ResultadoPesagem::Recusa();
        }

        if (e.Estorno) {
            if (!e_.Reversao.EstornaCaixaLida()) return ResultadoPesagem::Recusa();
            AtualizacaoLeitura();
            return ResultadoPesagem::Expedidas(1);
        }
        // A false answer skips only the customer label and the refresh. The result below still
        // comes from registro_gravado, so a written record counts as one box either way.
        if (CursoExpedicao()) {
            EtiquetaClienteLeitura();
            AtualizacaoLeitura();
        }
        // What the course did, whichever step ended it: a record written ships the box, even
        // after a finisher called with false past it.
        if (c.registro_gravado) return ResultadoPesagem::Expedidas(1);
        return c.gravacao_falhou ? ResultadoPesagem::Falha() : ResultadoPesagem::Recusa();
    };
    // gravou's one writer in the read: the answer, as the read ends (the entry's finisher set
    // it true only for the commit of what the caller had open).
    ResultadoPesagem resultado = ResultadoPesagem::Falha();
    try {
        resultado = corpo();
    } catch (...) {
        // Set before the error travels on, so a caller that catches it finds gravou false,
        // whatever the finisher had left there.
        e.gravou = false;
        final();
        throw;
    }
    e.gravou = resultado.Terminou();
    final();
    return resultado;
}

bool LeituraCaixa::ItemComposto() const {
    return e_.GB_Composicao->visible() || e_.estado.vComposicaoCapote;
}

// fim starts false and a step that continues does not touch it, so even a last step answering
// Segue ends the course with false. The steps share one read context, which Atual wraps anew for
// each call, so their order matters. The last call in each branch needs no test, since nothing
// follows it.
bool LeituraCaixa::CursoExpedicao() {
    bool fim = false;
    if (!Conclui(e_.Verificacao.VerificaCaixaExpedicao(Atual()), fim)) return fim;
    if (!Conclui(e_.Verificacao.VerificaEstoqueCaixa(Atual()), fim)) return fim;
    if (!Conclui(e_.Localizacao.LocalizaItemCaixa(Atual()), fim)) return fim;
    if (!Conclui(e_.Mercado.ValidaDestinoMercado(Atual()), fim)) return fim;
    if (ItemComposto()) {
        Conclui(e_.ItensCompostos.ExpedeComposicao(Atual()), fim);
        return fim;
    }
    if (!Conclui(e_.Validacao.ValidaProdutoItem(Atual()), fim)) return fim;
    Conclui(e_.Decisao.DecideQuantidadeCaixa(Atual()), fim);
    return fim;
}

void LeituraCaixa::EtiquetaClienteLeitura() {
    EstadoEstacao& e = e_.estado;
    ContextoLeitura& c = Contexto;
    const bool venda = e_.Q_Parametro_Venda.active() && !e_.Q_Parametro_Venda.is_empty();
    const std::string imprime =
        venda ? e_.Q_Parametro_Venda.field_by_name("IMPRIME_ETQ_CLIENTE_EXPEDICAO").as_string()
              : "";
    // Two settings can hand the checkbox to the entry lot: the sale parameter, with a layout and
    // "P", or a layout on the order itself, whatever the parameter says. The box is then ticked
    // only if EMITIR_ETIQUETA is 1, and unticked when there is no lot. Otherwise "N" unticks it,
    // and another value leaves it as it stood.
    if ((venda &&
         !e_.Q_Parametro_Venda.field_as<std::string>("LAYOUT_ETQ_CLIENTE_EXPEDICAO", "").empty() &&
         imprime == "P") ||
        !e_.Q_Pedidos.field_as<std::string>("LAYOUT_ETQ_CLIENTE_EXPEDICAO", "").empty()) {
        db::Field* emitir = e_.Q_LoteEntrada.active() && !e_.Q_LoteEntrada.is_empty()
                                ? e_.Q_LoteEntrada.find_field("EMITIR_ETIQUETA")
                                : nullptr;
        e_.cbImprimeEtiquetaCliente->set_checked(emitir != nullptr && emitir->as_float() == 1);
    } else if (imprime == "N") {
        e_.cbImprimeEtiquetaCliente->set_checked(false);
    }

    // The items' cursor must stand on the item of this read, since the label's product code is
    // taken from it below.
    e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(c.sequencial_item_pedido));
    // The course reaches here only for a box it found unshipped: the box has a shipping record
    // exactly when this read wrote it.
    if (!c.registro_gravado || !e_.cbImprimeEtiquetaCliente->checked() ||
        !e_.cbImprimeEtiquetaCliente->visible())
        return;
    // Taken before the label runs, because reopening the query loses the cursor's place and the
    // order is found again by this value.
    const core::Value pedido = e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    auto repoe_pedidos = [&] {
        e_.Q_Pedidos.close();
        e_.Q_Pedidos.open();
        e_.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
    };
    try {
        std::string produto = e_.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string();
        // For a composition the label carries the product of the composition row instead of the
        // order item's, so the similar composition is looked up before Q_Composicao is read.
        if (e_.GB_Composicao->visible() || e.vComposicaoCapote) {
            e_.Composicoes.localizaComposicaoSimilar(c.codigo_produto_etiqueta,
                                                     c.sequencial_item_pedido);
            produto = e_.Q_Composicao.field_by_name("CODIGO_PRODUTO").as_string();
        }
        const int32_t lote_entrada =
            e_.Q_LoteEntrada.active() && !e_.Q_LoteEntrada.is_empty()
                ? static_cast<int32_t>(
                      e_.Q_LoteEntrada.field_by_name("ID_LOTE_ENTRADA").as_integer())
                : 0;
        e_.Etiquetas.ImprimirEtiquetaCliente(
            e_.Q_Pedidos.field_by_name("CODIGO_CLIENTE").as_string(),
            e_.Q_Pedidos.field_by_name("CLIENTE").as_string(), "1", pedido.as_float(),
            e_.AdrockDateTimeEdit1->has_date() ? e_.AdrockDateTimeEdit1->date() : core::DateTime{},
            produto, c.numero_caixa, static_cast<double>(e_.NumEdit2->GetValue()), lote_entrada,
            static_cast<double>(e_.NumEdit4->GetValue()));
    } catch (const core::SilentAbort&) {
        // The label routine told the operator already.
        repoe_pedidos();
        // Goes on with its type unchanged; wrapped like the errors below, it would reach the
        // caller as an ordinary error with a second message.
        throw;
    } catch (const std::exception& erro) {
        repoe_pedidos();
        throw core::Error(std::string(erro.what()) + "\r" +
                          "Erro na impressão da Etiqueta Cliente.");
    }
    repoe_pedidos();
}

void LeituraCaixa::AtualizacaoLeitura() {
    EstadoEstacao& e = e_.estado;
    ContextoLeitura& c = Contexto;
    // Asked once, before the order moves, so both uses below rest on the same answer.
    const bool composicao = ItemComposto();
    // The orders' move reopens the items and the totals: not asked again here.
    const uint64_t itens = e_.Pedidos.AberturasItens();
    const uint64_t totais = e_.Pedidos.AberturasTotais();
    if (!composicao)
        e_.Pedidos.AvancaPedidoExpedido(e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float());
    // Holds for the refresh below and is emptied at its end, so this code does not carry over into
    // the next read.
    if (c.sucesso) e.CodigoComposicao = c.codigo_produto_expedido;
    if (!e.pendente.LendoMultiplasEtiquetas && !e.pendente.vLendoPalletTendal) {
        // An unchanged counter means the order's move did not reopen the items: 7 before and 7
        // after reopens them here, 8 after does not. The totals at the end follow the same rule.
        if (e_.Pedidos.AberturasItens() == itens) {
            e_.Q_Itens.close();
            e_.Q_Itens.open();
        }
        if (e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO;SEQUENCIAL_PEDIDO",
                              {core::Value(c.sequencial_item_pedido),
                               e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()})) {
            // A composition item's records count every child: its own close decides it.
            if (!composicao && e_.Q_Itens.field_by_name("RESTANTE").as_float() <= 0 &&
                e_.Q_Itens.field_by_name("EXPEDIDO").as_float() == 0)
                e_.Gravacao.EncerraItemPedido(c.sequencial_item_pedido);
            // Read again after the close above may have run: an item with RESTANTE 0 and EXPEDIDO
            // 0 is sent to EncerraItemPedido, and if the field now reads 1 the cursor leaves it
            // for the first row.
            if (e_.Q_Itens.field_by_name("EXPEDIDO").as_float() == 1) {
                if (e_.DBGrid1->can_focus()) e_.DBGrid1->set_focus();
                e_.Q_Itens.first();
            }
        } else {
            if (e_.DBGrid1->can_focus()) e_.DBGrid1->set_focus();
            e_.Pedidos.Q_ItensAfterScroll(e_.Q_Itens);
        }
    }
    e.CodigoComposicao.clear();
    if (e_.Pedidos.AberturasTotais() == totais) e_.Pedidos.AtualizaTotalizacaoRomaneio();
}

}  // namespace korva::shipping
