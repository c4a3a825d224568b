/*
 * Ships a box into an order item whose product has a composition. ExpedeComposicao settles which
 * child the box counts as, puts the item's own product in the read's context as the parent and
 * runs the capacity and weight checks. ValidaComposicaoExpedicao then checks the child and hands
 * the write to DecisaoQuantidade, while a box above the maximum weight goes through AcimaDoMaximo,
 * which may ask the operator. The steps share the context, the station state and the open rows of
 * Q_LocalizaItem and Q_ValidaComposicao, so their order matters.
 */
#include "shipping/station/reading/expedicao_composicao.h"

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "platform/ui/check_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/radio_button.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/decisao_quantidade.h"
#include "shipping/station/reading/expedicao_composicao_sql.h"
#include "shipping/station/reading/validacao_produto.h"

namespace korva::shipping {

namespace s = sql_composicao;

ExpedicaoComposicao::ExpedicaoComposicao(const PartesCurso& partes, DecisaoQuantidade& decisao,
                                         ValidacaoProduto& validacao)
    : Q_FilhoDoFilho(partes.sessao, frame::kDataBase),
      Q_FilhoDoItem(partes.sessao, frame::kDataBase),
      Q_ValidaComposicao(partes.sessao, frame::kDataBase),
      Q_ExisteCompo(partes.sessao, frame::kDataBase),
      Q_LocalizaItem(partes.sessao, frame::kDataBase),
      Q_LocalizaCompo(partes.sessao, frame::kDataBase),
      Q_Filhos(partes.sessao, frame::kDataBase),
      p_(partes),
      decisao_(decisao),
      validacao_(validacao) {
    db::Database& banco = p_.banco;
    PreparaConsulta(Q_FilhoDoFilho, banco, "Q_FilhoDoFilho", s::kFilhoDoFilho);
    PreparaConsulta(Q_FilhoDoItem, banco, "Q_FilhoDoItem", s::kFilhoDoItem);
    PreparaConsulta(Q_ValidaComposicao, banco, "Q_ValidaComposicao", s::kValidaComposicao);
    PreparaConsulta(Q_ExisteCompo, banco, "Q_ExisteCompo", s::kExisteCompo);
    PreparaConsulta(Q_LocalizaItem, banco, "Q_LocalizaItem", s::kLocalizaItem);
    PreparaConsulta(Q_LocalizaCompo, banco, "Q_LocalizaCompo", s::kLocalizaCompo);
    PreparaConsulta(Q_Filhos, banco, "Q_Filhos", s::kFilhos);
}

std::string ExpedicaoComposicao::ProdutoExpedido(const ContextoLeitura& c, double item) {
    const ControlesCurso& t = p_.controles;
    std::string expedido = c.codigo_produto;
    // expedido is captured by reference: a found row replaces it for the next call too, and an
    // empty result leaves it as it was.
    auto troca = [&](db::Query& q) {
        q.reopen({{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}, {"CODIGO_PRODUTO", expedido}});
        if (!q.is_empty()) expedido = q.field_by_name("CODIGO_PRODUTO").as_string();
    };
    // This lookup comes before the direct child's because its answer is what that one starts from:
    // if product A becomes B here, Q_FilhoDoItem is asked about B.
    if (t.rbEmbarqueBalanca.checked() && !t.CheckBox_LerEtiqueta.checked() &&
        t.Edit_Carcaca.text().empty() && VersaoControleEstoque() == 1)
        troca(Q_FilhoDoFilho);
    troca(Q_FilhoDoItem);
    db::Query& lote = p_.dados.Q_LoteEntrada;
    if (p_.estado.vExpedidoPesandoCapoteSemEtiqueta && lote.active() && !lote.is_empty())
        expedido = lote.field_by_name("CODIGO_PRODUTO").as_string();
    return expedido;
}

Passo ExpedicaoComposicao::ExpedeComposicao(const LeituraAtual& l) {
    ContextoLeitura& c = l.contexto;
    EstadoEstacao& e = p_.estado;
    db::Query& itens = p_.dados.Q_Itens;
    const double item = NumeroConsulta(itens, "SEQUENCIAL_ITEM_PEDIDO");
    // Taken before the context changes: the next lines overwrite codigo_produto with the parent,
    // and ProdutoExpedido starts from the product read.
    const std::string expedido = ProdutoExpedido(c, item);
    // From here the product read is the parent: the item's own.
    c.codigo_produto = itens.field_by_name("CODIGO_PRODUTO").as_string();
    c.codigo_produto_expedido = expedido;
    c.sequencial_item_pedido = item;
    Q_LocalizaItem.reopen({{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}});

    if (Passo p = decisao_.VerificaCapacidadeVeiculo(); !p.Continua()) return p;
    // The weight band (and the gross weight G) of the parent for a capote, else of the child.
    if (Passo p =
            validacao_.ValidaLimitesPeso(l, e.vComposicaoCapote ? c.codigo_produto : expedido);
        !p.Continua())
        return p;
    // A weight equal to the maximum still takes the normal path: with a maximum of 30, a box of 30
    // goes to the validation below and one of 30.1 to AcimaDoMaximo.
    if (e.peso > c.peso_maximo) return AcimaDoMaximo(l, expedido, item);
    return ValidaComposicaoExpedicao(l, expedido, true);
}

Passo ExpedicaoComposicao::AcimaDoMaximo(const LeituraAtual& l, const std::string& expedido,
                                         double item) {
    ContextoLeitura& c = l.contexto;
    EstadoEstacao& e = p_.estado;
    if (NumeroConsulta(Q_LocalizaItem, "EXPEDIDO") != 0 && !e.ArquivoImportacao)
        return Passo::Recusado(
            Recusa::Comum("A quantidade total desse produto já foi atingida !", 20));
    if (e.ArquivoImportacao)
        return DecisaoQuantidade::RecusaImportacao(
            "Peso menor que o mínimo ou maior que o máximo permitido! ");
    p_.desliga_arquivo();
    // With expede false this runs the checks alone, so the operator is not asked about a box that
    // would be refused anyway. It also reopens Q_LocalizaItem, and the quantities compared in
    // option 3 come from that newer row.
    if (Passo p = ValidaComposicaoExpedicao(l, expedido, false); !p.Continua()) return p;
    const std::string pedido = p_.dados.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string();
    const std::string usuario = frame::UsuarioBanco(p_.sessao);
    switch (MensagemOpcaoPeso()) {
        case 1:
            decisao_.Grava(l, false, true);
            decisao_.Log("(ENCERRAMENTO) - PRODUTO : " + c.codigo_produto + " - PEDIDO : " + pedido,
                         usuario, false, item);
            return Passo::Decidido(false);
        case 3: {
            // The 1 is the box about to be written, which QUANTIDADE_EXPEDIDO does not hold yet.
            // With 10 ordered and 9 shipped, 10 <= 10 closes the item; with 8 shipped, 10 <= 9
            // fails and it stays open.
            const bool fecha = NumeroConsulta(Q_LocalizaItem, "QUANTIDADE_PEDIDO") <=
                               NumeroConsulta(Q_LocalizaItem, "QUANTIDADE_EXPEDIDO") + 1;
            const std::string descricao =
                "(PESO FORA DA FAIXA) - PRODUTO : " + c.codigo_produto + " - PEDIDO : " + pedido +
                " - PESO_MEDIO : " + core::plain_number(c.peso_bruto_produto) +
                " - PESO : " + core::plain_number(e.peso);
            // A box the writer refused ends where it left the read; the refresh still follows.
            if (!decisao_.Grava(l, true, fecha)) return Passo::DecididoSemFinalizar();
            decisao_.Log(descricao, usuario, false, item);
            return Passo::Decidido(c.registro_gravado);
        }
        default:
            // The operator answered: the read ends with the finisher, nothing more told.
            return Passo::Recusado(Recusa::Silenciosa());
    }
}

Passo ExpedicaoComposicao::ValidaComposicaoExpedicao(const LeituraAtual& l,
                                                     const std::string& filho, bool expede) {
    ContextoLeitura& c = l.contexto;
    EstadoEstacao& e = p_.estado;
    auto recusa = [](std::string texto, int tamanho, bool multilinha = false) {
        return Passo::Recusado(Recusa::Comum(std::move(texto), tamanho, multilinha));
    };
    const std::string& pai = c.codigo_produto;
    const double empresa = EmpresaDaLista();
    db::Query& i = p_.dados.Q_Itens;
    const double item = NumeroConsulta(i, "SEQUENCIAL_ITEM_PEDIDO");
    Q_ValidaComposicao.reopen({{"CODIGO_PRODUTO_PAI", pai},
                               {"CODIGO_PRODUTO_FILHO", filho},
                               {"CODIGO_EMPRESA", core::Value(empresa)}});
    // A product equal to its parent passes without a composition row. The query stays open after
    // this test, because FilhosCompletos reads ROMANEIO_COMPOSICAO from it.
    if (Q_ValidaComposicao.is_empty() && pai != filho)
        return recusa("O produto " + filho + " não está cadastrado como composição do produto " +
                          pai + " em almoxarifados da empresa " + core::plain_number(empresa) +
                          " !",
                      19, true);
    // A composition registered for the two products is not enough: the child must also be found
    // under this very item. There is no exception here for a child equal to the parent.
    Q_ExisteCompo.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}, {"CODIGO_PRODUTO", filho}});
    if (Q_ExisteCompo.is_empty())
        return recusa("Este produto não é uma composição do produto selecionado !", 18);

    // The closed-item refusal below goes out with the item's figures; once the child's quantities
    // are known, the second call sets those instead.
    SetaDadosMensagem(e.CodBarra, "0", NumeroConsulta(i, "QUANTIDADE_PEDIDO"),
                      NumeroConsulta(i, "PESADO"), NumeroConsulta(i, "QUANTIDADE_MINIMA"),
                      NumeroConsulta(i, "QUANTIDADE_MAXIMA"));
    // Read again even after ExpedeComposicao opened it, since the capacity and weight checks ran
    // in between and the item may have been closed meanwhile. DATA_VALIDADE further down comes
    // from this row too.
    Q_LocalizaItem.reopen({{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}});
    if (NumeroConsulta(Q_LocalizaItem, "EXPEDIDO") != 0 && !e.ArquivoImportacao)
        return recusa("A quantidade total desse produto já foi atingida !", 20);

    Q_LocalizaCompo.reopen(
        {{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)}, {"P_CODIGO_PRODUTO", filho}});
    const double pedido = NumeroConsulta(Q_LocalizaCompo, "QUANTIDADE_PEDIDO");
    const double expedido = NumeroConsulta(Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO");
    SetaDadosMensagem(e.CodBarra, "0", pedido, expedido, pedido, pedido);
    // An imported list ships a child beyond its quantity, whatever the grid shows.
    db::Query& grade = p_.dados.Q_Composicao;
    // A closed or empty grid counts as not complete, which leaves the decision to the child's
    // counts.
    const bool grade_completa =
        grade.active() && !grade.is_empty() && NumeroConsulta(grade, "EXPEDIDO") != 0;
    if (!e.ArquivoImportacao && (expedido > pedido || grade_completa))
        return recusa("A quantidade total desta composiçao de produto já foi atingida !", 18);
    // A null date sets no limit. Only its day counts: with 10 May on the item, a production date
    // of 10 May passes and 9 May is refused.
    const db::Field& validade = Q_LocalizaItem.field_by_name("DATA_VALIDADE");
    if (!validade.is_null() && validade.as_date_time().date() > c.data_producao)
        return recusa("Data produção deve ser igual ou maior que " +
                          validade.as_date_time().format("dd/mm/yyyy") + " !",
                      20);
    if (!expede) return Passo::Segue();
    // FilhosCompletos is evaluated before Expede is entered, so the counts it reads do not yet
    // include this box.
    return decisao_.Expede(l, FilhosCompletos(item, filho));
}

bool ExpedicaoComposicao::FilhosCompletos(double item, const std::string& filho) {
    db::Query& itens = p_.dados.Q_Itens;
    const bool peso = itens.field_by_name("UNIDADE").as_string() == "Peso";
    Q_Filhos.reopen({{"TIPO_UNIDADE_MEDIDA", std::string(peso ? "P" : "U")},
                     {"PESO", core::Value(p_.estado.peso)},
                     {"QUANTIDADE", core::Value(p_.estado.xquantidade)},
                     {"CODIGO_EMPRESA", core::Value(EmpresaDaLista())},
                     {"SEQUENCIAL_PRODUTO_PRINCIPAL", CampoConsulta(itens, "SEQUENCIAL_PRODUTO")}});
    // With 0 the first row decides alone: it either falls short and returns false or ends the loop
    // with true, and later children are not looked at. The value comes from the row
    // ValidaComposicaoExpedicao left open.
    const bool primeiro_basta = NumeroConsulta(Q_ValidaComposicao, "ROMANEIO_COMPOSICAO") == 0;
    for (Q_Filhos.first(); !Q_Filhos.eof(); Q_Filhos.next()) {
        Q_LocalizaCompo.reopen(
            {{"SEQUENCIAL_ITEM_PEDIDO", core::Value(item)},
             {"P_CODIGO_PRODUTO", Q_Filhos.field_by_name("CODIGO_PRODUTO").value()}});
        // The box being written is one more record of its child: the item closes with the box
        // that completes it, not with one beyond.
        const std::string codigo = Q_Filhos.field_by_name("CODIGO_PRODUTO").as_string();
        const double gravada = codigo == filho ? 1 : 0;
        // With 5 ordered and 4 recorded, the child being shipped gives 4 + 1 = 5 and counts as
        // complete, while another child at 4 of 5 keeps the item open.
        if (NumeroConsulta(Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO") + gravada <
            NumeroConsulta(Q_LocalizaCompo, "QUANTIDADE_PEDIDO"))
            return false;
        if (primeiro_basta) return true;
    }
    // Reached when no child was short, which includes a Q_Filhos without rows.
    return true;
}

}  // namespace korva::shipping
