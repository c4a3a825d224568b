// FIFO sales campaigns: boxes a running campaign holds for its own sales, and the list of them
// the oldest-date queries leave out.
#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/perguntas_antecipadas.h"
#include "shipping/station/reading/campanha_fifo_sql.h"

namespace korva::shipping {

namespace {

// Leaves in KORVA.CLAUSULA_IN, key 97, the boxes the product's running campaigns hold (of the
// given campaign when it is above 0).
void ListaEtiquetasCampanha(db::Session& session, const core::Value& empresa,
                            const core::Value& produto, const core::Value& campanha) {
    // The three values bind in the order of the placeholders: company, product, campaign. Keep
    // both orders in step when changing the block.
    db::execute(session, frame::kDataBase,
                "BEGIN KORVA_PCP.PKG_LOTE_ENTRADA.ETIQUETAS_CAMPANHA_FIFO("
                "p_codigo_empresa => :p_codigo_empresa, p_codigo_produto => :p_codigo_produto, "
                "p_id_campanha_fifo => :p_id_campanha_fifo); END;",
                empresa, produto, campanha);
}

}  // namespace

// Prepares the campaign question as a line query the caller can have answered together with
// others. The reference stays good only until the next call here or until ValidaCampanhaFIFO,
// since both drop the held question.
db::LineQuery& RegrasEstoque::PerguntaCampanhaItem(double SequencialPedido,
                                                   double SequencialProduto) {
    campanha_item_.reset();
    campanha_item_.emplace(e_.Sessao(), frame::kDataBase, sql_campanha::kCampanhaItem,
                           SequencialPedido, SequencialProduto);
    // The pair the question was made for. ValidaCampanhaFIFO compares it with its own, so an
    // answer about another order or product is not used.
    campanha_pedido_ = SequencialPedido;
    campanha_produto_ = SequencialProduto;
    return *campanha_item_;
}

// Text and binds must match the query in ValidaCampanhaFIFO, in the same order, or the answer
// asked ahead is not taken there.
void RegrasEstoque::PerguntaCampanhaItemAntes(double SequencialPedido, double SequencialProduto) {
    PerguntaAntesCom(e_.BancoEstacao(), sql_campanha::kCampanhaItem, SequencialPedido,
                     SequencialProduto);
}

// True lets the box go on. The walk over the running campaigns stops at the first one that holds
// the box, which is told to the operator and answers false.
bool RegrasEstoque::ValidaCampanhaFIFO(const std::string& NumeroCaixa, double CodigoEmpresa,
                                       double SequencialPedido, double SequencialItemPedido,
                                       double SequencialProduto, bool desliga_pesagem) {
    // Answered already with the item's criterion, or asked now.
    const bool respondida = campanha_item_ && campanha_item_->answered() &&
                            campanha_pedido_ == SequencialPedido &&
                            campanha_produto_ == SequencialProduto;
    // NVL turns a null campaign into 0 and value_or does the same when the item has no row, so
    // both fall through to the campaign checks.
    const double campanha_item =
        respondida
            ? campanha_item_->value().value_or(0)
            : db::query_value<double>(e_.Sessao(), frame::kDataBase, sql_campanha::kCampanhaItem,
                                      SequencialPedido, SequencialProduto)
                  .value_or(0);
    // The held answer serves one check: the next one asks again unless the question was prepared
    // anew.
    campanha_item_.reset();
    // An item sold under a campaign takes any box.
    if (campanha_item > 0) return true;

    db::Query& campanhas = Q_CampanhaFIFO_Vigente;
    campanhas.reopen(
        {{"SEQUENCIAL_PRODUTO", SequencialProduto}, {"CODIGO_EMPRESA", CodigoEmpresa}});
    campanhas.first();
    for (; !campanhas.eof(); campanhas.next()) {
        db::Query& caixa = Q_ItemCampanhaFifo;
        caixa.reopen({{"SEQUENCIAL_PRODUTO", SequencialProduto},
                      {"CODIGO_EMPRESA", CodigoEmpresa},
                      {"SEQUENCIAL_ITEM_PEDIDO", SequencialItemPedido},
                      {"SEQUENCIAL_PEDIDO", SequencialPedido},
                      {"NUMERO_CAIXA", NumeroCaixa},
                      {"ID_CAMPANHA_FIFO", campanhas.field_by_name("ID_CAMPANHA_FIFO").value()}});
        // No row for the box means this campaign does not hold it. Otherwise the reserved quantity
        // must cover the box count: 10 reserved with a count of 10 holds the box, with 11 it does
        // not and the next campaign is tried.
        const bool reservada =
            !caixa.is_empty() && campanhas.field_by_name("QUANTIDADE_RESERVADA").as_float() >=
                                     caixa.field_by_name("QUANTIDADE_CAIXAS").as_float();
        caixa.close();
        if (!reservada) continue;
        MensagemAviso(
            "Esta etiqueta não pode ser expedida neste pedido!\r"
            " A mesma encontra-se reservada para venda da campanha: \r" +
                std::to_string(campanhas.field_by_name("ID_CAMPANHA_FIFO").as_integer()) + "-" +
                campanhas.field_by_name("DESCRICAO").as_string() + "\r",
            16, true, false);
        if (desliga_pesagem) e_.DesligaPesagemArquivo();
        return false;
    }
    return true;
}

// Runs before the dataset opens, so the list is filled when its statement executes. Its parameters
// must therefore be set before the open.
void RegrasEstoque::Q_MenorDataProducaoBeforeOpen(db::Query& dataset) {
    ListaEtiquetasCampanha(e_.Sessao(), dataset.param_by_name("CODIGO_EMPRESA").value(),
                           dataset.param_by_name("CODIGO_PRODUTO").value(),
                           dataset.param_by_name("ID_CAMPANHA_FIFO").value());
}

void RegrasEstoque::Q_MenorDataValidadeBeforeOpen(db::Query& dataset) {
    // Campaign 0 lists the boxes of all the product's running campaigns, where the production-date
    // query passes its own campaign parameter.
    ListaEtiquetasCampanha(e_.Sessao(), dataset.param_by_name("CODIGO_EMPRESA").value(),
                           dataset.param_by_name("CODIGO_PRODUTO").value(), core::Value(0.0));
}

}  // namespace korva::shipping
