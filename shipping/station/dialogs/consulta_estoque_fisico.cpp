/*
 * Shows the stock of one product in one warehouse as it stood at a base date, grouped by chamber,
 * address, production date and SIF code. The constructor stores the statement, hooks the
 * after-open handler and builds the grid. FormShow then passes dData_Base, nAlmoxarifado and
 * nProduto to the query, so they must hold their values before the form is shown. Opening the
 * query fills the headings from its first row.
 */
#include "shipping/station/dialogs/consulta_estoque_fisico.h"

#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/ui/banded_table_view.h"
#include "platform/ui/builder.h"
#include "platform/ui/grid.h"
#include "platform/ui/label.h"
#include "platform/ui/speed_button.h"

namespace korva::shipping {

namespace {

// A box counts when its label date is not after the base date and it has no exit date or a later
// one. With base date the 10th, a box labelled on the 8th that left on the 12th counts; one that
// left exactly at the base date does not. The left joins keep boxes without an address or chamber,
// under NENHUM and NENHUMA. The warehouse, product and base date repeat on every row to feed the
// headings.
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
    // Set before the first open, since the headings and number formats are filled only from this
    // handler.
    Q_EstoqueFisico.after_open = [this](db::Query& q) { Q_EstoqueFisicoAfterOpen(q); };
    MontaGrade();
    for (ui::SpeedButton* b : {B_Localiza, b_detalhe, b_imprime})
        b->set_visible(false);
}

// Has to run before the query opens, because the after-open handler writes to the labels created
// here.
void TF_ConsultaEstoqueFisico::MontaGrade() {
    // The headings over the grid: warehouse, product and base date.
    ui::Label** valores[] = {&lblAlmoxarifado, &lblProduto, &lblDataBase};
    // These arrays run parallel to valores: one index gives the member to fill, its component name
    // and its title.
    const char* const nomes[] = {"lblAlmoxarifado", "lblProduto", "lblDataBase"};
    const char* const legendas[] = {"Almoxarifado:", "Produto:", "Data Base:"};
    for (int i = 0; i < 3; ++i) {
        // Rows start at 40, 58 and 76; the last ends at 92, just above the grid at 96.
        const int y = 40 + 18 * i;
        ui::add<ui::Label>(*this, std::string(nomes[i]) + "Titulo", {8, y, 90, 16}, legendas[i]);
        *valores[i] = ui::add<ui::Label>(*this, nomes[i], {100, y, 520, 16});
    }
    cxGrid1 = ui::add<ui::Grid>(*this, "cxGrid1", {0, 96, 620, 340});
    auto* v = ui::make<ui::BandedTableView>(this, cxGrid1);
    cxGrid1DBBandedTableView1 = v;
    v->set_name("cxGrid1DBBandedTableView1");
    v->set_data_source(&DS_EstoqueFisico);
    v->editing = false;
    v->show_footer = true;
    v->show_group_by_box = false;
    v->bands = {{""}, {"Estoque"}};
    struct Coluna {
        const char* campo;
        const char* titulo;
        int banda;
        const char* soma;  // the footer's format, or none
    };
    // Each campo must match a column alias of the statement, and banda is an index into the bands
    // above.
    const Coluna colunas[] = {
        {"CAMARA", "Câmara", 0, nullptr},
        {"ENDERECO", "Endereço", 0, nullptr},
        {"DATA_PRODUCAO", "Data Produção", 0, nullptr},
        {"CODIGO_SIF", "SIF", 0, nullptr},
        {"QTDE_CX", "CX", 1, "#####"},
        {"QTDE_KG", "KG", 1, "##,###,##0.000"},
    };
    for (const Coluna& c : colunas) {
        ui::TableColumn& col = v->create_column(std::string("cxGrid1DBBandedTableView1") + c.campo);
        col.field_name = c.campo;
        col.caption = c.titulo;
        col.band_index = c.banda;
        // The footer format doubles as the switch: only columns that have one are right-aligned
        // and summed.
        if (c.soma != nullptr) {
            col.alignment = ui::Alignment::Right;
            col.footer_kind = ui::SummaryKind::Sum;
            col.footer_format = c.soma;
        }
    }
    cxGrid1->set_active_view(v);
}

void TF_ConsultaEstoqueFisico::FormShow(ui::Component& Sender) {
    TF_Consult_Form5::FormShow(Sender);
    // Closed first so that showing the form again runs the statement with the current values.
    Q_EstoqueFisico.close();
    Q_EstoqueFisico.param_by_name("DATA_BASE").set_value(core::Value(dData_Base));
    Q_EstoqueFisico.param_by_name("ALMOXARIFADO").set_value(nAlmoxarifado);
    Q_EstoqueFisico.param_by_name("PRODUTO").set_value(nProduto);
    Q_EstoqueFisico.open();
}

void TF_ConsultaEstoqueFisico::Q_EstoqueFisicoAfterOpen(db::Query& q) {
    if (db::Field* f = q.find_field("QTDE_KG")) f->display_format = "##,###,##0.000";
    if (db::Field* f = q.find_field("QTDE_CX")) f->display_format = "#####";
    // Without rows there is nothing to read the headings from, so they are blanked, which also
    // clears those of an earlier showing.
    const bool vazio = q.is_empty();
    lblAlmoxarifado->set_caption(vazio ? "" : q.field_by_name("ALMOXARIFADO").as_string());
    lblProduto->set_caption(vazio ? "" : q.field_by_name("PRODUTO").as_string());
    lblDataBase->set_caption(
        vazio ? "" : q.field_by_name("DATA_BASE").as_date_time().format("dd/mm/yyyy"));
}

}  // namespace korva::shipping
