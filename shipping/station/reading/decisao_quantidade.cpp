/*
 * Decides whether a box that was read goes into its matched order item, and whether that item
 * closes with it. The maximum weight comes first, then a complete item, the date, the vehicle's
 * capacity and last the ordered quantity; the first step that does not pass on gives the answer as
 * a Passo. Records are written through Grava, which leaves the outcome in the shared read context.
 * Q_Localiza must stand on the matched item's row throughout. An import is asked nothing: each
 * question is replaced by a fixed choice or a refusal.
 */
#include "shipping/station/reading/decisao_quantidade.h"

#include "frame/forms/verifica_senha.h"
#include "frame/lookups.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/builder.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/gravacao_item_lote.h"
#include "shipping/station/servicos_estacao.h"

namespace korva::shipping {

// Shows the password form and sorts its outcome: closed without connecting is Cancelada with no
// refusal attached, connected without the right is Negada with an error to tell, and otherwise the
// user's name comes back for the log.
LiberacaoSupervisor LiberaItemSupervisor(PerguntasCurso& perguntas, db::Session& sessao) {
    ui::Owned<frame::TF_Verifica_Senha> senha(
        ui::make<frame::TF_Verifica_Senha>(&perguntas.Dono(), sessao));
    frame::F_Verifica_Senha = senha.get();
    // Declared after the form, so it is destroyed first: the global pointer is cleared on every
    // way out before the form it points to is gone.
    struct Libera {
        ~Libera() { frame::F_Verifica_Senha = nullptr; }
    } libera;
    senha->encerra_item = false;
    perguntas.Modal([&] { return senha->show_modal(); });
    if (!senha->Conectou) return {LiberacaoSupervisor::Resultado::Cancelada, {}, std::nullopt};
    if (!senha->Usuario_Liberado()) {
        Recusa r;
        r.texto = "Usuário não tem permissão para executar essa operação!";
        r.forma = Recusa::Forma::Erro;
        return {LiberacaoSupervisor::Resultado::Negada, {}, r};
    }
    return {LiberacaoSupervisor::Resultado::Liberada, senha->Usuario->text(), std::nullopt};
}

namespace {

// A figure of the row a step stands on; the column must be there.
double Campo(db::Query& q, const char* nome) {
    return q.field_by_name(nome).as<double>(0);
}

// The read ends with the finisher and nothing told: the operator answered the question.
Passo Desistiu() {
    return Passo::Recusado(Recusa::Silenciosa());
}

}  // namespace

DecisaoQuantidade::DecisaoQuantidade(const PartesCurso& partes, ServicosEstacao& servicos,
                                     GravacaoItemLote& gravacao)
    : p_(partes), servicos_(servicos), gravacao_(gravacao) {}

// The result only says that the writer did not refuse the box. A record that failed to write still
// returns true here, so callers that must know whether a record exists read registro_gravado.
bool DecisaoQuantidade::Grava(const LeituraAtual& l, bool aceita, bool encerra) {
    ContextoLeitura& c = l.contexto;
    gravacao_.GravaItemPedidoLote(aceita, encerra);
    c.sucesso = c.registro_gravado;
    return !c.gravacao_recusada;
}

Passo DecisaoQuantidade::Expede(const LeituraAtual& l, bool encerra) {
    return Grava(l, true, encerra) ? Passo::DecididoSemFinalizar() : Passo::RecusadoEncerrado();
}

void DecisaoQuantidade::Log(const std::string& descricao, const std::string& usuario,
                            bool liberacao, double item) {
    servicos_.GravaLogItemPedido(descricao, usuario, liberacao, item);
}

Passo DecisaoQuantidade::RecusaImportacao(const std::string& motivo) {
    Recusa r = Recusa::Silenciosa();
    r.texto = motivo;
    r.forma = Recusa::Forma::Anotada;
    return Passo::Recusado(r);
}

Passo DecisaoQuantidade::OpcaoGrava(const LeituraAtual& l, int resposta, bool fecha) {
    switch (resposta) {
        case 1:
            // Closing writes no record for the box, so the answer is false whatever the writer
            // returns.
            Grava(l, false, true);
            return Passo::Decidido(false);
        case 2:
        case 3:
            // A box the writer refused ends where it left the read; the refresh still follows.
            if (!Grava(l, true, fecha)) return Passo::DecididoSemFinalizar();
            // Passes on whether the record exists, since Grava is also true when the write failed.
            return Passo::Decidido(l.contexto.registro_gravado);
        default:
            return Desistiu();
    }
}

Passo DecisaoQuantidade::DecideQuantidadeCaixa(const LeituraAtual& l) {
    ContextoLeitura& c = l.contexto;
    // Only a box strictly above the maximum leaves here; one exactly at it goes on to the other
    // checks.
    if (p_.estado.peso > c.peso_maximo) return AcimaDoMaximo(l);

    db::Query& q = p_.dados.Q_Localiza;
    // Loads the figures of the item for the message boxes, so it has to come before the release
    // and quantity questions below.
    SetaDadosMensagem(p_.estado.CodBarra,
                      q.field_by_name("TIPO_UNIDADE_MEDIDA").as_string() == "P" ? ",0.000" : "0.00",
                      Campo(q, "QUANTIDADE_PEDIDO"), Campo(q, "PESADO"),
                      Campo(q, "QUANTIDADE_MINIMA"), Campo(q, "QUANTIDADE_MAXIMA"));
    if (Campo(q, "EXPEDIDO") == 1) return LiberaItemCompleto(l, false);
    const db::Field& validade = q.field_by_name("DATA_VALIDADE");
    // The time of day is dropped from the column: with 10/05 14:00 there, a box produced on 10/05
    // passes and one produced on 09/05 is refused.
    if (!validade.is_null() && validade.as_date_time().date() > c.data_producao)
        return Passo::Recusado(Recusa::Comum("Data produção deve ser igual ou maior que " +
                                                 validade.as_date_time().format("dd/mm/yyyy") +
                                                 " !",
                                             20));
    if (Passo p = VerificaCapacidadeVeiculo(); !p.Continua()) return p;
    return QuantidadeItem(l);
}

Passo DecisaoQuantidade::VerificaCapacidadeVeiculo() {
    if (!ValidaCapacidadeCarga()) return Passo::Segue();
    if (!PossuiPesagemCadastradaLista())
        return Passo::Recusado(Recusa::Comum(
            "ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor verifique.", 28,
            true));
    db::Query& v = p_.dados.Q_DadosVeiculo;
    // A closed or empty vehicle query reads as 0, so a load without vehicle data stops at the tare
    // check below.
    auto veiculo = [&v](const char* nome) {
        return v.active() && !v.is_empty() ? NumeroCampo(v.field_by_name(nome).value()) : 0.0;
    };
    if (veiculo("TARA_KG") <= 0)
        return Passo::Recusado(Recusa::Comum(
            "ATENÇÃO! A Tara do Veículo está com valor igual a Zero!\rPor favor verifique.", 28,
            true));
    const double capacidade = veiculo("CAPACIDADE_CARGA");
    const double carregado = veiculo("CARREGADO_CARGA") + p_.estado.peso;
    // The tolerance is a percentage of the capacity. With 10000 and 5 percent the limit is 10500:
    // 10480 loaded plus a box of 20 passes, plus a box of 25 needs the release.
    const double tolerancia =
        NumeroCampo(CampoParametrosLista("PERCENTUAL_TOLERANCIA_CARGA")) * capacidade / 100;
    // Far below a gram: a load exactly at its limit passes whatever the sums' rounding.
    if (carregado <= capacidade + tolerancia + 1e-6 || PossuiLiberacaoCargaMaximaLista())
        return Passo::Segue();
    if (p_.estado.ArquivoImportacao)
        return RecusaImportacao("Peso da carga atingiu a Capacidade do veículo");
    // Both are needed: answer 3 to the message and then a release granted in the dialog. Any other
    // course ends the read silently.
    if (MensagemCargaMaxima() == 3 &&
        p_.perguntas.Modal([] { return LiberacaoCargaMaximaLista(); }))
        return Passo::Segue();
    return Desistiu();
}

// An import is refused before anything is asked, and a complete item goes to the supervisor's
// release. The rest is the operator's choice: 1 closes the item without the box, 3 ships it in
// spite of its weight, and other answers end the read.
Passo DecisaoQuantidade::AcimaDoMaximo(const LeituraAtual& l) {
    if (p_.estado.ArquivoImportacao)
        return RecusaImportacao("Peso menor que o mínimo ou maior que o máximo permitido! ");
    db::Query& q = p_.dados.Q_Localiza;
    if (Campo(q, "EXPEDIDO") == 1) return LiberaItemCompleto(l, true);
    ContextoLeitura& c = l.contexto;
    EstadoEstacao& e = p_.estado;
    // Order, item and user are taken before the write, so the log names what the question was
    // about even if the write moves the rows.
    const std::string pedido = p_.dados.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string();
    const double item = Campo(p_.dados.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    const std::string usuario = frame::UsuarioBanco(p_.sessao);
    switch (MensagemOpcaoPeso()) {
        case 1: {
            const std::string produto =
                p_.dados.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string();
            Grava(l, false, true);
            Log("(ENCERRAMENTO) - PRODUTO : " + produto + " - PEDIDO : " + pedido, usuario, false,
                item);
            return Passo::Decidido(false);
        }
        case 3: {
            // Every unit other than U counts by weight. A unit item adds the box's own quantity
            // when APURACAO_QUANTIDADE_EXPEDIDA is 1, and otherwise one per box.
            const bool peso = q.field_by_name("TIPO_UNIDADE_MEDIDA").as_string() != "U";
            const double quantidade = peso ? e.peso
                                      : Campo(q, "APURACAO_QUANTIDADE_EXPEDIDA") == 1
                                          ? e.xquantidade
                                          : 1.0;
            const double expedido = Campo(q, "PESADO") + quantidade;
            const std::string descricao =
                "(PESO FORA DA FAIXA) - PRODUTO : " + c.codigo_produto + " - PEDIDO : " + pedido +
                " - PESO_MEDIO : " + core::plain_number(c.peso_bruto_produto) +
                " - PESO : " + core::plain_number(e.peso);
            // The item closes when this box reaches the order: 100 ordered and 80 shipped close
            // with a box of 25 but stay open with one of 15. A refused write returns before the
            // log.
            if (!Grava(l, true, Campo(q, "QUANTIDADE_PEDIDO") <= expedido))
                return Passo::DecididoSemFinalizar();
            Log(descricao, usuario, false, item);
            return Passo::Decidido(c.registro_gravado);
        }
        default:
            return Desistiu();
    }
}

// For a weight item with 100 ordered, minimum 95 and maximum 105, a total of 90 ships and stays
// open, 97 asks whether to close, 100 to 105 ships and closes, and 106 brings up the options. An
// import ships at 97 without closing, and at 106 takes option 2, which ships and closes.
Passo DecisaoQuantidade::QuantidadeItem(const LeituraAtual& l) {
    db::Query& q = p_.dados.Q_Localiza;
    EstadoEstacao& e = p_.estado;
    const double pedido = Campo(q, "QUANTIDADE_PEDIDO");
    if (q.field_by_name("TIPO_UNIDADE_MEDIDA").as_string() != "U") {
        const double total = Campo(q, "PESADO") + e.peso;
        if (total < Campo(q, "QUANTIDADE_MINIMA")) return Expede(l, false);
        // An import ships within the band without closing, and past it as a complete item.
        if (total < pedido) return Expede(l, !e.ArquivoImportacao && MensagemEncerrar());
        if (total <= Campo(q, "QUANTIDADE_MAXIMA")) return Expede(l, true);
        return OpcaoGrava(l, e.ArquivoImportacao ? 2 : MensagemOpcao(true), true);
    }
    const double caixa = Campo(q, "APURACAO_QUANTIDADE_EXPEDIDA") == 1 ? e.xquantidade : 1.0;
    const double total = Campo(q, "PESADO") + caixa;
    // Up to the ordered quantity the box ships unasked, and the item closes only on reaching it:
    // with 10 ordered, a total of 9 stays open and 10 closes.
    if (total <= pedido) return Expede(l, total >= pedido);
    // Over the ordered quantity only a box holding more than the remainder asks; the others
    // end with nothing written and no finisher.
    if (Campo(q, "RESTANTE") < e.xquantidade)
        return OpcaoGrava(l, e.ArquivoImportacao ? 2 : MensagemOpcao(false), true);
    return Passo::DecididoSemFinalizar();
}

// Runs in a fixed order: the operator's consent, the item read afresh, the refusals that depend on
// its order, the supervisor's password, and only then the write. An import skips both the consent
// and the password.
Passo DecisaoQuantidade::LiberaItemCompleto(const LeituraAtual& l, bool acima) {
    EstadoEstacao& e = p_.estado;
    ContextoLeitura& c = l.contexto;
    // Cancelled: nothing is written, which the read answers (variant B calls no finisher).
    if (!e.ArquivoImportacao && !MensagemLiberacao())
        return acima ? Passo::Decidido(false) : Passo::DecididoSemFinalizar();

    // The item is read again: its order may have moved on since it was matched.
    db::Query& q = p_.dados.Q_Localiza;
    q.close();
    q.open();
    // Reopening loses the row the match stood on. With several rows the query is put back on the
    // item of this read, so the checks below judge the right order.
    if (q.record_count() > 1)
        q.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(c.sequencial_item_pedido));
    auto recusa = [](const std::string& texto, int tamanho, bool multilinha) {
        return Passo::Recusado(Recusa::SemDesligar(texto, tamanho, multilinha));
    };
    if (q.field_by_name("SITUACAO_SEFAZ_EXPEDICAO").as_string() == "B")
        return recusa("Cliente com Restrição na Sefaz! Não é possível expedir este pedido!", 14,
                      false);
    if (q.field_by_name("SITUACAO_SEFAZ_REMESSA").as_string() == "B")
        return recusa(
            "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este "
            "pedido!",
            12, false);
    if (q.field_by_name("SITUACAO_PEDIDO").as_string() == "F")
        return recusa("Pedido Faturado. Impossível expedir !", 28, false);
    const std::string pedido = q.field_by_name("NUMERO_PEDIDO").as_string();
    // Applies only with billing form P, and imports are exempt from it.
    if (e.configuracao.v_forma_faturamento == "P" && Campo(q, "PEDIDO_EXPEDIDO") == 1 &&
        !e.ArquivoImportacao)
        return recusa("O Pedido " + pedido + " foi liberado para faturamento." + "\r\n" +
                          "Será necessário voltar o pedido para expedição antes de expedir!",
                      20, true);
    if (acima) p_.desliga_arquivo();
    c.item_liberado = true;

    // An import reaches here only within the maximum: a box above it was refused unasked.
    if (e.ArquivoImportacao) {
        if (!Grava(l, true, true)) return Passo::DecididoSemFinalizar();
        return Passo::Decidido(c.registro_gravado);
    }

    const LiberacaoSupervisor s = LiberaItemSupervisor(p_.perguntas, p_.sessao);
    if (s.resultado != LiberacaoSupervisor::Resultado::Liberada) {
        // A denied user brings the refusal to tell; a cancelled form brings none and ends
        // silently. Both clear the code.
        Recusa r = s.recusa.value_or(Recusa::Silenciosa());
        // A cancelled password calls the finisher only above the maximum (variant A).
        if (s.resultado == LiberacaoSupervisor::Resultado::Cancelada) r.finaliza = acima;
        r.limpa_codigo = true;
        return Passo::Recusado(r);
    }
    Log("(LIBERACAO) - PRODUTO : " + c.codigo_produto + " - PEDIDO : " + pedido, s.usuario, true,
        Campo(q, "SEQUENCIAL_ITEM_PEDIDO"));
    // Within the maximum nothing more is asked: the box ships, the item closes and the writer ends
    // the read.
    if (!acima) {
        Grava(l, true, true);
        return Passo::DecididoSemFinalizar();
    }

    // Variant A's options once the item may take the box: 1 closes, 3 ships, others end the
    // read. Both end with the finisher once more with false.
    const std::uint8_t r = MensagemOpcaoPeso();
    if (r != 1 && r != 3) return Desistiu();
    // Starts as not written. Only an accepted box changes that, from registro_gravado, so closing
    // with option 1 keeps false.
    Passo p = Passo::Decidido(false);
    if (r == 1) {
        Grava(l, false, true);
    } else if (!Grava(l, true, true)) {
        // The writer refused and ended the read: only the second finisher follows.
        return p;
    } else {
        p.gravou = c.registro_gravado;
    }
    p.finaliza_de_novo = true;
    return p;
}

}  // namespace korva::shipping
