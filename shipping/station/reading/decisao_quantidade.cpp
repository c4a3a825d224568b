#include "shipping/station/reading/decisao_quantidade.h"

#include "frame/forms/verifica_senha.h"
#include "frame/lookups.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

LiberacaoSupervisor LiberaItemSupervisor(TF_ExpedicaoNovoDetalhe& e) {
    ui::Owned<frame::TF_Verifica_Senha> senha(ui::make<frame::TF_Verifica_Senha>(&e, e.Sessao()));
    frame::F_Verifica_Senha = senha.get();
    struct Libera {
        ~Libera() { frame::F_Verifica_Senha = nullptr; }
    } libera;
    senha->encerra_item = false;
    e.PassoModal([&] { return senha->show_modal(); });
    if (!senha->Conectou) return {LiberacaoSupervisor::Resultado::Cancelada, {}};
    if (!senha->Usuario_Liberado()) {
        e.PassoModal([&] {
            return ui::message_dlg(e.app(),
                                   "Usuário não tem permissão para executar essa operação!",
                                   ui::DialogType::Error, ui::mb_ok);
        });
        e.DesligaPesagemArquivo();
        e.FinalizaGravacao(false);
        return {LiberacaoSupervisor::Resultado::Negada, {}};
    }
    return {LiberacaoSupervisor::Resultado::Liberada, senha->Usuario->text()};
}

namespace {

double Campo(db::Query& q, const char* nome) {
    return q.field_by_name(nome).as_float();
}

}  // namespace

bool DecisaoQuantidade::Grava(bool aceita, bool encerra) {
    ContextoLeitura& c = e_.Leitura.Contexto;
    e_.Gravacao.GravaItemPedidoLote(aceita, encerra);
    c.sucesso = c.registro_gravado;
    return !c.gravacao_recusada;
}

void DecisaoQuantidade::Log(const std::string& descricao, const std::string& usuario,
                            bool liberacao, double item) {
    e_.Servicos.GravaLogItemPedido(descricao, usuario, liberacao, item);
}

bool DecisaoQuantidade::RecusaImportacao(const std::string& motivo) {
    AnotaAviso(motivo);
    e_.FinalizaGravacao(false);
    return false;
}

bool DecisaoQuantidade::OpcaoGrava(int resposta, bool fecha) {
    ContextoLeitura& c = e_.Leitura.Contexto;
    switch (resposta) {
        case 1:
            Grava(false, true);
            e_.FinalizaGravacao(false);
            return true;
        case 2:
        case 3:
            if (!Grava(true, fecha)) return true;
            e_.FinalizaGravacao(c.registro_gravado);
            return true;
        default:
            e_.FinalizaGravacao(false);
            return false;
    }
}

bool DecisaoQuantidade::DecideQuantidadeCaixa() {
    ContextoLeitura& c = e_.Leitura.Contexto;
    if (e_.estado.peso > c.peso_maximo) return AcimaDoMaximo();

    db::Query& q = e_.Q_Localiza;
    SetaDadosMensagem(e_.estado.CodBarra,
                      q.field_by_name("TIPO_UNIDADE_MEDIDA").as_string() == "P" ? ",0.000" : "0.00",
                      Campo(q, "QUANTIDADE_PEDIDO"), Campo(q, "PESADO"),
                      Campo(q, "QUANTIDADE_MINIMA"), Campo(q, "QUANTIDADE_MAXIMA"));
    if (Campo(q, "EXPEDIDO") == 1) return LiberaItemCompleto(false);
    const db::Field& validade = q.field_by_name("DATA_VALIDADE");
    if (!validade.is_null() && validade.as_date_time().date() > c.data_producao)
        return e_.Leitura.RecusaLeitura("Data produção deve ser igual ou maior que " +
                                            validade.as_date_time().format("dd/mm/yyyy") + " !",
                                        20);
    if (!VerificaCapacidadeVeiculo()) return false;
    return QuantidadeItem();
}

bool DecisaoQuantidade::VerificaCapacidadeVeiculo() {
    if (!ValidaCapacidadeCarga()) return true;
    if (!PossuiPesagemCadastradaLista())
        return e_.Leitura.RecusaLeitura(
            "ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor verifique.", 28,
            true);
    db::Query& v = e_.Q_DadosVeiculo;
    auto veiculo = [&v](const char* nome) {
        return v.active() && !v.is_empty() ? NumeroCampo(v.field_by_name(nome).value()) : 0.0;
    };
    if (veiculo("TARA_KG") <= 0)
        return e_.Leitura.RecusaLeitura(
            "ATENÇÃO! A Tara do Veículo está com valor igual a Zero!\rPor favor verifique.", 28,
            true);
    const double capacidade = veiculo("CAPACIDADE_CARGA");
    const double carregado = veiculo("CARREGADO_CARGA") + e_.estado.peso;
    const double tolerancia =
        NumeroCampo(CampoParametrosLista("PERCENTUAL_TOLERANCIA_CARGA")) * capacidade / 100;
    // Far below a gram: a load exactly at its limit passes whatever the sums' rounding.
    if (carregado <= capacidade + tolerancia + 1e-6 || PossuiLiberacaoCargaMaximaLista())
        return true;
    if (e_.estado.ArquivoImportacao)
        return RecusaImportacao("Peso da carga atingiu a Capacidade do veículo");
    if (MensagemCargaMaxima() == 3 && e_.PassoModal([] { return LiberacaoCargaMaximaLista(); }))
        return true;
    e_.FinalizaGravacao(false);
    return false;
}

bool DecisaoQuantidade::AcimaDoMaximo() {
    if (e_.estado.ArquivoImportacao)
        return RecusaImportacao("Peso menor que o mínimo ou maior que o máximo permitido! ");
    db::Query& q = e_.Q_Localiza;
    if (Campo(q, "EXPEDIDO") == 1) return LiberaItemCompleto(true);
    ContextoLeitura& c = e_.Leitura.Contexto;
    EstadoEstacao& e = e_.estado;
    const std::string pedido = e_.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string();
    const double item = Campo(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    const std::string usuario = frame::UsuarioBanco(e_.Sessao());
    switch (MensagemOpcaoPeso()) {
        case 1: {
            const std::string produto = e_.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string();
            Grava(false, true);
            Log("(ENCERRAMENTO) - PRODUTO : " + produto + " - PEDIDO : " + pedido, usuario, false,
                item);
            e_.FinalizaGravacao(false);
            return true;
        }
        case 3: {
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
            if (!Grava(true, Campo(q, "QUANTIDADE_PEDIDO") <= expedido)) return true;
            Log(descricao, usuario, false, item);
            e_.FinalizaGravacao(c.registro_gravado);
            return true;
        }
        default:
            e_.FinalizaGravacao(false);
            return false;
    }
}

bool DecisaoQuantidade::QuantidadeItem() {
    db::Query& q = e_.Q_Localiza;
    EstadoEstacao& e = e_.estado;
    const double pedido = Campo(q, "QUANTIDADE_PEDIDO");
    if (q.field_by_name("TIPO_UNIDADE_MEDIDA").as_string() != "U") {
        const double total = Campo(q, "PESADO") + e.peso;
        if (total < Campo(q, "QUANTIDADE_MINIMA")) return Grava(true, false);
        // An import ships within the band without closing, and past it as a complete item.
        if (total < pedido) return Grava(true, !e.ArquivoImportacao && MensagemEncerrar());
        if (total <= Campo(q, "QUANTIDADE_MAXIMA")) return Grava(true, true);
        return OpcaoGrava(e.ArquivoImportacao ? 2 : MensagemOpcao(true), true);
    }
    const double caixa = Campo(q, "APURACAO_QUANTIDADE_EXPEDIDA") == 1 ? e.xquantidade : 1.0;
    const double total = Campo(q, "PESADO") + caixa;
    if (total <= pedido) return Grava(true, total >= pedido);
    // Over the ordered quantity only a box holding more than the remainder asks.
    if (Campo(q, "RESTANTE") < e.xquantidade)
        return OpcaoGrava(e.ArquivoImportacao ? 2 : MensagemOpcao(false), true);
    return true;
}

bool DecisaoQuantidade::LiberaItemCompleto(bool acima) {
    EstadoEstacao& e = e_.estado;
    ContextoLeitura& c = e_.Leitura.Contexto;
    // Cancelled: nothing is written, which the read answers (variant B calls no finisher).
    if (!e.ArquivoImportacao && !MensagemLiberacao()) {
        if (acima) e_.FinalizaGravacao(false);
        return true;
    }

    // The item is read again: its order may have moved on since it was matched.
    db::Query& q = e_.Q_Localiza;
    q.close();
    q.open();
    if (q.record_count() > 1)
        q.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(c.sequencial_item_pedido));
    auto recusa = [&](const std::string& texto, int tamanho, bool multilinha) {
        MensagemAviso(texto, tamanho, multilinha, false);
        e_.FinalizaGravacao(false);
        return false;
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
    if (e.configuracao.v_forma_faturamento == "P" && Campo(q, "PEDIDO_EXPEDIDO") == 1 &&
        !e.ArquivoImportacao)
        return recusa("O Pedido " + pedido + " foi liberado para faturamento." + "\r\n" +
                          "Será necessário voltar o pedido para expedição antes de expedir!",
                      20, true);
    if (acima) e_.DesligaPesagemArquivo();
    c.item_liberado = true;

    // Variant A's options once the item may take the box: 0 ends the read.
    auto opcao_peso = [&] {
        const std::uint8_t r = MensagemOpcaoPeso();
        if (r != 1 && r != 3) {
            e_.FinalizaGravacao(false);
            return false;
        }
        if (r == 1) {
            Grava(false, true);
            e_.FinalizaGravacao(false);
        } else if (Grava(true, true)) {
            e_.FinalizaGravacao(c.registro_gravado);
        }
        e_.FinalizaGravacao(false);
        return true;
    };
    // An import reaches here only within the maximum: a box above it was refused unasked.
    if (e.ArquivoImportacao) {
        Grava(true, true);
        if (!c.gravacao_recusada) e_.FinalizaGravacao(c.registro_gravado);
        return true;
    }

    const LiberacaoSupervisor l = LiberaItemSupervisor(e_);
    if (l.resultado != LiberacaoSupervisor::Resultado::Liberada) {
        if (l.resultado == LiberacaoSupervisor::Resultado::Cancelada && acima)
            e_.FinalizaGravacao(false);
        e.CodBarra.clear();
        return false;
    }
    Log("(LIBERACAO) - PRODUTO : " + c.codigo_produto + " - PEDIDO : " + pedido, l.usuario, true,
        Campo(q, "SEQUENCIAL_ITEM_PEDIDO"));
    if (acima) return opcao_peso();
    Grava(true, true);
    return true;
}

}  // namespace korva::shipping
