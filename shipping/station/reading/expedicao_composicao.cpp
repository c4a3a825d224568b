#include "shipping/station/reading/expedicao_composicao.h"

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/expedicao_composicao_sql.h"

namespace korva::shipping {

namespace s = sql_composicao;

ExpedicaoComposicao::ExpedicaoComposicao(TF_ExpedicaoNovoDetalhe& estacao)
    : Q_FilhoDoFilho(estacao.Sessao(), frame::kDataBase),
      Q_FilhoDoItem(estacao.Sessao(), frame::kDataBase),
      Q_ValidaComposicao(estacao.Sessao(), frame::kDataBase),
      Q_ExisteCompo(estacao.Sessao(), frame::kDataBase),
      Q_LocalizaItem(estacao.Sessao(), frame::kDataBase),
      Q_LocalizaCompo(estacao.Sessao(), frame::kDataBase),
      Q_Filhos(estacao.Sessao(), frame::kDataBase),
      e_(estacao) {
    db::Database& banco = e_.BancoEstacao();
    PreparaConsulta(Q_FilhoDoFilho, banco, "Q_FilhoDoFilho", s::kFilhoDoFilho);
    PreparaConsulta(Q_FilhoDoItem, banco, "Q_FilhoDoItem", s::kFilhoDoItem);
    PreparaConsulta(Q_ValidaComposicao, banco, "Q_ValidaComposicao", s::kValidaComposicao);
    PreparaConsulta(Q_ExisteCompo, banco, "Q_ExisteCompo", s::kExisteCompo);
    PreparaConsulta(Q_LocalizaItem, banco, "Q_LocalizaItem", s::kLocalizaItem);
    PreparaConsulta(Q_LocalizaCompo, banco, "Q_LocalizaCompo", s::kLocalizaCompo);
    PreparaConsulta(Q_Filhos, banco, "Q_Filhos", s::kFilhos);
}

std::string ExpedicaoComposicao::ProdutoExpedido(double item) {
    ContextoLeitura& c = e_.Leitura.Contexto;
    EstadoEstacao& e = e_.estado;
    std::string expedido = c.codigo_produto;
    auto troca = [&](db::Query& q) {
        q.reopen({{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}, {"CODIGO_PRODUTO", expedido}});
        if (!q.is_empty()) expedido = q.field_by_name("CODIGO_PRODUTO").as_string();
    };
    if (e_.rbEmbarqueBalanca->checked() && !e_.CheckBox_LerEtiqueta->checked() &&
        e_.Edit_Carcaca->text().empty() && VersaoControleEstoque() == 1)
        troca(Q_FilhoDoFilho);
    troca(Q_FilhoDoItem);
    if (e.vExpedidoPesandoCapoteSemEtiqueta && e_.Q_LoteEntrada.active() &&
        !e_.Q_LoteEntrada.is_empty())
        expedido = e_.Q_LoteEntrada.field_by_name("CODIGO_PRODUTO").as_string();
    return expedido;
}

bool ExpedicaoComposicao::ExpedeComposicao() {
    ContextoLeitura& c = e_.Leitura.Contexto;
    EstadoEstacao& e = e_.estado;
    const double item = NumeroConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    const std::string expedido = ProdutoExpedido(item);
    // From here the product read is the parent: the item's own.
    c.codigo_produto = e_.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string();
    c.codigo_produto_expedido = expedido;
    c.sequencial_item_pedido = item;
    Q_LocalizaItem.reopen({{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}});

    if (!e_.Decisao.VerificaCapacidadeVeiculo()) return false;
    // The weight band (and the gross weight G) of the parent for a capote, else of the child.
    bool fim = false;
    if (!e_.Leitura.Conclui(
            e_.Validacao.ValidaLimitesPeso(e_.Leitura.Atual(),
                                           e.vComposicaoCapote ? c.codigo_produto : expedido),
            fim))
        return fim;
    if (e.peso > c.peso_maximo) return AcimaDoMaximo(expedido, item);
    return ValidaComposicaoExpedicao(expedido, true);
}

bool ExpedicaoComposicao::AcimaDoMaximo(const std::string& expedido, double item) {
    ContextoLeitura& c = e_.Leitura.Contexto;
    EstadoEstacao& e = e_.estado;
    if (NumeroConsulta(Q_LocalizaItem, "EXPEDIDO") != 0 && !e.ArquivoImportacao)
        return e_.Leitura.RecusaLeitura("A quantidade total desse produto já foi atingida !", 20);
    if (e.ArquivoImportacao)
        return e_.Decisao.RecusaImportacao(
            "Peso menor que o mínimo ou maior que o máximo permitido! ");
    e_.DesligaPesagemArquivo();
    if (!ValidaComposicaoExpedicao(expedido, false)) return false;
    const std::string pedido = e_.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string();
    const std::string usuario = frame::UsuarioBanco(e_.Sessao());
    switch (MensagemOpcaoPeso()) {
        case 1:
            e_.Decisao.Grava(false, true);
            e_.Decisao.Log(
                "(ENCERRAMENTO) - PRODUTO : " + c.codigo_produto + " - PEDIDO : " + pedido, usuario,
                false, item);
            e_.FinalizaGravacao(false);
            return true;
        case 3: {
            const bool fecha = NumeroConsulta(Q_LocalizaItem, "QUANTIDADE_PEDIDO") <=
                               NumeroConsulta(Q_LocalizaItem, "QUANTIDADE_EXPEDIDO") + 1;
            const std::string descricao =
                "(PESO FORA DA FAIXA) - PRODUTO : " + c.codigo_produto + " - PEDIDO : " + pedido +
                " - PESO_MEDIO : " + core::plain_number(c.peso_bruto_produto) +
                " - PESO : " + core::plain_number(e.peso);
            if (!e_.Decisao.Grava(true, fecha)) return true;
            e_.Decisao.Log(descricao, usuario, false, item);
            e_.FinalizaGravacao(c.registro_gravado);
            return true;
        }
        default:
            e_.FinalizaGravacao(false);
            return false;
    }
}

bool ExpedicaoComposicao::ValidaComposicaoExpedicao(const std::string& filho, bool expede) {
    ContextoLeitura& c = e_.Leitura.Contexto;
    EstadoEstacao& e = e_.estado;
    LeituraCaixa& l = e_.Leitura;
    const std::string& pai = c.codigo_produto;
    const double empresa = EmpresaDaLista();
    const double item = NumeroConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    Q_ValidaComposicao.reopen({{"CODIGO_PRODUTO_PAI", pai},
                               {"CODIGO_PRODUTO_FILHO", filho},
                               {"CODIGO_EMPRESA", core::Value(empresa)}});
    if (Q_ValidaComposicao.is_empty() && pai != filho)
        return l.RecusaLeitura(
            "O produto " + filho + " não está cadastrado como composição do produto " + pai +
                " em almoxarifados da empresa " + core::plain_number(empresa) + " !",
            19, true);
    Q_ExisteCompo.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}, {"CODIGO_PRODUTO", filho}});
    if (Q_ExisteCompo.is_empty())
        return l.RecusaLeitura("Este produto não é uma composição do produto selecionado !", 18);

    db::Query& i = e_.Q_Itens;
    SetaDadosMensagem(e.CodBarra, "0", NumeroConsulta(i, "QUANTIDADE_PEDIDO"),
                      NumeroConsulta(i, "PESADO"), NumeroConsulta(i, "QUANTIDADE_MINIMA"),
                      NumeroConsulta(i, "QUANTIDADE_MAXIMA"));
    Q_LocalizaItem.reopen({{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}});
    if (NumeroConsulta(Q_LocalizaItem, "EXPEDIDO") != 0 && !e.ArquivoImportacao)
        return l.RecusaLeitura("A quantidade total desse produto já foi atingida !", 20);

    Q_LocalizaCompo.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}, {"P_CODIGO_PRODUTO", filho}});
    const double pedido = NumeroConsulta(Q_LocalizaCompo, "QUANTIDADE_PEDIDO");
    const double expedido = NumeroConsulta(Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO");
    SetaDadosMensagem(e.CodBarra, "0", pedido, expedido, pedido, pedido);
    // An imported list ships a child beyond its quantity, whatever the grid shows.
    const bool grade_completa = e_.Q_Composicao.active() && !e_.Q_Composicao.is_empty() &&
                                NumeroConsulta(e_.Q_Composicao, "EXPEDIDO") != 0;
    if (!e.ArquivoImportacao && (expedido > pedido || grade_completa))
        return l.RecusaLeitura("A quantidade total desta composiçao de produto já foi atingida !",
                               18);
    const db::Field& validade = Q_LocalizaItem.field_by_name("DATA_VALIDADE");
    if (!validade.is_null() && validade.as_date_time().date() > c.data_producao)
        return l.RecusaLeitura("Data produção deve ser igual ou maior que " +
                                   validade.as_date_time().format("dd/mm/yyyy") + " !",
                               20);
    if (!expede) return true;
    return e_.Decisao.Grava(true, FilhosCompletos(item, filho));
}

bool ExpedicaoComposicao::FilhosCompletos(double item, const std::string& filho) {
    EstadoEstacao& e = e_.estado;
    const bool peso = e_.Q_Itens.field_by_name("UNIDADE").as_string() == "Peso";
    Q_Filhos.reopen(
        {{"TIPO_UNIDADE_MEDIDA", std::string(peso ? "P" : "U")},
         {"PESO", core::Value(e.peso)},
         {"QUANTIDADE", core::Value(e.xquantidade)},
         {"CODIGO_EMPRESA", core::Value(EmpresaDaLista())},
         {"SEQUENCIAL_PRODUTO_PRINCIPAL", CampoConsulta(e_.Q_Itens, "SEQUENCIAL_PRODUTO")}});
    const bool primeiro_basta = NumeroConsulta(Q_ValidaComposicao, "ROMANEIO_COMPOSICAO") == 0;
    for (Q_Filhos.first(); !Q_Filhos.eof(); Q_Filhos.next()) {
        Q_LocalizaCompo.reopen(
            {{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)},
             {"P_CODIGO_PRODUTO", Q_Filhos.field_by_name("CODIGO_PRODUTO").value()}});
        // The box being written is one more record of its child: the item closes with the box
        // that completes it, not with one beyond.
        const std::string codigo = Q_Filhos.field_by_name("CODIGO_PRODUTO").as_string();
        const double gravada = codigo == filho ? 1 : 0;
        if (NumeroConsulta(Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO") + gravada <
            NumeroConsulta(Q_LocalizaCompo, "QUANTIDADE_PEDIDO"))
            return false;
        if (primeiro_basta) return true;
    }
    return true;
}

}  // namespace korva::shipping
