/*
 * Ships one box whose weight is confirmed: it finds the order item that takes the product, checks
 * the weight against several limits, then writes the box to the item, closes the item without the
 * box, or refuses. ExpedeCaixaPesada copies the call's values into a_ and runs Curso, whose steps
 * each answer with a Passo; the first that does not say to continue ends the course. Localiza has
 * to run first, because the later decisions read their figures from the row it leaves in
 * Q_Localiza. The Recusa functions only build an answer, which LeituraCaixa acts on. Writes run
 * inside ExecutaUnidade, and Atualiza reloads the station after a decision.
 */
#include "shipping/station/weighing/expedicao_caixa_pesada.h"

#include <cstdint>
#include <exception>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/orders/pedidos_itens.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/decisao_quantidade.h"
#include "shipping/station/reading/expedicao_composicao.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/reading/grava_mensagem_oracle.h"
#include "shipping/station/reading/gravacao_item_lote.h"
#include "shipping/station/reading/leitura_caixa.h"
#include "shipping/station/reading/localiza_sql.h"
#include "shipping/station/reading/processa_datasets.h"
#include "shipping/station/reading/validacao_produto.h"
#include "shipping/station/servicos_estacao.h"

namespace korva::shipping {

namespace {

// Starts with a full stop so that it can close a sentence ending in a number; RecusaFaixaPeso
// skips that first character when its sentence already has one.
constexpr const char* kVerifiqueLimite =
    ".\rVerifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de "
    "Tolerância nos Parâmetros de Vendas, aba \"Expedição\"";

// Two decimals for the product, order and band limits; the item's own minimum is shown with three.
constexpr const char* kFaixa = "######0.00";

// The same, the code cleared (the operator left a question).
Passo ParaLimpandoCodigo() {
    // The two flags are switched off by hand, so leaving a question neither stops a file being
    // imported nor finishes the read; clearing the code is the one effect asked for.
    Recusa r;
    r.desliga_arquivo = false;
    r.finaliza = false;
    r.limpa_codigo = true;
    return Passo::Recusado(r);
}

// Keeps null apart from zero. A limit left null is not checked, while a maximum of 0 would refuse
// any positive weight.
std::optional<double> Numero(const core::Value& v) {
    if (v.is_null()) return std::nullopt;
    return v.as_float();
}

}  // namespace

Recusa RecusaProdutoForaDoPedido(const std::string& codigo, const std::string& descricao) {
    return Recusa::Comum("O produto " + codigo + " - " + descricao + " não Pertence a este Pedido",
                         19, true);
}

// Passes when the item has no minimum or the weight reaches it: with a minimum of 12.500, a box of
// 12.500 ships and one of 12.499 is refused.
std::optional<Recusa> RecusaMinimoItem(std::optional<double> minimo, double peso) {
    if (!minimo || !(*minimo > peso)) return std::nullopt;
    return Recusa::SemDesligar("Peso(" + db::format_float("0.000", peso) +
                                   ") inferior ao Peso Mínimo(" +
                                   db::format_float("0.000", *minimo) + ") especificado no Pedido!",
                               25, true);
}

// Compares the net or the gross weight, as the product's limit type says, with bounds that are
// themselves allowed: for 10 to 30 KG, 30.00 passes and 30.50 does not. A null bound is skipped.
std::optional<Recusa> RecusaLimitesProduto(const LimitesProduto& l) {
    const double peso = l.liquido ? l.peso_liquido : l.peso_bruto;
    const std::string nome = l.liquido ? "Peso Liquido" : "Peso Bruto";
    std::string texto;
    if (l.maximo && peso > *l.maximo)
        texto = "Produto com " + nome + " acima do limite de " +
                db::format_float(kFaixa, *l.maximo) + " KG \r\nestipulado no cadastro de produtos!";
    // Tested on its own, not as an else: if the registered minimum lies above the maximum and both
    // fail, this text replaces the first.
    if (l.minimo && peso < *l.minimo)
        texto = "Produto com " + nome + " abaixo do limite de " +
                db::format_float(kFaixa, *l.minimo) + " KG \r\nestipulado no cadastro de produtos!";
    if (texto.empty()) return std::nullopt;
    return Recusa::Comum(texto, 18, true);
}

// A minimum of 0 means the order sets none; without that test, a negative weight would be refused
// against it.
std::optional<Recusa> RecusaMinimoPedido(double minimo, double peso) {
    if (!(minimo > peso && minimo > 0)) return std::nullopt;
    return Recusa::Comum(
        "O PESO MÍNIMO PARA ESTE PRODUTO É " + db::format_float(kFaixa, minimo) + " KG!", 18);
}

// Checks the upper limit first and the minimum only for a weight within it. The leftovers question
// is a callback because it costs a query: it runs only for a weight below the minimum, and an
// empty callback counts as no. With a gross weight of 0 the limit is also 0, so any positive
// weight is refused with the text on the missing registration.
std::optional<Recusa> RecusaFaixaPeso(const FaixaPeso& f) {
    std::optional<Recusa> r;
    if (f.peso > f.limite) {
        // Without a gross weight the advice follows the text's own full stop.
        r = Recusa::Comum(f.peso_bruto_produto == 0
                              ? std::string("Peso Bruto não informado no Cadastro de Produtos.") +
                                    (kVerifiqueLimite + 1)
                              : "PESO INVÁLIDO !\rAcima do Limite de " +
                                    db::format_float(kFaixa, f.limite) + kVerifiqueLimite,
                          19, true);
    } else if (f.peso < f.minimo && !(f.expede_sobra && f.expede_sobra())) {
        r = Recusa::Comum("PESO INVÁLIDO !\rAbaixo do Limite de " +
                              db::format_float(kFaixa, f.minimo) + kVerifiqueLimite,
                          19, true);
    }
    // Set for both refusals at once, so a weight outside the band also clears the code that was
    // read.
    if (r) r->limpa_codigo = true;
    return r;
}

// The first match wins, so the operator is told one reason even when several hold: the tax
// restrictions come before the invoiced order, and that before the order released for invoicing.
std::optional<Recusa> RecusaLiberacao(const PedidoLiberacao& p) {
    if (p.sefaz_expedicao == "B")
        return Recusa::SemDesligar(
            "Cliente com Restrição na Sefaz! Não é possível expedir este pedido!", 14);
    if (p.sefaz_remessa == "B")
        return Recusa::SemDesligar(
            "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este "
            "pedido!",
            12);
    if (p.situacao == "F") return Recusa::SemDesligar("Pedido Faturado. Impossível expedir !", 28);
    if (p.liberado_faturamento)
        return Recusa::SemDesligar("O Pedido " + p.numero + " foi liberado para faturamento." +
                                       "\r\n" +
                                       "Será necessário voltar o pedido para expedição antes de "
                                       "expedir!",
                                   20, true);
    return std::nullopt;
}

ExpedicaoCaixaPesada::ExpedicaoCaixaPesada(const PartesPesagem& partes, LeituraCaixa& leitura,
                                           ValidacaoProduto& validacao,
                                           ExpedicaoComposicao& itens_compostos,
                                           ServicosEstacao& servicos, GravacaoItemLote& gravacao,
                                           PedidosItens& pedidos)
    : p_(partes),
      leitura_(leitura),
      validacao_(validacao),
      itens_compostos_(itens_compostos),
      servicos_(servicos),
      gravacao_(gravacao),
      pedidos_(pedidos) {}

// Reads the current row of Q_Localiza, so after Liberacao reopens the query the same call gives
// the fresh figures.
double ExpedicaoCaixaPesada::Figura(const char* campo) {
    return NumeroConsulta(p_.dados.Q_Localiza, campo);
}

// Entry point for a confirmed weight. It returns nothing: the caller learns whether a box was
// written from estado.gravou, which is cleared here and set again only by a successful
// GravaItemPedidoLote.
void ExpedicaoCaixaPesada::ExpedeCaixaPesada(const PesagemConfirmada& Pesagem,
                                             const std::string& CodigoProduto,
                                             const std::string& NumeroCaixa,
                                             double SequencialPedido, double Peso,
                                             double Quantidade, double CodigoAlmoxarifado) {
    // Filled by position, so the order of these values must follow the order of the fields in a_'s
    // type.
    a_ = {CodigoProduto,        NumeroCaixa,        SequencialPedido,        Peso,
          Quantidade,           CodigoAlmoxarifado, Pesagem.data_producao,   Pesagem.tara,
          Pesagem.tara_produto, Pesagem.peso_bruto, Pesagem.embarque_balanca};
    // Only a box this call writes counts as recorded.
    p_.estado.gravou = false;
    // The one place the answer is acted on: a refusal told and ended in its order, a
    // decision's finisher; the station then shows what shipped.
    bool decidido = false;
    // decidido starts false and is handed over to be set; a refusal leaves it false and the
    // station's lists are not reloaded.
    leitura_.Conclui(Curso(), decidido);
    if (!decidido) return;
    // Cleared only after the course, since DentroDoMaximo still passes the code to the message
    // box.
    p_.estado.CodBarra.clear();
    Atualiza();
}

// Runs the checks from the narrowest to the widest and then picks one of two branches. Nothing is
// written to the item before all the checks have passed.
Passo ExpedicaoCaixaPesada::Curso() {
    // 1. The item that takes the product.
    if (Passo p = Localiza(); !p.Continua()) return p;

    // 2. The item's own minimum.
    db::Query& criterio = leitura_.DadosLeitura().Q_ItemPedidoCriterio;
    criterio.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", CampoConsulta(p_.dados.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO")}});
    if (auto r =
            RecusaMinimoItem(Numero(CampoConsulta(criterio, "PESO_MINIMO_EXPEDICAO")), a_.peso))
        return Passo::Recusado(*r);

    // 3, 4, 5. The product's gross weight and the company's bands for the pieces.
    db::Query& produto = validacao_.Q_ValidaPesoProduto;
    produto.reopen({{"CODIGO_PRODUTO", a_.codigo_produto}});
    const double pb = NumeroConsulta(produto, "PESO_BRUTO");
    // Must come before Limites and the maximum below, which multiply by the quantity. With 0
    // pieces each bound would be 0 and a normal box would be refused; the corrected value is also
    // what gets written.
    if (a_.quantidade <= 0) a_.quantidade = 1;
    // The maximum is a percentage over the gross weight of all the pieces: with 25 percent, 20 KG
    // and 2 pieces it is 1.25 * 20 * 2 = 50. Exactly 50 stays within; 50.5 takes the other branch,
    // provided Limites has let it through.
    if (Passo p = Limites(pb); !p.Continua()) return p;

    // Over the product's maximum, or within it.
    return a_.peso >
                   (NumeroConsulta(p_.dados.Q_Parametro_Venda, "PESO_MAXIMO_EXPEDICAO") / 100 + 1) *
                       pb * a_.quantidade
               ? AcimaDoMaximo()
               : DentroDoMaximo();
}

// Leaves Q_Localiza open on the item that takes the product, or refuses. With the composition
// panel visible it searches the selected item's components; otherwise it searches the whole order,
// first for the product itself and then for similar ones.
Passo ExpedicaoCaixaPesada::Localiza() {
    db::Query& q = p_.dados.Q_Localiza;
    q.close();
    if (p_.tela.ComposicaoVisivel()) {
        const core::Value item = CampoConsulta(p_.dados.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
        // Opened here for AcimaDoMaximo and DentroDoMaximo, which take the closing decision from
        // these totals when the panel is visible.
        itens_compostos_.Q_LocalizaCompo.reopen(
            {{"SEQUENCIAL_ITEM_PEDIDO", item}, {"P_CODIGO_PRODUTO", std::string("0")}});
        q.sql().set_text(sql_localiza::TextoComposicao());
        q.reopen({{"SEQUENCIAL_ITEM_PEDIDO", item}, {"CODIGO_PRODUTO", a_.codigo_produto}});
    } else {
        // A query text kept in the station's state takes precedence over the standard one. Either
        // must accept the same two parameters.
        q.sql().set_text(p_.estado.SQL_Localiza.empty() ? sql_localiza::TextoEstacao()
                                                        : p_.estado.SQL_Localiza);
        q.reopen(
            {{"SEQUENCIAL_PEDIDO", a_.sequencial_pedido}, {"CODIGO_PRODUTO", a_.codigo_produto}});
        // Similar products are tried only when the product itself is not in the order, so an exact
        // item is never passed over for a similar one.
        if (q.is_empty()) {
            q.close();
            q.sql().set_text(sql_localiza::TextoSimilares());
            q.reopen({{"SEQUENCIAL_PEDIDO", a_.sequencial_pedido},
                      {"CODIGO_PRODUTO", a_.codigo_produto}});
        }
    }
    if (!q.is_empty()) return Passo::Segue();
    // No item to write into: refused before anything is written.
    const core::Value descricao =
        frame::ConsultaValorCampo(p_.sessao, "KORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO",
                                  core::Value(a_.codigo_produto));
    return Passo::Recusado(RecusaProdutoForaDoPedido(
        a_.codigo_produto, descricao.is_null() ? "" : descricao.as_text()));
}

// Two groups of checks: the product's own limits or the order's minimum, then the company's band,
// which applies in both cases.
Passo ExpedicaoCaixaPesada::Limites(double pb) {
    db::Query& venda = p_.dados.Q_Parametro_Venda;
    db::Query& produto = validacao_.Q_ValidaPesoProduto;
    // 6, 7. The product's own limits, else the order's minimum.
    if (NumeroConsulta(produto, "VALIDAR_LIMITE_PESO") == 1) {
        LimitesProduto l;
        l.liquido = TextoConsulta(produto, "TIPO_LIMITE_PESO") == "L";
        l.peso_liquido = a_.peso;
        l.peso_bruto = a_.peso_bruto;
        l.maximo = Numero(CampoConsulta(produto, "PESO_EXPED_MAXIMO"));
        l.minimo = Numero(CampoConsulta(produto, "PESO_EXPED_MINIMO"));
        if (auto r = RecusaLimitesProduto(l)) return Passo::Recusado(*r);
    } else if (NumeroCampo(CampoParametrosLista("UTILIZA_PESO_MINIMO")) == 1) {
        db::Query& pedido = validacao_.Q_PesoMinimo;
        pedido.reopen(
            {{"CODIGO_PRODUTO", a_.codigo_produto}, {"SEQUENCIAL_PEDIDO", a_.sequencial_pedido}});
        if (auto r = RecusaMinimoPedido(NumeroConsulta(pedido, "PESO_MINIMO_EXPEDICAO"), a_.peso))
            return Passo::Recusado(*r);
    }

    // 8, 9. The limit, and the minimum unless the box's lot ships leftovers.
    FaixaPeso f;
    f.peso = a_.peso;
    f.peso_bruto_produto = pb;
    // The minimum percentage is a share of the gross weight, while the limit's is added on top of
    // it. For 20 KG and 2 pieces, a minimum of 80 gives 0.8 * 40 = 32 and a limit of 50 gives 1.5
    // * 40 = 60.
    f.minimo = NumeroConsulta(venda, "PESO_MINIMO_EXPEDICAO") / 100 * pb * a_.quantidade;
    f.limite = (NumeroConsulta(venda, "PESO_LIMITE_EXPEDICAO") / 100 + 1) * pb * a_.quantidade;
    // Captures by reference, which holds because RecusaFaixaPeso calls it before this method
    // returns.
    f.expede_sobra = [&] {
        p_.dados.Q_LoteEntrada.reopen(
            {{"NUMERO_CAIXA", a_.numero_caixa}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
        return NumeroConsulta(p_.dados.Q_LoteEntrada, "PERMITI_EXPEDIR_SOBRA") != 0;
    };
    if (auto r = RecusaFaixaPeso(f)) return Passo::Recusado(*r);
    return Passo::Segue();
}

// A failed write has already been told by GravaItemPedidoLote, so the answer is a decision without
// a finisher; a refusal here would tell it a second time.
Passo ExpedicaoCaixaPesada::GravaFinalizando(bool encerra) {
    return GravaItemPedidoLote(true, encerra) ? Passo::Decidido(true)
                                              : Passo::DecididoSemFinalizar();
}

// Handles a weight over the maximum that is still under the limit. Option 1 closes the item
// without the box, option 3 writes the box anyway and logs it, and anything else just clears the
// code. An item already marked EXPEDIDO goes to Liberacao instead.
Passo ExpedicaoCaixaPesada::AcimaDoMaximo() {
    EstadoEstacao& s = p_.estado;
    if (Figura("EXPEDIDO") != 0) return Liberacao(true);
    const std::uint8_t opcao = MensagemOpcaoPeso();
    if (opcao == 1) {
        // With the composition visible, the item closes only if the components already shipped
        // cover the order; otherwise it closes whatever is left.
        const bool encerra =
            p_.tela.ComposicaoVisivel()
                ? NumeroConsulta(itens_compostos_.Q_LocalizaCompo, "QUANTIDADE_PEDIDO") <=
                      NumeroConsulta(itens_compostos_.Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO")
                : true;
        EncerraSemCaixa(encerra, true);
        return Passo::Decidido(false);
    }
    if (opcao != 3) return ParaLimpandoCodigo();
    const bool unidade = TextoConsulta(p_.dados.Q_Localiza, "TIPO_UNIDADE_MEDIDA") == "U";
    // What this box adds, in the item's own unit: pieces when they are counted, one for the box
    // when they are not, or the weight.
    const double r =
        unidade ? (Figura("APURACAO_QUANTIDADE_EXPEDIDA") != 0 ? s.xquantidade : 1) : a_.peso;
    bool encerra;
    if (p_.tela.ComposicaoVisivel()) {
        db::Query& compo = itens_compostos_.Q_LocalizaCompo;
        encerra = NumeroConsulta(compo, "QUANTIDADE_EXPEDIDO") + r >=
                  NumeroConsulta(compo, "QUANTIDADE_PEDIDO");
    } else {
        // Closes the item once this box completes it: 90 weighed plus 12 against an order of 100
        // closes it, while 80 plus 12 leaves it open.
        encerra = Figura("PESADO") + r >= Figura("QUANTIDADE_PEDIDO");
    }
    if (!GravaItemPedidoLote(true, encerra)) return Passo::DecididoSemFinalizar();
    // Logged only after the write succeeded, so the log holds no out-of-range box that was not
    // recorded.
    servicos_.GravaLogItemPedido(
        "(PESO FORA DA FAIXA) - PRODUTO : " + a_.codigo_produto + " - PEDIDO : " +
            p_.dados.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string() + " - PESO_MEDIO : " +
            core::plain_number(NumeroConsulta(validacao_.Q_ValidaPesoProduto, "PESO_BRUTO")) +
            " - PESO : " + core::plain_number(a_.peso),
        frame::UsuarioBanco(p_.sessao), false,
        NumeroConsulta(p_.dados.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"));
    return Passo::Decidido(true);
}

// Decides by the total the item would reach with this box. Items sold by unit compare pieces with
// the order; items sold by weight have a minimum and a maximum around it. A total that overshoots
// goes to the option box.
Passo ExpedicaoCaixaPesada::DentroDoMaximo() {
    EstadoEstacao& s = p_.estado;
    const bool peso = TextoConsulta(p_.dados.Q_Localiza, "TIPO_UNIDADE_MEDIDA") == "P";
    // Set before the branches below, ahead of any question they may put to the operator.
    SetaDadosMensagem(s.CodBarra, peso ? ",0.000" : "0.00", Figura("QUANTIDADE_PEDIDO"),
                      Figura("PESADO"), Figura("QUANTIDADE_MINIMA"), Figura("QUANTIDADE_MAXIMA"));
    if (Figura("EXPEDIDO") != 0) return Liberacao(false);

    const double pedido = Figura("QUANTIDADE_PEDIDO"), pesado = Figura("PESADO");
    // The option box past the item's maximum.
    auto opcao = [&](bool por_peso) {
        switch (MensagemOpcao(por_peso)) {
            case 1:
                EncerraSemCaixa(true, false);
                return Passo::Decidido(false);
            case 2:
                return GravaFinalizando(true);
            default:
                return Passo::Decidido(false);
        }
    };
    // A write within the maximum calls no finisher: the route that holds the box ends it.
    auto grava = [&](bool encerra) {
        GravaItemPedidoLote(true, encerra);
        return Passo::DecididoSemFinalizar();
    };
    if (!peso) {
        const double r = Figura("APURACAO_QUANTIDADE_EXPEDIDA") != 0 ? s.xquantidade : 1;
        const double total = pesado + r;
        if (total <= pedido) {
            bool encerra = total == pedido;
            if (p_.tela.ComposicaoVisivel()) {
                db::Query& compo = itens_compostos_.Q_LocalizaCompo;
                // With the composition visible, the components' totals replace the item's in
                // deciding whether it closes.
                encerra = NumeroConsulta(compo, "QUANTIDADE_EXPEDIDO") + r >=
                          NumeroConsulta(compo, "QUANTIDADE_PEDIDO");
            }
            return grava(encerra);
        }
        if (Figura("RESTANTE") < s.xquantidade) return opcao(false);
        return Passo::DecididoSemFinalizar();
    }
    const double total = pesado + a_.peso;
    // Example with 100 ordered, a minimum of 95, a maximum of 105 and 80 already weighed: a box of
    // 10 gives 90 and leaves the item open; 20 gives 100 and closes it; 17 gives 97, so the
    // operator is asked; 26 gives 106 and opens the option box.
    if (Figura("QUANTIDADE_MINIMA") > total) return grava(false);
    if (pedido <= total && total <= Figura("QUANTIDADE_MAXIMA")) return grava(true);
    if (Figura("QUANTIDADE_MINIMA") <= total && total < pedido) return grava(MensagemEncerrar());
    return opcao(true);
}

// Lets a box into an item already marked EXPEDIDO. The operator confirms, the order's state is
// read again, and a supervisor releases it; a file import skips both the question and the
// supervisor.
Passo ExpedicaoCaixaPesada::Liberacao(bool acima) {
    EstadoEstacao& s = p_.estado;
    if (!s.ArquivoImportacao && !MensagemLiberacao()) return Passo::Decidido(false);
    db::Query& q = p_.dados.Q_Localiza;
    // Taken before the close, because the reopened query may return several rows and must stand on
    // the same item again.
    const core::Value item = CampoConsulta(q, "SEQUENCIAL_ITEM_PEDIDO");
    q.close();
    q.open();
    if (q.record_count() > 1) q.locate("SEQUENCIAL_ITEM_PEDIDO", item);
    PedidoLiberacao pedido;
    pedido.sefaz_expedicao = TextoConsulta(q, "SITUACAO_SEFAZ_EXPEDICAO");
    pedido.sefaz_remessa = TextoConsulta(q, "SITUACAO_SEFAZ_REMESSA");
    pedido.situacao = TextoConsulta(q, "SITUACAO_PEDIDO");
    pedido.numero = TextoConsulta(q, "NUMERO_PEDIDO");
    // Applies only under invoicing form "P" and outside a file import, so an import is not stopped
    // by this reason.
    pedido.liberado_faturamento = s.configuracao.v_forma_faturamento == "P" &&
                                  Figura("PEDIDO_EXPEDIDO") == 1 && !s.ArquivoImportacao;
    if (auto r = RecusaLiberacao(pedido)) return Passo::Recusado(*r);
    if (acima) p_.avisos.DesligaArquivo();

    // The weight options once the item may take the box.
    auto opcao_peso = [&] {
        const std::uint8_t r = MensagemOpcaoPeso();
        if (r == 1) {
            EncerraSemCaixa(true, false);
            return Passo::Decidido(false);
        }
        if (r == 3) return GravaFinalizando(true);
        // The operator left the options: nothing more told, nothing finished.
        return Passo::RecusadoEncerrado();
    };
    if (s.ArquivoImportacao) return acima ? opcao_peso() : GravaFinalizando(true);

    const LiberacaoSupervisor l = LiberaItemSupervisor(p_.perguntas, p_.sessao);
    if (l.resultado != LiberacaoSupervisor::Resultado::Liberada) {
        // Cancelled, only the code goes; without the right the operator is told first.
        if (!l.recusa) return ParaLimpandoCodigo();
        Recusa r = *l.recusa;
        r.limpa_codigo = true;
        return Passo::Recusado(r);
    }
    // Logged under the supervisor's user, not the station's, and before the box is written, so it
    // records the release even if the operator then leaves the weight options.
    servicos_.GravaLogItemPedido(
        "(LIBERACAO) - PRODUTO : " + a_.codigo_produto + " - PEDIDO : " + pedido.numero, l.usuario,
        true, Figura("SEQUENCIAL_ITEM_PEDIDO"));
    if (acima) return opcao_peso();
    GravaItemPedidoLote(true, true);
    return Passo::DecididoSemFinalizar();
}

// Reloads the items after each decision, including those that wrote no box, and returns to the
// item just handled.
void ExpedicaoCaixaPesada::Atualiza() {
    const core::Value item = CampoConsulta(p_.dados.Q_Localiza, "SEQUENCIAL_ITEM_PEDIDO");
    p_.dados.Q_Itens.close();
    p_.dados.Q_Itens.open();
    p_.dados.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", item);
    // Closes an item with nothing left that the write did not mark as shipped.
    if (NumeroConsulta(p_.dados.Q_Itens, "RESTANTE") <= 0 &&
        NumeroConsulta(p_.dados.Q_Itens, "EXPEDIDO") == 0)
        gravacao_.EncerraItemPedido(item.as_float());
    // A finished item gives way to the first in the list, while an unfinished one stays selected
    // for the next box.
    if (NumeroConsulta(p_.dados.Q_Itens, "EXPEDIDO") == 1) p_.dados.Q_Itens.first();
    pedidos_.AtualizaTotalizacaoRomaneio();
}

// Ends the item's shipping without this box. The held transaction must be undone first; otherwise
// the closing would run while the box's work is still pending.
void ExpedicaoCaixaPesada::EncerraSemCaixa(bool encerra, bool log) {
    // The box the route holds goes; the item's closing stays on its own.
    if (p_.transacao.TransacaoRetida()) p_.transacao.EncerraTransacaoRetida(false);
    const double item = NumeroConsulta(p_.dados.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    const std::string produto = TextoConsulta(p_.dados.Q_Itens, "CODIGO_PRODUTO");
    const std::string pedido = p_.dados.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string();
    try {
        // The closing and its log entry share one unit, so a failure in either keeps neither.
        p_.transacao.ExecutaUnidade([&] {
            if (encerra) {
                ParametrosItemLote p;
                p.ENCERRA = true;
                p.SEQUENCIAL_ITEM_PEDIDO = Figura("SEQUENCIAL_ITEM_PEDIDO");
                p.NUMERO_CAIXA = a_.numero_caixa;
                p.ID_LOTE = a_.numero_caixa;
                // The lock comes before the write and also supplies the triangular value that the
                // write needs.
                const TravaItemLote trava = TravaCaixaItem(p_.banco, p);
                Q_Item_Lote(p_.banco, p, trava.triangular);
            }
            if (log)
                servicos_.GravaLogItemPedido(
                    "(ENCERRAMENTO) - PRODUTO : " + produto + " - PEDIDO : " + pedido,
                    frame::UsuarioBanco(p_.sessao), false, item);
        });
    } catch (const std::exception& erro) {
        // With the connection lost the error goes up to the caller; only an error from a live
        // database is turned into a message.
        if (!p_.banco.connected()) throw;
        // Told; the routine's own answer ends the read.
        Recusa aviso = Recusa::SemDesligar(ExtraiMensagemOracle(erro.what()), 18, true);
        // Without this the refusal would finish the read here, and the caller's own Decidido would
        // then end it again.
        aviso.finaliza = false;
        leitura_.AplicaRecusa(aviso);
    }
}

// Writes the box to the item and returns whether it was kept. A database error is told here, so
// callers must not tell it again; false means only that nothing was recorded.
bool ExpedicaoCaixaPesada::GravaItemPedidoLote(bool Aceita, bool Encerra) {
    EstadoEstacao& s = p_.estado;
    ParametrosItemLote p;
    p.ACEITA = Aceita;
    p.ENCERRA = Encerra;
    p.SEQUENCIAL_ITEM_PEDIDO = Figura("SEQUENCIAL_ITEM_PEDIDO");
    p.ID_LOTE = a_.numero_caixa;
    p.NUMERO_CAIXA = a_.numero_caixa;
    p.PESO = a_.peso;
    p.QUANTIDADE = a_.quantidade;
    p.DATA_PRODUCAO = a_.data_producao;
    p.CODIGO_PRODUTO = a_.codigo_produto;
    p.IMPORTADO = 0;
    // The warehouse given by the caller wins. Failing that, a weighing shipped from the scale uses
    // the production line's, and if that is null the parameter keeps its default.
    if (a_.codigo_almoxarifado != 0) {
        p.CODIGO_ALMOXARIFADO = core::Value(a_.codigo_almoxarifado);
    } else if (a_.embarque_balanca) {
        const core::Value producao =
            CampoConsulta(p_.dados.Q_LinhaProducao, "CODIGO_ALMOXARIFADO_PRODUCAO");
        if (!producao.is_null()) p.CODIGO_ALMOXARIFADO = producao;
    }
    p.LENDOGANCHEIRA = p_.transacao.LendoGancheira();
    p.NOME_TERMINAL = s.configuracao.nomeTerminal;
    p.TARA = a_.tara;
    p.TARA_TOTAL = a_.tara_total;
    p.ID_LOTE_ENTRADA = s.id_lote_entrada_pesagem;
    try {
        p_.transacao.ExecutaUnidade([&] {
            db::Database& banco = p_.banco;
            const TravaItemLote trava = TravaCaixaItem(banco, p);
            // Both values come from the lock, so they can be filled only inside the unit, between
            // the lock and the write.
            p.ID_ITEM_PEDIDO_LOTE = trava.id_item_pedido_lote;
            p.DATA_MOVIMENTACAO = trava.agora;
            banco.connection().keep_unit_with_next();
            Q_Item_Lote(banco, p, trava.triangular);
        });
    } catch (const std::exception& erro) {
        if (!p_.banco.connected()) throw;
        leitura_.AplicaRecusa(Recusa::SemDesligar(ExtraiMensagemOracle(erro.what()), 18, true));
        return false;
    }
    // Set only once the unit has returned, so a failed write leaves gravou false as
    // ExpedeCaixaPesada put it.
    if (Aceita) s.v_expediu_quarteio = s.gravou = true;
    return true;
}

}  // namespace korva::shipping
