/*
 * Lists the stock boxes of one product dated before a given day, first as count and weight per
 * date, then box by box for the date under the cursor. Both grids draw on the same SQL branches
 * and differ in their period condition and grouping. On showing, the order's item gives the
 * campaign and leads to the criterion date; these and the caller's fields feed the date query,
 * whose scroll handler reopens the box query. The caller's fields must therefore be set before the
 * form is shown.
 */
#include "shipping/station/dialogs/mensagem_detalhe_etiqueta.h"

#include <cmath>

#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/speed_button.h"

namespace korva::shipping {

TF_MensagemExpedicaoNovoDetalheEtiqueta* F_MensagemExpedicaoNovoDetalheEtiqueta = nullptr;

namespace {

// An order may hold the product in several items; FormShow reads the first row, so the sort makes
// it take the lowest SEQUENCIAL_ITEM_PEDIDO.
constexpr const char* kItemPedido = R"( SELECT I.SEQUENCIAL_ITEM_PEDIDO,
        NVL(I.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO
   FROM KORVA_VEN.ITEM_PEDIDO I
   JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
    AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO
  ORDER BY I.SEQUENCIAL_ITEM_PEDIDO)";

constexpr const char* kExisteCriterio = R"(SELECT /*PRG #7843*/ ID_CRITERIO_EXPEDICAO, CRITERIO,
       DATA_INICIAL
  FROM KORVA_VEN.CRITERIO_EXPEDICAO
 WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)";

// One branch: the company's free, unexpired, unblocked boxes of the product at its date kind,
// with the campaign's boxes (key 97) skipped without a campaign and the only ones with one.
// The leftover rule and the returns' rule differ per branch.
std::string ramo(const char* parametro_lote, const char* sobra, const char* devolucao,
                 const char* periodo) {
    // The inserted pieces are fixed texts from this file, while the values travel as parameters.
    // The validity test applies to both date kinds: a box expiring today still counts and one that
    // expired yesterday does not, even when DATA is the printing date.
    return std::string(R"(SELECT DECODE(:TIPO_DATA, 'P', L.DATA_IMPRESSA, L.DATA_VALIDADE) DATA,
       L.NUMERO_CAIXA, L.PESO_LIQUIDO PESO
  FROM KORVA_PCP.LOTE_ENTRADA L
  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  )") + parametro_lote +
           R"( KORVA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE
 WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND NVL(L.EXPEDIDO, 0) = 0
   AND NVL(L.CANCELADO, 0) = 0
   AND L.ID_ITEM_PEDIDO_LOTE IS NULL
   AND L.DATA_VALIDADE >= TRUNC(SYSDATE)
   AND )" + sobra +
           "\n   AND " + devolucao + "\n   AND " + periodo + R"(
   AND ((NVL(:ID_CAMPANHA_FIFO, 0) = 0
         AND NOT EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN K
                          WHERE K.CHAVE = 97 AND K.NUMERO = L.ID_LOTE_ENTRADA))
        OR (NVL(:ID_CAMPANHA_FIFO, 0) > 0
            AND EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN K
                         WHERE K.CHAVE = 97 AND K.NUMERO = L.ID_LOTE_ENTRADA)))
   AND NOT EXISTS (SELECT 1 FROM KORVA_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H
                    WHERE H.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA
                      AND NVL(H.BLOQUEADO, 0) = 1)
   AND KORVA_MAT.PKG_SALDO_ESTOQUE.VALIDA_BLOQUEIO_PRODUCAO(L.CODIGO_EMPRESA, P.CODIGO_MATERIAL,
                                                            L.NUMERO_CAIXA) = 0)";
}

// Boxes that are neither leftover nor shippable leftover, then those that are both (no lot
// parameter counts as both); each with the returns and without them.
std::string ramos(const char* periodo) {
    constexpr const char* com = "NVL(:INCLUIR_DEVOLUCAO_PEPS, 0) = 1";
    // The returns flag picks one of each pair: at 1 the `com` branches give rows, at 0 or null the
    // `sem` ones, which leave returned boxes out. As the conditions exclude each other, UNION ALL
    // does not count a box in two branches.
    constexpr const char* sem =
        "NVL(:INCLUIR_DEVOLUCAO_PEPS, 0) = 0 AND L.ID_ITEM_LOTE_DEVOLUCAO IS NULL";
    // Mixed flags match neither condition: with SOBRA_PRODUCAO 1 and PERMITI_EXPEDIR_SOBRA 0,
    // `nenhuma` fails on the first and `ambas` on the second, so the box is not listed. `ambas`
    // needs the LEFT JOIN to keep boxes without a lot parameter.
    constexpr const char* nenhuma = "PL.SOBRA_PRODUCAO = 0 AND PL.PERMITI_EXPEDIR_SOBRA = 0";
    constexpr const char* ambas =
        "NVL(PL.SOBRA_PRODUCAO, 1) = 1 AND NVL(PL.PERMITI_EXPEDIR_SOBRA, 1) = 1";
    return ramo("JOIN", nenhuma, com, periodo) + "\nUNION ALL\n" +
           ramo("JOIN", nenhuma, sem, periodo) + "\nUNION ALL\n" +
           ramo("LEFT JOIN", ambas, com, periodo) + "\nUNION ALL\n" +
           ramo("LEFT JOIN", ambas, sem, periodo);
}

std::string sql_etiqueta() {
    // The period is half open: with a criterion of 10 March and a base date of 15 March, a box
    // dated the 10th is counted and one dated the 15th is not. The campaign is selected so that
    // each row carries the value the box query needs.
    return std::string(
               "SELECT /*PRG #9161*/ X.DATA, COUNT(*) ETIQUETAS, SUM(X.PESO) PESO_TOTAL,\n"
               "       NVL(:ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO\n  FROM (") +
           ramos(
               "DECODE(:TIPO_DATA, 'P', L.DATA_IMPRESSA, L.DATA_VALIDADE) >= :DATA_CRITERIO\n"
               "   AND DECODE(:TIPO_DATA, 'P', L.DATA_IMPRESSA, L.DATA_VALIDADE) < "
               ":DATA_PRODUCAO_VENCIMENTO") +
           ") X\n GROUP BY X.DATA\n ORDER BY X.DATA";
}

std::string sql_etiqueta_detalhe() {
    // Equality on one date is enough, since DATA comes from a row that already passed the limits
    // in sql_etiqueta.
    return std::string("SELECT /*PRG #9161*/ X.DATA, X.NUMERO_CAIXA, X.PESO\n  FROM (") +
           ramos("DECODE(:TIPO_DATA, 'P', L.DATA_IMPRESSA, L.DATA_VALIDADE) = :DATA") +
           ") X\n ORDER BY X.NUMERO_CAIXA";
}

constexpr const char* kPeso = ",0.000";

void prepara(db::Query& q, const char* nome, const std::string& sql) {
    q.name = nome;
    q.sql().set_text(sql);
}

ui::DBGrid* grade(ui::Control& dono, const char* nome, ui::Bounds r, db::DataSource& dados,
                  std::initializer_list<std::pair<const char*, const char*>> colunas) {
    auto* g = ui::add<ui::DBGrid>(dono, nome, r);
    g->set_data_source(&dados);
    for (const auto& [campo, titulo] : colunas)
        g->add_column(campo, titulo);
    return g;
}

}  // namespace

TF_MensagemExpedicaoNovoDetalheEtiqueta::TF_MensagemExpedicaoNovoDetalheEtiqueta(
    ui::Component* owner, db::Session& session)
    : TF_DetailGrid5(owner, session),
      Q_ItemPedido(session, frame::kDataBase),
      Q_ExisteCriterio(session, frame::kDataBase),
      qryEtiqueta(session, frame::kDataBase),
      qryEtiquetaDetalhe(session, frame::kDataBase) {
    set_name("F_MensagemExpedicaoNovoDetalheEtiqueta");
    set_caption("Detalhes das Etiquetas");
    prepara(Q_ItemPedido, "Q_ItemPedido", kItemPedido);
    prepara(Q_ExisteCriterio, "Q_ExisteCriterio", kExisteCriterio);
    prepara(qryEtiqueta, "qryEtiqueta", sql_etiqueta());
    prepara(qryEtiquetaDetalhe, "qryEtiquetaDetalhe", sql_etiqueta_detalhe());
    // FormShow does not open the box query itself; the second grid is filled through this handler.
    qryEtiqueta.after_scroll = [this](db::Query& q) { qryEtiquetaAfterScroll(q); };
    qryEtiqueta.after_open = [](db::Query& q) {
        q.field_by_name("PESO_TOTAL").display_format = kPeso;
    };
    qryEtiquetaDetalhe.after_open = [](db::Query& q) {
        q.field_by_name("PESO").display_format = kPeso;
    };
    grdDatas =
        grade(*this, "grdDatas", {0, 40, 300, 300}, dsEtiqueta,
              {{"DATA", "Data"}, {"ETIQUETAS", "Qtde Etiqueta"}, {"PESO_TOTAL", "Peso Total"}});
    grdEtiquetas = grade(*this, "grdEtiquetas", {304, 40, 300, 300}, dsEtiquetaDetalhe,
                         {{"NUMERO_CAIXA", "Etiqueta"}, {"PESO", "Peso"}});
    lblObservacao = ui::add<ui::Label>(*this, "lblObservacao", {8, 346, 596, 16});
    lblObservacao->set_caption("*Não estão sendo consideradas etiquetas com Data Validade vencida");
}

void TF_MensagemExpedicaoNovoDetalheEtiqueta::FormShow(ui::Component& Sender) {
    TF_DetailGrid5::FormShow(Sender);
    // Nothing is made or saved here.
    for (ui::SpeedButton* b : {B_Novo, B_Grava}) {
        b->set_visible(false);
        b->set_enabled(false);
    }
    for (ui::MenuItem* m : {Novo1, Grava1}) {
        m->set_visible(false);
        m->set_enabled(false);
    }
    Q_ItemPedido.reopen({{"SEQUENCIAL_PEDIDO", core::Value(sequencial_pedido)},
                         {"CODIGO_PRODUTO", core::Value(codigo_produto_msg)}});
    const bool item = !Q_ItemPedido.is_empty();
    // An order without the product does not stop the form: it goes on with item 0 and campaign 0,
    // and so lists boxes outside campaigns.
    const core::Value sequencial_item =
        item ? Q_ItemPedido.field_by_name("SEQUENCIAL_ITEM_PEDIDO").value() : core::Value(0.0);
    const double campanha = item ? Q_ItemPedido.field_by_name("ID_CAMPANHA_FIFO").as_float() : 0;
    Q_ExisteCriterio.reopen({{"SEQUENCIAL_ITEM_PEDIDO", sequencial_item}});
    // Stands as the lower limit when there is no criterion date; a null there would make the
    // comparison fail for every box.
    core::DateTime criterio = core::DateTime::from_date(1899, 1, 1);
    // Only the first criterion row is read. The floor cuts the time of day: 10 March 14:30 becomes
    // 10 March 00:00, so a box dated that morning stays within the limit.
    if (!Q_ExisteCriterio.is_empty() && !Q_ExisteCriterio.field_by_name("DATA_INICIAL").is_null())
        criterio = core::DateTime(
            std::floor(Q_ExisteCriterio.field_by_name("DATA_INICIAL").as_date_time().value()));
    // P makes the SQL compare and group by DATA_IMPRESSA, V by DATA_VALIDADE; data_base_msg must
    // be a date of the same kind.
    qryEtiqueta.reopen({{"CODIGO_PRODUTO", core::Value(codigo_produto_msg)},
                        {"CODIGO_EMPRESA", codigo_empresa},
                        {"TIPO_DATA", core::Value(std::string(peps_producao ? "P" : "V"))},
                        {"INCLUIR_DEVOLUCAO_PEPS", incluir_devolucao_peps},
                        {"DATA_PRODUCAO_VENCIMENTO", core::Value(data_base_msg)},
                        {"ID_CAMPANHA_FIFO", core::Value(campanha)},
                        {"DATA_CRITERIO", core::Value(criterio)}});
}

void TF_MensagemExpedicaoNovoDetalheEtiqueta::qryEtiquetaAfterScroll(db::Query& q) {
    // Without a row DATA goes in empty. In SQL an equality with null is not true, so the second
    // grid is emptied instead of keeping an earlier date's boxes.
    const bool linha = !q.is_empty();
    // The shared parameters are read back from the date query, not from the form's fields, so the
    // boxes are chosen by the same values that counted them.
    qryEtiquetaDetalhe.reopen(
        {{"CODIGO_PRODUTO", q.param_by_name("CODIGO_PRODUTO").value()},
         {"CODIGO_EMPRESA", q.param_by_name("CODIGO_EMPRESA").value()},
         {"TIPO_DATA", q.param_by_name("TIPO_DATA").value()},
         {"INCLUIR_DEVOLUCAO_PEPS", q.param_by_name("INCLUIR_DEVOLUCAO_PEPS").value()},
         {"DATA", linha ? q.field_by_name("DATA").value() : core::Value()},
         {"ID_CAMPANHA_FIFO",
          linha ? q.field_by_name("ID_CAMPANHA_FIFO").value() : core::Value(0.0)}});
}

}  // namespace korva::shipping
