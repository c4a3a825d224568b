// Pallet labels on the reading path: a carcass pallet listed for its weighing, or every box of
// the pallet checked first and then shipped through the core, box by box.
#include "shipping/station/weighing/pallets_estacao.h"

#include <optional>

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/layout_etiqueta.h"
#include "shipping/station/reading/perguntas_leitura.h"
#include "shipping/station/reading/verificacao_caixa_sql.h"
#include "shipping/station/weighing/pallets_sql.h"

namespace korva::shipping {

// Q_EtiquetasPallet is declared before e_, so it is built first and takes its session from the
// parameter; e_ can be used only from the body on.
PalletsEstacao::PalletsEstacao(TF_ExpedicaoNovoDetalhe& estacao)
    : Q_EtiquetasPallet(estacao.Sessao(), frame::kDataBase), e_(estacao) {
    PreparaConsulta(Q_EtiquetasPallet, e_.BancoEstacao(), "Q_EtiquetasPallet",
                    sql_pallets::kEtiquetasPallet);
}

// Both pallet routes use this wording: the box-by-box reading calls it directly and the carcass
// weighing through AvisosPesagem::CaixasExpedidas.
void AvisaCaixasExpedidas(int expedidas, int total) {
    MensagemAviso("Foram expedidas " + std::to_string(expedidas) + " de " + std::to_string(total) +
                      " caixas!",
                  20, true, false);
}

// False has three meanings: the label does not qualify, the pallet was not found (the operator is
// told and CodBarra is cleared), or some box is not a carcass box (CodBarra is kept). Nothing
// ships here; the rows left in cdsPalletTendal are what the weighing reads later.
bool PalletsEstacao::LerPalletTendal() {
    EstadoEstacao& e = e_.estado;
    const std::string codigo = core::trim(e.CodBarra);
    // The P must be a capital. This test comes before the list is recreated, so a label that does
    // not qualify leaves an earlier list untouched.
    if (codigo.empty() || codigo[0] != 'P' || e.v_confirma_peso_expedicao != 1 || e.Estorno)
        return false;
    e_.cdsPalletTendal.close();
    e_.cdsPalletTendal.create_dataset();
    const double pallet = IdPalletTendalEtiqueta(codigo);
    db::Query& q = Q_EtiquetasPallet;
    q.reopen({{"ID_PALLET", pallet}});
    if (q.is_empty()) {
        q.close();
        MensagemAviso("Pallet não Encontrado ou Desmontado!", 28, false, false);
        e_.DesligaPesagemArquivo();
        e.CodBarra.clear();
        e_.FinalizaGravacao(false);
        if (e_.Edit_Carcaca->can_focus()) e_.Edit_Carcaca->set_focus();
        return false;
    }
    const int caixas = q.record_count();
    const std::optional<double> tendal = db::query_value<double>(
        e_.Sessao(), frame::kDataBase, sql_pallets::kValidaPalletTendal, core::Value(pallet));
    // Each box must pass the carcass test: 10 boxes with 9 counted are refused. The count looks
    // only at ID_PALLET, while the list also accepts ID_PALLET_EXPEDICAO, so a pallet found only
    // by the latter counts 0 and is refused too.
    if (tendal.value_or(0) != caixas) {
        q.close();
        return false;
    }
    e_.NumEdit4->SetValue(caixas);
    q.first();
    // The pallet's code gives way to its first box's, read while the cursor is on the first row;
    // the loop then starts from that same row.
    e.CodBarra = core::trim(TextoConsulta(q, "CODIGO_BARRA"));
    db::Query& lista = e_.cdsPalletTendal;
    for (; !q.eof(); q.next()) {
        lista.append();
        lista.field_by_name("CODIGO_PRODUTO").set_as_string(TextoConsulta(q, "CODIGO_PRODUTO"));
        lista.field_by_name("CODBAR_ETIQUETA").set_as_string(TextoConsulta(q, "CODIGO_BARRA"));
        lista.field_by_name("PESO_LOTE_ENTRADA").set_as_float(NumeroConsulta(q, "PESO"));
        // The same total goes on every row, and PartesPesoPallet divides each box's weight by it.
        lista.field_by_name("PESO_TOTAL").set_as_float(NumeroConsulta(q, "PESO_TOTAL"));
        lista.post();
    }
    q.close();
    return true;
}

// Checks the whole pallet before shipping any box, so a refusal in the first pass leaves nothing
// shipped. Shipping itself is not all or nothing: a box refused in the second pass does not take
// back the others.
void PalletsEstacao::LerEtiquetaPallet() {
    EstadoEstacao& e = e_.estado;
    e.numero_pallet.clear();
    // Starts true, so an empty CodBarra returns with gravou true and no pallet number.
    e.gravou = true;
    if (e.CodBarra.empty()) return;
    // Each box is the core's own unit: a transaction left open here would take them all with
    // it. It is undone and the pallet refused.
    if (e_.BancoEstacao().in_transaction()) {
        // The retained start followed by an end with false is what undoes the open transaction,
        // before the error is raised.
        e.gravou = false;
        e_.IniciaTransacaoRetida();
        e_.EncerraTransacaoRetida(false);
        throw core::Error("Transação aberta ao ler o pallet: nada foi expedido.");
    }
    const std::string codigo = core::trim(e.CodBarra);
    // Skips the first character and takes the next 14 at most.
    e.numero_pallet = codigo.substr(1, 14);
    const double pallet = IdPalletEtiqueta(codigo);
    // This tells a pallet that does not exist from one that exists without boxes, which the list
    // below finds; each has its own message.
    if (!db::query_value<double>(e_.Sessao(), frame::kDataBase, sql_pallets::kPallet,
                                 core::Value(pallet))) {
        e.gravou = false;
        MensagemAviso("Pallet inválido !", 28, false, false);
        return;
    }
    db::Query& q = Q_EtiquetasPallet;
    // Closes the list on every way out from here, exceptions included; both passes walk this same
    // query, so it must stay open until they end.
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.close(); }
    } fecha{q};
    q.reopen({{"ID_PALLET", pallet}});
    if (q.is_empty()) {
        e.gravou = false;
        MensagemAviso("Pallet Vazio !", 28, false, false);
        return;
    }
    try {
        if (!PrimeiraPassagem()) {
            e.gravou = false;
            return;
        }
    } catch (const core::SilentAbort&) {
        // A refusal that told the operator already.
        e.gravou = false;
        return;
    } catch (...) {
        e.gravou = false;
        throw;
    }
    const int total = q.record_count();
    const int expedidas = SegundaPassagem();
    // Replaces whatever the last box left in gravou: with 5 boxes and 4 shipped it is false and
    // the notice says 4 of 5.
    e.gravou = expedidas == total;
    if (!e.gravou) AvisaCaixasExpedidas(expedidas, total);
}

// A forbidden inspection code or a product without barcodes only marks the failure and the loop
// goes on, so one reading reports several problems. A blocked box or a failed item search stops it
// at once.
bool PalletsEstacao::PrimeiraPassagem() {
    EstadoEstacao& e = e_.estado;
    db::Query& q = Q_EtiquetasPallet;
    bool passou = true;
    std::string sem_etiqueta;
    // Every box's entry for its item at once: they ride with the first box's.
    for (q.first(), q.next(); !q.eof(); q.next())
        e_.PerguntaProdutoCaixaAntes(TextoConsulta(q, "CODIGO_BARRA"));
    for (q.first(); !q.eof(); q.next()) {
        // This return also skips the closing message, so products already gathered in sem_etiqueta
        // are not reported.
        if (NumeroConsulta(q, "BLOQUEADO") == 1) {
            const std::optional<std::string> historico = db::query_value<std::string>(
                e_.Sessao(), frame::kDataBase, sql_pallets::kHistoricoBloqueioPallet,
                CampoConsulta(q, "ID_LOTE_ENTRADA"));
            MensagemAviso(historico && !historico->empty()
                              ? *historico
                              : "Operação não permitida! Esse produto foi bloqueado pelo processo "
                                "de Bloqueio Produção dentro deste Pallet! Verifique!",
                          20, true, false);
            return false;
        }
        // A box without an inspection code is not checked. For the others, a row with a code means
        // that the order's client may not receive the product.
        if (!CampoConsulta(q, "CODIGO_SIF").is_null()) {
            db::Query sif(e_.Sessao(), frame::kDataBase);
            sif.sql().set_text(sql_verificacao::kVerificaSIF);
            sif.reopen(
                {{"CODIGO_SIF", CampoConsulta(q, "CODIGO_SIF")},
                 {"CODIGO_CLIENTE", e_.Q_Pedidos.field_by_name("CODIGO_CLIENTE").value()},
                 {"SEQUENCIAL_PEDIDO", e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()},
                 {"CODIGO_PRODUTO", TextoConsulta(q, "CODIGO_PRODUTO")}});
            if (TemLinha(sif) && !sif.field_by_name("CODIGO_SIF").is_null()) {
                passou = false;
                MensagemAviso("Não é permitido enviar produtos do SIF " +
                                  sif.field_by_name("CODIGO_SIF").as_string() + " para o cliente " +
                                  TextoConsulta(sif, "CLIENTE") + "!",
                              20, true, false);
            }
        }
        // Products are gathered for a single message after the loop, as in "101, 205"; a product
        // in two boxes appears twice.
        if (NumeroConsulta(q, "PRODUTO_SEM_ETIQUETA") == 1) {
            if (!sem_etiqueta.empty()) sem_etiqueta += ", ";
            sem_etiqueta += TextoConsulta(q, "CODIGO_PRODUTO");
            passou = false;
        }
        // Cleared for each box, so that a true value after SetaItemPedido comes from this box.
        e.vErro = false;
        e.CodBarra = TextoConsulta(q, "CODIGO_BARRA");
        e_.Localizacao.SetaItemPedido(e.CodBarra);
        if (e.vErro) {
            passou = false;
            // Leaves the loop rather than the method, so the message on products without labels is
            // still shown.
            break;
        }
    }
    if (!sem_etiqueta.empty())
        MensagemAviso("O produto " + sem_etiqueta +
                          " contido no Pallet esta parametrizado com Forma de Movimentação Sem "
                          "Código de Barras, o Pallet não pode ser expedido.",
                      20, true, false);
    return passou;
}

// Unlike the carcass route, a refused box does not stop the rest; it is only left out of the
// count. An exception does end the pass, with the boxes already shipped left uncounted.
int PalletsEstacao::SegundaPassagem() {
    EstadoEstacao& e = e_.estado;
    db::Query& q = Q_EtiquetasPallet;
    int expedidas = 0;
    for (q.first(); !q.eof(); q.next()) {
        e.CodBarra = TextoConsulta(q, "CODIGO_BARRA");
        // The box's own questions, once the box before it has ended: they ride with its first.
        e_.PerguntaLoteEntradaAntes(e.CodBarra, EmpresaDaLista());
        PerguntasItemCaixa(e_, TextoConsulta(q, "CODIGO_PRODUTO"));
        if (e_.Leitura.ProcessaLeituraEtiqueta().Expediu()) ++expedidas;
    }
    // The last box's code must not remain as if it were a new reading.
    e.CodBarra.clear();
    return expedidas;
}

}  // namespace korva::shipping
