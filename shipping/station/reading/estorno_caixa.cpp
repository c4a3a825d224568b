// The reversal course of a box-label read: the order may still be reversed, the box's records
// in the order, its shelf place, quarter and the composed product it was cut from, then the
// block that takes it back with the item log as one unit of work.
#include <string>
#include <utility>

#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/estorno_caixa_sql.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/reading/localiza_sql.h"
#include "shipping/station/reading/verificacao_caixa_sql.h"

namespace korva::shipping {

namespace {

// Columns of the reversal's queries, in their statements' order.
enum ColunaRegistro { kRegistro, kItem, kCaixa, kLugar, kProduto, kLoteEntrada, kComposto };
enum ColunaQuarteio { kQuarteio, kRegistroAbate, kBanda, kOrigem };

// Reads row 0 only: where a query returns several rows, the first one counts.
double Numero(const db::Result& r, int coluna) {
    return NumeroCampo(CelulaResultado(r, 0, coluna));
}

}  // namespace

// The first match wins: a grid row marked CAPOTE, then the order item when vComposicaoCapote is
// set and the code starts with R, then the row of a visible composition grid. The grid is
// consulted only if x.grade says its row belongs to this box. An empty answer reaches the block as
// a null product.
std::string EstornoCaixa::ProdutoComposicao(const Estorno& x) const {
    db::Query& composicao = e_.Q_Composicao;
    const bool aberta = x.grade && composicao.active() && !composicao.is_empty();
    if (aberta && composicao.field_by_name("CAPOTE").as_float() == 1)
        return composicao.field_by_name("CODIGO_PRODUTO").as_string();
    if (e_.estado.vComposicaoCapote && !e_.estado.CodBarra.empty() &&
        core::trim(e_.estado.CodBarra)[0] == 'R')
        return e_.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string();
    if (aberta && x.grade_composicao && e_.GB_Composicao->visible())
        return composicao.field_by_name("CODIGO_PRODUTO").as_string();
    return {};
}

// Completes the parameters the caller began, joins the SQL pieces into one block and runs it
// between the optional first step and the item log.
void EstornoCaixa::Executa(Estorno& x) {
    db::Connection& conexao = e_.BancoEstacao().connection();
    const std::string usuario_banco = frame::UsuarioBanco(e_.Sessao());
    // A reference to the caller's set: the values already bound for x.antes stay, and those of the
    // fixed statements join them.
    db::Params& pe = x.parametros;
    pe.add("SEQUENCIAL_ITEM_PEDIDO").set_as_float(x.item);
    pe.add("NUMERO").set_as_string(x.numero);
    const std::string composto = ProdutoComposicao(x);
    // The parameter is added in both cases, since the block's text does not vary with it.
    if (composto.empty())
        pe.add("CODIGO_PRODUTO").set_value(core::Value());
    else
        pe.add("CODIGO_PRODUTO").set_as_string(composto);
    pe.add("Usuario").set_as_string(e_.estado.UsuarioEstorno);
    pe.add("DataOperacao").set_as_date_time(frame::DataHoraServidor(e_.Sessao()));
    // As the ERP keeps it: the number of labels chosen for the reversal, not the box's quantity.
    pe.add("Quantidade").set_as_float(e_.estado.quantidadeEstorno);
    pe.add("MotivoEstorno").set_as_float(e_.estado.codigoMotivoEstorno);
    pe.add("USUARIO_BANCO").set_as_string(usuario_banco);
    // The order matters: x.antes runs while the box's records are still there, and the copy to the
    // reversal table comes before the deletes that remove what it copies.
    const std::string bloco = std::string("BEGIN /*PRG #7843*/\n") + x.antes +
                              sql_estorno::kCopiaEstorno + sql_estorno::kEstornaCapote +
                              sql_estorno::kApagaEntrada + sql_estorno::kApagaRegistros +
                              sql_estorno::kReabreItem + "END;";

    // The shelf return, the block and the item log: all or nothing.
    e_.ExecutaUnidade([&] {
        if (x.primeiro) x.primeiro();
        conexao.execute(bloco, pe);
        // Stands between the block and the log because both belong to the same unit of work.
        conexao.keep_unit_with_next();
        e_.Servicos.GravaLogItemPedido("(ESTORNO) - PRODUTO : " + x.produto + " - PEDIDO : " +
                                           e_.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string() +
                                           " - NUMERO CAIXA : " + x.caixa_log,
                                       usuario_banco, false, x.item);
    });
}

// Gathers what it needs by queries first (order state, the box's records, shelf place, quarter)
// and leaves the writing of the reversal to Executa. The refusals all come before that call; keep
// new checks there too, since the caller takes false to mean that nothing was changed.
bool EstornoCaixa::EstornaCaixaLida() {
    EstadoEstacao& e = e_.estado;
    ContextoLeitura& c = e_.Leitura.Contexto;
    db::Connection& conexao = e_.BancoEstacao().connection();
    const core::Value pedido = e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();

    // The box's own row of the composition, so that its children and no other are taken back:
    // the child it is a piece of, else its product's own row (below, once its record is read).
    const bool composicao = e_.Q_Composicao.active() && !e_.Q_Composicao.is_empty();
    bool na_caixa = composicao && e_.Composicoes.LocalizaComposicaoCaixa(c.numero_caixa);

    db::Query& localiza = e_.Q_Localiza;
    localiza.close();
    // A text in SQL_Localiza takes the place of the standard statement, so it has to work with the
    // same two parameters.
    localiza.sql().set_text(e.SQL_Localiza.empty() ? sql_localiza::TextoEstacao() : e.SQL_Localiza);
    localiza.reopen({{"SEQUENCIAL_PEDIDO", pedido},
                     {"CODIGO_PRODUTO", e_.Q_Itens.field_by_name("CODIGO_PRODUTO").value()}});
    // Only status F refuses. An empty result passes, and the test on the box's records further
    // down decides.
    if (!localiza.is_empty() && localiza.field_by_name("SITUACAO_PEDIDO").as_string() == "F") {
        MensagemAviso("Pedido Faturado. Impossível estornar !", 28, false, false);
        e_.FinalizaGravacao(false);
        return false;
    }

    db::Params pc;
    pc.add("NUMERO_CAIXA").set_as_string(c.numero_caixa);
    pc.add("SEQUENCIAL_PEDIDO").set_value(pedido);
    const db::Result registros = conexao.execute(sql_estorno::kNumeroCaixaEstorno, pc);

    // Skipped while an import is running, so the import can take back boxes that this check tells
    // the operator to leave to it.
    if (NumeroCampo(CampoParametrosLista("UTILIZA_REMESSA_ARMAZENAGEM")) == 1 &&
        !e.ArquivoImportacao) {
        const db::Result importadas = conexao.execute(sql_verificacao::kCaixasImportadas, pc);
        if (Numero(importadas, 0) > 0) {
            MensagemAviso("Não foi possivel estornar a caixa: " + c.numero_caixa +
                              ". Pois existem caixas expedidas pelo arquivo de remessa "
                              "armazenagem. Utilize a opção importação de caixas !",
                          18, true, false);
            e_.FinalizaGravacao(false);
            return false;
        }
    }

    if (registros.rows() == 0) {
        e_.Leitura.RecusaLeitura("Este produto não foi expedido !", 28);
        e.CodBarra.clear();
        return false;
    }
    // From here on the result has at least one row, which the reads of row 0 below rely on.
    const double item = Numero(registros, kItem);
    const std::string produto = CelulaResultado(registros, 0, kProduto).as_text();
    const double registro = Numero(registros, kRegistro);
    c.sequencial_item_pedido = item;
    // Tried only when the box was not found as a piece. The locate also moves the grid to the row
    // that ProdutoComposicao reads later.
    if (composicao && !na_caixa)
        na_caixa = e_.Q_Composicao.locate("CODIGO_PRODUTO", core::Value(produto));

    // The shelf place of the box's record: an empty one takes the box back.
    bool volta_prateleira = false, prateleira_ocupada = false;
    const double lugar = Numero(registros, kLugar);
    if (lugar != 0) {
        db::Params pp;
        pp.add("ID_ITEM_PRATELEIRA").set_as_float(lugar);
        const db::Result p = conexao.execute(sql_estorno::kPrateleira, pp);
        if (p.rows() > 0) {
            // A null in column 1 means the place is free. If the query finds no such place both
            // flags stay false, and the box is neither put back nor warned about.
            volta_prateleira = p.is_null(0, 1);
            prateleira_ocupada = !volta_prateleira;
        }
    }

    // The quarter made at shipping, when the station weighs quarters.
    db::Params pq;
    bool quarteio = false;
    // Either parameter is enough. Each query is checked for being open and not empty before its
    // field is read.
    const bool rastreia =
        (e_.Q_Parametro_Venda.active() && !e_.Q_Parametro_Venda.is_empty() &&
         e_.Q_Parametro_Venda.field_by_name("UTILIZA_ETIQUETA_RAST").as_float() == 1) ||
        (e_.Q_Parametros.active() && !e_.Q_Parametros.is_empty() &&
         e_.Q_Parametros.field_by_name("UTILIZA_QUARTEIO_EXPEDICAO").as_float() == 1);
    if (rastreia && e.v_confirma_peso_expedicao == 1) {
        db::Params pv;
        pv.add("NUMERO_CAIXA").set_as_string(c.numero_caixa);
        pv.add("ID_ITEM_PEDIDO_LOTE").set_as_float(registro);
        const db::Result q = conexao.execute(sql_estorno::kVerificaQuarteio, pv);
        // A row of origin Q is passed over, so the block then carries no quarter statement.
        if (q.rows() > 0 && CelulaResultado(q, 0, kOrigem).as_text() != "Q") {
            quarteio = true;
            pq.add("ID_QUARTEIO").set_as_float(Numero(q, kQuarteio));
            pq.add("ID_REGISTRO_ABATE").set_as_float(Numero(q, kRegistroAbate));
            pq.add("BANDA").set_as_float(Numero(q, kBanda));
        }
    }

    Estorno x;
    x.item = item;
    x.numero = x.caixa_log = c.numero_caixa;
    x.produto = produto;
    // A grid on another child's row says nothing of this box.
    x.grade = na_caixa;
    if (Numero(registros, kComposto) == 1) {
        // The composed product the box was cut from is valid again.
        x.antes += sql_estorno::kReativaComposto;
        // kComposto is 6, so these values come from columns 7 to 15 of the record query. A change
        // to its select list has to keep this order, or values end up under the wrong names.
        const std::pair<const char*, int> composicao[] = {
            {"ID_LOTE_ENTRADA_COMPOSICAO", kComposto + 1},
            {"ESPECIE_MOVIMENTO_COMPOSICAO", kComposto + 2},
            {"PESO_COMPOSICAO", kComposto + 3},
            {"TIPO_MOVIMENTO_COMPOSTO", kComposto + 4},
            {"NUMERO_CAIXA_COMPOSICAO", kComposto + 5},
            {"ID_PARAMETRO_LOTE_COMPOSICAO", kComposto + 6},
            {"QUANTIDADE_COMPOSICAO", kComposto + 7},
            {"CODIGO_ALMOXARIFADO_COMPOSICAO", kComposto + 8},
            {"SEQUENCIAL_PRODUTO", kComposto + 9}};
        for (const auto& [nome, coluna] : composicao)
            x.parametros.add(nome).set_value(CelulaResultado(registros, 0, coluna));
        x.parametros.add("ID_LINHA_PRODUCAO_COMPOSICAO").set_value(core::Value());
    }
    // The statement and its binds are added under the same condition, so block and parameters stay
    // matched. It goes after the composed product's statement when both apply.
    if (quarteio) {
        x.antes += sql_estorno::kEstornaQuarteio;
        for (const char* nome : {"ID_QUARTEIO", "ID_REGISTRO_ABATE", "BANDA"})
            x.parametros.add(nome).set_value(pq.param_by_name(nome).value());
    }
    // The shelf return rides in the same unit.
    if (volta_prateleira) {
        // Captures local variables by reference, which holds because Executa runs it before this
        // method returns; it must not be kept for later.
        x.primeiro = [&] {
            db::Params ps;
            ps.add("ID_ITEM_PRATELEIRA").set_as_float(lugar);
            ps.add("ID_LOTE_ENTRADA").set_as_float(Numero(registros, kLoteEntrada));
            conexao.execute(sql_estorno::kEstornaPrateleira, ps);
        };
    }
    // If this throws, the steps below are skipped: the counter stays as it was and the read is not
    // marked a success.
    Executa(x);
    // An occupied place does not stop the reversal; the operator is told once it is done.
    if (prateleira_ocupada)
        MensagemAviso("A caixa deve ser Reprocessada antes de voltar ao estoque !", 18, false,
                      false);
    // The counter does not go below zero here. From 41 it drops to 40 and shows as 000040.
    if (e.contador_caixas > 0) {
        --e.contador_caixas;
        e_.txtContador->set_caption(db::format_float("000000", e.contador_caixas));
    }
    c.sucesso = true;
    e_.SomOK();
    // Closed and opened again so that the vehicle's figures are read anew after the reversal.
    if (ValidaCapacidadeCarga() && e_.Q_DadosVeiculo.active()) {
        e_.Q_DadosVeiculo.close();
        e_.Q_DadosVeiculo.open();
    }
    // Called last because it may put the station back into shipping mode once the chosen number of
    // boxes is reached.
    ContaEstorno();
    return true;
}

}  // namespace korva::shipping
