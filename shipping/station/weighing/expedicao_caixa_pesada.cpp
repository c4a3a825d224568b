#include "shipping/station/weighing/expedicao_caixa_pesada.h"

#include <cstdint>
#include <exception>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/decisao_quantidade.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/reading/grava_mensagem_oracle.h"
#include "shipping/station/reading/localiza_sql.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

namespace {

constexpr const char* kVerifiqueLimite =
    ".\rVerifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de "
    "Tolerância nos Parâmetros de Vendas, aba \"Expedição\"";

constexpr const char* kFaixa = "######0.00";

}  // namespace

double ExpedicaoCaixaPesada::Figura(const char* campo) {
    return NumeroConsulta(e_.Q_Localiza, campo);
}

void ExpedicaoCaixaPesada::ExpedeCaixaPesada(const std::string& CodigoProduto,
                                             const std::string& NumeroCaixa,
                                             double SequencialPedido, double Peso,
                                             double Quantidade, double CodigoAlmoxarifado,
                                             core::DateTime DataProducao) {
    a_ = {CodigoProduto, NumeroCaixa,        SequencialPedido, Peso,
          Quantidade,    CodigoAlmoxarifado, DataProducao};
    EstadoEstacao& s = e_.estado;
    // Only a box this call writes counts as recorded.
    s.gravou = false;
    // 1. The item that takes the product.
    if (!Localiza()) return;

    // 2. The item's own minimum.
    db::Query& criterio = e_.Leitura.DadosLeitura().Q_ItemPedidoCriterio;
    criterio.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", CampoConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO")}});
    const core::Value minimo_item = CampoConsulta(criterio, "PESO_MINIMO_EXPEDICAO");
    if (!minimo_item.is_null() && minimo_item.as_float() > a_.peso) {
        MensagemAviso("Peso(" + db::format_float("0.000", a_.peso) + ") inferior ao Peso Mínimo(" +
                          db::format_float("0.000", minimo_item.as_float()) +
                          ") especificado no Pedido!",
                      25, true, false);
        e_.FinalizaGravacao(false);
        return;
    }

    // 3, 4, 5. The product's gross weight and the company's bands for the pieces.
    db::Query& produto = e_.Validacao.Q_ValidaPesoProduto;
    produto.reopen({{"CODIGO_PRODUTO", a_.codigo_produto}});
    const double pb = NumeroConsulta(produto, "PESO_BRUTO");
    if (a_.quantidade <= 0) a_.quantidade = 1;
    if (!Limites(pb)) return;

    // Over the product's maximum, or within it.
    const bool seguiu =
        a_.peso > (NumeroConsulta(e_.Q_Parametro_Venda, "PESO_MAXIMO_EXPEDICAO") / 100 + 1) * pb *
                      a_.quantidade
            ? AcimaDoMaximo()
            : DentroDoMaximo();
    if (!seguiu) return;
    s.CodBarra.clear();
    // The station shows what shipped.
    Atualiza();
}

bool ExpedicaoCaixaPesada::Localiza() {
    db::Query& q = e_.Q_Localiza;
    q.close();
    if (e_.GB_Composicao->visible()) {
        const core::Value item = CampoConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
        e_.ItensCompostos.Q_LocalizaCompo.reopen(
            {{"SEQUENCIAL_ITEM_PEDIDO", item}, {"P_CODIGO_PRODUTO", std::string("0")}});
        q.sql().set_text(sql_localiza::TextoComposicao());
        q.reopen({{"SEQUENCIAL_ITEM_PEDIDO", item}, {"CODIGO_PRODUTO", a_.codigo_produto}});
    } else {
        q.sql().set_text(e_.estado.SQL_Localiza.empty() ? sql_localiza::TextoEstacao()
                                                        : e_.estado.SQL_Localiza);
        q.reopen(
            {{"SEQUENCIAL_PEDIDO", a_.sequencial_pedido}, {"CODIGO_PRODUTO", a_.codigo_produto}});
        if (q.is_empty()) {
            q.close();
            q.sql().set_text(sql_localiza::TextoSimilares());
            q.reopen({{"SEQUENCIAL_PEDIDO", a_.sequencial_pedido},
                      {"CODIGO_PRODUTO", a_.codigo_produto}});
        }
    }
    if (!q.is_empty()) return true;
    // No item to write into: refused before anything is written.
    const core::Value descricao =
        frame::ConsultaValorCampo(e_.Sessao(), "KORVA_VEN.PRODUTO", "DESCRICAO", "CODIGO_PRODUTO",
                                  core::Value(a_.codigo_produto));
    e_.Leitura.RecusaLeitura("O produto " + a_.codigo_produto + " - " +
                                 (descricao.is_null() ? "" : descricao.as_text()) +
                                 " não Pertence a este Pedido",
                             19, true);
    return false;
}

bool ExpedicaoCaixaPesada::Limites(double pb) {
    EstadoEstacao& s = e_.estado;
    db::Query& venda = e_.Q_Parametro_Venda;
    db::Query& produto = e_.Validacao.Q_ValidaPesoProduto;
    const double minimo = NumeroConsulta(venda, "PESO_MINIMO_EXPEDICAO") / 100 * pb * a_.quantidade;
    const double limite =
        (NumeroConsulta(venda, "PESO_LIMITE_EXPEDICAO") / 100 + 1) * pb * a_.quantidade;

    // 6, 7. The product's own limits, else the order's minimum.
    if (NumeroConsulta(produto, "VALIDAR_LIMITE_PESO") == 1) {
        const bool liquido = TextoConsulta(produto, "TIPO_LIMITE_PESO") == "L";
        const double peso = liquido ? a_.peso : e_.Confirmacao.PesoBruto();
        const std::string nome = liquido ? "Peso Liquido" : "Peso Bruto";
        const core::Value maximo = CampoConsulta(produto, "PESO_EXPED_MAXIMO");
        const core::Value minimo_produto = CampoConsulta(produto, "PESO_EXPED_MINIMO");
        std::string texto;
        if (!maximo.is_null() && peso > maximo.as_float())
            texto = "Produto com " + nome + " acima do limite de " +
                    db::format_float(kFaixa, maximo.as_float()) +
                    " KG \r\nestipulado no cadastro de produtos!";
        if (!minimo_produto.is_null() && peso < minimo_produto.as_float())
            texto = "Produto com " + nome + " abaixo do limite de " +
                    db::format_float(kFaixa, minimo_produto.as_float()) +
                    " KG \r\nestipulado no cadastro de produtos!";
        if (!texto.empty()) return e_.Leitura.RecusaLeitura(texto, 18, true);
    } else if (NumeroCampo(CampoParametrosLista("UTILIZA_PESO_MINIMO")) == 1) {
        db::Query& pedido = e_.Validacao.Q_PesoMinimo;
        pedido.reopen(
            {{"CODIGO_PRODUTO", a_.codigo_produto}, {"SEQUENCIAL_PEDIDO", a_.sequencial_pedido}});
        const double minimo_pedido = NumeroConsulta(pedido, "PESO_MINIMO_EXPEDICAO");
        if (minimo_pedido > a_.peso && minimo_pedido > 0)
            return e_.Leitura.RecusaLeitura("O PESO MÍNIMO PARA ESTE PRODUTO É " +
                                                db::format_float(kFaixa, minimo_pedido) + " KG!",
                                            18);
    }

    // 8. The limit.
    if (a_.peso > limite) {
        // Without a gross weight the advice follows the text's own full stop.
        e_.Leitura.RecusaLeitura(
            pb == 0 ? std::string("Peso Bruto não informado no Cadastro de Produtos.") +
                          (kVerifiqueLimite + 1)
                    : "PESO INVÁLIDO !\rAcima do Limite de " + db::format_float(kFaixa, limite) +
                          kVerifiqueLimite,
            19, true);
        s.CodBarra.clear();
        return false;
    }
    // 9. The minimum, unless the box's lot ships leftovers.
    if (a_.peso < minimo) {
        e_.Q_LoteEntrada.reopen(
            {{"NUMERO_CAIXA", a_.numero_caixa}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
        if (NumeroConsulta(e_.Q_LoteEntrada, "PERMITI_EXPEDIR_SOBRA") == 0) {
            e_.Leitura.RecusaLeitura("PESO INVÁLIDO !\rAbaixo do Limite de " +
                                         db::format_float(kFaixa, minimo) + kVerifiqueLimite,
                                     19, true);
            s.CodBarra.clear();
            return false;
        }
    }
    return true;
}

bool ExpedicaoCaixaPesada::AcimaDoMaximo() {
    EstadoEstacao& s = e_.estado;
    if (Figura("EXPEDIDO") != 0) return Liberacao(true);
    const std::uint8_t opcao = MensagemOpcaoPeso();
    if (opcao == 1) {
        const bool encerra =
            e_.GB_Composicao->visible()
                ? NumeroConsulta(e_.ItensCompostos.Q_LocalizaCompo, "QUANTIDADE_PEDIDO") <=
                      NumeroConsulta(e_.ItensCompostos.Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO")
                : true;
        EncerraSemCaixa(encerra, true);
        e_.FinalizaGravacao(false);
        return true;
    }
    if (opcao != 3) {
        s.CodBarra.clear();
        return false;
    }
    const bool unidade = TextoConsulta(e_.Q_Localiza, "TIPO_UNIDADE_MEDIDA") == "U";
    const double r =
        unidade ? (Figura("APURACAO_QUANTIDADE_EXPEDIDA") != 0 ? s.xquantidade : 1) : a_.peso;
    bool encerra;
    if (e_.GB_Composicao->visible()) {
        db::Query& compo = e_.ItensCompostos.Q_LocalizaCompo;
        encerra = NumeroConsulta(compo, "QUANTIDADE_EXPEDIDO") + r >=
                  NumeroConsulta(compo, "QUANTIDADE_PEDIDO");
    } else {
        encerra = Figura("PESADO") + r >= Figura("QUANTIDADE_PEDIDO");
    }
    if (GravaItemPedidoLote(true, encerra)) {
        e_.Servicos.GravaLogItemPedido(
            "(PESO FORA DA FAIXA) - PRODUTO : " + a_.codigo_produto + " - PEDIDO : " +
                e_.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string() + " - PESO_MEDIO : " +
                core::plain_number(NumeroConsulta(e_.Validacao.Q_ValidaPesoProduto, "PESO_BRUTO")) +
                " - PESO : " + core::plain_number(a_.peso),
            frame::UsuarioBanco(e_.Sessao()), false,
            NumeroConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"));
        e_.FinalizaGravacao(true);
    }
    return true;
}

bool ExpedicaoCaixaPesada::DentroDoMaximo() {
    EstadoEstacao& s = e_.estado;
    const bool peso = TextoConsulta(e_.Q_Localiza, "TIPO_UNIDADE_MEDIDA") == "P";
    SetaDadosMensagem(s.CodBarra, peso ? ",0.000" : "0.00", Figura("QUANTIDADE_PEDIDO"),
                      Figura("PESADO"), Figura("QUANTIDADE_MINIMA"), Figura("QUANTIDADE_MAXIMA"));
    if (Figura("EXPEDIDO") != 0) return Liberacao(false);

    const double pedido = Figura("QUANTIDADE_PEDIDO"), pesado = Figura("PESADO");
    // The option box past the item's maximum.
    auto opcao = [&](bool por_peso) {
        switch (MensagemOpcao(por_peso)) {
            case 1:
                EncerraSemCaixa(true, false);
                e_.FinalizaGravacao(false);
                break;
            case 2:
                if (GravaItemPedidoLote(true, true)) e_.FinalizaGravacao(true);
                break;
            default:
                e_.FinalizaGravacao(false);
                break;
        }
    };
    if (!peso) {
        const double r = Figura("APURACAO_QUANTIDADE_EXPEDIDA") != 0 ? s.xquantidade : 1;
        const double total = pesado + r;
        if (total <= pedido) {
            bool encerra = total == pedido;
            if (e_.GB_Composicao->visible()) {
                db::Query& compo = e_.ItensCompostos.Q_LocalizaCompo;
                encerra = NumeroConsulta(compo, "QUANTIDADE_EXPEDIDO") + r >=
                          NumeroConsulta(compo, "QUANTIDADE_PEDIDO");
            }
            GravaItemPedidoLote(true, encerra);
        } else if (Figura("RESTANTE") < s.xquantidade) {
            opcao(false);
        }
        return true;
    }
    const double total = pesado + a_.peso;
    if (Figura("QUANTIDADE_MINIMA") > total)
        GravaItemPedidoLote(true, false);
    else if (pedido <= total && total <= Figura("QUANTIDADE_MAXIMA"))
        GravaItemPedidoLote(true, true);
    else if (Figura("QUANTIDADE_MINIMA") <= total && total < pedido)
        GravaItemPedidoLote(true, MensagemEncerrar());
    else
        opcao(true);
    return true;
}

bool ExpedicaoCaixaPesada::Liberacao(bool acima) {
    EstadoEstacao& s = e_.estado;
    if (!s.ArquivoImportacao && !MensagemLiberacao()) {
        e_.FinalizaGravacao(false);
        return true;
    }
    db::Query& q = e_.Q_Localiza;
    const core::Value item = CampoConsulta(q, "SEQUENCIAL_ITEM_PEDIDO");
    q.close();
    q.open();
    if (q.record_count() > 1) q.locate("SEQUENCIAL_ITEM_PEDIDO", item);
    auto recusa = [&](const std::string& texto, int tamanho, bool legenda) {
        MensagemAviso(texto, tamanho, legenda, false);
        e_.FinalizaGravacao(false);
        return false;
    };
    if (TextoConsulta(q, "SITUACAO_SEFAZ_EXPEDICAO") == "B")
        return recusa("Cliente com Restrição na Sefaz! Não é possível expedir este pedido!", 14,
                      false);
    if (TextoConsulta(q, "SITUACAO_SEFAZ_REMESSA") == "B")
        return recusa(
            "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este "
            "pedido!",
            12, false);
    if (TextoConsulta(q, "SITUACAO_PEDIDO") == "F")
        return recusa("Pedido Faturado. Impossível expedir !", 28, false);
    const std::string numero = TextoConsulta(q, "NUMERO_PEDIDO");
    if (s.configuracao.v_forma_faturamento == "P" && Figura("PEDIDO_EXPEDIDO") == 1 &&
        !s.ArquivoImportacao)
        return recusa("O Pedido " + numero + " foi liberado para faturamento." + "\r\n" +
                          "Será necessário voltar o pedido para expedição antes de expedir!",
                      20, true);
    if (acima) e_.DesligaPesagemArquivo();

    // The weight options once the item may take the box; false: stopped, nothing written.
    auto opcao_peso = [&] {
        const std::uint8_t r = MensagemOpcaoPeso();
        if (r == 1) {
            EncerraSemCaixa(true, false);
            e_.FinalizaGravacao(false);
        } else if (r == 3) {
            if (GravaItemPedidoLote(true, true)) e_.FinalizaGravacao(true);
        } else {
            return false;
        }
        return true;
    };
    if (s.ArquivoImportacao) {
        if (acima) return opcao_peso();
        if (GravaItemPedidoLote(true, true)) e_.FinalizaGravacao(true);
        return true;
    }

    PerguntasCurso perguntas(e_.Fila, e_.app(), e_);
    const LiberacaoSupervisor l = LiberaItemSupervisor(perguntas, e_.Sessao());
    if (l.resultado != LiberacaoSupervisor::Resultado::Liberada) {
        if (l.recusa) e_.Leitura.AplicaRecusa(*l.recusa);
        s.CodBarra.clear();
        return false;
    }
    e_.Servicos.GravaLogItemPedido(
        "(LIBERACAO) - PRODUTO : " + a_.codigo_produto + " - PEDIDO : " + numero, l.usuario, true,
        Figura("SEQUENCIAL_ITEM_PEDIDO"));
    if (acima) return opcao_peso();
    GravaItemPedidoLote(true, true);
    return true;
}

void ExpedicaoCaixaPesada::Atualiza() {
    const core::Value item = CampoConsulta(e_.Q_Localiza, "SEQUENCIAL_ITEM_PEDIDO");
    e_.Q_Itens.close();
    e_.Q_Itens.open();
    e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", item);
    if (NumeroConsulta(e_.Q_Itens, "RESTANTE") <= 0 && NumeroConsulta(e_.Q_Itens, "EXPEDIDO") == 0)
        e_.Gravacao.EncerraItemPedido(item.as_float());
    if (NumeroConsulta(e_.Q_Itens, "EXPEDIDO") == 1) e_.Q_Itens.first();
    e_.Pedidos.AtualizaTotalizacaoRomaneio();
}

void ExpedicaoCaixaPesada::EncerraSemCaixa(bool encerra, bool log) {
    // The box the route holds goes; the item's closing stays on its own.
    if (e_.TransacaoRetida()) e_.EncerraTransacaoRetida(false);
    const double item = NumeroConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    const std::string produto = TextoConsulta(e_.Q_Itens, "CODIGO_PRODUTO");
    const std::string pedido = e_.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string();
    try {
        e_.ExecutaUnidade([&] {
            if (encerra) {
                ParametrosItemLote p;
                p.ENCERRA = true;
                p.SEQUENCIAL_ITEM_PEDIDO = Figura("SEQUENCIAL_ITEM_PEDIDO");
                p.NUMERO_CAIXA = a_.numero_caixa;
                p.ID_LOTE = a_.numero_caixa;
                const TravaItemLote trava = TravaCaixaItem(e_.BancoEstacao(), p);
                Q_Item_Lote(e_.BancoEstacao(), p, trava.triangular);
            }
            if (log)
                e_.Servicos.GravaLogItemPedido(
                    "(ENCERRAMENTO) - PRODUTO : " + produto + " - PEDIDO : " + pedido,
                    frame::UsuarioBanco(e_.Sessao()), false, item);
        });
    } catch (const std::exception& erro) {
        if (!e_.BancoEstacao().connected()) throw;
        MensagemAviso(ExtraiMensagemOracle(erro.what()), 18, true, false);
    }
}

bool ExpedicaoCaixaPesada::GravaItemPedidoLote(bool Aceita, bool Encerra) {
    EstadoEstacao& s = e_.estado;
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
    if (a_.codigo_almoxarifado != 0) {
        p.CODIGO_ALMOXARIFADO = core::Value(a_.codigo_almoxarifado);
    } else if (e_.rbEmbarqueBalanca->checked()) {
        const core::Value producao =
            CampoConsulta(e_.Q_LinhaProducao, "CODIGO_ALMOXARIFADO_PRODUCAO");
        if (!producao.is_null()) p.CODIGO_ALMOXARIFADO = producao;
    }
    p.LENDOGANCHEIRA = e_.LendoGancheira();
    p.NOME_TERMINAL = s.configuracao.nomeTerminal;
    p.TARA = s.valorTara;
    p.TARA_TOTAL = s.tara_produto;
    p.ID_LOTE_ENTRADA = s.id_lote_entrada_pesagem;
    try {
        e_.ExecutaUnidade([&] {
            db::Database& banco = e_.BancoEstacao();
            const TravaItemLote trava = TravaCaixaItem(banco, p);
            p.ID_ITEM_PEDIDO_LOTE = trava.id_item_pedido_lote;
            p.DATA_MOVIMENTACAO = trava.agora;
            banco.connection().keep_unit_with_next();
            Q_Item_Lote(banco, p, trava.triangular);
        });
    } catch (const std::exception& erro) {
        if (!e_.BancoEstacao().connected()) throw;
        MensagemAviso(ExtraiMensagemOracle(erro.what()), 18, true, false);
        e_.FinalizaGravacao(false);
        return false;
    }
    if (Aceita) s.v_expediu_quarteio = s.gravou = true;
    return true;
}

}  // namespace korva::shipping
