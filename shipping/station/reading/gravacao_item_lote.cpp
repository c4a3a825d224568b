// The shipping record writer of a read box, the item closing, and the "Etiqueta Expedida" panel.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/passo.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/reading/grava_item_lote_sql.h"
#include "shipping/station/reading/grava_mensagem_oracle.h"
#include "shipping/station/reading/linhas_item_lote.h"

namespace korva::shipping {

namespace {

constexpr const char* kEncerraItemPedido = R"( begin 
 UPDATE KORVA_VEN.ITEM_PEDIDO 
             SET EXPEDIDO = 1 
           WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO; 
          KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO); 
 end; )";

constexpr const char* kPesoExpedidoLoteEntrada = R"(BEGIN
   KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;
   UPDATE KORVA_PCP.LOTE_ENTRADA
      SET PESO_EXPEDIDO = :PESO_EXPEDIDO,
          PESO_BASE_QUEBRA = :PESO_EXPEDIDO
    WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;
   KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;
END;)";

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
// and after a write the read's common refresh does it for an item without composition, unless a
// label waits in the carcass edit); then the vehicle's capacity.
void AtualizaPedidos(TF_ExpedicaoNovoDetalhe& e, bool gravou_caixa = false) {
    const bool etiqueta_cliente = e.estado.gravou && e.cbImprimeEtiquetaCliente->checked() &&
                                  e.cbImprimeEtiquetaCliente->visible();
    const bool atualizacao = gravou_caixa && !e.Leitura.ItemComposto() && e.Pedidos.ReabrePedidos();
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
    p.NOME_TERMINAL = e.estado.configuracao.nomeTerminal;
    p.TARA = e.estado.valorTara;
    p.CODIGO_ALMOXARIFADO = AlmoxarifadoRegistro(e);
    p.CODIGO_EMPRESA = EmpresaDaLista();
    p.UTILIZAARQUIVOARMAZEM = e.estado.RemessaArmazenagem;
    p.LENDOGANCHEIRA = e.LendoGancheira();
    if (p.LENDOGANCHEIRA != 0) {
        p.TARA_TOTAL = 0;
        p.ID_LOTE_ENTRADA = LoteEntradaLido(e);
    }
    p.ID_LOTE = l.id_lote;
    p.NUMERO_CAIXA = l.numero_caixa;
    p.PESO = l.peso;
    p.CODIGO_PRODUTO = l.codigo_produto;
    return p;
}

// A label this station read twice within this time is the same read: its second write is
// dropped without a word.
constexpr double kReleituraDias = 10.0 / 86400.0;

// Why the write did not take the box, found under its locks; empty text: without a word. The
// read ends with the finisher; only a box found shipped already switches the scale file off,
// and it sets vErro.
Recusa RecusaEscrita(std::string texto, int tamanho, bool ja_expedida, bool multilinha = false) {
    Recusa r = Recusa::SemDesligar(std::move(texto), tamanho, multilinha);
    if (ja_expedida) {
        r.desliga_arquivo = true;
        r.erro = true;
    }
    return r;
}

std::optional<Recusa> RecusaDaTrava(TF_ExpedicaoNovoDetalhe& e, const TravaItemLote& t) {
    if (const auto& r = t.registro) {
        Recusa recusa = RecusaEscrita("", 12, true);
        const bool releitura = r->nome_terminal == e.estado.configuracao.nomeTerminal &&
                               t.agora.value() - r->data_movimentacao.value() <= kReleituraDias;
        if (!releitura)
            recusa.texto = "Este produto já foi expedido no Pedido: " + r->sequencial_pedido +
                           ", Romaneio: " + r->sequencial_romaneio +
                           " em: " + r->data_movimentacao.format("dd/mm/yyyy hh:nn:ss") +
                           " pela estação " + r->nome_terminal + "!";
        return recusa;
    }
    if (t.expedida_no_pedido)
        return RecusaEscrita("Este produto já foi expedido no Pedido: " +
                                 e.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value().as_text() +
                                 " !",
                             12, true);
    // An import ships into a kit already marked shipped, as the composition course lets it.
    if (t.item_expedido && !e.Leitura.Contexto.item_liberado &&
        !(e.estado.ArquivoImportacao && e.Leitura.ItemComposto()))
        return RecusaEscrita("A quantidade total desse produto já foi atingida !", 20, false);
    return std::nullopt;
}

// The order as the write found it: refused when it may no longer be shipped.
std::optional<Recusa> RecusaDoPedido(TF_ExpedicaoNovoDetalhe& e, const TravaItemLote& t) {
    if (!t.pedido) return std::nullopt;
    const PedidoLocalizado& p = *t.pedido;
    if (p.situacao_sefaz_expedicao == "B")
        return RecusaEscrita("Cliente com Restrição na Sefaz! Não é possível expedir este pedido!",
                             14, false);
    if (p.situacao_sefaz_remessa == "B")
        return RecusaEscrita(
            "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este "
            "pedido!",
            12, false);
    if (p.situacao_pedido == "C")
        return RecusaEscrita("Pedido Cancelado. Impossível expedir !", 28, false);
    if (e.estado.configuracao.v_forma_faturamento == "P" && p.pedido_expedido &&
        !e.estado.ArquivoImportacao)
        return RecusaEscrita("O Pedido " + p.numero_pedido + " foi liberado para faturamento." +
                                 "\r\n" +
                                 "Será necessário voltar o pedido para expedição antes de expedir!",
                             20, false, true);
    return std::nullopt;
}

// Where a failure of the unit came from: a row of the record is told to the operator; the
// shelf write-off and the pallet go on to the caller.
enum class Fase { Registro, Prateleira, Pallet };

// The rows of the record, the shelf write-off, the exchange log and the pallet's dismantling
// in one unit of work (a savepoint of a held transaction): the box and its item locked and
// looked at again, then written; a later row of a capote bound to the first's key. A refusal
// or a database error of a row is shown as the operator reads it and ends the read as not
// recorded, with the orders refreshed: then false, and nothing of it stays. A lost connection
// goes on to the caller.
bool GravaLinhas(TF_ExpedicaoNovoDetalhe& e, bool aceita, bool encerra,
                 const std::vector<LinhaItemLote>& linhas) {
    ContextoLeitura& c = e.Leitura.Contexto;
    std::vector<ParametrosItemLote> ps;
    for (size_t i = 0; i < linhas.size(); ++i) {
        ps.push_back(ParametrosLinha(e, aceita, encerra && i + 1 == linhas.size(), linhas[i]));
    }
    // The locks ask for the whole write; the item is closed by the last row.
    ParametrosItemLote p_trava = ps.front();
    p_trava.ENCERRA = encerra;
    std::optional<Recusa> recusa;
    Fase fase = Fase::Registro;
    const bool carcaca = !e.estado.CodBarra.empty() && core::trim(e.estado.CodBarra)[0] == 'R';
    if (aceita && e.Gravacao.AntesDaTrava) e.Gravacao.AntesDaTrava();
    try {
        e.ExecutaUnidade([&] {
            db::Database& banco = e.BancoEstacao();
            db::Connection& conexao = banco.connection();
            // A substitute's item was found by the item's own product, not by the one shipped.
            const db::Param* produto =
                c.substituido ? e.Q_Localiza.params().find_param("CODIGO_PRODUTO") : nullptr;
            const TravaItemLote trava =
                TravaCaixaItem(banco, p_trava, e.Q_Localiza.sql().text(),
                               e.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value(),
                               produto != nullptr ? produto->value() : core::Value());
            if (aceita && (recusa = RecusaDaTrava(e, trava))) return;
            if ((recusa = RecusaDoPedido(e, trava))) return;

            // What runs after the locks, in order; the unit's end rides on the last request.
            std::vector<std::function<void()>> passos;
            core::Value capote;
            for (size_t i = 0; i < ps.size(); ++i) {
                passos.push_back([&, i] {
                    ParametrosItemLote& p = ps[i];
                    p.ID_ITEM_PEDIDO_LOTE =
                        i == 0
                            ? trava.id_item_pedido_lote
                            : CelulaResultado(
                                  conexao.execute(sql_item_lote::kProximaChave, db::Params()), 0, 0)
                                  .as_float();
                    p.DATA_MOVIMENTACAO = trava.agora;
                    p.ID_ITEM_PEDIDO_LOTE_CAPOTE = capote;
                    Q_Item_Lote(banco, p, trava.triangular);
                    if (i == 0 && ps.size() > 1) capote = core::Value(p.ID_ITEM_PEDIDO_LOTE);
                });
                if (aceita && carcaca && linhas[i].id_lote_entrada != 0 &&
                    e.estado.v_confirma_peso_expedicao == 1)
                    passos.push_back([&, i] {
                        e.Gravacao.setarPesoExpedidoLoteEntrada(
                            static_cast<int32_t>(linhas[i].id_lote_entrada), ps[i].PESO);
                    });
            }
            if (aceita && c.prateleira_verificada)
                passos.push_back([&] {
                    fase = Fase::Prateleira;
                    db::Params pp;
                    pp.add("NUMERO_CAIXA").set_as_string(c.numero_caixa);
                    pp.add("DATA_MOVIMENTACAO").set_as_date_time(trava.agora);
                    conexao.execute(sql_item_lote::kItemPrateleira, pp);
                });
            if (aceita && c.substituido)
                passos.push_back([&] {
                    fase = Fase::Registro;
                    e.Servicos.GravaLogItemPedido(
                        "(TROCA PRODUTO) - PRODUTO PEDIDO : " +
                            e.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string() +
                            " - PRODUTO EXPEDIDO : " + c.codigo_produto_expedido +
                            " - PEDIDO : " + e.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string(),
                        frame::UsuarioBanco(e.Sessao()), false, c.sequencial_item_pedido);
                });
            const double lote_entrada = LoteEntradaLido(e);
            db::Field* id_pallet =
                lote_entrada != 0 ? e.Q_LoteEntrada.find_field("ID_PALLET") : nullptr;
            // A pallet read ships its own boxes: its pallet is not taken apart under them.
            if (aceita && !e.cbLeituraDePallets->checked() && id_pallet != nullptr &&
                !id_pallet->is_null()) {
                db::Params pl;
                pl.add("ID_LOTE_ENTRADA").set_as_float(lote_entrada);
                const db::Result pallet = conexao.execute(sql_item_lote::kPalletDesmontar, pl);
                if (pallet.rows() > 0) {
                    const core::Value id = CelulaResultado(pallet, 0, 0);
                    passos.push_back([&, id] {
                        fase = Fase::Pallet;
                        db::Params pd;
                        pd.add("ID_PALLET").set_value(id);
                        conexao.execute(sql_item_lote::kDesmontaPallet, pd);
                    });
                }
            }
            for (size_t i = 0; i < passos.size(); ++i) {
                if (i + 1 == passos.size()) conexao.keep_unit_with_next();
                passos[i]();
            }
        });
    } catch (const std::exception& erro) {
        if (!e.BancoEstacao().connected()) throw;
        if (fase == Fase::Pallet)
            throw core::Error(ExtraiMensagemOracle(erro.what()) + "\r" +
                              "Desmontagem de Pallet comprometida.");
        if (fase == Fase::Prateleira) throw;
        e.Leitura.Contexto.gravacao_falhou = true;
        e.Leitura.AplicaRecusa(RecusaEscrita(ExtraiMensagemOracle(erro.what()), 18, false, true));
        AtualizaPedidos(e);
        return false;
    }
    if (!recusa) return true;
    c.gravacao_recusada = true;
    e.Leitura.AplicaRecusa(*recusa);
    AtualizaPedidos(e);
    return false;
}

}  // namespace

GravacaoItemLote::GravacaoItemLote(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.TimerEtiquetaLida->set_on_timer([this](ui::Component& s) {
        FilaEntrada::Ocupacao ocupada(e_.Fila);
        TimerEtiquetaLidaTimer(s);
    });
}

void GravacaoItemLote::GravaItemPedidoLote(bool Aceita, bool Encerra) {
    ContextoLeitura& c = e_.Leitura.Contexto;
    const std::string codigo = core::trim(e_.estado.CodBarra);
    // A pallet label writes nothing without pallet reading: told before anything is written.
    if (Aceita && !e_.cbLeituraDePallets->checked() && !codigo.empty() &&
        (codigo[0] == 'P' || codigo[0] == 'p')) {
        c.gravacao_recusada = true;
        MensagemAviso("É necessário habilitar a opção \"Leitura de Pallets\" !", 20, false, false);
        e_.FinalizaGravacao(false);
        AtualizaPedidos(e_);
        return;
    }
    // No item took the box: nothing to write it into.
    if (c.sequencial_item_pedido == 0) {
        c.gravacao_recusada = true;
        db::Field* descricao = e_.Q_LoteEntrada.active() && !e_.Q_LoteEntrada.is_empty()
                                   ? e_.Q_LoteEntrada.find_field("DESCRICAO")
                                   : nullptr;
        e_.Leitura.RecusaLeitura("O produto " + c.codigo_produto + " - " +
                                     (descricao != nullptr ? descricao->as_string() : "") +
                                     " não Pertence a este Pedido",
                                 19, true);
        return;
    }
    std::optional<std::vector<LinhaItemLote>> linhas;
    if (Aceita) {
        linhas = LinhasRegistro(e_);
        if (!linhas) {
            c.gravacao_recusada = true;
            AtualizaPedidos(e_);
            return;
        }
    } else {
        // Only the item's closing: the block writes no row.
        LinhaItemLote l;
        l.id_lote = e_.estado.CodBarra;
        l.numero_caixa = c.numero_caixa;
        l.codigo_produto = c.codigo_produto_expedido;
        linhas = std::vector<LinhaItemLote>{l};
    }
    if (!GravaLinhas(e_, Aceita, Encerra, *linhas)) return;

    if (Aceita) {
        c.registro_gravado = true;
        e_.estado.v_expediu_quarteio = true;
        // Only a box that stays written is counted and told as shipped: inside a weighing's
        // held work (the parts of a product, a hook) once that work commits, never when it is
        // rolled back.
        e_.AposConfirmar([this] {
            ++e_.estado.contador_caixas;
            e_.txtContador->set_caption(db::format_float("000000", e_.estado.contador_caixas));
            e_.SomOK();
            e_.pnlEtiquetaExpedida->set_visible(true);
            e_.TimerEtiquetaLida->set_enabled(true);
        });
    }
    e_.estado.xquantidade = 0;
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

void GravacaoItemLote::setarPesoExpedidoLoteEntrada(int32_t idLoteEntrada, double pesoExpedido) {
    db::Params ps;
    ps.add("PESO_EXPEDIDO").set_as_float(pesoExpedido);
    ps.add("ID_LOTE_ENTRADA").set_as_integer(idLoteEntrada);
    db::Connection& conexao = e_.BancoEstacao().connection();
    try {
        conexao.execute(kPesoExpedidoLoteEntrada, ps);
    } catch (...) {
        if (e_.BancoEstacao().connected())
            conexao.execute("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;");
        throw;
    }
}

void GravacaoItemLote::TimerEtiquetaLidaTimer(ui::Component&) {
    if (!e_.pnlEtiquetaExpedida->visible()) return;
    e_.pnlEtiquetaExpedida->set_visible(false);
    e_.TimerEtiquetaLida->set_enabled(false);
}

}  // namespace korva::shipping
