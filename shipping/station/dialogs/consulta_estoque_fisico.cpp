#include "shipping/station/dialogs/consulta_estoque_fisico.h"

#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/speed_button.h"

namespace korva::shipping {

namespace {

constexpr const char* kEstoqueFisico = R"(SELECT /*PRG #7843*/
       NVL(C.DESCRICAO, 'NENHUMA') CAMARA,
       NVL(E.DESCRICAO, 'NENHUM') ENDERECO,
       V.DATA_PRODUCAO,
       V.CODIGO_SIF,
       COUNT(*) QTDE_CX,
       SUM(V.PESO) QTDE_KG,
       A.CODIGO_ALMOXARIFADO || ' - ' || A.DESCRICAO ALMOXARIFADO,
       SUBSTR(P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO, 1, 150) PRODUTO,
       TRUNC(CAST(:DATA_BASE AS DATE)) DATA_BASE
  FROM KORVA.V_POSICAO_ETIQUETA V
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = V.CODIGO_ALMOXARIFADO
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = V.SEQUENCIAL_PRODUTO
  LEFT JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO E
    ON E.ID_ENDERECO_ALMOXARIFADO = V.ID_ENDERECO_ALMOXARIFADO
  LEFT JOIN KORVA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA
 WHERE V.CANCELADO = 0
   AND V.EXPEDIDO = 0
   AND V.DATA_ETIQUETA <= :DATA_BASE
   AND (V.DATA_MOVIMENTACAO_SAIDA > :DATA_BASE OR V.DATA_MOVIMENTACAO_SAIDA IS NULL)
   AND V.CODIGO_ALMOXARIFADO = :ALMOXARIFADO
   AND V.SEQUENCIAL_PRODUTO = :PRODUTO
 GROUP BY NVL(C.DESCRICAO, 'NENHUMA'), NVL(E.DESCRICAO, 'NENHUM'), V.DATA_PRODUCAO,
          V.CODIGO_SIF, A.CODIGO_ALMOXARIFADO || ' - ' || A.DESCRICAO,
          SUBSTR(P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO, 1, 150)
 ORDER BY 1, 2, 3)";

}  // namespace

TF_ConsultaEstoqueFisico::TF_ConsultaEstoqueFisico(ui::Component* owner, db::Session& session)
    : TF_Consult_Form5(owner), Q_EstoqueFisico(session, frame::kDataBase) {
    set_name("F_ConsultaEstoqueFisico");
    set_caption("Consulta Estoque Físico");
    Q_EstoqueFisico.name = "Q_EstoqueFisico";
    Q_EstoqueFisico.sql().set_text(kEstoqueFisico);
    Q_EstoqueFisico.after_open = [this](db::Query& q) { Q_EstoqueFisicoAfterOpen(q); };
    Grid = ui::add<ui::DBGrid>(*this, "cxGrid1", {0, 40, 620, 360});
    Grid->set_data_source(&DS_EstoqueFisico);
    for (ui::SpeedButton* b : {B_Localiza, b_detalhe, b_imprime})
        b->set_visible(false);
}

void TF_ConsultaEstoqueFisico::FormShow(ui::Component& Sender) {
    TF_Consult_Form5::FormShow(Sender);
    Q_EstoqueFisico.close();
    Q_EstoqueFisico.param_by_name("DATA_BASE").set_value(core::Value(dData_Base));
    Q_EstoqueFisico.param_by_name("ALMOXARIFADO").set_value(nAlmoxarifado);
    Q_EstoqueFisico.param_by_name("PRODUTO").set_value(nProduto);
    Q_EstoqueFisico.open();
}

void TF_ConsultaEstoqueFisico::Q_EstoqueFisicoAfterOpen(db::Query& q) {
    if (db::Field* f = q.find_field("QTDE_KG")) f->display_format = "##,###,##0.000";
    if (db::Field* f = q.find_field("QTDE_CX")) f->display_format = "#####";
}

}  // namespace korva::shipping
