/*
 * Prints customer labels again from the station's current order, product and net weight. Showing
 * the dialog opens the layout query for the station's product; OK closes it through the base class
 * and then prints, first looking up the box's tare and stock entry when the box edit is visible.
 * The graphics button works apart from printing: it writes the layouts concerned to a keyed list
 * in the session and opens the package screen over it. The station owns the order, item and
 * parameter queries read here, so it must outlive the dialog.
 */
#include "shipping/station/dialogs/imprime_etiqueta_cliente.h"

#include <exception>
#include <optional>

#include "frame/clausula_in.h"
#include "frame/data_base.h"
#include "peripherals/impressao_grf.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/builder.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_text.h"
#include "platform/ui/edit.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/spin_edit.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

namespace {

// The left joins keep the product's row even when it has no material or no layout; ID_LAYOUT_EXP
// is then null and goes to the list as 0.
constexpr const char* kLayout = R"(SELECT /*PRG #7843*/ L.ID_LAYOUT_EXP,
       NVL(L.ATIVO, 0) LAYOUT_ATIVO, L.NOVO_LAYOUT
  FROM KORVA_VEN.PRODUTO P
  LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
  LEFT JOIN KORVA_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = M.ID_LAYOUT_EXP
 WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO)";

// The box is searched within one order, so the same number in another order does not match. The
// inner join on LOTE_ENTRADA also leaves out a box that has no stock entry.
constexpr const char* kNumCaixa = R"(SELECT P.SEQUENCIAL_PEDIDO, L.ID_LOTE_ENTRADA, IPL.TARA
  FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL
  JOIN KORVA_PCP.LOTE_ENTRADA L ON L.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
 WHERE P.NUMERO_PEDIDO = :NUMERO_PEDIDO
   AND IPL.NUMERO_CAIXA = :NUMERO_CAIXA)";

constexpr const char* kLayoutSql = "SELECT SQL FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :1";

// Keys that keep the two value lists apart in the session: 99 holds the layouts for the graphics
// screen, 33 is emptied when the dialog shows.
constexpr int kChaveLayouts = 99;
constexpr int kChaveCaixas = 33;

// The customer layout: the order's, else the sales parameters'.
core::Value layout_cliente(TF_ExpedicaoNovoDetalhe& e) {
    core::Value layout;
    if (e.Q_Pedidos.active() && !e.Q_Pedidos.is_empty())
        layout = e.Q_Pedidos.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").value();
    // The parameters count only when the order gives null. Both queries are tested for being open
    // and non-empty before a field is read, so with neither available the result stays null.
    if (layout.is_null() && e.Q_Parametro_Venda.active() && !e.Q_Parametro_Venda.is_empty())
        layout = e.Q_Parametro_Venda.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").value();
    return layout;
}

// Null and empty text become 0, so the layout list gets a number in place of a missing id.
core::Value ou_zero(const core::Value& v) {
    return v.is_null() || v.as_text().empty() ? core::Value(0.0) : v;
}

// Puts a caption and a data-bound text on one row; the text follows the current record of the
// given source without further code here.
ui::DBText* campo(ui::Control& dono, const char* nome, const char* rotulo, int topo,
                  const char* campo, db::DataSource& dados) {
    ui::add<ui::Label>(dono, std::string("lbl") + nome, {8, topo, 100, 13})->set_caption(rotulo);
    auto* t = ui::add<ui::DBText>(dono, nome, {110, topo, 250, 13});
    t->set_data_source(&dados);
    t->set_data_field(campo);
    return t;
}

}  // namespace

bool LayoutClientePedeCaixa(TF_ExpedicaoNovoDetalhe& e) {
    const core::Value layout = layout_cliente(e);
    if (layout.is_null()) return false;
    // A layout id without a row gives no value and so counts as not asking for a box. The SQL is
    // upper-cased before the search, so ":numero_caixa" is found as well.
    const std::optional<std::string> sql =
        db::query_value<std::string>(e.Sessao(), frame::kDataBase, kLayoutSql, layout);
    return sql && core::upper(*sql).find(":NUMERO_CAIXA") != std::string::npos;
}

TF_ExpedicaoNovoImprimeEtiquetaCliente::TF_ExpedicaoNovoImprimeEtiquetaCliente(
    TF_ExpedicaoNovoDetalhe& estacao)
    : TFilter5(&estacao),
      Q_Layout(estacao.Sessao(), frame::kDataBase),
      Q_NumCaixa(estacao.Sessao(), frame::kDataBase),
      e_(estacao) {
    set_name("F_ExpedicaoNovoImprimeEtiquetaCliente");
    set_caption("Impressão Etiquetas Cliente");
    Q_Layout.name = "Q_Layout";
    Q_Layout.sql().set_text(kLayout);
    Q_NumCaixa.name = "Q_NumCaixa";
    Q_NumCaixa.sql().set_text(kNumCaixa);
    txtCodigoCliente =
        campo(*this, "txtCodigoCliente", "Código Cliente", 36, "CODIGO_CLIENTE", e_.DS_Pedidos);
    txtNomeFantasia =
        campo(*this, "txtNomeFantasia", "Nome Fantasia", 56, "CLIENTE", e_.DS_Pedidos);
    txtPedido = campo(*this, "txtPedido", "Pedido", 76, "SEQUENCIAL_PEDIDO", e_.DS_Pedidos);
    ui::add<ui::Label>(*this, "lblQuantidadeEtiqueta", {8, 100, 100, 13})
        ->set_caption("Qtde Etiqueta");
    snQuantidadeEtiqueta = ui::add<ui::SpinEdit>(*this, "snQuantidadeEtiqueta", {110, 96, 60, 21});
    snQuantidadeEtiqueta->min_value = 1;
    snQuantidadeEtiqueta->max_value = 999;
    snQuantidadeEtiqueta->set_value(1);
    lbl_numEtiqueta = ui::add<ui::Label>(*this, "lbl_numEtiqueta", {8, 126, 100, 13});
    lbl_numEtiqueta->set_caption("Número Etiqueta");
    edtNumeroEtiqueta = ui::add<ui::Edit>(*this, "edtNumeroEtiqueta", {110, 122, 150, 21});
    B_CarregarGRF =
        ui::add<ui::SpeedButton>(*ToolBar1, "B_CarregarGRF", {134, 0, 90, 25}, "&Carregar GRF");
    B_CarregarGRF->on_click = [this](ui::Component& s) { B_CarregarGRFClick(s); };
    on_show = [this](ui::Component& s) { FormShow(s); };
}

void TF_ExpedicaoNovoImprimeEtiquetaCliente::FormShow(ui::Component&) {
    // The cast drops the decimals before the number becomes text: 1234.0 is sent as "1234", where
    // converting the double directly would give "1234.000000".
    Q_Layout.reopen({{"CODIGO_PRODUTO", core::Value(std::to_string(
                                            static_cast<long long>(e_.NumEdit3->GetValue())))}});
    frame::LimpaClausulaIn(e_.Sessao(), kChaveCaixas);
}

void TF_ExpedicaoNovoImprimeEtiquetaCliente::B_CarregarGRFClick(ui::Component&) {
    db::Session& s = e_.Sessao();
    // Emptied first, so a second click does not add to the list of the first.
    frame::LimpaClausulaIn(s, kChaveLayouts);
    if (Q_Layout.active())
        for (Q_Layout.first(); !Q_Layout.eof(); Q_Layout.next())
            frame::InsereClausulaIn(s, kChaveLayouts,
                                    ou_zero(Q_Layout.field_by_name("ID_LAYOUT_EXP").value()));
    // Here the order's and the parameters' layouts are both listed, unlike in layout_cliente,
    // which takes the second only when the first is null.
    core::Value pedido, parametro;
    if (e_.Q_Pedidos.active() && !e_.Q_Pedidos.is_empty())
        pedido = e_.Q_Pedidos.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").value();
    if (e_.Q_Parametro_Venda.active() && !e_.Q_Parametro_Venda.is_empty())
        parametro = e_.Q_Parametro_Venda.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").value();
    frame::InsereClausulaIn(s, kChaveLayouts, ou_zero(pedido));
    frame::InsereClausulaIn(s, kChaveLayouts, ou_zero(parametro));
    auto tela = ui::make_owned<peripherals::TF_ImpressaoEtiquetaInternaGRF>(this, s);
    peripherals::F_ImpressaoEtiquetaInternaGRF = tela.get();
    // Resets the global pointer however the modal screen ends, an exception included. It is
    // declared after the screen and so runs before the screen is destroyed, leaving no moment with
    // a dangling pointer.
    struct Limpa {
        ~Limpa() { peripherals::F_ImpressaoEtiquetaInternaGRF = nullptr; }
    } limpa;
    tela->show_modal();
}

void TF_ExpedicaoNovoImprimeEtiquetaCliente::SpeedButton2Click(ui::Component& Sender) {
    TFilter5::SpeedButton2Click(Sender);
    try {
        Imprime();
    } catch (const std::exception& erro) {
        // The first line stays the cause: an empty box number shows "Informe o NÚMERO DA ETIQUETA"
        // and, after the carriage return, the general printing message.
        throw core::Error(std::string(erro.what()) + "\r" +
                          "Erro na impressão da Etiqueta Cliente.");
    }
}

void TF_ExpedicaoNovoImprimeEtiquetaCliente::Imprime() {
    // Without the box field no box is looked up: tare 0, stock entry 0, box number empty.
    double tara = 0;
    int32_t lote_entrada = 0;
    // The edit's visibility decides both whether a box is required here and whether its number is
    // passed on to the label below.
    if (edtNumeroEtiqueta->visible()) {
        const std::string numero = core::trim(edtNumeroEtiqueta->text());
        if (numero.empty()) throw core::Error("Informe o NÚMERO DA ETIQUETA");
        Q_NumCaixa.reopen({{"NUMERO_PEDIDO", e_.Q_Pedidos.field_by_name("NUMERO_PEDIDO").value()},
                           {"NUMERO_CAIXA", core::Value(numero)}});
        // The wrong number is cleared before the error is raised, so the edit does not keep it.
        if (Q_NumCaixa.is_empty()) {
            edtNumeroEtiqueta->set_text("");
            throw core::Error("Etiqueta não localizada! Não Foi expedida neste pedido. Verifique!");
        }
        tara = Q_NumCaixa.field_by_name("TARA").as_float();
        lote_entrada = static_cast<int32_t>(Q_NumCaixa.field_by_name("ID_LOTE_ENTRADA").as_float());
    }
    // While the composition group is visible the label is for the component selected there;
    // otherwise it is for the order item.
    db::Query& fonte = e_.GB_Composicao->visible() ? e_.Q_Composicao : e_.Q_Itens;
    const std::string produto = fonte.field_by_name("CODIGO_PRODUTO").as_string();
    db::Query& p = e_.Q_Pedidos;
    // The net weight is the station's at the moment of printing; the box lookup supplies just the
    // tare and the stock entry.
    e_.Etiquetas.ImprimirEtiquetaCliente(
        p.field_by_name("CODIGO_CLIENTE").as_string(), p.field_by_name("CLIENTE").as_string(),
        std::to_string(snQuantidadeEtiqueta->value()),
        p.field_by_name("SEQUENCIAL_PEDIDO").as_float(), e_.AdrockDateTimeEdit1->date(), produto,
        edtNumeroEtiqueta->visible() ? edtNumeroEtiqueta->text() : std::string(), tara,
        lote_entrada, 0, e_.Confirmacao.PesoLiquido());
}

}  // namespace korva::shipping
