// The shipping record writer of a read box, the item closing, and the "Etiqueta Expedida" panel.
#include <exception>
#include <optional>
#include <string>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/reading/grava_mensagem_oracle.h"

namespace korva::shipping {

namespace {

constexpr const char* kEncerraItemPedido = R"( begin 
 UPDATE KORVA_VEN.ITEM_PEDIDO 
             SET EXPEDIDO = 1 
           WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO; 
          KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO); 
 end; )";

// The warehouse of the record: the box's; in scale mode the line's production warehouse; else
// none.
core::Value AlmoxarifadoRegistro(TF_ExpedicaoNovoDetalhe& e) {
    if (e.Leitura.Contexto.codigo_almoxarifado != 0)
        return core::Value(e.Leitura.Contexto.codigo_almoxarifado);
    if (e.rbEmbarqueBalanca->checked() && e.Q_LinhaProducao.active() &&
        !e.Q_LinhaProducao.is_empty()) {
        const db::Field& f = e.Q_LinhaProducao.field_by_name("CODIGO_ALMOXARIFADO_PRODUCAO");
        if (!f.is_null()) return core::Value(f.as_float());
    }
    return {};
}

// The stock entry of the box as the read found it; 0 without one.
double LoteEntradaLido(TF_ExpedicaoNovoDetalhe& e) {
    if (!e.Q_LoteEntrada.active() || e.Q_LoteEntrada.is_empty()) return 0;
    return e.Q_LoteEntrada.field_by_name("ID_LOTE_ENTRADA").as_float();
}

// The orders again, on the current order (the customer label does it itself after printing,
// and after a write the read's common refresh does it for an item without composition); then
// the vehicle's capacity.
void AtualizaPedidos(TF_ExpedicaoNovoDetalhe& e, bool gravou_caixa = false) {
    const bool etiqueta_cliente = e.estado.gravou && e.cbImprimeEtiquetaCliente->checked() &&
                                  e.cbImprimeEtiquetaCliente->visible();
    const bool atualizacao = gravou_caixa && !e.Leitura.ItemComposto();
    if (!etiqueta_cliente && !atualizacao && e.Q_Pedidos.active()) {
        const core::Value pedido = e.Q_Pedidos.is_empty()
                                       ? core::Value()
                                       : e.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
        e.Q_Pedidos.close();
        e.Q_Pedidos.open();
        if (!pedido.is_null()) e.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
    }
    if (ValidaCapacidadeCarga() && e.Q_DadosVeiculo.active()) {
        e.Q_DadosVeiculo.close();
        e.Q_DadosVeiculo.open();
    }
}

// One row of the record: the box as read, or one piece of a capote.
struct LinhaItemLote {
    std::string id_lote;
    std::string numero_caixa;
    double peso = 0;
    std::string codigo_produto;
    core::Value id_item_pedido_lote_capote;  // null: not a later piece of a capote
};

// The values of one row, as the read left them.
ParametrosItemLote ParametrosLinha(TF_ExpedicaoNovoDetalhe& e, bool aceita, bool encerra,
                                   const LinhaItemLote& l) {
    ParametrosItemLote p;
    p.ACEITA = aceita;
    p.ENCERRA = encerra;
    p.SEQUENCIAL_ITEM_PEDIDO = e.Leitura.Contexto.sequencial_item_pedido;
    p.QUANTIDADE = e.estado.xquantidade;
    p.DATA_PRODUCAO = e.Leitura.Contexto.data_producao;
    p.IMPORTADO = e.estado.ArquivoImportacao ? 1 : 0;
    p.NOME_TERMINAL = e.estado.nomeTerminal;
    p.TARA = e.estado.valorTara;
    p.CODIGO_ALMOXARIFADO = AlmoxarifadoRegistro(e);
    p.LENDOGANCHEIRA = e.LendoGancheira();
    if (p.LENDOGANCHEIRA != 0) {
        p.TARA_TOTAL = 0;
        p.ID_LOTE_ENTRADA = LoteEntradaLido(e);
    }
    p.ID_LOTE = l.id_lote;
    p.NUMERO_CAIXA = l.numero_caixa;
    p.PESO = l.peso;
    p.CODIGO_PRODUTO = l.codigo_produto;
    p.ID_ITEM_PEDIDO_LOTE_CAPOTE = l.id_item_pedido_lote_capote;
    return p;
}

// A label this station read twice within this time is the same read: its second write is
// dropped without a word.
constexpr double kReleituraDias = 10.0 / 86400.0;

// Why the write did not take the box, found under its locks; empty text: without a word.
struct RecusaGravacao {
    std::string texto;
    int tamanho = 0;
    bool erro = false;  // vErro
};

std::optional<RecusaGravacao> RecusaDaTrava(TF_ExpedicaoNovoDetalhe& e, const TravaItemLote& t) {
    if (const auto& r = t.registro) {
        RecusaGravacao recusa{"", 12, true};
        const bool releitura = r->nome_terminal == e.estado.nomeTerminal &&
                               t.agora.value() - r->data_movimentacao.value() <= kReleituraDias;
        if (!releitura)
            recusa.texto = "Este produto já foi expedido no Pedido: " + r->sequencial_pedido +
                           ", Romaneio: " + r->sequencial_romaneio +
                           " em: " + r->data_movimentacao.format("dd/mm/yyyy hh:nn:ss") +
                           " pela estação " + r->nome_terminal + "!";
        return recusa;
    }
    if (t.item_expedido)
        return RecusaGravacao{"A quantidade total desse produto já foi atingida !", 20, false};
    return std::nullopt;
}

// One row of the record, in a unit of work of its own (a savepoint of a held transaction):
// the box and its item locked, looked at again, then written. Gives the row's key. A refusal
// or a database error is shown as the operator reads it and ends the read as not recorded,
// with the orders refreshed: then nothing. A lost connection goes on to the caller.
std::optional<double> GravaLinha(TF_ExpedicaoNovoDetalhe& e, bool aceita, bool encerra,
                                 const LinhaItemLote& l) {
    ParametrosItemLote p = ParametrosLinha(e, aceita, encerra, l);
    std::optional<RecusaGravacao> recusa;
    if (aceita && e.Gravacao.AntesDaTrava) e.Gravacao.AntesDaTrava();
    try {
        e.ExecutaUnidade([&] {
            db::Database& banco = e.BancoEstacao();
            const TravaItemLote trava = TravaCaixaItem(banco, p);
            if (aceita && (recusa = RecusaDaTrava(e, trava))) return;
            p.ID_ITEM_PEDIDO_LOTE = trava.id_item_pedido_lote;
            p.DATA_MOVIMENTACAO = trava.agora;
            // The unit's end rides on the block's request.
            banco.connection().keep_unit_with_next();
            Q_Item_Lote(banco, p, trava.triangular);
        });
    } catch (const std::exception& erro) {
        if (!e.BancoEstacao().connected()) throw;
        recusa = RecusaGravacao{ExtraiMensagemOracle(erro.what()), 18, false};
        MensagemAviso(recusa->texto, recusa->tamanho, true, false);
        e.FinalizaGravacao(false);
        AtualizaPedidos(e);
        return std::nullopt;
    }
    if (!recusa) return p.ID_ITEM_PEDIDO_LOTE;
    e.Leitura.Contexto.gravacao_recusada = true;
    if (!recusa->texto.empty()) MensagemAviso(recusa->texto, recusa->tamanho, false, false);
    e.DesligaPesagemArquivo();
    e.FinalizaGravacao(false);
    if (recusa->erro) e.estado.vErro = true;
    AtualizaPedidos(e);
    return std::nullopt;
}

}  // namespace

GravacaoItemLote::GravacaoItemLote(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.TimerEtiquetaLida->set_on_timer([this](ui::Component& s) {
        FilaEntrada::Ocupacao ocupada(e_.Fila);
        TimerEtiquetaLidaTimer(s);
    });
}

void GravacaoItemLote::GravaItemPedidoLote(bool Aceita, bool Encerra) {
    // The box as read, one row (the pieces of a capote are rows of their own).
    LinhaItemLote linha;
    linha.id_lote = e_.estado.CodBarra;
    linha.numero_caixa = e_.Leitura.Contexto.numero_caixa;
    linha.peso = e_.estado.peso;
    linha.codigo_produto = e_.Leitura.Contexto.codigo_produto_expedido;
    if (!GravaLinha(e_, Aceita, Encerra, linha)) return;

    if (Aceita) {
        e_.Leitura.Contexto.registro_gravado = true;
        ++e_.estado.contador_caixas;
        e_.txtContador->set_caption(db::format_float("000000", e_.estado.contador_caixas));
        e_.estado.v_expediu_quarteio = true;
    }
    e_.estado.xquantidade = 0;

    e_.SomOK();
    e_.pnlEtiquetaExpedida->set_visible(true);
    e_.TimerEtiquetaLida->set_enabled(true);
    AtualizaPedidos(e_, true);
}

void GravacaoItemLote::EncerraItemPedido(double SequencialItemPedido) {
    db::Params ps;
    ps.add("SEQUENCIAL_ITEM_PEDIDO").set_as_float(SequencialItemPedido);
    e_.BancoEstacao().connection().execute(kEncerraItemPedido, ps);
    e_.Q_Itens.close();
    e_.Q_Itens.open();
    e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(SequencialItemPedido));
}

void GravacaoItemLote::TimerEtiquetaLidaTimer(ui::Component&) {
    if (!e_.pnlEtiquetaExpedida->visible()) return;
    e_.pnlEtiquetaExpedida->set_visible(false);
    e_.TimerEtiquetaLida->set_enabled(false);
}

}  // namespace korva::shipping
