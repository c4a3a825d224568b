// The box against its order item: a product the order does not have may be taken as a
// substitute of the item's, the box must belong to the item's export contract, fall within its
// criteria and production-date rules, and weigh within the product's limits.
#include "shipping/station/reading/validacao_produto.h"

#include <cmath>

#include "frame/data_base.h"
#include "frame/search/pesquisa_global2.h"
#include "platform/db/field.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/perguntas_antecipadas.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/localiza_sql.h"
#include "shipping/station/reading/localizacao_item.h"
#include "shipping/station/reading/processa_datasets.h"
#include "shipping/station/reading/validacao_produto_sql.h"

namespace korva::shipping {

namespace {

std::string data_curta(const core::DateTime& d) {
    return d.format("dd/mm/yyyy");
}

// Makes a quoted SQL literal, doubling inner quotes: A'B becomes 'A''B'. The substitute search
// takes its SQL as plain text, so the product code is joined to it instead of being passed as a
// parameter.
std::string aspas(const std::string& texto) {
    std::string s = "'";
    for (char c : texto) {
        if (c == '\'') s += '\'';
        s += c;
    }
    return s + "'";
}

// Starts with the full stop and line break because it is appended directly after the formatted
// limit.
constexpr const char* kVerifiqueLimite =
    ".\rVerifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de "
    "Tolerância nos Parâmetros de Vendas, aba \"Expedição\"";

}  // namespace

// The four queries get their SQL once, here; the checks below only reopen them with new
// parameters. localizacao is kept because Criterios reads the criterion query it owns.
ValidacaoProduto::ValidacaoProduto(const PartesCurso& partes, LocalizacaoItem& localizacao)
    : Q_Verifica(partes.sessao, frame::kDataBase),
      Q_Criterio(partes.sessao, frame::kDataBase),
      Q_PesoMinimo(partes.sessao, frame::kDataBase),
      Q_ValidaPesoProduto(partes.sessao, frame::kDataBase),
      p_(partes),
      localizacao_(localizacao) {
    db::Database& banco = p_.banco;
    PreparaConsulta(Q_Verifica, banco, "Q_Verifica", sql_validacao::kVerifica);
    PreparaConsulta(Q_Criterio, banco, "Q_Criterio", sql_validacao::kCriterio);
    PreparaConsulta(Q_PesoMinimo, banco, "Q_PesoMinimo", sql_validacao::kPesoMinimo);
    PreparaConsulta(Q_ValidaPesoProduto, banco, "Q_ValidaPesoProduto",
                    sql_validacao::kValidaPesoProduto);
}

// The first step that does not continue is returned and the later ones are not run. Substitution
// comes first because it can change the reading's context, which the criteria and weight checks
// then use.
Passo ValidacaoProduto::ValidaProdutoItem(const LeituraAtual& leitura) {
    if (Passo p = Substituicao(leitura); !p.Continua()) return p;
    // Contrato and Criterios both read this row, so it must be opened for the current item before
    // either runs.
    leitura.dados.Q_ItemPedidoCriterio.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", CampoConsulta(p_.dados.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO")}});
    if (Passo p = Contrato(leitura); !p.Continua()) return p;
    if (Passo p = Criterios(leitura); !p.Continua()) return p;
    return ValidaLimitesPeso(leitura, leitura.contexto.codigo_produto);
}

// Asks ahead with the same queries and parameters that ValidaProdutoItem and ValidaLimitesPeso use
// later. Keep them in step when either changes, or the questions asked ahead are no longer the
// ones needed.
void ValidacaoProduto::PerguntaItemAntes(const LeituraAtual& leitura,
                                         const std::string& codigo_produto) {
    PerguntaAntes(
        leitura.dados.Q_ItemPedidoCriterio,
        {{"SEQUENCIAL_ITEM_PEDIDO", CampoConsulta(p_.dados.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO")}});
    PerguntaAntes(Q_ValidaPesoProduto, {{"CODIGO_PRODUTO", core::Value(codigo_produto)}});
}

// Continues when an item was already located, when the order has the product, when the station is
// in a several-labels or pallet reading, or when the operator picks the box's product as a
// substitute. The other outcomes end the read silently.
Passo ValidacaoProduto::Substituicao(const LeituraAtual& leitura) {
    ContextoLeitura& c = leitura.contexto;
    EstadoEstacao& e = p_.estado;
    DatasetsEstacao& d = p_.dados;
    // An item took the box: whether the order has the product is not asked.
    if (c.item_localizado) return Passo::Segue();
    Q_Verifica.reopen(
        {{"SEQUENCIAL_PEDIDO", d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()},
         {"CODIGO_PRODUTO", c.codigo_produto}});
    if (TemLinha(Q_Verifica)) return Passo::Segue();
    // The operator's answers end the read without a word of the course's.
    if (!MensagemTroca()) return Passo::Recusado(Recusa::Silenciosa());
    // Several labels or a pallet go on without an item: the writer refuses the box.
    if (e.pendente.LendoMultiplasEtiquetas || e.pendente.vLendoPalletTendal) return Passo::Segue();
    // The list holds the substitutes of the current item's product, not of the box's, and the
    // operator has to pick the very product read. With item product 100 and a box of 250, picking
    // 250 continues, while picking 251 shows the difference message and ends the read.
    const core::Value escolhido = frame::F_PesquisaGlobal2->Open(
        std::string(sql_validacao::kSubstitutos) +
            aspas(CampoConsulta(d.Q_Itens, "CODIGO_PRODUTO").as_text()) + " \n",
        1, 1, 1, frame::pgWordSearch);
    // Null means nothing was chosen, which ends the read like a refusal of the exchange.
    if (escolhido.is_null()) return Passo::Recusado(Recusa::Silenciosa());
    if (escolhido.as_text() != c.codigo_produto) {
        MensagemDiferenca();
        return Passo::Recusado(Recusa::Silenciosa());
    }
    // The choice already equals codigo_produto at this point; what changes is
    // codigo_produto_expedido, set to the same product.
    c.codigo_produto = c.codigo_produto_expedido = escolhido.as_text();
    c.substituido = true;
    // The box goes into the item whose substitutes were offered, decided on that item's row.
    c.sequencial_item_pedido = NumeroConsulta(d.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    LocalizaItemAtual(c);
    return Passo::Segue();
}

// Leaves Q_Localiza on the row of the item chosen in Substituicao. The station's own SQL text is
// used when it has one, the default text otherwise.
void ValidacaoProduto::LocalizaItemAtual(const ContextoLeitura& c) {
    DatasetsEstacao& d = p_.dados;
    db::Query& q = d.Q_Localiza;
    q.close();
    q.sql().set_text(p_.estado.SQL_Localiza.empty() ? sql_localiza::TextoEstacao()
                                                    : p_.estado.SQL_Localiza);
    const core::Value pedido = d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    // The question is asked with the item's product, since the order has no item of the
    // substitute. The same product can come back on several rows, so the item's sequence number
    // picks the right one.
    q.reopen({{"SEQUENCIAL_PEDIDO", pedido},
              {"CODIGO_PRODUTO", CampoConsulta(d.Q_Itens, "CODIGO_PRODUTO")}});
    if (q.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(c.sequencial_item_pedido))) return;
    // An item the station's text no longer takes (its quantity cut): no row, as for the
    // substitute itself, rather than another item's.
    q.reopen({{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_PRODUTO", c.codigo_produto}});
}

// Box and item must name the same sales order, or both none. For an item of order 15, a box of 15
// passes, while a box of 12 or without an order is refused; an item without an order refuses a box
// of 12. An item with DESATIVAR_CONTRATO set skips all of this, the parameter check included.
Passo ValidacaoProduto::Contrato(const LeituraAtual& leitura) {
    db::Query& criterio = leitura.dados.Q_ItemPedidoCriterio;
    if (NumeroConsulta(criterio, "DESATIVAR_CONTRATO") != 0) return Passo::Segue();
    auto recusa = [](const std::string& texto) {
        return Passo::Recusado(Recusa::SemDesligar(texto, 20, true));
    };
    // With this setting at C the box is refused whatever its order, before the two orders are
    // compared.
    if (p_.configuracao.contrato_exportacao == "C")
        return recusa(
            "Sistema de validação de Ordem de Venda está com problemas de parametrização!\r"
            "Parâmetro \"Contrato Exportação\" deve ser igual a \"O\"");
    const core::Value item = CampoConsulta(p_.dados.Q_Itens, "ID_ORDEM_VENDA");
    const core::Value caixa = CampoConsulta(p_.dados.Q_LoteEntrada, "ID_ORDEM_VENDA");
    if (item.is_null()) {
        if (caixa.is_null()) return Passo::Segue();
        return recusa("Etiqueta não pode ser expedida pois pertence a Ordem de Venda " +
                      caixa.as_text());
    }
    if (!caixa.is_null() && caixa.as_float() == item.as_float()) return Passo::Segue();
    const std::string d = caixa.is_null()
                              ? "Etiqueta lida foi produzida SEM CONTRATO"
                              : "Etiqueta lida foi produzida para a O.V. " + caixa.as_text();
    // Only the part about the box is cut, to at most 60 characters; the item's order and
    // destination are shown whole.
    return recusa("Etiqueta não pertence a Ordem Venda " + item.as_text() + " - " +
                  CampoConsulta(p_.dados.Q_Itens, "DESCRICAO_DESTINO").as_text() + "\r\r" +
                  d.substr(0, 60));
}

// The item's minimum weight and earliest date are checked first. Then comes either the item's
// criterion or, when it has none, the general rules on the production day. The two lambdas differ
// in the kind of refusal, so choosing between them is part of each rule.
Passo ValidacaoProduto::Criterios(const LeituraAtual& leitura) {
    const ContextoLeitura& c = leitura.contexto;
    const EstadoEstacao& e = p_.estado;
    db::Query& item = leitura.dados.Q_ItemPedidoCriterio;
    // Told, the read ends with the scale file's switch left alone.
    auto termina = [](const std::string& texto, int tamanho, bool multilinha) {
        return Passo::Recusado(Recusa::SemDesligar(texto, tamanho, multilinha));
    };
    auto recusa = [](const std::string& texto, int tamanho, bool multilinha) {
        return Passo::Recusado(Recusa::Comum(texto, tamanho, multilinha));
    };
    if (!CampoConsulta(item, "ID_TABELA_PCP").is_null())
        return termina("Critério de expedição usado no item é obsoleto! (Ordem de Produção)", 26,
                       true);
    // A weight equal to the minimum passes: with 20.000 in the order, 20.000 continues and 19.995
    // is refused. A null minimum sets no limit.
    const core::Value minimo = CampoConsulta(item, "PESO_MINIMO_EXPEDICAO");
    if (!minimo.is_null() && minimo.as_float() > e.peso)
        return recusa("Peso(" + db::format_float("0.000", e.peso) + ") inferior ao Peso Mínimo(" +
                          db::format_float("0.000", minimo.as_float()) +
                          ") especificado no Pedido!",
                      25, true);
    // In spite of its name, DATA_VALIDADE is compared with the production date: it is the earliest
    // one the item accepts, and an equal date passes.
    const core::Value fixada = CampoConsulta(item, "DATA_VALIDADE");
    if (!fixada.is_null() && fixada.as_date_time().value() > c.data_producao.value())
        return recusa("Data de Produção(" + data_curta(c.data_producao) +
                          ") da Etiqueta não permitida !\rFoi fixado no Pedido datas à partir de " +
                          data_curta(fixada.as_date_time()),
                      25, true);

    // floor drops the time of day, so 45000.25 and 45000.90 count as the same day.
    const bool hoje = std::floor(c.data_producao.value()) == std::floor(c.data_hoje.value());
    // Either the item's permission or a nonzero vProdutoTerceiro is enough to let today's
    // production through.
    const bool permite_hoje =
        NumeroConsulta(item, "PERMITE_CARREGAR_PRODUCAO_DIA") != 0 || e.vProdutoTerceiro != 0;
    // This query is read as LocalizacaoItem left it. Nothing here opens it, so it must already
    // stand on the criterion of the item being checked.
    db::Query& existe = localizacao_.Q_ExisteCriterio;
    if (!CampoConsulta(existe, "ID_CRITERIO_EXPEDICAO").is_null()) {
        const std::string tipo = CampoConsulta(existe, "CRITERIO").as_text();
        Q_Criterio.reopen({{"SEQUENCIAL_ITEM_PEDIDO", c.sequencial_item_pedido},
                           {"DATA_PRODUCAO", core::Value(c.data_producao)},
                           {"DATA_VALIDADE", core::Value(c.data_validade)},
                           {"NUMERO_LOTE", c.numero_lote}});
        // A matching criterion row decides by quantity alone: the rule on today's production
        // further down is not consulted.
        if (TemLinha(Q_Criterio)) {
            // The 1 is the box being read. With a quantity of 10 and 9 shipped, 10 <= 10 passes;
            // with 10 shipped, 11 is over and the read ends. The shipped count is the item's, not
            // one kept per criterion row.
            if (NumeroConsulta(item, "QUANTIDADE_EXPEDIDO") + 1 <=
                NumeroConsulta(Q_Criterio, "QUANTIDADE"))
                return Passo::Segue();
            if (tipo == "P")
                return termina(
                    "Caixas excedidas na Data de Produção " + data_curta(c.data_producao) + "!", 20,
                    false);
            if (tipo == "V")
                return termina(
                    "Caixas excedidas na Data de Validade " + data_curta(c.data_validade) + "!", 20,
                    false);
            if (tipo == "L")
                return termina("Caixas excedidas no Número de Lote " + c.numero_lote + "!", 20,
                               false);
            return Passo::Recusado(Recusa::Silenciosa());
        }
        // No criterion row matched. For type P, a box produced today can still pass if today's
        // production is permitted; any other day is refused. Types V and L have no such exception.
        if (tipo == "P") {
            if (!hoje)
                return recusa(
                    "Produto com Data de Produção fora da especificação dos critérios do pedido!",
                    15, true);
            if (permite_hoje) return Passo::Segue();
            return termina(
                "Data de Produção da caixa fora do \"Critério de Expedição\" e não está permitido "
                "carregar produtos produzidos hoje !",
                26, true);
        }
        if (tipo == "V")
            return recusa(
                "Produto com Data de Validade fora da especificação dos critérios do pedido!", 15,
                true);
        if (tipo == "L")
            return recusa(
                "Produto com Número de Lote fora da especificação dos critérios do pedido!", 15,
                true);
        return Passo::Segue();
    }
    // From here on the item has no criterion. Today's production needs its permission, and a
    // production date after today is refused only when VALIDAR_PRODUCAO_EXPEDICAO is 1.
    if (hoje && !permite_hoje) return termina("Não carregar produtos produzidos hoje !", 28, false);
    if (NumeroConsulta(p_.dados.Q_Parametro_Venda, "VALIDAR_PRODUCAO_EXPEDICAO") == 1 &&
        std::floor(c.data_producao.value()) > std::floor(c.data_hoje.value()))
        return recusa("Etiqueta com data de produção maior que a data do dia!", 20, false);
    return Passo::Segue();
}

// Stores the limits in the reading's context before testing anything, so they are filled even when
// the box is refused. The product's or order's own limits are tested first, then the percentage
// limits, which apply in both cases.
Passo ValidacaoProduto::ValidaLimitesPeso(const LeituraAtual& leitura,
                                          const std::string& codigo_produto) {
    ContextoLeitura& c = leitura.contexto;
    EstadoEstacao& e = p_.estado;
    auto recusa = [](const std::string& texto, int tamanho, bool multilinha) {
        return Passo::Recusado(Recusa::Comum(texto, tamanho, multilinha));
    };
    Q_ValidaPesoProduto.reopen({{"CODIGO_PRODUTO", codigo_produto}});
    // Written back to the station's state. A quantity of 0 would make every limit below 0 and
    // refuse any positive weight as too heavy.
    if (e.xquantidade <= 0) e.xquantidade = 1;
    const double g = NumeroConsulta(Q_ValidaPesoProduto, "PESO_BRUTO");
    const double q = e.xquantidade;
    db::Query& venda = p_.dados.Q_Parametro_Venda;
    // This one stays the weight of a single unit; the three limits below are multiplied by the
    // quantity.
    c.peso_bruto_produto = g;
    // The maximum and limit percentages are added on top of the gross weight, while the minimum is
    // a share of it. For 20 kg and a quantity of 2, 10% gives a maximum of 44, 15% a limit of 46,
    // and a minimum of 90% gives 36. peso_maximo is only stored here; the refusal below uses
    // peso_limite.
    c.peso_maximo = (NumeroConsulta(venda, "PESO_MAXIMO_EXPEDICAO") / 100 + 1) * g * q;
    c.peso_minimo = NumeroConsulta(venda, "PESO_MINIMO_EXPEDICAO") / 100 * g * q;
    c.peso_limite = (NumeroConsulta(venda, "PESO_LIMITE_EXPEDICAO") / 100 + 1) * g * q;

    // A product without limits of its own can still have a minimum for this order, asked only when
    // UTILIZA_PESO_MINIMO is 1. A minimum of 0 or less is ignored.
    if (NumeroConsulta(Q_ValidaPesoProduto, "VALIDAR_LIMITE_PESO") != 1) {
        if (NumeroCampo(CampoParametrosLista("UTILIZA_PESO_MINIMO")) == 1) {
            Q_PesoMinimo.reopen({{"CODIGO_PRODUTO", codigo_produto},
                                 {"SEQUENCIAL_PEDIDO",
                                  p_.dados.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()}});
            const double minimo = NumeroConsulta(Q_PesoMinimo, "PESO_MINIMO_EXPEDICAO");
            if (minimo > 0 && minimo > e.peso)
                return recusa("O PESO MÍNIMO PARA ESTE PRODUTO É " +
                                  db::format_float("######0.00", minimo) + " KG!",
                              18, false);
        }
    } else {
        // L compares the net weight in e.peso; any other type compares the gross weight in
        // vPesoBrutoLE. The name in the message follows the same choice.
        const bool liquido =
            CampoConsulta(Q_ValidaPesoProduto, "TIPO_LIMITE_PESO").as_text() == "L";
        const double peso = liquido ? e.peso : e.vPesoBrutoLE;
        const std::string nome = liquido ? "Peso Liquido" : "Peso Bruto";
        const core::Value maximo = CampoConsulta(Q_ValidaPesoProduto, "PESO_EXPED_MAXIMO");
        const core::Value minimo = CampoConsulta(Q_ValidaPesoProduto, "PESO_EXPED_MINIMO");
        // A null limit is not tested and a weight equal to a limit passes. Both tests write to the
        // same text, so a single message comes out.
        std::string texto;
        if (!maximo.is_null() && maximo.as_float() < peso)
            texto = "Produto com " + nome + " acima do limite de " +
                    db::format_float("######0.00", maximo.as_float()) +
                    " KG \r\nestipulado no cadastro de produtos!";
        if (!minimo.is_null() && minimo.as_float() > peso)
            texto = "Produto com " + nome + " abaixo do limite de " +
                    db::format_float("######0.00", minimo.as_float()) +
                    " KG \r\nestipulado no cadastro de produtos!";
        if (!texto.empty()) return recusa(texto, 18, true);
    }
    if (e.peso > c.peso_limite)
        return recusa("PESO INVÁLIDO !\rAcima do Limite de " +
                          db::format_float("######0.00", c.peso_limite) + kVerifiqueLimite,
                      19, true);
    // A box whose stock row has PERMITI_EXPEDIR_SOBRA set may weigh less than the minimum. The
    // upper limit above has no such exception. With a minimum of 36, a box of 35.9 needs that
    // permission, while 36 passes without it.
    if (e.peso < c.peso_minimo &&
        NumeroConsulta(p_.dados.Q_LoteEntrada, "PERMITI_EXPEDIR_SOBRA") == 0)
        return recusa("PESO INVÁLIDO !\rAbaixo do Limite de " +
                          db::format_float("######0.00", c.peso_minimo) + kVerifiqueLimite,
                      19, true);
    return Passo::Segue();
}

}  // namespace korva::shipping
