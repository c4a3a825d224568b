// The station's small services: the order-item log, the query parameter check and the
// European-market flag of the company.
#include "shipping/station/servicos_estacao.h"

#include "frame/data_base.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"

namespace korva::shipping {

namespace {

constexpr const char* kQ_AdicionaLog =
    "INSERT /*PRG #7843*/ INTO KORVA_VEN.ITEM_PEDIDO_LOG (ID_ITEM_PEDIDO_LOG, "
    "SEQUENCIAL_ITEM_PEDIDO, DATA, USERNAME, DESCRICAO, LIBERACAO) VALUES "
    "(KORVA_VEN.SQ_ITEM_PEDIDO_LOG.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO, SYSDATE, :USERNAME, "
    ":DESCRICAO, :LIBERACAO)";

constexpr const char* kHabilitadoUE =
    "SELECT /*PRG #7843*/ HABILITADO_UE FROM KORVA_PEC.PARAMETROS "
    "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA";

}  // namespace

bool ExisteParametro(db::Query& query, std::string_view nome) {
    return query.params().find_param(nome) != nullptr;
}

void ServicosEstacao::GravaLogItemPedido(const std::string& descricao, const std::string& usuario,
                                         bool liberacao, double sequencial_item_pedido) {
    // No commit here: inside a transaction the row goes or stays with it.
    db::execute(e_.Sessao(), frame::kDataBase, kQ_AdicionaLog, sequencial_item_pedido, usuario,
                descricao, liberacao ? 1 : 0);
}

bool ServicosEstacao::verifica_habilitado_ue() {
    const core::Value empresa = CampoEmpresaLista("CODIGO_EMPRESA");
    if (empresa.is_null()) return false;
    return db::query_value<double>(e_.Sessao(), frame::kDataBase, kHabilitadoUE, empresa)
               .value_or(0) == 1;
}

}  // namespace korva::shipping
