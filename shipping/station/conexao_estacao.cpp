/*
 * Runs the station's database work so that a lost session ends in a warning and a false result
 * instead of an exception. Executa notes which datasets are open and their current rows before
 * each callback; when a later call finds a new session generation, Reabre uses those notes to
 * reopen them and return to the same order and item. ReabreSeNovaSessao does that recovery without
 * running any work.
 */
#include "shipping/station/conexao_estacao.h"

#include "platform/db/ahead.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

const char* const kPerdida = "Conexão com o banco de dados perdida: ";

// The server's own words, without the Oracle code the layer puts before them.
std::string MotivoServidor(const std::string& texto) {
    std::string motivo = texto;
    // For example, "ORA-03113: end-of-file on communication channel" becomes "end-of-file on
    // communication channel"; a text without the prefix keeps its beginning.
    if (motivo.rfind("ORA-", 0) == 0) {
        const size_t dois_pontos = motivo.find(": ");
        if (dois_pontos != std::string::npos) motivo = motivo.substr(dois_pontos + 2);
    }
    while (!motivo.empty() && (motivo.back() == '\n' || motivo.back() == '\r' ||
                               motivo.back() == ' ' || motivo.back() == '.'))
        motivo.pop_back();
    for (char& c : motivo)
        if (c == '\n' || c == '\r') c = ' ';
    return motivo;
}

}  // namespace

ConexaoEstacao::ConexaoEstacao(TF_ExpedicaoNovoDetalhe& estacao)
    : e_(estacao), geracao_(estacao.BancoEstacao().generation()) {}

bool ConexaoEstacao::Perdida() const {
    return !e_.BancoEstacao().connected();
}

bool ConexaoEstacao::Executa(const std::function<void()>& fn) {
    db::Database& banco = e_.BancoEstacao();
    if (!banco.connected()) {
        AvisaPerda();
        return false;
    }
    // Must come before Guarda: the notes still describe the previous session, and taking new ones
    // first would drop the datasets that the loss closed.
    if (banco.generation() != geracao_) Reabre();
    Guarda();
    // Nothing asked ahead lives from one read to the next.
    db::forget_ahead(banco);
    struct Esquece {
        db::Database& banco;
        ~Esquece() {
            if (banco.connected()) db::forget_ahead(banco);
        }
    } esquece{banco};
    try {
        fn();
        return true;
    } catch (const std::exception& erro) {
        // An error with the session still alive is not a loss and goes on to the caller unchanged.
        if (banco.connected()) throw;
        motivo_ = MotivoServidor(erro.what());
        AvisaPerda();
        return false;
    }
}

void ConexaoEstacao::ReabreSeNovaSessao() {
    db::Database& banco = e_.BancoEstacao();
    if (banco.connected() && banco.generation() != geracao_) Reabre();
}

void ConexaoEstacao::AvisaPerda() {
    // The server undid what was held: nothing to end, nothing to keep.
    e_.EncerraTransacaoRetida(false);
    e_.FinalizaGravacao(false);
    MensagemAviso(
        kPerdida + (motivo_.empty() ? std::string("o servidor encerrou a sessão") : motivo_), 18,
        true, false);
    e_.DesligaPesagemArquivo();
}

void ConexaoEstacao::Guarda() {
    abertos_.clear();
    for (db::Query* q :
         {&e_.Q_Parametro_Venda, &e_.Q_Parametros, &e_.Q_ParametroExportacao, &e_.Q_DadosVeiculo,
          &e_.Q_LinhaProducao, &e_.Q_LinhaPadrao, &e_.qryBalanca, &e_.Q_Totalizacao_Romaneio,
          &e_.Q_DetalhesProduto, &e_.Q_Pedidos, &e_.Q_Itens, &e_.Q_Composicao})
        if (q->active()) abertos_.push_back(q);
    pedido_ = e_.Q_Pedidos.field_as<core::Value>("SEQUENCIAL_PEDIDO", {});
    item_ = e_.Q_Itens.field_as<core::Value>("SEQUENCIAL_ITEM_PEDIDO", {});
    lista_ = ListaAbertaAgora();
}

void ConexaoEstacao::Reabre() {
    ReabreLista(lista_);
    // The notes keep Guarda's order, so the orders are open and positioned before the items are
    // reopened.
    for (db::Query* q : abertos_) {
        if (q->active()) continue;
        q->open();
        if (q == &e_.Q_Pedidos && !pedido_.is_null())
            e_.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido_);
        if (q == &e_.Q_Itens && !item_.is_null())
            e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", item_);
    }
    // Recorded last, so if a reopen throws, the generations still differ and the next call tries
    // again.
    geracao_ = e_.BancoEstacao().generation();
}

}  // namespace korva::shipping
