// The reader's route puts the station on the order item that takes the box read before the
// box-label core runs; the grids' clicks show the product of their row; the production block
// the keyboard route asks about.
#include <cstdlib>
#include <memory>

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/db_grid.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/entrada_produto.h"
#include "shipping/station/reading/localizacao_item.h"
#include "shipping/station/reading/localizacao_item_sql.h"

namespace korva::shipping {

void LocalizacaoItem::SetaItemPedido(const std::string& CodBarra) {
    std::unique_ptr<db::Query> lote = p_.dados.LocalizaCodigoBarras();
    if (lote->is_empty()) return;
    // A shipped box is the core's to tell.
    if (lote->field_by_name("EXPEDIDO").as_float() == 1) return;
    const std::string produto = lote->field_by_name("CODIGO_PRODUTO").as_string();
    db::Query& itens = p_.dados.Q_Itens;
    if (!itens.active()) return;
    const bool tem_item = !itens.is_empty();
    // The current item's own product first: the composition and substitute questions below
    // would answer the same, and are asked only for another product.
    auto mesmo = [](const std::string& a, const std::string& b) {
        char* fim_a = nullptr;
        char* fim_b = nullptr;
        const double na = std::strtod(a.c_str(), &fim_a);
        const double nb = std::strtod(b.c_str(), &fim_b);
        if (a.empty() || b.empty() || *fim_a != 0 || *fim_b != 0) return a == b;
        return na == nb;
    };
    if (tem_item && mesmo(itens.field_by_name("CODIGO_PRODUTO").as_string(), produto)) return;
    if (tem_item && db::query_value<double>(
                        p_.sessao, frame::kDataBase, sql_localizacao::kItemTomaProduto,
                        itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").value(), core::Value(produto))
                        .has_value())
        return;

    itens.disable_controls();
    struct Libera {
        db::Query& q;
        ~Libera() { q.enable_controls(); }
    } libera{itens};
    if (!itens.locate("CODIGO_PRODUTO", core::Value(produto))) {
        SetaDadosMensagem(core::trim(CodBarra), "0", 0, 0, 0, 0);
        MensagemAviso("O produto " + produto + " - " +
                          lote->field_by_name("DESCRICAO").as_string() +
                          " não Pertence a este Pedido",
                      19, true, false);
        p_.estado.vErro = true;
        throw core::SilentAbort();
    }
    p_.dados.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", produto}});
    ui::DBGrid& grade = grade_itens_;
    if (grade.can_focus()) grade.set_focus();
    if (grade.on_cell_click && grade.column_count() > 0) grade.on_cell_click(grade.column(0));
    entrada_.NumEdit3Exit(&grade);
}

void LocalizacaoItem::DBGrid1CellClick() {
    entrada_.ExibeProdutoItem();
}

void LocalizacaoItem::DBGrid3CellClick() {
    entrada_.ExibeProdutoComposicao();
}

int LocalizacaoItem::ValidaBloqueioProducao(const std::string& numero_caixa) {
    return static_cast<int>(
        db::query_value<double>(p_.sessao, frame::kDataBase, sql_localizacao::kBloqueioProducao,
                                core::Value(EmpresaDaLista()), core::Value(numero_caixa))
            .value_or(0));
}

}  // namespace korva::shipping
