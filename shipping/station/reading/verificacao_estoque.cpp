// Stock checks of a box, its stock-entry half: returns, inspection service, leftovers,
// cancelled and blocked entries, shelves, a label without entry read by its EAN, the weight and
// the dates, and the delivery deadline of the validity.
#include <cmath>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/check_box.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/radio_button.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/gravacao_item_lote.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/processa_datasets.h"
#include "shipping/station/reading/regras_estoque.h"
#include "shipping/station/reading/verificacao_caixa.h"
#include "shipping/station/reading/verificacao_caixa_sql.h"
#include "shipping/station/weighing/confirmacao_pesagem.h"
#include "shipping/station/weighing/gancheira_estacao.h"

namespace korva::shipping {

namespace {

// A query that was never opened counts as having no row, so callers may test one whose opening
// they skipped, as VerificaSemLoteEntrada does with an empty EAN.
bool tem_linha(db::Query& q) {
    return q.active() && !q.is_empty();
}

// A statement of the checks, opened on a query of its own; the caller reads it.
void abre(db::Query& q, const char* sql,
          std::initializer_list<std::pair<std::string_view, core::Value>> valores) {
    q.sql().set_text(sql);
    q.reopen(valores);
}

// Shared by both refusals of step 11, with and without the parameter, so the operator reads the
// same text either way.
constexpr const char* kDevolucaoAberta =
    "Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em "
    "aberto! É necessário concluir a Devolução para efetuar a saida desta etiqueta!";

constexpr const char* kPesoZero = "Peso do produto deve ser maior que zero !";

}  // namespace

// Runs the numbered checks in order and returns the first refusal; a Passo that continues lets the
// next one run. Q_LoteEntrada must already be opened for this box, and an empty result is a normal
// case: a label without a stock entry. The order matters because later steps use what earlier ones
// store: VerificaPeso needs origemOp, and VerificaDatas needs the codigo_produto and dias_validade
// that step 15 fills.
Passo VerificacaoCaixa::VerificaEstoqueCaixa(const LeituraAtual& leitura) {
    EstadoEstacao& e = p_.estado;
    DatasetsEstacao& d = p_.dados;
    ContextoLeitura& c = leitura.contexto;
    db::Query& le = d.Q_LoteEntrada;
    db::Query& produto = d.Q_DetalhesProduto;
    const bool com_entrada = tem_linha(le);
    const bool leitor = p_.controles.rbEmbarqueLeitor.checked();
    const bool rastreabilidade = !e.CodBarra.empty() && core::trim(e.CodBarra)[0] == 'R';

    // 9. A traceability label without stock is weighed, not read.
    if (VersaoControleEstoque() == 1 && !com_entrada && rastreabilidade && leitor)
        return Recusado(
            "Para leitura de etiqueta de Rastreabilidade é necessário informar a opção Balança!",
            14, false, true, true);

    // The production order's origin.
    e.origemOp = com_entrada ? le.field_as<std::string>("ORIGEM_OP", "") : std::string();

    if (com_entrada) {
        // 11. A box of a return still open; with the parameter, one open return passes.
        if (!le.field_by_name("ID_ITEM_LOTE_DEVOLUCAO").is_null() &&
            le.field_as<double>("LIBERADO", 0) == 0) {
            // With the parameter at 0 the unfinished return of this entry is enough to refuse.
            // Otherwise the count for the box and company decides: 1 open return passes, 2 refuse.
            // A null count reads as 0 and passes.
            if (d.Q_Parametro_Venda.field_as<double>("EXPEDIR_COM_UMA_DEV_PENDENTE", 0) == 0)
                return Recusado(kDevolucaoAberta, 20, true, false, false);
            db::Query abertos(p_.sessao, frame::kDataBase);
            abre(abertos, sql_verificacao::kLoteEntradaDevolucao,
                 {{"NUMERO_CAIXA", c.numero_caixa}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
            if (abertos.field_as<double>("PROECESSOS_ABERTOS", 0) > 1)
                return Recusado(kDevolucaoAberta, 20, true, false, false);
        }
        // 12. The inspection service the customer may not receive.
        if (!le.field_by_name("CODIGO_SIF").is_null()) {
            db::Query sif(p_.sessao, frame::kDataBase);
            abre(sif, sql_verificacao::kVerificaSIF,
                 {{"CODIGO_SIF", le.field_by_name("CODIGO_SIF").value()},
                  {"CODIGO_CLIENTE", d.Q_Pedidos.field_by_name("CODIGO_CLIENTE").value()},
                  {"SEQUENCIAL_PEDIDO", d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()},
                  {"CODIGO_PRODUTO", le.field_as<std::string>("CODIGO_PRODUTO", "")}});
            // A row whose CODIGO_SIF is null does not refuse; the message takes the number and the
            // customer from this row, not from the entry.
            if (tem_linha(sif) && !sif.field_by_name("CODIGO_SIF").is_null())
                return Recusado("Não é permitido enviar produtos do SIF " +
                                    sif.field_by_name("CODIGO_SIF").as_string() +
                                    " para o cliente " + sif.field_as<std::string>("CLIENTE", "") +
                                    "!",
                                20, true, false, false);
        }
        // 13. Production leftovers go back to deboning.
        if (le.field_as<double>("SOBRA_PRODUCAO", 0) == 1 &&
            le.field_as<double>("PERMITI_EXPEDIR_SOBRA", 0) == 0)
            return Recusado(
                "Não é possível expedir este produto, ele foi produzido como \"Sobra de "
                "Produção\", só pode ser lido na Entrada da Desossa!",
                20, true, false, true);
    }
    // A composed box received from a third party.
    e.LeuProdutoCompostoBalanca = com_entrada && le.field_as<double>("PRODUTO_COMPOSTO", 0) == 1;

    // 15. Product, quantity and shelf.
    if (produto.field_as<double>("PRODUTO_SEM_ETIQUETA", 0) != 1) {
        // Either helper may refuse, and both fill codigo_produto and dias_validade in the context
        // before they let the reading continue.
        Passo p = com_entrada ? VerificaComLoteEntrada(leitura) : VerificaSemLoteEntrada(leitura);
        if (!p.Continua()) return p;
    } else {
        // A product flagged as having no label takes its data from its details row. Neither helper
        // runs for it, so the cancelled, blocked, return warehouse and shelf checks are skipped
        // and xquantidade keeps the value it had.
        c.codigo_produto = produto.field_as<std::string>("CODIGO_PRODUTO", "");
        c.dias_validade = static_cast<int32_t>(produto.field_as<double>("DIAS_VALIDADE", 0));
        e.v_sexo_produto = produto.field_as<std::string>("SEXO", "");
    }

    // 16. A tendal box weighed at shipping keeps that weight.
    if (com_entrada && e.origemOp == "T" && e.v_confirma_peso_expedicao == 1 &&
        !p_.controles.cbLeituraDePallets.checked() && !e.pendente.vLendoPalletTendal) {
        gravacao_.setarPesoExpedidoLoteEntrada(
            static_cast<int32_t>(le.field_by_name("ID_LOTE_ENTRADA").as_integer()),
            confirmacao_.PesoLiquido());
        // Reopened because the open row was fetched before the shipped weight was set.
        // VerificaPeso reads PESO_EXPEDIDO through this same query and would otherwise still see
        // the old value.
        le.close();
        le.open();
    }

    // Must stay after step 16, whose weight it reads back from the entry.
    if (Passo p = VerificaPeso(com_entrada); !p.Continua()) return p;

    // 19. The cold shrink is weighed.
    if (e.configuracao.utiliza_quebra_frio == 1 && VersaoControleEstoque() == 1 && leitor &&
        e.origemOp == "T" && rastreabilidade)
        return Recusado(
            "É Necessário informar o Modo de Embarque Balança, para Utilizar a Quebra Frio!", 14,
            false, true, true);

    // Comes last because, when no validity is stored, it is computed from the days that step 15
    // put in the context.
    return VerificaDatas(leitura, com_entrada);
}

// 15 a-e with a stock entry.
Passo VerificacaoCaixa::VerificaComLoteEntrada(const LeituraAtual& leitura) {
    EstadoEstacao& e = p_.estado;
    ContextoLeitura& c = leitura.contexto;
    db::Query& le = p_.dados.Q_LoteEntrada;
    db::Query& venda = p_.dados.Q_Parametro_Venda;
    if (le.field_as<double>("CANCELADO", 0) == 1)
        return Recusado(
            "Esta etiqueta está cancelada no sistema. Será necessário fazer o reprocessamento "
            "desta caixa!",
            20, true, false, true);
    // A null or zero parameter means there is no return warehouse to compare with. Without the
    // test against 0, an entry with a null CODIGO_ALMOXARIFADO would also read as 0 and match it.
    const double devolucao = venda.field_as<double>("ALMOXARIFADO_DEVOLUCAO", 0);
    if (devolucao != 0 && le.field_as<double>("CODIGO_ALMOXARIFADO", 0) == devolucao &&
        venda.field_as<double>("DEVOLUCAO", 0) == 1)
        return Recusado(
            "Operação não Permitida! Etiqueta se Encontra no Almoxarifado Devolução: \"" +
                venda.field_as<std::string>("DESCRICAO", "") + "\".\r" +
                " É Necessário Finalizar o Controle de Qualidade para Transferir esta Etiqueta "
                "para o Almoxarifado de Produção!",
            18, true, false, false);
    // The result of the box lookup must be in the context before this method runs, since it is
    // dereferenced here for both the block and the shelf.
    const CaixaConsultada& q = *c.consultada;
    // The presence of bloqueio is what blocks the box, even when its text is empty; an empty text
    // only selects the general message.
    if (q.bloqueio)
        return Recusado(!q.bloqueio->empty()
                            ? *q.bloqueio
                            : "Operação não permitida! Esse produto foi bloqueado pelo processo de "
                              "Bloqueio Produção! Verifique!",
                        20, true, false, true);

    // The entry's quantity counts only when the product asks for it; otherwise the box counts as
    // 1. With the flag at 1, a QUANTIDADE of 12 gives 12, while null, zero or a negative value
    // falls back to 1 on the next statement.
    e.xquantidade = le.field_as<double>("APURACAO_QUANTIDADE_EXPEDIDA", 0) == 1
                        ? le.field_as<double>("QUANTIDADE", 0)
                        : 1;
    if (e.xquantidade <= 0) e.xquantidade = 1;
    c.codigo_produto = le.field_as<std::string>("CODIGO_PRODUTO", "");
    c.codigo_produto_etiqueta = c.codigo_produto;
    c.dias_validade = static_cast<int32_t>(le.field_as<double>("DIAS_VALIDADE", 0));
    c.codigo_almoxarifado = le.field_as<double>("CODIGO_ALMOXARIFADO", 0);

    // e. The oldest validity on the shelves goes first; the oldest box by number only warns.
    if (const auto& p = q.prateleira) {
        // tem_menor is tested first because the smaller date has a meaning only when one was
        // found. The comparison is strict: against a box valid until the 10th, a shelf box valid
        // until the 9th refuses, and one valid until the 10th passes.
        if (p->tem_menor && p->menor_data_validade.value() < p->data_validade.value())
            return Recusado(
                "Esta Etiqueta não pode ser expedida porque existe caixa com data de validade "
                "menor.\r\n\r\nVerifique a caixa " +
                    p->caixa + " em " + p->lugar + " !",
                20, true, true, true);
        // Set only when shelf data exists and the validity check passed. The warning that follows
        // does not refuse, so it does not change this.
        c.prateleira_verificada = true;
        // The box just read may itself be the oldest, and then there is nothing to warn about. The
        // number read is trimmed for this comparison, since padding would make the same box look
        // like another.
        if (!p->caixa.empty() && p->caixa != core::trim(c.numero_caixa))
            p_.perguntas.Avisa("A caixa " + p->caixa + " em " + p->lugar +
                                   " foi produzida anteriormente. Verifique!",
                               14, false, false);
    }
    return Passo::Segue();
}

// 15 a-d without one: the label names its product by EAN.
Passo VerificacaoCaixa::VerificaSemLoteEntrada(const LeituraAtual& leitura) {
    EstadoEstacao& e = p_.estado;
    ContextoLeitura& c = leitura.contexto;
    // The try block only records the reason and its size; the single return at the end builds the
    // refusal, since all the cases here share the same three flags.
    std::optional<std::string> recusa;
    int tamanho = 0;
    try {
        const std::string ean = Ean13Codigo(p_.dados, e.CodBarra);
        db::Query produto(p_.sessao, frame::kDataBase);
        // An empty EAN would match every product: it names none.
        if (!ean.empty()) {
            // The EAN is first sought at the end of the registered code and, only if nothing is
            // found, at its start: 789123 is tried as %789123 and then as 789123%.
            abre(produto, sql_verificacao::kLocalizaProduto, {{"CODIGO_BARRA", "%" + ean}});
            if (!tem_linha(produto))
                abre(produto, sql_verificacao::kLocalizaProduto, {{"CODIGO_BARRA", ean + "%"}});
        }
        // Also reached with an empty EAN, when the query was never opened, so both cases give the
        // same message.
        if (!tem_linha(produto)) {
            recusa = "É necessário informar o Código EAN no Cadastro de Produtos !";
            tamanho = 18;
        } else {
            c.codigo_produto = produto.field_as<std::string>("CODIGO_PRODUTO", "");
            c.dias_validade = static_cast<int32_t>(produto.field_as<double>("DIAS_VALIDADE", 0));
            e.v_sexo_produto = produto.field_as<std::string>("SEXO", "");
            db::Query estorno(p_.sessao, frame::kDataBase);
            abre(estorno, sql_verificacao::kVerificaEstorno, {{"NUMERO_CAIXA", c.numero_caixa}});
            // A reversed box is refused in every boarding mode. Without a reversal, the missing
            // entry is still accepted when the scale option is checked or the product has
            // PERMITE_TENDAL set.
            if (tem_linha(estorno)) {
                recusa = "Caixa Estornada no dia " +
                         estorno.field_as<std::string>("DATA_ESTORNO", "") + " por " +
                         estorno.field_as<std::string>("USUARIO_ESTORNO", "");
                tamanho = 14;
            } else if (!p_.controles.rbEmbarqueBalanca.checked() &&
                       p_.dados.Q_DetalhesProduto.field_as<double>("PERMITE_TENDAL", 0) == 0 &&
                       p_.dados.Q_DetalhesProduto.field_as<double>("PRODUTO_SEM_ETIQUETA", 0) ==
                           0) {
                // The box has no open entry in the company: Q_LoteEntrada, which keeps even
                // cancelled ones, found none.
                recusa = "Etiqueta não Localizada no Estoque!";
                tamanho = 21;
            }
        }
    } catch (const std::exception&) {
        // A lost connection is passed on unchanged, so that a database outage is not reported to
        // the operator as an invalid product code. Other failures, such as a code that cannot be
        // cut, become the refusal below.
        if (!p_.banco.connected()) throw;
        recusa = "Código do produto inválido !";
        tamanho = 28;
    }
    if (recusa) return Recusado(*recusa, tamanho, false, true, true);
    return Passo::Segue();
}

// 17 and 18: the box's weight, from its entry or printed on its label.
Passo VerificacaoCaixa::VerificaPeso(bool com_entrada) {
    EstadoEstacao& e = p_.estado;
    db::Query& le = p_.dados.Q_LoteEntrada;
    // A hook read without a weight ships its boxes as read boxes, at their own weights.
    const bool modo_peso = gancheiras_.RepartePeso() || e.pendente.LendoMultiplasEtiquetas ||
                           e.pendente.vLendoPalletTendal;
    const bool sem_etiqueta =
        p_.dados.Q_DetalhesProduto.field_as<double>("PRODUTO_SEM_ETIQUETA", 0) == 1;
    // In the weight modes e.peso is left as it was before the call and the zero checks below do
    // not run; only the gross weight is derived from it.
    if (!modo_peso) {
        if (com_entrada) {
            // A positive shipped weight wins over the entry's own: PESO_EXPEDIDO 24.8 and PESO 25
            // give 24.8, and PESO_EXPEDIDO 0 gives 25. This choice stands only when the second
            // block is skipped, by pula or sem_etiqueta; otherwise that block sets the weight
            // again without looking at vExpedidoPesandoCapoteSemEtiqueta.
            const double expedido = le.field_as<double>("PESO_EXPEDIDO", 0);
            e.peso = expedido > 0 && !e.vExpedidoPesandoCapoteSemEtiqueta
                         ? expedido
                         : le.field_as<double>("PESO", 0);
        } else {
            e.peso = sem_etiqueta ? confirmacao_.PesoLiquido() : 0;
        }
    }
    // Boxes of origin T under cold shrink with a confirmed weight skip the second block, including
    // its refusal of a zero weight. Without an entry origemOp is empty, so the condition fails
    // before the entry's NUMERO_CAIXA is read.
    const bool pula = e.UtilizaQuebraFrio(VersaoControleEstoque()) && e.origemOp == "T" &&
                      e.v_confirma_peso_expedicao != 0 &&
                      le.field_as<std::string>("NUMERO_CAIXA", "").find('R') == std::string::npos;
    if (!pula && !modo_peso && !sem_etiqueta) {
        if (com_entrada) {
            const double expedido = le.field_as<double>("PESO_EXPEDIDO", 0);
            e.peso = expedido > 0 ? expedido : le.field_as<double>("PESO", 0);
            if (e.peso == 0) return Recusado(kPesoZero, 26, false, true, true);
        } else {
            // The three fields in one request: none decides whether another is asked.
            const std::vector<PosicaoCampo> campos = PosicoesCamposCodigo(
                p_.dados, e.CodBarra, {"NUMERO_DECIMAIS", "CODIGO_FABRICA", "PESO_LIQUIDO"});
            // The positions come back in the order the names were asked for: decimals, factory,
            // net weight. Changing that list means changing these indexes too.
            const int decimais = NumeroDecimaisCodigo(e.CodBarra, campos[0]);
            const int fabrica = FabricaCodigo(e.CodBarra, campos[1]);
            const double tinha = e.peso;
            try {
                // The field holds digits without a decimal point. For example, 2550 with 2
                // decimals gives 25.5; from factory 90 the same digits give 255, whether the
                // layout says 1 or 2 decimals. Text that is not a number throws ConversionError
                // and ends in a refusal.
                const double digitos = core::Value(RecortaCampo(e.CodBarra, campos[2])).as_float();
                // Factory 90 prints its weights in grams with one or two decimals.
                if (fabrica == 90 && (decimais == 1 || decimais == 2))
                    e.peso = digitos / 1000.0 * 100.0;
                else
                    e.peso = digitos / std::pow(10.0, decimais);
            } catch (const core::ConversionError&) {
                return Recusado(tinha != 0 ? "Peso do produto inválido !" : kPesoZero,
                                tinha != 0 ? 28 : 26, false, true, true);
            }
            if (e.peso == 0) return Recusado(kPesoZero, 26, false, true, true);
        }
    }
    // Set in the weight modes as well. A net weight of 25 with a TARA_TOTAL of 1.2 gives 26.2; a
    // null tare adds nothing, and without an entry gross equals net.
    e.vPesoBrutoLE = com_entrada ? e.peso + le.field_as<double>("TARA_TOTAL", 0) : e.peso;
    return Passo::Segue();
}

// 20 to 24: production, today, validity, lot and the delivery deadline.
Passo VerificacaoCaixa::VerificaDatas(const LeituraAtual& leitura, bool com_entrada) {
    ContextoLeitura& c = leitura.contexto;
    DatasetsEstacao& d = p_.dados;
    db::Query& le = d.Q_LoteEntrada;
    // The cast drops the time of day, so 45000.73 becomes 45000. The deadline test below then
    // compares with the start of today, and a reading late in the day gives the same answer as an
    // early one.
    c.data_hoje = core::DateTime(static_cast<double>(
        static_cast<int64_t>(frame::DataHoraServidorAproximada(p_.sessao).value())));
    if (com_entrada) {
        // The station's production date, when its edit is on, must be there to take.
        const ui::DateEdit& tela = p_.controles.AdrockDateTimeEdit1;
        if (tela.visible() && tela.enabled() && !tela.has_date()) {
            // Built as a Recusa of its own instead of through the Recusado shortcut, because
            // foca_data_producao has to be set before it is wrapped in the Passo.
            Recusa r = Recusada("Informe a Data de Produção !", 28, false, true, true);
            r.foca_data_producao = true;
            return Passo::Recusado(r);
        }
        // The printing date, else the production date.
        db::Field& impressa = le.field_by_name("DATA_IMPRESSA");
        c.data_producao = estoque_.DataProducaoTela(
            impressa.is_null() ? le.field_by_name("DATA_PRODUCAO").as_date_time()
                               : impressa.as_date_time());
    } else {
        try {
            // A code that carries no date counts as produced today. A date that is there but
            // cannot be read throws core::Error and is refused instead of being replaced by today.
            c.data_producao = DataProducaoCodigo(d, p_.estado.CodBarra).value_or(c.data_hoje);
        } catch (const core::Error&) {
            return Recusado("Data inválida !", 28, false, true, true);
        }
    }
    db::Field* validade = com_entrada ? le.find_field("DATA_VALIDADE") : nullptr;
    // The validity stored in the entry wins. When the column is absent or null, or there is no
    // entry, it is production plus the product's days: 45000 with 30 days gives 45030.
    c.data_validade = validade == nullptr || validade->is_null()
                          ? core::DateTime(c.data_producao.value() + c.dias_validade)
                          : validade->as_date_time();
    c.numero_lote = com_entrada ? le.field_as<std::string>("NUMERO_LOTE", "") : std::string();

    // 24. The validity must outlast the delivery deadline, unless the order is released.
    db::Query& venda = d.Q_Parametro_Venda;
    // By now the context holds the dates and the lot, so a station without this lock continues
    // with them filled in, even for a product with no validity days.
    if (venda.field_as<double>("TRAVA_DATA_VALIDADE_EXPEDICAO", 0) != 1) return Passo::Segue();
    if (c.dias_validade < 1)
        return Recusado("Produto não possui dias de validade!", 25, false, true, true);
    const double limite = venda.field_as<double>("LIMITE_DIAS_ENTREGA", 0);
    // A product whose whole validity is shorter than the limit is not held to it. With a limit of
    // 10 and today at 45000, a validity of 45009 gives 44999 and needs a release, while 45010
    // gives 45000 and passes. A limit of 0 stops only validities before today.
    if (c.dias_validade >= limite && c.data_validade.value() - limite < c.data_hoje.value()) {
        EstadoEstacao& e = p_.estado;
        // Cleared before the lookups so that a release found for an earlier box cannot carry over
        // to this one.
        e.vPermiteLiberarProdutoVencido = false;
        db::Query& cliente = leitura.dados.Q_Cliente;
        cliente.reopen({{"CODIGO_CLIENTE", d.Q_Pedidos.field_by_name("CODIGO_CLIENTE").value()}});
        // Two conditions are needed: the customer accepts such products, and a release exists for
        // this order and product. The second query runs only when the first holds.
        if (cliente.field_as<double>("PERMITE_EXPEDIR_PROD_VENCIDO", 0) == 1) {
            db::Query liberacao(p_.sessao, frame::kDataBase);
            abre(liberacao, sql_verificacao::kLiberacaoProdutoVencido,
                 {{"SEQUENCIAL_PEDIDO", d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()},
                  {"CODIGO_PRODUTO", c.codigo_produto}});
            e.vPermiteLiberarProdutoVencido = tem_linha(liberacao);
        }
        // The second date in the message is today plus the limit, the earliest validity that would
        // have passed: 45000 with a limit of 10 shows the date of 45010.
        if (!e.vPermiteLiberarProdutoVencido)
            return Recusado("Data Validade " + c.data_validade.format("dd/mm/yyyy") +
                                " atingiu o prazo de entrega " +
                                core::DateTime(c.data_hoje.value() + limite).format("dd/mm/yyyy") +
                                " !",
                            17, false, true, true);
    }
    return Passo::Segue();
}

}  // namespace korva::shipping
