/*
 * Lists the boxes of one order item and derives the footer figures from the same result set. The
 * constructor builds the controls and hooks the query's after-open event, and that handler formats
 * the fields and fills the five footer labels. The footer is worked out once per open, so restante
 * and por_unidade must be set before the query opens. Row colours are chosen later, as the grid
 * draws its cells.
 */
#include "shipping/station/dialogs/detalhe_itens_dialogo.h"

#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"

namespace korva::shipping {

namespace {

// The window sums repeat the item's totals on each row, so the footer can read them from whichever
// row is current. DECODE answers 0 for the average when the units sum to 0, which avoids dividing
// by zero. Two boxes of 10 and 14 kg with one unit each give PESO_TOTAL 24, QUANTIDADE_UNIDADE 2
// and an average of 12. A box without its own product takes the product of the order item.
constexpr const char* kItemPedidoLote = R"(SELECT /*PRG #7847*/ X.*,
       SUM(X.PESO) OVER () PESO_TOTAL,
       SUM(X.QUANTIDADE) OVER () QUANTIDADE_UNIDADE,
       DECODE(SUM(X.QUANTIDADE) OVER (), 0, 0,
              SUM(X.PESO) OVER () / SUM(X.QUANTIDADE) OVER ()) MEDIA_PESO_UNIDADE
  FROM (SELECT L.ID_ITEM_PEDIDO_LOTE, L.ID_LOTE, L.PESO, L.NUMERO_CAIXA, L.DATA_PRODUCAO,
               L.ID_ITEM_RECEPCAO_PRODUTO, NVL(L.QUANTIDADE, 0) QUANTIDADE, P.CODIGO_PRODUTO
          FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
          JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
          JOIN KORVA_VEN.PRODUTO P
            ON P.SEQUENCIAL_PRODUTO = NVL(L.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PRODUTO)
         WHERE L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO) X
 ORDER BY X.ID_ITEM_PEDIDO_LOTE DESC)";

constexpr const char* kPeso = ",0.000";

ui::Label* rotulo(ui::Control& dono, const char* nome, ui::Bounds r) {
    return ui::add<ui::Label>(dono, nome, r);
}

}  // namespace

TF_ExpedicaoNovoDetalheItens::TF_ExpedicaoNovoDetalheItens(ui::Component* owner,
                                                           db::Session& session)
    : TF_Single_Form(owner), Q_Item_Pedido_Lote(session, frame::kDataBase) {
    set_name("F_ExpedicaoNovoDetalheItens");
    set_caption("Detalhes Itens Expedidos");
    Q_Item_Pedido_Lote.name = "Q_Item_Pedido_Lote";
    Q_Item_Pedido_Lote.sql().set_text(kItemPedidoLote);
    Q_Item_Pedido_Lote.after_open = [this](db::Query& q) { Q_Item_Pedido_LoteAfterOpen(q); };
    lblProduto = rotulo(*this, "lblProduto", {8, 8, 600, 16});
    DBGrid1 = ui::add<ui::DBGrid>(*this, "DBGrid1", {0, 30, 620, 300});
    DBGrid1->set_data_source(&DS_Item_Pedido_Lote);
    for (const auto& [campo, titulo] : {std::pair{"QUANTIDADE", "Qtde"},
                                        {"PESO", "Peso"},
                                        {"NUMERO_CAIXA", "Número Caixa"},
                                        {"DATA_PRODUCAO", "Data Produção"},
                                        {"ID_LOTE", "Código Barra"},
                                        {"CODIGO_PRODUTO", "Produto"}})
        DBGrid1->add_column(campo, titulo);
    DBGrid1->on_draw_column_cell = [this](ui::DBGrid& g, ui::Canvas& c, const ui::Rect& r, int col,
                                          ui::Column& column, ui::DrawState s) {
        DBGrid1DrawColumnCell(g, c, r, col, column, s);
    };
    // The footer: each figure under its caption.
    ui::Label** valores[] = {&lblQuantidadeTotal, &lblPesoTotal, &lblPesoMedio, &lblPesoRestante,
                             &lblQuantidadeRestante};
    // These arrays run in parallel with valores: one index picks the label member, its name suffix
    // and its caption, so an entry added to one needs its partner in the others and a new loop
    // limit.
    const char* const nomes[] = {"QuantidadeTotal", "PesoTotal", "PesoMedio", "PesoRestante",
                                 "QuantidadeRestante"};
    const char* const legendas[] = {"Quantidade Total", "Peso Total", "Peso Médio", "Peso Restante",
                                    "Quantidade Restante"};
    for (int i = 0; i < 5; ++i) {
        // Columns stand 120 apart and are 110 wide. The fifth starts at 488 and ends at 598,
        // inside the grid's width of 620.
        const int x = 8 + 120 * i;
        const std::string nome = nomes[i];
        rotulo(*this, ("lblTitulo" + nome).c_str(), {x, 336, 110, 16})->set_caption(legendas[i]);
        *valores[i] = rotulo(*this, ("lbl" + nome).c_str(), {x, 354, 110, 16});
    }
}

void TF_ExpedicaoNovoDetalheItens::Q_Item_Pedido_LoteAfterOpen(db::Query& q) {
    for (const char* campo : {"PESO", "PESO_TOTAL", "MEDIA_PESO_UNIDADE"})
        q.field_by_name(campo).display_format = kPeso;
    q.field_by_name("QUANTIDADE_UNIDADE").display_format = "0";
    // An item with no boxes has no row to read totals from, so each figure falls back to 0.
    const bool vazio = q.is_empty();
    const double total = vazio ? 0 : q.field_by_name("QUANTIDADE_UNIDADE").as_float();
    const double peso = vazio ? 0 : q.field_by_name("PESO_TOTAL").as_float();
    const double media = vazio ? 0 : q.field_by_name("MEDIA_PESO_UNIDADE").as_float();
    double peso_restante = restante;
    // restante is in kilograms unless por_unidade is set, and the average converts it to the other
    // measure. With an average of 12, 36 kg left shows as 3 units, and 3 units left show as 36 kg.
    // An average of 0 would divide by zero, so the quantity then shows restante unchanged.
    double quantidade_restante = media != 0 ? restante / media : restante;
    if (por_unidade) {
        peso_restante = restante * media;
        quantidade_restante = restante;
    }
    lblQuantidadeTotal->set_caption(db::format_float("0", total));
    lblPesoTotal->set_caption(db::format_float(kPeso, peso));
    lblPesoMedio->set_caption(db::format_float(kPeso, media));
    lblPesoRestante->set_caption(db::format_float(kPeso, peso_restante));
    lblQuantidadeRestante->set_caption(db::format_float("0", quantidade_restante));
}

// Boxes a product reception shipped stand out in blue.
void TF_ExpedicaoNovoDetalheItens::DBGrid1DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas,
                                                         const ui::Rect& rect, int data_col,
                                                         ui::Column& column, ui::DrawState state) {
    // Selection is tested first, so a selected cell turns white even for a reception box, but only
    // while the grid has the focus.
    if ((state & ui::gd_selected) && sender.focused())
        canvas.font.color = ui::colors::white;
    else if (!Q_Item_Pedido_Lote.field_by_name("ID_ITEM_RECEPCAO_PRODUTO").is_null())
        canvas.font.color = ui::colors::blue;
    else
        canvas.font.color = ui::colors::black;
    // The default drawing comes last because it has to find the font colour already chosen.
    sender.default_draw_column_cell(rect, data_col, column, state);
}

}  // namespace korva::shipping
