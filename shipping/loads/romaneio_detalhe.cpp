// The load header's screen: its layout, what showing it sets up from the company's
// parameters and the user's permissions, the pallet dialog and the announcement of a save.
#include "shipping/loads/romaneio_detalhe.h"

#include <memory>

#include "frame/u_korva.h"
#include "integration/expedicao.h"
#include "platform/db/one_line.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_text.h"
#include "platform/ui/db_time_edit.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tab_sheet.h"
#include "shipping/loads/controle_pallet.h"
#include "shipping/loads/romaneio_detalhe_sql.h"
#include "shipping/loads/u_expedicao_novo.h"

namespace korva::shipping {

// Null except while btnControlePalletClick has its modal dialog open. It does not own the dialog,
// so code that reads it must test for null and must not keep a copy after the dialog closes.
TF_ControlePallet* F_ControlePallet = nullptr;

namespace {

namespace sqld = sql_detalhe;

// Replaces the whole statement rather than adding to it. The clear is what lets a query or an
// update statement be given new text without the old lines staying in front.
void define_sql(db::SqlLines& sql, const std::vector<std::string>& linhas) {
    sql.clear();
    for (const auto& l : linhas)
        sql.add(l);
}

// The grey that desabilita gives a locked field, so it looks like the form's background instead of
// an input.
constexpr ui::Color kCinza = ui::colors::btn_face;

// The flag is inverted from set_enabled: true locks and greys, false unlocks and restores the
// window colour. Because both directions are handled, a caller can pass a computed condition on
// each showing without remembering the previous state.
void desabilita(ui::Control& c, bool desabilitar) {
    c.set_enabled(!desabilitar);
    c.set_color(desabilitar ? kCinza : ui::colors::window);
}

}  // namespace

// Builds the screen once. Nothing is queried here; the statements are only assigned, and FormShow
// opens them for the current load. The form's queries run on the list's session, and lista is kept
// as a reference, so the list must outlive this form. The raw control pointers kept in the members
// are what FormShow and the handlers use later.
TF_ExpedicaoNovoRomaneioDetalhe::TF_ExpedicaoNovoRomaneioDetalhe(ui::Component* owner,
                                                                 TF_ExpedicaoNovo& lista)
    : TF_DetailGrid2(owner, lista.session()),
      Q_Pedido(lista.session(), frame::kDataBase),
      DS_Pedido(&Q_Pedido),
      Q_Container(lista.session(), frame::kDataBase),
      Q_Parametros(lista.session(), frame::kDataBase),
      Q_Certificado(lista.session(), frame::kDataBase),
      DS_Certificado(&Q_Certificado),
      Q_Empresa(lista.session(), frame::kDataBase),
      Q_Cliente(lista.session(), frame::kDataBase),
      Q_PermissaoFuncionario(lista.session(), frame::kDataBase),
      Q_UF(lista.session(), frame::kDataBase),
      DS_UF(&Q_UF),
      Q_ModalidadePadrao(lista.session(), frame::kDataBase),
      DS_ModalidadePadrao(&Q_ModalidadePadrao),
      lista_(lista) {
    set_name("F_ExpedicaoNovoRomaneioDetalhe");
    set_caption("Detalhes Romaneio");
    set_bounds(0, 0, 760, 600);
    // This screen completes the load already current in the list, so the base's New button and its
    // menu item are both hidden and disabled.
    B_Novo->set_visible(false);
    B_Novo->set_enabled(false);
    Novo1->set_visible(false);
    Novo1->set_enabled(false);
    // Beside the base's leave button.
    btnControlePallet = ui::add<ui::SpeedButton>(
        *Panel_ToolBar, "btnControlePallet",
        {B_Sair->left() + B_Sair->width(), B_Sair->top(), 100, 26}, "&Controle Pallet");
    btnControlePallet->on_click = [this](ui::Component&) { btnControlePalletClick(); };

    // From here to the last define_sql each query gets its text, which must be in place before
    // FormShow reopens it. Upd_Certificado takes three statements, one each for inserted, modified
    // and deleted certificates.
    define_sql(Q_Pedido.sql(), sqld::kPedido);
    define_sql(Q_Container.sql(), sqld::kContainer);
    define_sql(Q_Parametros.sql(), sqld::kParametros);
    define_sql(Q_Certificado.sql(), sqld::kCertificado);
    define_sql(Upd_Certificado.insert_sql, sqld::kCertificadoInsere);
    define_sql(Upd_Certificado.modify_sql, sqld::kCertificadoModifica);
    define_sql(Upd_Certificado.delete_sql, sqld::kCertificadoExclui);
    Q_Certificado.name = "Q_Certificado";
    // Q_Certificado only points at Upd_Certificado; both are members of this form, so they live
    // and die together. Without the link the certificate rows would have no statements of their
    // own for being written back.
    Q_Certificado.update_object = &Upd_Certificado;
    Q_Certificado.after_insert = [this](db::Query& q) { Q_CertificadoAfterInsert(q); };
    Q_Certificado.before_post = [this](db::Query& q) { Q_CertificadoBeforePost(q); };
    define_sql(Q_Empresa.sql(), sqld::kEmpresa);
    define_sql(Q_Cliente.sql(), sqld::kCliente);
    define_sql(Q_PermissaoFuncionario.sql(), sqld::kPermissaoFuncionario);
    define_sql(Q_UF.sql(), sqld::kUF);
    define_sql(Q_ModalidadePadrao.sql(), sqld::kModalidadePadrao);

    // The header fields are bound to the list's data source, not to a query of this form. What the
    // user types and what the code writes through romaneio() therefore land in the same row of the
    // list.
    db::DataSource* ds = &lista_.DS_Romaneio;
    Panel1 = ui::add<ui::Panel>(*this, "Panel1", {0, 30, 760, 346});
    Panel1->set_align(ui::Align::Top);
    // The top of the row being laid out. The helpers below capture it by reference, so assigning
    // it moves every control created afterwards. With linha at 18, captions sit at 4, edits at 18
    // and read-only texts at 22, which centres a 13-high text against a 21-high edit.
    int linha = 4;
    auto edit = [&](const char* nome, const char* campo, int esquerda, int largura) {
        auto* e = ui::add<ui::DBEdit>(*Panel1, nome, {esquerda, linha, largura, 21});
        e->set_data_source(ds);
        e->set_data_field(campo);
        return e;
    };
    auto texto = [&](const char* nome, const char* campo, int esquerda, int largura) {
        auto* t = ui::add<ui::DBText>(*Panel1, nome, {esquerda, linha + 4, largura, 13});
        t->set_data_source(ds);
        t->set_data_field(campo);
        return t;
    };
    // The action is moved into the button's own handler, so it stays valid after the constructor
    // returns, unlike the local helpers, which hold references to locals and may only be called
    // here.
    auto botao = [&](const char* nome, int esquerda, std::function<void()> acao) {
        auto* b = ui::add<ui::SpeedButton>(*Panel1, nome, {esquerda, linha, 21, 21});
        b->glyph = "pesquisa";
        b->on_click = [acao = std::move(acao)](ui::Component&) { acao(); };
        return b;
    };
    // A caption over its field, as wide as the field's column.
    auto rotulo = [&](const char* nome, const char* caption, int esquerda, int largura = 90) {
        return ui::add<ui::Label>(*Panel1, nome, {esquerda, linha - 14, largura, 13}, caption);
    };
    // Ties a field's exit to a method without parameters. The form and the method pointer are
    // captured by value, so the handler does not depend on this local helper once the constructor
    // has ended.
    auto saida = [this](ui::DBEdit* e, void (TF_ExpedicaoNovoRomaneioDetalhe::*f)()) {
        e->on_exit = [this, f](ui::Component&) { (this->*f)(); };
    };

    linha = 18;
    rotulo("Label1", "Número", 8, 68);
    DBText3 = texto("DBText3", "SEQUENCIAL_ROMANEIO", 8, 60);
    rotulo("Label2", "Data", 80, 96);
    DBDateEdit1 = edit("DBDateEdit1", "DATA", 80, 90);
    rotulo("Label3", "Data Saída", 180);
    DBDateEdit2 = edit("DBDateEdit2", "DATA_SAIDA", 180, 90);
    rotulo("Label4", "Transportadora", 280);
    DBEdit2 = edit("DBEdit2", "SEQUENCIAL_TRANSPORTADORA", 280, 60);
    b_transportadora = botao("b_transportadora", 342, [this] { b_transportadoraClick(); });
    DBText5 = texto("DBText5", "RAZAO_SOCIAL_TRANSPORTADORA", 366, 200);
    lblPedidoCTe = rotulo("lblPedidoCTe", "Pedido CT-e", 580);
    edtPedidoCTe = edit("edtPedidoCTe", "ID_CTE_PEDIDO", 580, 80);
    btnPesquisaPedidoCTe =
        botao("btnPesquisaPedidoCTe", 662, [this] { btnPesquisaPedidoCTeClick(); });
    saida(DBEdit2, &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit2Exit);
    saida(edtPedidoCTe, &TF_ExpedicaoNovoRomaneioDetalhe::edtPedidoCTeExit);

    linha = 56;
    radio_transporte =
        ui::add<ui::RadioGroup>(*Panel1, "radio_transporte", {8, linha, 160, 36}, "Transporte");
    radio_transporte->items.add("Terceiros");
    radio_transporte->items.add("Próprio");
    radio_transporte->columns = 2;
    // Choosing an option writes the code to the row only while it is in Edit; in any other state
    // the click leaves the data alone. Index 1 gives "PR" and anything else gives "TE", the
    // reverse of the mapping FormShow uses to set the group.
    radio_transporte->on_click = [this](ui::Component&) {
        db::Query& q = romaneio();
        if (q.state() != db::DataSetState::Edit) return;
        q["TIPO_TRANSPORTE"].set_as_string(radio_transporte->item_index() == 1 ? "PR" : "TE");
    };
    rotulo("Label5", "Frete por Conta", 180, 200);
    dblkModalidadeFrete =
        ui::add<ui::DBLookupComboBox>(*Panel1, "dblkModalidadeFrete", {180, linha, 200, 21});
    // The combo stores key_field in the load's row and displays list_field. Its choices come from
    // Q_ModalidadePadrao, which stays closed until FormShow knows the XML version to filter by.
    dblkModalidadeFrete->set_data_source(ds);
    dblkModalidadeFrete->set_data_field("CODIGO_MODALIDADE_FRETE");
    dblkModalidadeFrete->set_list_source(&DS_ModalidadePadrao);
    dblkModalidadeFrete->key_field = "CODIGO_MODALIDADE_FRETE";
    dblkModalidadeFrete->list_field = "DESC_MODALIDADE";
    rotulo("Label6", "Motorista", 390);
    DBEdit5 = edit("DBEdit5", "CODIGO_MOTORISTA", 390, 60);
    b_motorista = botao("b_motorista", 452, [this] { b_motoristaClick(); });
    DBText6 = texto("DBText6", "MOTORISTA_NOME", 476, 200);
    saida(DBEdit5, &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit5Exit);

    linha = 108;
    rotulo("Label7", "Veículo", 8);
    edt_veiculo = edit("edt_veiculo", "CODIGO_VEICULO", 8, 60);
    b_veiculo = botao("b_veiculo", 70, [this] { b_veiculoClick(); });
    txt_veiculo = texto("txt_veiculo", "VEICULO_DESCRICAO", 94, 180);
    rotulo("Label8", "Placa Veículo", 280, 80);
    dbEdtPlaca = edit("dbEdtPlaca", "PLACA_VEICULO", 280, 80);
    dbEdtPlaca->set_char_case(ui::CharCase::Upper);
    rotulo("Label9", "UF", 366, 50);
    cmbUF = ui::add<ui::DBLookupComboBox>(*Panel1, "cmbUF", {366, linha, 50, 21});
    cmbUF->set_data_source(ds);
    cmbUF->set_data_field("UF_PLACA");
    // For states the stored key and the displayed text are the same column, so the row holds
    // exactly what the user sees.
    cmbUF->set_list_source(&DS_UF);
    cmbUF->key_field = "UF";
    cmbUF->list_field = "UF";
    rotulo("Label10", "Marca", 422);
    DBEdit10 = edit("DBEdit10", "MARCA_VEICULO", 422, 100);
    DBEdit10->set_char_case(ui::CharCase::Upper);
    rotulo("Label11", "Placa 1a Carreta", 530, 84);
    DBEdit13 = edit("DBEdit13", "PLACA_CARRETA", 530, 80);
    DBEdit13->set_char_case(ui::CharCase::Upper);
    rotulo("Label12", "Placa 2a Carreta", 616, 84);
    DBEdit14 = edit("DBEdit14", "PLACA_CARRETA2", 616, 80);
    DBEdit14->set_char_case(ui::CharCase::Upper);
    saida(edt_veiculo, &TF_ExpedicaoNovoRomaneioDetalhe::edt_veiculoExit);

    linha = 146;
    rotulo("Label13", "Pesagem", 8, 90);
    DBEdit8 = edit("DBEdit8", "ID_PESAGEM", 8, 60);
    btn_pesagem = botao("btn_pesagem", 70, [this] { btn_pesagemClick(); });
    saida(DBEdit8, &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit8Exit);
    rotulo("Label14", "Lacre", 100, 100);
    DBEdit6 = edit("DBEdit6", "NUMERO_LACRE", 100, 100);
    rotulo("Label15", "Horário Lacre", 206, 72);
    cxDBTimeEdit1 = ui::add<ui::DBTimeEdit>(*Panel1, "cxDBTimeEdit1", {206, linha, 70, 21});
    cxDBTimeEdit1->set_data_source(ds);
    cxDBTimeEdit1->set_data_field("HORARIO_LACRE");
    rotulo("Label16", "Numero Certificado", 282, 104);
    DBEdit3 = edit("DBEdit3", "NUMERO_CERTIFICADO", 282, 100);
    rotulo("Label17", "Qtde. Ganchos", 388, 74);
    DBEdit4 = edit("DBEdit4", "QUANTIDADE_GANCHO", 388, 60);
    rotulo("Label18", "Qtde. Pallet", 466, 74);
    DBEdit7 = edit("DBEdit7", "QUANTIDADE_PALLET", 466, 60);
    // The key is passed by reference, so the handler can change or swallow it before the edit
    // receives it.
    DBEdit7->on_key_press = [this](ui::Component&, char32_t& key) { DBEdit7KeyPress(key); };

    linha = 184;
    lblSeloFiscal = rotulo("lblSeloFiscal", "Selo Fiscal", 8);
    DBEdit15 = edit("DBEdit15", "SELO_FISCAL_NUMERO", 8, 100);
    DBEdit17 = edit("DBEdit17", "SELO_FISCAL_DIGITO", 110, 30);
    lblSerie = rotulo("lblSerie", "Serie", 146);
    DBEdit16 = edit("DBEdit16", "SELO_FISCAL_SERIE", 146, 50);
    for (ui::DBEdit* e : {DBEdit15, DBEdit16, DBEdit17})
        e->set_char_case(ui::CharCase::Upper);
    lblCarregamento = rotulo("lblCarregamento", "Carregamento", 206);
    DBEditCarregamento = edit("DBEditCarregamento", "CARREGAMENTO", 206, 100);
    lblLacreNavio = rotulo("lblLacreNavio", "Lacre Navio", 316);
    dbEdtLacreNavio = edit("dbEdtLacreNavio", "LACRE_NAVIO", 316, 100);
    lblLacreInsp = rotulo("lblLacreInsp", "Lacre Inspeção", 422);
    dbEdtLacreInsp = edit("dbEdtLacreInsp", "LACRE_INSPECAO", 422, 100);

    linha = 222;
    rotulo("Label21", "Setor Entrega", 8);
    DBEdit1 = edit("DBEdit1", "CODIGO_SETOR_ENTREGA", 8, 60);
    b_setor_entrega = botao("b_setor_entrega", 70, [this] { b_setor_entregaClick(); });
    DBText2 = texto("DBText2", "DESCRICAO_SETOR_ENTREGA", 94, 180);
    saida(DBEdit1, &TF_ExpedicaoNovoRomaneioDetalhe::DBEdit1Exit);
    rotulo("Label22", "Região Venda", 280);
    DBText7 = texto("DBText7", "REGIAO_NOME", 280, 200);

    linha = 260;
    rotulo("Label23", "Entregador 1", 8);
    DBEditEntregador = edit("DBEditEntregador", "CODIGO_ENTREGADOR", 8, 60);
    b_entregador = botao("b_entregador", 70, [this] { b_entregadorClick(1); });
    DBTEXT_Entregador = texto("DBTEXT_Entregador", "ENTREGADOR_NOME", 94, 180);
    rotulo("Label24", "Entregador 2", 280);
    DBE_Entregador2 = edit("DBE_Entregador2", "CODIGO_ENTREGADOR2", 280, 60);
    b_entregador2 = botao("b_entregador2", 342, [this] { b_entregadorClick(2); });
    DBTEXT_Entregador2 = texto("DBTEXT_Entregador2", "ENTREGADOR_NOME2", 366, 180);
    // These two exits do not go through saida because EntregadorExit takes an argument: 1 or 2
    // tells the shared method which delivery person's field was left.
    DBEditEntregador->on_exit = [this](ui::Component&) { EntregadorExit(1); };
    DBE_Entregador2->on_exit = [this](ui::Component&) { EntregadorExit(2); };

    linha = 298;
    Label19 = rotulo("Label19", "Número Container", 8);
    DBEdit11 = edit("DBEdit11", "NUMERO_CONTAINER", 8, 120);
    Label20 = rotulo("Label20", "Lacre Agência", 136);
    DBEdit12 = edit("DBEdit12", "NUMERO_LACRE_AGENCIA", 136, 120);
    // The load's seal, the agency seal and the two ship seals share one exit handler, which is not
    // told which field was left. A rule added to LacreExit therefore applies to all four.
    for (ui::DBEdit* e : {DBEdit6, DBEdit12, dbEdtLacreNavio, dbEdtLacreInsp})
        e->on_exit = [this](ui::Component&) { LacreExit(); };

    PageControl1 = ui::add<ui::PageControl>(*this, "PageControl1", {0, 376, 760, 220});
    // Takes whatever space Panel1 leaves. The initial top of 376 is the panel's 30 plus its 346,
    // and when FormShow shortens the panel the pages grow to fill the gap.
    PageControl1->set_align(ui::Align::Client);
    TabCarga = ui::add<ui::TabSheet>(*PageControl1, "TabCarga", {}, "&Carga");
    DBGrid1 = ui::add<ui::DBGrid>(*TabCarga, "DBGrid1", {0, 0, 750, 170});
    // The orders are shown for reference only; unlike the certificates grid below, nothing can be
    // typed here.
    DBGrid1->set_read_only(true);
    DBGrid1->set_data_source(&DS_Pedido);
    DBGrid1->add_column("NUMERO_PEDIDO", "Pedido");
    DBGrid1->add_column("DATA_CHEGADA", "Chegada");
    DBGrid1->add_column("CGC_CLIENTE", "C.N.P.J.");
    DBGrid1->add_column("NOME_FANTASIA_CLIENTE", "Cliente");
    DBGrid1->add_column("VALOR_TOTAL", "Valor Total");
    lblQuantidadePedidos = ui::add<ui::Label>(*TabCarga, "lblQuantidadePedidos", {8, 174, 300, 13},
                                              "Quantidade de Pedidos : ");
    TabCertificado = ui::add<ui::TabSheet>(*PageControl1, "TabCertificado", {},
                                           "Ce&rtificado Sanitário Nacional");
    DBGrid2 = ui::add<ui::DBGrid>(*TabCertificado, "DBGrid2", {0, 0, 600, 170});
    DBGrid2->set_data_source(&DS_Certificado);
    DBGrid2->add_column("CERTIFICADO_SANITARIO_NACIONAL", "CSN");
    btn_Adiciona =
        ui::add<ui::SpeedButton>(*TabCertificado, "btn_Adiciona", {610, 8, 80, 26}, "&Adiciona");
    btn_Adiciona->on_click = [this](ui::Component&) { btn_AdicionaClick(); };
    btn_excluir =
        ui::add<ui::SpeedButton>(*TabCertificado, "btn_excluir", {610, 40, 80, 26}, "&Exclui");
    btn_excluir->on_click = [this](ui::Component&) { btn_excluirClick(); };
    DBGrid2->on_exit = [this](ui::Component&) { DBGrid2Exit(); };
    // The menu and its items come from the base form. Add and remove are pointed at the same
    // methods as the two buttons so both routes behave alike, and the modify item is disabled
    // because a certificate is changed by typing in the grid.
    DBGrid2->set_popup_menu(PopupMenu2);
    Adiciona1->on_click = [this](ui::Component&) { btn_AdicionaClick(); };
    Modifica1->set_enabled(false);
    Exclui1->on_click = [this](ui::Component&) { btn_excluirClick(); };

    // Each code field is paired with its own search button, so this block has to stay after the
    // creation of both. A new searchable field needs a line here to answer to F3.
    pesquisa_com_f3(*DBEdit2, *b_transportadora);
    pesquisa_com_f3(*edtPedidoCTe, *btnPesquisaPedidoCTe);
    pesquisa_com_f3(*DBEdit5, *b_motorista);
    pesquisa_com_f3(*edt_veiculo, *b_veiculo);
    pesquisa_com_f3(*DBEdit8, *btn_pesagem);
    pesquisa_com_f3(*DBEdit1, *b_setor_entrega);
    pesquisa_com_f3(*DBEditEntregador, *b_entregador);
    pesquisa_com_f3(*DBE_Entregador2, *b_entregador2);
    FirstTabField = DBDateEdit1;
}

// The button is captured by reference and must live as long as the field. F3 is consumed even when
// the search cannot run, so nothing else reacts to it. A hidden or disabled button is not clicked,
// which keeps the key from getting round a field's lock, such as the transport document search
// hidden by mostra_cte.
void TF_ExpedicaoNovoRomaneioDetalhe::pesquisa_com_f3(ui::DBEdit& campo, ui::SpeedButton& botao) {
    campo.on_key_down = [&botao](ui::Component&, int& key, ui::ShiftState) {
        if (key != ui::keys::f3) return;
        key = 0;
        if (botao.showing() && botao.enabled_chain()) botao.click();
    };
}

// Gives a writable query even from const methods, since the row belongs to the list and not to
// this form.
db::Query& TF_ExpedicaoNovoRomaneioDetalhe::romaneio() const {
    return lista_.Q_Romaneio;
}

// Reads the company from the list's Q_Empresa, not from this form's query of the same name, which
// is itself opened with this value. When the list's query is closed or has no row the result is a
// null value, so callers must accept null.
core::Value TF_ExpedicaoNovoRomaneioDetalhe::empresa() const {
    return lista_.Q_Empresa.active() && !lista_.Q_Empresa.is_empty()
               ? lista_.Q_Empresa["CODIGO_EMPRESA"].value()
               : core::Value();
}

// The caption, field and search button appear and disappear together; hiding the button also turns
// off F3 for the field.
void TF_ExpedicaoNovoRomaneioDetalhe::mostra_cte(bool mostrar) {
    lblPedidoCTe->set_visible(mostrar);
    edtPedidoCTe->set_visible(mostrar);
    btnPesquisaPedidoCTe->set_visible(mostrar);
}

// Runs on each showing and rebuilds the screen for the list's current load. The order matters:
// defaults are written to the row before the controls that reflect them are set, and the XML
// version is read before the freight kinds are opened. The row's defaults are written only when it
// is in Edit, so a load merely being looked at does not receive them.
void TF_ExpedicaoNovoRomaneioDetalhe::FormShow(ui::Component& Sender) {
    db::Query& r = romaneio();
    db::Session& s = session();
    const core::Value carga = r["SEQUENCIAL_ROMANEIO"].value();
    // The first page, the load's certificates, orders and containers.
    PageControl1->set_active_page_index(0);
    Q_Certificado.reopen({{"SEQUENCIAL_ROMANEIO", carga}});
    FirstTabField = DBDateEdit1;
    TF_DetailGrid2::FormShow(Sender);
    Q_Pedido.reopen({{"SEQUENCIAL_ROMANEIO", carga}});
    Q_Pedido["VALOR_TOTAL"].display_format = "#,###,###,##0.00";
    lblQuantidadePedidos->set_caption("Quantidade de Pedidos : " +
                                      std::to_string(Q_Pedido.record_count()));
    Q_Container.reopen({{"SEQUENCIAL_ROMANEIO", carga}});
    // A load on a container shows its number and agency seal, and abroad its ship seals.
    const bool container = !Q_Container.is_empty();
    for (ui::Control* c : {static_cast<ui::Control*>(Label19), static_cast<ui::Control*>(DBEdit11),
                           static_cast<ui::Control*>(Label20), static_cast<ui::Control*>(DBEdit12)})
        c->set_visible(container);
    // The container row starts at 298 and its fields end at 319, so it needs the full 346. Without
    // a container the last row is the delivery people's, ending at 281, and 287 is enough.
    Panel1->set_height(container ? 346 : 287);
    const bool editando = r.state() == db::DataSetState::Edit;
    // The number comes from the row Q_Container stands on after opening, and it replaces what the
    // load held. Outside Edit the row is left untouched.
    if (container && editando)
        r["NUMERO_CONTAINER"].set_value(Q_Container["NUMERO_CONTAINER"].value());
    const bool lacres_navio =
        container && frame::LerConfiguracao(s, "codigo_pais_empresa").as_text() == "5860";
    // The flag already includes the container test, so the ship seals can never show without the
    // container fields. That test comes first, so the country setting is not read for a load
    // without a container.
    for (ui::Control* c :
         {static_cast<ui::Control*>(lblLacreNavio), static_cast<ui::Control*>(dbEdtLacreNavio),
          static_cast<ui::Control*>(lblLacreInsp), static_cast<ui::Control*>(dbEdtLacreInsp)})
        c->set_visible(lacres_navio);
    // A header being completed: freight, transport and the company's default carrier.
    if (editando) {
        // Both values are set each time the form is shown in Edit, whatever the row held before.
        // They must stay above the line that sets the radio group, or it would show the earlier
        // transport.
        r["FRETE"].set_as_string("E");
        r["TIPO_TRANSPORTE"].set_as_string("TE");
        auto padrao = db::query_value(s, frame::kDataBase, sqld::kTransportadoraPadrao,
                                      r["CODIGO_EMPRESA"].value());
        // The lookup may return no row or a null carrier, and in both cases the load keeps the one
        // it has. Otherwise the default replaces it, and the exit method is called by hand because
        // assigning the field in code does not mean the user has left the edit.
        if (padrao && !padrao->is_null()) {
            r["SEQUENCIAL_TRANSPORTADORA"].set_value(*padrao);
            DBEdit2Exit();
        }
    }
    // Only "PR" selects the second option. An empty or unknown value shows as the first one.
    radio_transporte->set_item_index(r["TIPO_TRANSPORTE"].as_string() == "PR" ? 1 : 0);
    // The container number is typed in the export parameters' mask, when they give one.
    Q_Parametros.reopen({{"CODIGO_EMPRESA", empresa()}});
    if (!Q_Parametros.is_empty() && !Q_Parametros["MASCARA_NUMERO_CONTAINER"].as_string().empty())
        DBEdit11->set_edit_mask(Q_Parametros["MASCARA_NUMERO_CONTAINER"].as_string());
    // Plates of a company abroad or of a foreign customer's load are typed freely: the plate
    // edits lose whatever mask they carry (the list's plate fields give them none today).
    Q_Empresa.reopen({{"CODIGO_EMPRESA", empresa()}});
    Q_Cliente.reopen({{"SEQUENCIAL_ROMANEIO", carga}});
    // One reason is enough: no company row, a country code other than 55, or at least one customer
    // of type "E". With code 55 and three customers of which one is "E", the masks go; with none,
    // they stay. The empty test comes first so that no field is read from a query without rows.
    if (Q_Empresa.is_empty() || Q_Empresa["CODIGO_PAIS"].as_float() != 55 ||
        Q_Cliente.locate("TIPO_ENTIDADE", core::Value(std::string("E"))))
        for (ui::DBEdit* e : {dbEdtPlaca, DBEdit13, DBEdit14})
            e->set_edit_mask("");
    // Certificates and loading only where the company controls certificates.
    auto csn = db::rows<double, std::string>(s, frame::kDataBase, sqld::kParametrosCsn, empresa());
    // Only the first row counts, and no row means the company does not control certificates. The
    // flag also decides the loading field and its caption further down.
    const bool usa_csn = !csn.empty() && std::get<0>(csn.front()) == 1;
    // Falls back to "3.10" when there is no parameter row or its version is blank. It is needed
    // below as the filter of Q_ModalidadePadrao, so it must be set before that query opens.
    versaoXmlNFE =
        csn.empty() || std::get<1>(csn.front()).empty() ? "3.10" : std::get<1>(csn.front());
    TabCertificado->set_tab_visible(usa_csn);
    lblCarregamento->set_visible(usa_csn);
    DBEditCarregamento->set_visible(usa_csn);
    // A weighing fixes the plate and state; without a plate it fills them.
    if (r["ID_PESAGEM"].is_null()) {
        dbEdtPlaca->set_enabled(true);
        cmbUF->set_enabled(true);
    } else {
        // Locked without greying, unlike desabilita. The other branch has to enable both again,
        // because the same form may have shown a weighed load before.
        dbEdtPlaca->set_enabled(false);
        cmbUF->set_enabled(false);
        if (r["PLACA_VEICULO"].as_string().empty()) DBEdit8Exit();
    }
    // The carrier's name and whether it needs a transport document order.
    if (!r["SEQUENCIAL_TRANSPORTADORA"].is_null())
        DBEdit2Exit();
    else
        mostra_cte(false);
    // Fiscal seal fields only where the company uses them.
    const bool selo = lista_.Q_Parametros.active() && !lista_.Q_Parametros.is_empty() &&
                      lista_.Q_Parametros["UTILIZA_SELO_FISCAL"].as_float() == 1;
    // The switch is read from the list's Q_Parametros, not from this form's query of the same name
    // opened above. If the list's query is closed or empty the fields are hidden.
    for (ui::Control* c :
         {static_cast<ui::Control*>(lblSeloFiscal), static_cast<ui::Control*>(DBEdit15),
          static_cast<ui::Control*>(DBEdit16), static_cast<ui::Control*>(DBEdit17),
          static_cast<ui::Control*>(lblSerie)})
        c->set_visible(selo);
    if (selo)
        for (ui::Control* c :
             {static_cast<ui::Control*>(Label19), static_cast<ui::Control*>(Label20),
              static_cast<ui::Control*>(DBEdit11), static_cast<ui::Control*>(DBEdit12)})
            c->set_top(c->top() - 22);
    // With the plate asked at the start, a chosen weighing stays fixed.
    const bool solicita_placa = lista_.Q_Parametros.active() && !lista_.Q_Parametros.is_empty() &&
                                lista_.Q_Parametros["SOLICITA_PLACA_EXPEDICAO"].as_float() == 1;
    // Adds the weighing number and its search button to the plate and state already locked above,
    // and greys all four. With the button disabled, F3 cannot open the search either.
    if (solicita_placa && !r["ID_PESAGEM"].is_null())
        for (ui::Control* c :
             {static_cast<ui::Control*>(DBEdit8), static_cast<ui::Control*>(btn_pesagem),
              static_cast<ui::Control*>(dbEdtPlaca), static_cast<ui::Control*>(cmbUF)})
            desabilita(*c, true);
    // Hooks and pallets only for a user who may type them.
    if (usuario.empty()) usuario = frame::UsuarioBanco(s);
    Q_PermissaoFuncionario.reopen({{"USUARIO", usuario}});
    const bool sem_linha = Q_PermissaoFuncionario.is_empty();
    // A user without a permission row is treated as not allowed. Testing sem_linha first also
    // avoids reading a field from an empty query. The call runs for allowed users too, which
    // unlocks the field again.
    desabilita(
        *DBEdit4,
        sem_linha || Q_PermissaoFuncionario["PERMITE_INF_QTDE_GANCHOS_ROMAN"].as_float() == 0);
    desabilita(
        *DBEdit7,
        sem_linha || Q_PermissaoFuncionario["PERMITE_INF_QTDE_PALLET_ROMAN"].as_float() == 0);
    // States and freight kinds; the first freight kind when none is chosen.
    Q_UF.reopen();
    Q_ModalidadePadrao.reopen({{"VERSAO_XML_NFE", versaoXmlNFE}});
    // Fills only a blank freight kind, only in Edit and only when the version has any. A kind
    // already chosen is kept, even if it is not among those listed for this version.
    if (r["CODIGO_MODALIDADE_FRETE"].is_null() && !Q_ModalidadePadrao.is_empty() && editando) {
        Q_ModalidadePadrao.first();
        r["CODIGO_MODALIDADE_FRETE"].set_value(
            Q_ModalidadePadrao["CODIGO_MODALIDADE_FRETE"].value());
    }
    // The announcement inside the save; pallet control where the company has it.
    OnCommit = [this](bool exclusao) { PostarWebhookRomaneio(exclusao); };
    btnControlePallet->set_visible(r["ATIVAR_CONTROLE_PALLET"].as_float() == 1);
}

// --- pallets and the announcement ----------------------------------------------------------

void TF_ExpedicaoNovoRomaneioDetalhe::btnControlePalletClick() {
    // The local owner keeps the dialog alive until the method returns, after show_modal has ended.
    auto tela = ui::make_owned<TF_ControlePallet>(this, session());
    F_ControlePallet = tela.get();
    // Declared after the dialog, so it is destroyed first: the global is null again before the
    // dialog goes, even when opening or showing it throws.
    struct Limpa {
        ~Limpa() { F_ControlePallet = nullptr; }
    } limpa;
    // Set before the orders are loaded and the dialog is shown, so a total reported at either
    // moment already reaches the load.
    tela->vAtualizaQtde = [this](ui::Component& s, double q) { prc_atualizaQtde(s, q); };
    tela->AbrePedidos(romaneio()["SEQUENCIAL_ROMANEIO"].as_integer());
    tela->show_modal();
}

void TF_ExpedicaoNovoRomaneioDetalhe::prc_atualizaQtde(ui::Component&, double quantidade) {
    // Writes straight to the row, so the dialog's total is stored even when the user's permissions
    // lock the pallet field for typing.
    romaneio()["QUANTIDADE_PALLET"].set_as_float(quantidade);
}

void TF_ExpedicaoNovoRomaneioDetalhe::PostarWebhookRomaneio(bool exclusao) {
    // A removal goes unannounced. Other saves all send the same "I", whether the load is being
    // completed for the first time or changed again, and the number is read from the list's row,
    // which must still be on the saved load.
    if (exclusao) return;
    lista_.PostarWebhookExpedicao(romaneio()["SEQUENCIAL_ROMANEIO"].as_string(), "I");
}

}  // namespace korva::shipping
