// The box-label core: the entry checks of a read, the one refusal, the customer label and the
// common refresh that end it. The shipping course's steps are in processa_curso.cpp.
#include <exception>

#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

namespace {

// Takes one scanned label from bar code to screen refresh. ProcessaLeituraEtiqueta cuts the box
// number into Contexto, applies the entry checks, then either reverses the box or runs it through
// the shipping checks, the customer label and AtualizacaoLeitura. Refusals in the entry checks go
// through RecusaLeitura. The steps share Contexto, cleared at the start of a read, and estado,
// which also holds the station's modes. Contexto.numero_caixa has to be filled before
// CaixaRecepcaoDevolucao and EtiquetaClienteLeitura run, since both bind it to their queries.
bool nulo_ou_vazio(db::Query& q, const char* campo) {
    db::Field* f = q.find_field(campo);
    // A column the query does not have counts as empty, so callers can ask for optional columns.
    // The pointer test must stay first, as the other two use the field.
    return f == nullptr || f->is_null() || f->as_string().empty();
}

}  // namespace

// The query set is built on first use and then kept, so the references handed out here point to
// the same queries from one read to the next. Each user therefore closes a query before binding
// new parameters.
DatasetsLeitura& TF_ExpedicaoNovoDetalhe::DadosLeitura() {
    if (!dados_leitura_) dados_leitura_ = std::make_shared<DatasetsLeitura>(Sessao());
    return *dados_leitura_;
}

// The company picked in the list form's combo wins; without a pick, the current row of Q_Empresa
// decides. With no list form, or no open row, the result is 0, which callers bind as it is.
double TF_ExpedicaoNovoDetalhe::EmpresaDaLista() const {
    if (F_ExpedicaoNovo == nullptr) return 0;
    core::Value chave = F_ExpedicaoNovo->combo_empresas->key_value();
    if (!chave.is_null()) return chave.as_float();
    db::Query& empresa = F_ExpedicaoNovo->Q_Empresa;
    if (!empresa.active() || empresa.is_empty()) return 0;
    return empresa.field_by_name("CODIGO_EMPRESA").as_float();
}

// A box with no row, or with ID_GANCHEIRA zero, is on no hook. The query stays open afterwards and
// is closed by the next call.
bool TF_ExpedicaoNovoDetalhe::EtiquetaPertenceGancheira(const std::string& numero_caixa) {
    db::Query& q = DadosLeitura().Q_VerificaEtiquetaGancheira;
    q.close();
    q.param_by_name("NUMERO_CAIXA").set_as_string(core::trim(numero_caixa));
    q.param_by_name("CODIGO_EMPRESA").set_value(EmpresaDaLista());
    q.open();
    return !q.is_empty() && q.field_by_name("ID_GANCHEIRA").as_float() != 0;
}

// The box came into stock with the incoming invoice that the order's return invoice sends back.
bool TF_ExpedicaoNovoDetalhe::CaixaRecepcaoDevolucao() {
    db::Query& q = DadosLeitura().Q_VerificaCaixaRecepcaoProduto;
    q.close();
    q.param_by_name("SEQUENCIAL_NOTA_SAIDA")
        .set_value(Q_Pedidos.field_by_name("SQ_NOTA_SAIDA_DEVOLUCAO").value());
    q.param_by_name("NUMERO_CAIXA").set_as_string(Contexto.numero_caixa);
    q.open();
    // The answer is taken before the close, because the row can only be tested while the query is
    // open.
    const bool achou = !q.is_empty();
    q.close();
    return achou;
}

// The result is false on every path, so a check can show its message and fail in one statement.
// The message comes first, then FinalizaGravacao(false) ends the read as not recorded.
bool TF_ExpedicaoNovoDetalhe::RecusaLeitura(const std::string& texto, int tamanho, bool multilinha,
                                            bool detalhes) {
    MensagemAviso(texto, tamanho, multilinha, detalhes);
    // With arquivo_balanca set on the list form, a refusal also switches b_Liga off and disables
    // it.
    if (F_ExpedicaoNovo != nullptr && !F_ExpedicaoNovo->arquivo_balanca.empty()) {
        b_Liga->set_enabled(false);
        b_Liga->set_on(false);
    }
    FinalizaGravacao(false);
    return false;
}

void TF_ExpedicaoNovoDetalhe::ProcessaLeituraEtiqueta() {
    EstadoEstacao& e = estado;
    ContextoLeitura& c = Contexto;
    // Both calls come before anything is parsed, so the box, item and success flag of the previous
    // read cannot leak into this one.
    FinalizaGravacao(true);
    c.Limpa();
    // Whatever the exit, the two entry edits and the weight are cleared.
    auto final = [&] {
        Edit_Carcaca->set_text("");
        EditCodBarra->set_text("");
        e.peso = 0;
    };
    auto corpo = [&] {
        if (e.CodBarra.empty()) return;
        SetaDadosMensagem(e.CodBarra, "0", 0, 0, 0, 0);

        // The box number by the layout of the label's length; with the factory code when the
        // company prints it in its box numbers.
        const PosicaoCampo caixa = PosicaoNumeroCaixa(Sessao(), *this, e.CodBarra,
                                                      frame::EmpresaAtual(Sessao()).as_float());
        c.numero_caixa = RecortaCampo(e.CodBarra, caixa);
        // A cut shorter than the layout asks for means the bar code ended too early: with
        // qtd_digitos 10, a cut of 8 characters is refused. The empty test also covers a layout
        // that yields no position.
        if (c.numero_caixa.empty() || static_cast<int>(c.numero_caixa.size()) < caixa.qtd_digitos) {
            RecusaLeitura("Código de barra inválido !", 28);
            e.CodBarra.clear();
            return;
        }
        // The side is 1 unless the character cut at {15, 1} is a digit: '2' gives 2, while a
        // letter or a label too short to have it leaves 1.
        e.banda = 1;
        const std::string lado = RecortaCampo(e.CodBarra, {15, 1});
        if (!lado.empty() && lado[0] >= '0' && lado[0] <= '9') e.banda = lado[0] - '0';

        // Only orders that return an incoming invoice carry SQ_NOTA_SAIDA_DEVOLUCAO; for the
        // others the receipt query is not run at all.
        if (!nulo_ou_vazio(Q_Pedidos, "SQ_NOTA_SAIDA_DEVOLUCAO") && !CaixaRecepcaoDevolucao()) {
            e.etiqueta_lida = false;
            RecusaLeitura(
                "Esta etiqueta não pertence a Recepção Física da Nota Entrada que está sendo "
                "devolvida!",
                12);
            e.CodBarra.clear();
            return;
        }
        if (Q_Pedidos.field_by_name("FECHADO").as_float() == 0) {
            e.etiqueta_lida = false;
            RecusaLeitura("Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14);
            e.CodBarra.clear();
            return;
        }
        // While a hook itself is being weighed its boxes are expected to belong to one, so the
        // check is skipped in that mode.
        if (!e.pesandoGancheira && EtiquetaPertenceGancheira(c.numero_caixa)) {
            e.etiqueta_lida = false;
            RecusaLeitura(
                "Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta "
                "da gancheira!",
                12);
            e.CodBarra.clear();
            return;
        }

        // A reversal skips the shipping checks below but still ends in the common refresh. In the
        // other branch the order matters: each check runs only after the one before it passed, and
        // the first false ends the read with no quantity decision, label or refresh.
        if (e.Estorno) {
            EstornaCaixaLida();
            AtualizacaoLeitura();
        } else if (VerificaCaixaExpedicao() && VerificaEstoqueCaixa() && LocalizaItemCaixa() &&
                   ValidaProdutoItem()) {
            DecideQuantidadeCaixa();
            EtiquetaClienteLeitura();
            AtualizacaoLeitura();
        }
    };
    // The clean-up is called in both places because an exception must still empty the edits and
    // the weight; it is then passed on unchanged.
    try {
        corpo();
    } catch (...) {
        final();
        throw;
    }
    final();
}

// First settles whether the client label box is ticked, then whether the read box was really
// recorded, and prints only if both hold. Q_Pedidos is reopened after a print attempt, whether it
// worked or not.
void TF_ExpedicaoNovoDetalhe::EtiquetaClienteLeitura() {
    EstadoEstacao& e = estado;
    ContextoLeitura& c = Contexto;
    const bool venda = Q_Parametro_Venda.active() && !Q_Parametro_Venda.is_empty();
    const std::string imprime =
        venda ? Q_Parametro_Venda.field_by_name("IMPRIME_ETQ_CLIENTE_EXPEDICAO").as_string() : "";
    // A layout on the order is enough by itself, even when the sales parameter says "N"; the
    // parameter's own layout counts only with "P". In either case the tick follows EMITIR_ETIQUETA
    // of the stock entry. If neither branch applies, the operator's tick is left alone.
    if ((venda && !nulo_ou_vazio(Q_Parametro_Venda, "LAYOUT_ETQ_CLIENTE_EXPEDICAO") &&
         imprime == "P") ||
        !nulo_ou_vazio(Q_Pedidos, "LAYOUT_ETQ_CLIENTE_EXPEDICAO")) {
        db::Field* emitir = Q_LoteEntrada.active() && !Q_LoteEntrada.is_empty()
                                ? Q_LoteEntrada.find_field("EMITIR_ETIQUETA")
                                : nullptr;
        cbImprimeEtiquetaCliente->set_checked(emitir != nullptr && emitir->as_float() == 1);
    } else if (imprime == "N") {
        cbImprimeEtiquetaCliente->set_checked(false);
    }

    // The label's product is read from the current row of Q_Itens, so the cursor must first stand
    // on the item this read was assigned to.
    Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(c.sequencial_item_pedido));
    db::Query& gravada = DadosLeitura().Q_CaixaGravada;
    gravada.close();
    gravada.param_by_name("NUMERO_CAIXA").set_as_string(c.numero_caixa);
    gravada.open();
    e.gravou = !gravada.is_empty();
    gravada.close();

    if (!e.gravou || !cbImprimeEtiquetaCliente->checked() || !cbImprimeEtiquetaCliente->visible())
        return;
    // The key is kept before printing, since reopening Q_Pedidos loses the current row and
    // repoe_pedidos needs it to find the order again.
    const core::Value pedido = Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    auto repoe_pedidos = [&] {
        Q_Pedidos.close();
        Q_Pedidos.open();
        Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
    };
    try {
        std::string produto = Q_Itens.field_by_name("CODIGO_PRODUTO").as_string();
        // In a composition the order item is the parent, so the product printed is the component
        // that localizaComposicaoSimilar leaves current in Q_Composicao.
        if (GB_Composicao->visible() || e.vComposicaoCapote) {
            localizaComposicaoSimilar(c.codigo_produto_etiqueta, c.sequencial_item_pedido);
            produto = Q_Composicao.field_by_name("CODIGO_PRODUTO").as_string();
        }
        const int32_t lote_entrada =
            Q_LoteEntrada.active() && !Q_LoteEntrada.is_empty()
                ? static_cast<int32_t>(Q_LoteEntrada.field_by_name("ID_LOTE_ENTRADA").as_integer())
                : 0;
        ImprimirEtiquetaCliente(
            Q_Pedidos.field_by_name("CODIGO_CLIENTE").as_string(),
            Q_Pedidos.field_by_name("CLIENTE").as_string(), "1", pedido.as_float(),
            AdrockDateTimeEdit1->has_date() ? AdrockDateTimeEdit1->date() : core::DateTime{},
            produto, c.numero_caixa, static_cast<double>(NumEdit2->GetValue()), lote_entrada,
            static_cast<double>(NumEdit4->GetValue()));
    } catch (const core::SilentAbort&) {
        // The label routine told the operator already.
        repoe_pedidos();
        // Rethrown as it is, so it does not reach the wrapper below and show a second message.
        throw;
    } catch (const std::exception& erro) {
        repoe_pedidos();
        throw core::Error(std::string(erro.what()) + "\r" +
                          "Erro na impressão da Etiqueta Cliente.");
    }
    repoe_pedidos();
}

void TF_ExpedicaoNovoDetalhe::AtualizacaoLeitura() {
    EstadoEstacao& e = estado;
    ContextoLeitura& c = Contexto;
    const bool composicao = GB_Composicao->visible() || e.vComposicaoCapote;
    if (!composicao) AvancaPedidoExpedido(Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float());
    // CodigoComposicao is set before Q_Itens is reopened and emptied at the end, so the shipped
    // product is only available there during this refresh.
    if (c.sucesso) e.CodigoComposicao = c.codigo_produto_expedido;
    // Reads of several labels or of a whole pallet skip the reopening of the items for each label;
    // the load totals below are still updated.
    if (!e.LendoMultiplasEtiquetas && !e.vLendoPalletTendal) {
        Q_Itens.close();
        Q_Itens.open();
        if (Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO;SEQUENCIAL_PEDIDO",
                           {core::Value(c.sequencial_item_pedido),
                            Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()})) {
            // An item with nothing left that is not yet marked as shipped is closed here. EXPEDIDO
            // is read again afterwards, so a change that the closing makes to the current row is
            // seen by the next test.
            if (Q_Itens.field_by_name("RESTANTE").as_float() <= 0 &&
                Q_Itens.field_by_name("EXPEDIDO").as_float() == 0)
                EncerraItemPedido(c.sequencial_item_pedido);
            if (Q_Itens.field_by_name("EXPEDIDO").as_float() == 1) {
                if (DBGrid1->can_focus()) DBGrid1->set_focus();
                Q_Itens.first();
            }
        } else {
            if (DBGrid1->can_focus()) DBGrid1->set_focus();
            Q_ItensAfterScroll(Q_Itens);
        }
    }
    e.CodigoComposicao.clear();
    AtualizaTotalizacaoRomaneio();
}

}  // namespace korva::shipping
