// The box against its order item: a product the order does not have may be taken as a
// substitute of the item's, the box must belong to the item's export contract, fall within its
// criteria and production-date rules, and weigh within the product's limits.
#include "shipping/station/reading/validacao_produto.h"

#include <cmath>

#include "frame/data_base.h"
#include "frame/search/pesquisa_global2.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/localiza_sql.h"
#include "shipping/station/reading/processa_datasets.h"
#include "shipping/station/reading/validacao_produto_sql.h"

namespace korva::shipping {

namespace {

std::string data_curta(const core::DateTime& d) {
    return d.format("dd/mm/yyyy");
}

std::string aspas(const std::string& texto) {
    std::string s = "'";
    for (char c : texto) {
        if (c == '\'') s += '\'';
        s += c;
    }
    return s + "'";
}

constexpr const char* kVerifiqueLimite =
    ".\rVerifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de "
    "Tolerância nos Parâmetros de Vendas, aba \"Expedição\"";

}  // namespace

ValidacaoProduto::ValidacaoProduto(TF_ExpedicaoNovoDetalhe& estacao)
    : Q_Verifica(estacao.Sessao(), frame::kDataBase),
      Q_Criterio(estacao.Sessao(), frame::kDataBase),
      Q_PesoMinimo(estacao.Sessao(), frame::kDataBase),
      Q_ValidaPesoProduto(estacao.Sessao(), frame::kDataBase),
      e_(estacao) {
    db::Database& banco = e_.BancoEstacao();
    PreparaConsulta(Q_Verifica, banco, "Q_Verifica", sql_validacao::kVerifica);
    PreparaConsulta(Q_Criterio, banco, "Q_Criterio", sql_validacao::kCriterio);
    PreparaConsulta(Q_PesoMinimo, banco, "Q_PesoMinimo", sql_validacao::kPesoMinimo);
    PreparaConsulta(Q_ValidaPesoProduto, banco, "Q_ValidaPesoProduto",
                    sql_validacao::kValidaPesoProduto);
}

bool ValidacaoProduto::ValidaProdutoItem() {
    if (!Substituicao()) return false;
    db::Query& criterio = e_.Leitura.DadosLeitura().Q_ItemPedidoCriterio;
    criterio.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", CampoConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO")}});
    if (!Contrato()) return false;
    if (!Criterios()) return false;
    return ValidaLimitesPeso(e_.Leitura.Contexto.codigo_produto);
}

bool ValidacaoProduto::Substituicao() {
    ContextoLeitura& c = e_.Leitura.Contexto;
    EstadoEstacao& e = e_.estado;
    // An item took the box: whether the order has the product is not asked.
    if (c.item_localizado) return true;
    Q_Verifica.reopen(
        {{"SEQUENCIAL_PEDIDO", e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()},
         {"CODIGO_PRODUTO", c.codigo_produto}});
    if (TemLinha(Q_Verifica)) return true;
    if (!MensagemTroca()) {
        e_.FinalizaGravacao(false);
        return false;
    }
    // Several labels or a pallet go on without an item: the writer refuses the box.
    if (e.pendente.LendoMultiplasEtiquetas || e.pendente.vLendoPalletTendal) return true;
    const core::Value escolhido = frame::F_PesquisaGlobal2->Open(
        std::string(sql_validacao::kSubstitutos) +
            aspas(CampoConsulta(e_.Q_Itens, "CODIGO_PRODUTO").as_text()) + " \n",
        1, 1, 1, frame::pgWordSearch);
    if (escolhido.is_null()) {
        e_.FinalizaGravacao(false);
        return false;
    }
    if (escolhido.as_text() != c.codigo_produto) {
        MensagemDiferenca();
        e_.FinalizaGravacao(false);
        return false;
    }
    c.codigo_produto = c.codigo_produto_expedido = escolhido.as_text();
    c.substituido = true;
    // The box goes into the item whose substitutes were offered, decided on that item's row.
    c.sequencial_item_pedido = NumeroConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    LocalizaItemAtual();
    return true;
}

void ValidacaoProduto::LocalizaItemAtual() {
    db::Query& q = e_.Q_Localiza;
    q.close();
    q.sql().set_text(e_.estado.SQL_Localiza.empty() ? sql_localiza::TextoEstacao()
                                                    : e_.estado.SQL_Localiza);
    const core::Value pedido = e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    q.reopen({{"SEQUENCIAL_PEDIDO", pedido},
              {"CODIGO_PRODUTO", CampoConsulta(e_.Q_Itens, "CODIGO_PRODUTO")}});
    if (q.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(e_.Leitura.Contexto.sequencial_item_pedido)))
        return;
    // An item the station's text no longer takes (its quantity cut): no row, as for the
    // substitute itself, rather than another item's.
    q.reopen(
        {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_PRODUTO", e_.Leitura.Contexto.codigo_produto}});
}

bool ValidacaoProduto::Contrato() {
    db::Query& criterio = e_.Leitura.DadosLeitura().Q_ItemPedidoCriterio;
    if (NumeroConsulta(criterio, "DESATIVAR_CONTRATO") != 0) return true;
    auto recusa = [&](const std::string& texto) {
        MensagemAviso(texto, 20, true, false);
        e_.FinalizaGravacao(false);
        return false;
    };
    if (e_.estado.configuracao.contrato_exportacao == "C")
        return recusa(
            "Sistema de validação de Ordem de Venda está com problemas de parametrização!\r"
            "Parâmetro \"Contrato Exportação\" deve ser igual a \"O\"");
    const core::Value item = CampoConsulta(e_.Q_Itens, "ID_ORDEM_VENDA");
    const core::Value caixa = CampoConsulta(e_.Q_LoteEntrada, "ID_ORDEM_VENDA");
    if (item.is_null()) {
        if (caixa.is_null()) return true;
        return recusa("Etiqueta não pode ser expedida pois pertence a Ordem de Venda " +
                      caixa.as_text());
    }
    if (!caixa.is_null() && caixa.as_float() == item.as_float()) return true;
    const std::string d = caixa.is_null()
                              ? "Etiqueta lida foi produzida SEM CONTRATO"
                              : "Etiqueta lida foi produzida para a O.V. " + caixa.as_text();
    return recusa("Etiqueta não pertence a Ordem Venda " + item.as_text() + " - " +
                  CampoConsulta(e_.Q_Itens, "DESCRICAO_DESTINO").as_text() + "\r\r" +
                  d.substr(0, 60));
}

bool ValidacaoProduto::Criterios() {
    ContextoLeitura& c = e_.Leitura.Contexto;
    EstadoEstacao& e = e_.estado;
    db::Query& item = e_.Leitura.DadosLeitura().Q_ItemPedidoCriterio;
    auto termina = [&](const std::string& texto, int tamanho, bool multilinha) {
        MensagemAviso(texto, tamanho, multilinha, false);
        e_.FinalizaGravacao(false);
        return false;
    };
    if (!CampoConsulta(item, "ID_TABELA_PCP").is_null())
        return termina("Critério de expedição usado no item é obsoleto! (Ordem de Produção)", 26,
                       true);
    const core::Value minimo = CampoConsulta(item, "PESO_MINIMO_EXPEDICAO");
    if (!minimo.is_null() && minimo.as_float() > e.peso)
        return e_.Leitura.RecusaLeitura(
            "Peso(" + db::format_float("0.000", e.peso) + ") inferior ao Peso Mínimo(" +
                db::format_float("0.000", minimo.as_float()) + ") especificado no Pedido!",
            25, true);
    const core::Value fixada = CampoConsulta(item, "DATA_VALIDADE");
    if (!fixada.is_null() && fixada.as_date_time().value() > c.data_producao.value())
        return e_.Leitura.RecusaLeitura("Data de Produção(" + data_curta(c.data_producao) +
                                            ") da Etiqueta não permitida !\rFoi fixado no Pedido "
                                            "datas à partir de " +
                                            data_curta(fixada.as_date_time()),
                                        25, true);

    const bool hoje = std::floor(c.data_producao.value()) == std::floor(c.data_hoje.value());
    const bool permite_hoje =
        NumeroConsulta(item, "PERMITE_CARREGAR_PRODUCAO_DIA") != 0 || e.vProdutoTerceiro != 0;
    db::Query& existe = e_.Localizacao.Q_ExisteCriterio;
    if (!CampoConsulta(existe, "ID_CRITERIO_EXPEDICAO").is_null()) {
        const std::string tipo = CampoConsulta(existe, "CRITERIO").as_text();
        Q_Criterio.reopen({{"SEQUENCIAL_ITEM_PEDIDO", c.sequencial_item_pedido},
                           {"DATA_PRODUCAO", core::Value(c.data_producao)},
                           {"DATA_VALIDADE", core::Value(c.data_validade)},
                           {"NUMERO_LOTE", c.numero_lote}});
        if (TemLinha(Q_Criterio)) {
            if (NumeroConsulta(item, "QUANTIDADE_EXPEDIDO") + 1 <=
                NumeroConsulta(Q_Criterio, "QUANTIDADE"))
                return true;
            if (tipo == "P")
                MensagemAviso(
                    "Caixas excedidas na Data de Produção " + data_curta(c.data_producao) + "!", 20,
                    false, false);
            else if (tipo == "V")
                MensagemAviso(
                    "Caixas excedidas na Data de Validade " + data_curta(c.data_validade) + "!", 20,
                    false, false);
            else if (tipo == "L")
                MensagemAviso("Caixas excedidas no Número de Lote " + c.numero_lote + "!", 20,
                              false, false);
            e_.FinalizaGravacao(false);
            return false;
        }
        if (tipo == "P") {
            if (!hoje)
                return e_.Leitura.RecusaLeitura(
                    "Produto com Data de Produção fora da especificação dos critérios do pedido!",
                    15, true);
            if (permite_hoje) return true;
            return termina(
                "Data de Produção da caixa fora do \"Critério de Expedição\" e não está permitido "
                "carregar produtos produzidos hoje !",
                26, true);
        }
        if (tipo == "V")
            return e_.Leitura.RecusaLeitura(
                "Produto com Data de Validade fora da especificação dos critérios do pedido!", 15,
                true);
        if (tipo == "L")
            return e_.Leitura.RecusaLeitura(
                "Produto com Número de Lote fora da especificação dos critérios do pedido!", 15,
                true);
        return true;
    }
    if (hoje && !permite_hoje) return termina("Não carregar produtos produzidos hoje !", 28, false);
    if (NumeroConsulta(e_.Q_Parametro_Venda, "VALIDAR_PRODUCAO_EXPEDICAO") == 1 &&
        std::floor(c.data_producao.value()) > std::floor(c.data_hoje.value()))
        return e_.Leitura.RecusaLeitura("Etiqueta com data de produção maior que a data do dia!",
                                        20);
    return true;
}

bool ValidacaoProduto::ValidaLimitesPeso(const std::string& codigo_produto) {
    ContextoLeitura& c = e_.Leitura.Contexto;
    EstadoEstacao& e = e_.estado;
    Q_ValidaPesoProduto.reopen({{"CODIGO_PRODUTO", codigo_produto}});
    if (e.xquantidade <= 0) e.xquantidade = 1;
    const double g = NumeroConsulta(Q_ValidaPesoProduto, "PESO_BRUTO");
    const double q = e.xquantidade;
    db::Query& venda = e_.Q_Parametro_Venda;
    c.peso_bruto_produto = g;
    c.peso_maximo = (NumeroConsulta(venda, "PESO_MAXIMO_EXPEDICAO") / 100 + 1) * g * q;
    c.peso_minimo = NumeroConsulta(venda, "PESO_MINIMO_EXPEDICAO") / 100 * g * q;
    c.peso_limite = (NumeroConsulta(venda, "PESO_LIMITE_EXPEDICAO") / 100 + 1) * g * q;

    if (NumeroConsulta(Q_ValidaPesoProduto, "VALIDAR_LIMITE_PESO") != 1) {
        if (NumeroCampo(CampoParametrosLista("UTILIZA_PESO_MINIMO")) == 1) {
            Q_PesoMinimo.reopen(
                {{"CODIGO_PRODUTO", codigo_produto},
                 {"SEQUENCIAL_PEDIDO", e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()}});
            const double minimo = NumeroConsulta(Q_PesoMinimo, "PESO_MINIMO_EXPEDICAO");
            if (minimo > 0 && minimo > e.peso)
                return e_.Leitura.RecusaLeitura("O PESO MÍNIMO PARA ESTE PRODUTO É " +
                                                    db::format_float("######0.00", minimo) + " KG!",
                                                18);
        }
    } else {
        const bool liquido =
            CampoConsulta(Q_ValidaPesoProduto, "TIPO_LIMITE_PESO").as_text() == "L";
        const double peso = liquido ? e.peso : e.vPesoBrutoLE;
        const std::string nome = liquido ? "Peso Liquido" : "Peso Bruto";
        const core::Value maximo = CampoConsulta(Q_ValidaPesoProduto, "PESO_EXPED_MAXIMO");
        const core::Value minimo = CampoConsulta(Q_ValidaPesoProduto, "PESO_EXPED_MINIMO");
        std::string texto;
        if (!maximo.is_null() && maximo.as_float() < peso)
            texto = "Produto com " + nome + " acima do limite de " +
                    db::format_float("######0.00", maximo.as_float()) +
                    " KG \r\nestipulado no cadastro de produtos!";
        if (!minimo.is_null() && minimo.as_float() > peso)
            texto = "Produto com " + nome + " abaixo do limite de " +
                    db::format_float("######0.00", minimo.as_float()) +
                    " KG \r\nestipulado no cadastro de produtos!";
        if (!texto.empty()) return e_.Leitura.RecusaLeitura(texto, 18, true);
    }
    if (e.peso > c.peso_limite)
        return e_.Leitura.RecusaLeitura("PESO INVÁLIDO !\rAcima do Limite de " +
                                            db::format_float("######0.00", c.peso_limite) +
                                            kVerifiqueLimite,
                                        19, true);
    if (e.peso < c.peso_minimo && NumeroConsulta(e_.Q_LoteEntrada, "PERMITI_EXPEDIR_SOBRA") == 0)
        return e_.Leitura.RecusaLeitura("PESO INVÁLIDO !\rAbaixo do Limite de " +
                                            db::format_float("######0.00", c.peso_minimo) +
                                            kVerifiqueLimite,
                                        19, true);
    return true;
}

}  // namespace korva::shipping
