/*
 * Builds and runs the shipping screen that lists loads for a company, a period and a set of
 * states, with a toolbar and popup menu acting on the current load. The constructor sets up the
 * queries and then the controls, but nothing is read until FormShow fills in the company and dates
 * and fires the company box's handler. From then on a filter change goes through AtualizaRomaneio,
 * which validates the filters and reopens the list, while the query's own before-open hook copies
 * the controls into its parameters. Moving between rows updates the buttons through the
 * after-scroll hook. Code that walks the list must do so inside SemRolagem, so that hook stays
 * quiet.
 */
#include "shipping/loads/u_expedicao_novo.h"

#include <algorithm>

#include "frame/forms/clique_titulo_grid.h"
#include "frame/u_korva.h"
#include "peripherals/arquivos_porta.h"
#include "platform/core/errors.h"
#include "platform/core/ini_file.h"
#include "platform/db/one_line.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/check_box.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tool_bar.h"
#include "shipping/loads/expedicao_novo_sql.h"
#include "shipping/loads/inicio_sql.h"
#include "shipping/loads/relatorio_expedicao.h"

namespace korva::shipping {

namespace {

// What a masked date box returns as text when no digit has been typed: the separators are still
// there, so a test for an empty string alone would miss it.
constexpr const char* kMascaraVazia = "  /  /    ";

// Clears first, so calling it again replaces the statement instead of appending a second one to
// it.
void define_sql(db::SqlLines& sql, const std::vector<std::string>& linhas) {
    sql.clear();
    for (const auto& l : linhas)
        sql.add(l);
}

// A state box's word, or "NADA" (which matches no row) when it is not ticked.
std::string palavra_situacao(const ui::CheckBox& box, const char* palavra) {
    // The parameter is bound to a word in both cases, so the statement keeps its shape whichever
    // boxes are ticked.
    return box.checked() ? palavra : "NADA";
}

}  // namespace

// Looks up the printer port for a station and company. An empty string stands for no port, which
// lets the caller put another source on top of it.
std::string PortaImpressoraParametro(db::Session& session, const std::string& estacao,
                                     const core::Value& codigo_empresa) {
    return db::query_value<std::string>(session, frame::kDataBase, sql::kPortaImpressora, estacao,
                                        codigo_empresa)
        .value_or("");
}

TF_ExpedicaoNovo::TF_ExpedicaoNovo(ui::Component* owner, db::Session& session)
    : TF_Single_Form(owner),
      Q_Romaneio(session, frame::kDataBase),
      DS_Romaneio(&Q_Romaneio),
      Q_Empresa(session, frame::kDataBase),
      DS_Empresa(&Q_Empresa),
      Q_Parametros(session, frame::kDataBase),
      Q_ParametroBalanca(session, frame::kDataBase),
      Q_RomaneioLog(session, frame::kDataBase),
      Q_ValidaItem(session, frame::kDataBase),
      Q_JustificativaLiberacaoCarga(session, frame::kDataBase),
      DS_JustificativaLiberacaoCarga(&Q_JustificativaLiberacaoCarga),
      qryRemetente(session, frame::kDataBase),
      Q_InserirNotificacao(session, frame::kDataBase),
      session_(session) {
    // A second screen beside the first takes the next free name, as the original's did.
    std::string nome = peripherals::kSecaoPortaImpressora;
    // With the base name taken the first try is the name plus "_1", then "_2", until one is free.
    // Without an owner there is nothing to clash with and the base name is kept.
    for (int n = 1; owner && owner->find_component(nome); ++n)
        nome = std::string(peripherals::kSecaoPortaImpressora) + "_" + std::to_string(n);
    set_name(nome);
    set_caption("Expedição");
    // Wide enough for the whole filter panel.
    set_bounds(left(), top(), 996, 560);
    // Datasets come first because the grid and the company box are attached to their data sources.
    // The query hooks read controls that do not exist yet, which is fine as long as nothing is
    // opened before cria_controles has finished.
    cria_datasets();
    cria_controles();
}

void TF_ExpedicaoNovo::cria_datasets() {
    Q_Romaneio.name = "Q_Romaneio";
    define_sql(Q_Romaneio.sql(), sql::kRomaneio);
    // Changes to the list are held in the cache and applied through the update object, which is
    // given a modify and a delete statement here but no insert.
    Q_Romaneio.cached_updates = true;
    define_sql(Upd_Romaneio.modify_sql, sql::kRomaneioModifica);
    define_sql(Upd_Romaneio.delete_sql, sql::kRomaneioExclui);
    Q_Romaneio.update_object = &Upd_Romaneio;
    // Any open of the list, from whichever method, picks up the current filters through this hook,
    // so callers only close and open.
    Q_Romaneio.before_open = [this](db::Query& q) { Q_RomaneioBeforeOpen(q); };
    Q_Romaneio.after_open = [this](db::Query& q) { Q_RomaneioAfterOpen(q); };
    Q_Romaneio.after_scroll = [this](db::Query& q) { Q_RomaneioAfterScroll(q); };
    Q_Romaneio.before_post = [this](db::Query& q) { Q_RomaneioBeforePost(q); };

    Q_Empresa.name = "Q_Empresa";
    define_sql(Q_Empresa.sql(), sql::kEmpresa);
    Q_Parametros.name = "Q_Parametros";
    define_sql(Q_Parametros.sql(), sql::kParametros);
    Q_ParametroBalanca.name = "Q_ParametroBalanca";
    define_sql(Q_ParametroBalanca.sql(), sql::kParametroBalanca);
    Q_RomaneioLog.name = "Q_RomaneioLog";
    Q_RomaneioLog.sql().add(sql_inicio::kRomaneioLog);
    Q_ValidaItem.name = "Q_ValidaItem";
    define_sql(Q_ValidaItem.sql(), sql_inicio::kValidaItem);
    cria_datasets_liberacao();
}

void TF_ExpedicaoNovo::cria_controles() {
    // Side by side after the leave button, each as wide as its caption needs.
    const int h = ToolBar1->button_height;
    int x = B_Sair->left() + ToolBar1->button_width;
    // x is captured by reference and moves on by the fitted width, so the order of the calls below
    // is the order on the toolbar. The 70 is just a starting width that AjustaLarguraBotao may
    // change.
    auto botao = [this, h, &x](const char* nome, const char* texto, const char* dica) {
        auto* b = ui::add<ui::SpeedButton>(*ToolBar1, nome, {x, 0, 70, h}, texto);
        frame::AjustaLarguraBotao(*b, ToolBar1->button_width);
        b->set_hint(dica);
        b->set_show_hint(true);
        x += b->width();
        return b;
    };
    b_contar = botao("b_contar", "&Detalhes", "Detalhes da Expedição");
    b_imprimir = botao("b_imprimir", "&Imprimir", "Imprime Relatório Expedição");
    // As wide as the longer of its two captions: a shipped load turns it into "Desfazer
    // Encerramento".
    B_EncerrarRomaneio =
        botao("B_EncerrarRomaneio", "Desfazer Encerramento", "Encerra o Romaneio Selecionado");
    B_EncerrarRomaneio->set_caption("Encerrar &Romaneio");
    b_fechamento = botao("b_fechamento", "&Fechamento", "Fechamento da Carga");
    B_EstornarFechamento =
        botao("B_EstornarFechamento", "&Estornar Fechamento", "Estornar Fechamento da Carga");
    B_LiberarCarga =
        botao("B_LiberarCarga", "&Liberar Carga", "Liberação de Carga Máxima Romaneio");
    b_contar->on_click = [this](ui::Component& s) { b_contarClick(s); };
    b_imprimir->on_click = [this](ui::Component& s) { b_imprimirClick(s); };
    b_fechamento->on_click = [this](ui::Component& s) { b_fechamentoClick(s); };
    B_EstornarFechamento->on_click = [this](ui::Component& s) { B_EstornarFechamentoClick(s); };
    B_EncerrarRomaneio->on_click = [this](ui::Component& s) { B_EncerrarRomaneioClick(s); };
    B_LiberarCarga->on_click = [this](ui::Component& s) { B_LiberarCargaClick(s); };

    // The popup after the base's Sair1; each entry runs its button's handler, whatever the
    // button's state (the handlers check it where it matters).
    auto entrada = [this](const char* nome, const char* texto, ui::SpeedButton* botao_irmao) {
        auto* m = ui::make<ui::MenuItem>(this);
        m->set_name(nome);
        m->set_caption(texto);
        // Separators pass a null button and get no handler.
        if (botao_irmao)
            m->on_click = [botao_irmao](ui::Component&) {
                // The button's handler is looked up at the moment of the click, so replacing it
                // later also changes the menu entry. This is also why the buttons must be created
                // before the popup entries.
                if (botao_irmao->on_click) botao_irmao->on_click(*botao_irmao);
            };
        PopupMenu3->add(m);
        return m;
    };
    N1 = entrada("N1", "-", nullptr);
    Detalhes1 = entrada("Detalhes1", "&Detalhes", b_contar);
    Imprimir1 = entrada("Imprimir1", "&Imprimir", b_imprimir);
    EncerrarRomaneio1 = entrada("EncerrarRomaneio1", "Encerrar &Romaneio", B_EncerrarRomaneio);
    Fechamento1 = entrada("Fechamento1", "&Fechamento", b_fechamento);
    N2 = entrada("N2", "-", nullptr);
    EstornarFechamento1 =
        entrada("EstornarFechamento1", "&Estornar Fechamento", B_EstornarFechamento);
    N3 = entrada("N3", "-", nullptr);
    LiberarCarga1 = entrada("LiberarCarga1", "&Liberar Carga", B_LiberarCarga);

    Panel_Filtro = ui::add<ui::Panel>(*this, "Panel_Filtro", {0, 60, 996, 56});
    Panel_Filtro->set_align(ui::Align::Top);
    Label_Empresa = ui::add<ui::Label>(*Panel_Filtro, "Label_Empresa", {8, 6, 50, 13}, "&Empresa");
    combo_empresas =
        ui::add<ui::DBLookupComboBox>(*Panel_Filtro, "combo_empresas", {8, 22, 280, 21});
    combo_empresas->set_list_source(&DS_Empresa);
    combo_empresas->key_field = "CODIGO_EMPRESA";
    combo_empresas->list_field = "RAZAO_SOCIAL";
    Label_Periodo = ui::add<ui::Label>(*Panel_Filtro, "Label_Periodo", {296, 6, 50, 13}, "Período");
    AdrockDateTimeEdit1 =
        ui::add<ui::DateEdit>(*Panel_Filtro, "AdrockDateTimeEdit1", {296, 22, 90, 21});
    Label_A = ui::add<ui::Label>(*Panel_Filtro, "Label_A", {390, 26, 8, 13}, "a");
    AdrockDateTimeEdit2 =
        ui::add<ui::DateEdit>(*Panel_Filtro, "AdrockDateTimeEdit2", {402, 22, 90, 21});
    GroupBox_Situacao =
        ui::add<ui::GroupBox>(*Panel_Filtro, "GroupBox_Situacao", {500, 2, 260, 48}, "Situação");
    // Boxes are created with their initial tick before on_click is assigned at the end of
    // cria_controles, so setting the tick cannot start a refresh. The first list shows pending and
    // in-process loads, not concluded ones.
    auto caixa = [this](const char* nome, const char* texto, int esquerda, int largura,
                        ui::Color cor, bool marcada) {
        auto* c =
            ui::add<ui::CheckBox>(*GroupBox_Situacao, nome, {esquerda, 20, largura, 17}, texto);
        ui::Font f = c->font();
        f.color = cor;
        c->set_font(f);
        c->set_checked(marcada);
        return c;
    };
    cbPendente = caixa("cbPendente", "Pendente", 8, 78, ui::colors::black, true);
    cbProcesso = caixa("cbProcesso", "Em processo", 88, 92, ui::colors::blue, true);
    cbConcluido = caixa("cbConcluido", "Concluído", 182, 76, ui::colors::green, false);
    rdgEspecieEmbarque = ui::add<ui::RadioGroup>(*Panel_Filtro, "rdgEspecieEmbarque",
                                                 {768, 2, 220, 48}, "Espécie de Embarque");
    rdgEspecieEmbarque->items.add("Misto");
    rdgEspecieEmbarque->items.add("Caixas");
    rdgEspecieEmbarque->items.add("Tendal");
    rdgEspecieEmbarque->columns = 3;
    rdgEspecieEmbarque->set_item_index(0);

    DBGrid1 = ui::add<ui::DBGrid>(*this, "DBGrid1", {0, 116, 996, 400});
    DBGrid1->set_align(ui::Align::Client);
    DBGrid1->set_read_only(true);
    DBGrid1->editing = false;
    DBGrid1->row_select = true;
    DBGrid1->multi_select = true;
    // The cells are painted by DBGrid1DrawColumnCell, which picks a font colour from the load's
    // progress before drawing.
    DBGrid1->default_drawing = false;
    DBGrid1->set_data_source(&DS_Romaneio);
    auto coluna = [this](const char* campo, const char* titulo, int largura) -> ui::Column& {
        ui::Column& c = DBGrid1->add_column(campo, titulo);
        c.width = largura;
        return c;
    };
    coluna("DATA", "Data", 76);
    coluna("SEQUENCIAL_ROMANEIO", "Romaneio", 70);
    coluna("PLACA_VEICULO", "Placa Veículo", 86);
    coluna("REGIAO_NOME", "Região Venda", 150);
    coluna("FANTASIA_REPRESENTANTE", "Vendedor", 150);
    coluna("OBSERVACAO", "Observação", 300);
    coluna("PEDIDOS", "Pedidos", 60).alignment = ui::Alignment::Right;
    coluna("EXPEDIDOS", "Expedidos", 70).alignment = ui::Alignment::Right;
    // A double click does what the details button does by calling that button's handler, so the
    // two cannot drift apart.
    DBGrid1->on_dbl_click = [this](ui::Component&) {
        if (b_contar->on_click) b_contar->on_click(*b_contar);
    };
    DBGrid1->on_draw_column_cell = [this](ui::DBGrid& g, ui::Canvas& canvas, const ui::Rect& r,
                                          int col, ui::Column& column, ui::DrawState st) {
        DBGrid1DrawColumnCell(g, canvas, r, col, column, st);
    };
    DBGrid1->on_title_click = [this](ui::Column& column) { DBGrid1TitleClick(column); };

    // The list follows the company and the state boxes at once, and the period on leaving
    // its second date.
    auto atualiza = [this](ui::Component&) { AtualizaRomaneio(); };
    // Assigned last, once the controls AtualizaRomaneio reads exist. Changing the first date does
    // not refresh by itself; the list waits for the second date to be left.
    combo_empresas->on_click = atualiza;
    combo_empresas->on_close_up = atualiza;  // a company picked from the list
    cbPendente->on_click = atualiza;
    cbProcesso->on_click = atualiza;
    cbConcluido->on_click = atualiza;
    AdrockDateTimeEdit2->on_exit = atualiza;
}

// The order matters: the company is set before the printer port is looked up for it, and both
// company and dates are in place before the first refresh, which reads them from the controls.
void TF_ExpedicaoNovo::FormShow(ui::Component& sender) {
    TF_Single_Form::FormShow(sender);
    arquivo_balanca = frame::LerConfiguracao(session_, "arquivo_balanca_expedicao").as_text();
    utilizaValidacaoCapacidadeCarga =
        db::value_as<bool>(frame::LerConfiguracao(session_, "UTILIZA_VALIDACAO_CARGA_EXPED"));
    combo_empresas->set_key_value(frame::EmpresaAtual(session_));

    porta_impressora =
        PortaImpressoraParametro(session_, frame::NomeTerminal(), combo_empresas->key_value());
    // The port stored in this file takes precedence over the one found for the station and
    // company.
    core::IniFile ini(peripherals::PastaTemporariaSistema() + peripherals::kArquivoPorta);
    // An empty stored port names none: the parameters' stays.
    const std::string guardada =
        ini.read_string(peripherals::kSecaoPortaImpressora, peripherals::kChavePortaImpressora, "");
    if (!guardada.empty()) porta_impressora = guardada;

    versao_controle_estoque =
        db::value_as<int32_t>(frame::LerConfiguracao(session_, "VERSAO_CONTROLE_ESTOQUE"));
    // In version 2 the shipment kind is hidden and fixed at index 0, "Misto", so code reading the
    // group still finds a valid choice.
    if (versao_controle_estoque == 2) {
        rdgEspecieEmbarque->set_item_index(0);
        rdgEspecieEmbarque->set_visible(false);
    } else {
        rdgEspecieEmbarque->set_visible(true);
    }

    Q_Empresa.close();
    Q_Empresa.open();
    // The key was set before the company list was reopened; setting it again applies it against
    // the open list.
    combo_empresas->set_key_value(combo_empresas->key_value());

    core::DateTime hoje = core::DateTime::today();
    // The default period reaches back 15 days and includes today: opened on the 20th, it runs from
    // the 5th to the 20th.
    AdrockDateTimeEdit1->set_date(hoje - 15);
    AdrockDateTimeEdit2->set_date(hoje);
    for (ui::DateEdit* e : {AdrockDateTimeEdit1, AdrockDateTimeEdit2}) {
        ui::Font f = e->font();
        f.style = font().style;
        e->set_font(f);
    }

    // Runs the first refresh through the same handler a click would use. If validation fails
    // there, the abort also skips the rest of this method.
    if (combo_empresas->on_click) combo_empresas->on_click(*combo_empresas);

    b_fechamento->set_visible(frame::LerConfiguracao(session_, "forma_faturamento").as_text() !=
                              "P");
    reabre_parametros();

    // Button, menu entry and the separator above it are switched together, so no stray line is
    // left in the popup when load release is not in use.
    B_LiberarCarga->set_visible(utilizaValidacaoCapacidadeCarga);
    LiberarCarga1->set_visible(utilizaValidacaoCapacidadeCarga);
    N3->set_visible(utilizaValidacaoCapacidadeCarga);
}

// Validates the filters, then reopens the list and the parameters that depend on the company. Each
// refusal aborts, so the caller's remaining steps do not run either.
void TF_ExpedicaoNovo::AtualizaRomaneio() {
    if (!cbPendente->checked() && !cbProcesso->checked() && !cbConcluido->checked()) {
        ui::message_dlg(app(), "Selecione uma opção (Pendente,Em Processo,Concluído)!",
                        ui::DialogType::Error, ui::mb_ok);
        // Closing the list keeps rows from an earlier filter from staying on screen under boxes
        // that no longer describe them.
        Q_Romaneio.close();
        core::abort_silently();
    }
    if (AdrockDateTimeEdit1->text() == kMascaraVazia || AdrockDateTimeEdit1->text().empty()) {
        if (AdrockDateTimeEdit2->text() == kMascaraVazia || AdrockDateTimeEdit2->text().empty()) {
            ui::message_dlg(app(), "Data Inicial e Data Final não podem ser nulas !",
                            ui::DialogType::Error, ui::mb_ok);
            core::abort_silently();
        }
    }
    // Equal dates pass, which gives a period of a single day.
    if (AdrockDateTimeEdit1->date() > AdrockDateTimeEdit2->date()) {
        ui::message_dlg(app(), "Data inicial não pode ser maior que a final !",
                        ui::DialogType::Error, ui::mb_ok);
        if (AdrockDateTimeEdit1->can_focus()) AdrockDateTimeEdit1->set_focus();
        Q_Romaneio.close();
        core::abort_silently();
    }
    // The reopen is what makes the filters take effect, since the before-open hook binds them.
    Q_Romaneio.close();
    Q_Romaneio.open();
    reabre_parametros();
    reabre_parametro_balanca();
}

// The company comes from the current row of the company query; when that is closed or empty, a
// null is bound instead of reading a field with no row behind it.
void TF_ExpedicaoNovo::reabre_parametros() {
    Q_Parametros.reopen({{"CODIGO_EMPRESA", Q_Empresa.active() && !Q_Empresa.is_empty()
                                                ? Q_Empresa["CODIGO_EMPRESA"].value()
                                                : core::Value()}});
}

void TF_ExpedicaoNovo::reabre_parametro_balanca() {
    Q_ParametroBalanca.reopen(
        {{"ESTACAO", frame::NomeTerminal()}, {"CODIGO_EMPRESA", combo_empresas->key_value()}});
    // One row for this station and company is enough to count the scale as configured; the flag is
    // worked out again at each refresh because the company may have changed.
    BalancaParametrizada = !Q_ParametroBalanca.is_empty();
}

void TF_ExpedicaoNovo::Q_RomaneioBeforeOpen(db::Query& q) {
    q.param_by_name("CODIGO_EMPRESA").set_value(combo_empresas->key_value());
    q.param_by_name("DATA_INICIAL").set_value(AdrockDateTimeEdit1->date());
    q.param_by_name("DATA_FINAL").set_value(AdrockDateTimeEdit2->date());
    q.param_by_name("PENDENTE").set_value(palavra_situacao(*cbPendente, "PENDENTE"));
    q.param_by_name("PROCESSO").set_value(palavra_situacao(*cbProcesso, "PROCESSO"));
    q.param_by_name("CONCLUIDO").set_value(palavra_situacao(*cbConcluido, "CONCLUIDO"));
}

// Display formats belong to the fields, so they are set after the open, when the fields can be
// found by name.
void TF_ExpedicaoNovo::Q_RomaneioAfterOpen(db::Query& q) {
    q["QUANTIDADE_GANCHO"].display_format = "##,##0";
    q["QUANTIDADE_PALLET"].display_format = "##,##0";
    q["DATA"].display_format = "dd/mm/yyyy";
}

void TF_ExpedicaoNovo::Q_RomaneioAfterScroll(db::Query& q) {
    // With no current row there is no load to act on.
    const bool tem_romaneio = q.active() && !q.is_empty();
    // Closing needs the shipped count to equal the order count: 5 of 5 enables it, 4 of 5 does
    // not. Testing tem_romaneio first keeps the fields from being read when there is no row.
    b_fechamento->set_enabled(tem_romaneio && q["EXPEDIDOS"].as_float() == q["PEDIDOS"].as_float());
    // The release check is made only when the button is shown, so screens without load release do
    // not pay for it at each row change.
    if (B_LiberarCarga->visible())
        B_LiberarCarga->set_enabled(tem_romaneio && !possuiLiberacaoCargaMaxima());
    if (tem_romaneio && RomaneioExpedido(q["SEQUENCIAL_ROMANEIO"].as_float())) {
        B_EncerrarRomaneio->set_caption("Desfazer Encerramento");
        B_EncerrarRomaneio->set_hint("Desfaz o Encerramento da Expedição do Romaneio Selecionado");
    } else {
        B_EncerrarRomaneio->set_caption("Encerrar &Romaneio");
        B_EncerrarRomaneio->set_hint("Encerra o Romaneio Selecionado");
    }
    // The state is settled after the caption, and it applies to closing and undoing alike: a load
    // whose LOCAL_EXPEDICAO is "M" can do neither from here.
    B_EncerrarRomaneio->set_enabled(tem_romaneio && q["LOCAL_EXPEDICAO"].as_string() != "M");
}

// True when the query returns 0 or finds nothing, so a missing result counts as shipped. A
// returned 3, for example, gives false.
bool TF_ExpedicaoNovo::RomaneioExpedido(double sequencial_romaneio) {
    return db::query_value<double>(session_, frame::kDataBase, sql::kRomaneioPendente,
                                   sequencial_romaneio)
               .value_or(0) == 0;
}

void TF_ExpedicaoNovo::DBGrid1DrawColumnCell(ui::DBGrid& grid, ui::Canvas& canvas,
                                             const ui::Rect& rect, int data_col, ui::Column& column,
                                             uint8_t state) {
    db::Query& q = Q_Romaneio;
    // Selected rows are drawn in white and skip the progress colours, which would be hard to read
    // on the highlight.
    if (((state & ui::gd_selected) && grid.focused()) || grid.row_selected()) {
        canvas.font.color = ui::colors::white;
    } else {
        const double pedidos = q["PEDIDOS"].as_float();
        const double expedidos = q["EXPEDIDOS"].as_float();
        // With 10 orders, 10 shipped or 10 invoiced gives green and 4 shipped gives blue. With
        // none shipped or invoiced, the row is blue if TEM_ITEM_LOTE is above zero and black
        // otherwise. The equality test comes first, so a load with 0 orders and 0 shipped is
        // green.
        if (pedidos == expedidos || pedidos == q["FATURADOS"].as_float())
            canvas.font.color = ui::colors::green;
        else if (expedidos != 0)
            canvas.font.color = ui::colors::blue;
        else if (q["TEM_ITEM_LOTE"].as_float() <= 0)
            canvas.font.color = ui::colors::black;
        else
            canvas.font.color = ui::colors::blue;
    }
    // The grid's own drawing is off, so this call is what paints the cell, and the colour has to
    // be set before it.
    grid.default_draw_column_cell(rect, data_col, column, state);
}

void TF_ExpedicaoNovo::DBGrid1TitleClick(ui::Column& column) {
    frame::CliqueTituloGrid(this, column);
}

void TF_ExpedicaoNovo::ReabreRomaneio() {
    // The row is found again by its load: a reopened list has rows of its own.
    core::Value romaneio;
    // The load number must be read before the close, while there is still a current row; with
    // none, the variable stays null and no search is made.
    if (Q_Romaneio.active() && !Q_Romaneio.is_empty())
        romaneio = Q_Romaneio["SEQUENCIAL_ROMANEIO"].value();
    Q_Romaneio.close();
    Q_Romaneio.open();
    if (!Q_Romaneio.is_empty() && !romaneio.is_null())
        Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", romaneio);
}

void TF_ExpedicaoNovo::b_imprimirClick(ui::Component&) {
    // Emptied first so that the loads of an earlier print are not carried into this one.
    clausula_in.clear();
    if (DBGrid1->selected_count() == 0) {
        ui::message_dlg(app(), "ATENÇÃO: É necessário selecionar o(s) romaneio(s) !",
                        ui::DialogType::Information, ui::mb_ok);
        if (DBGrid1->can_focus()) DBGrid1->set_focus();
        core::abort_silently();
    }
    // The cursor has to visit each row, because row_selected answers for the current one.
    // Selecting loads 101 and 205 builds "101,205", with the comma added before every number but
    // the first. The list is left on its first row.
    SemRolagem([this] {
        Q_Romaneio.first();
        while (!Q_Romaneio.eof()) {
            if (DBGrid1->row_selected()) {
                if (!clausula_in.empty()) clausula_in += ",";
                clausula_in += Q_Romaneio["SEQUENCIAL_ROMANEIO"].as_string();
            }
            Q_Romaneio.next();
        }
        Q_Romaneio.first();
    });
    // The report is given this form, whose clausula_in must already be filled in by then.
    ui::show_modal(ui::make_owned<TF_ExpedicaoNovoRelatorio>(&app(), session(), *this),
                   [](TF_ExpedicaoNovoRelatorio&, ui::ModalResult) {});
}

// Runs fn with the after-scroll hook off and the controls detached. Otherwise walking the list
// would run the button checks, with their queries, at each row and make the grid flicker.
void TF_ExpedicaoNovo::SemRolagem(const std::function<void()>& fn) {
    // Declared before the controls are disabled, so it is released last: the hook is still off
    // when enable_controls runs. The buttons therefore keep the state they had until the next real
    // move.
    db::AfterScrollOff sem_rolagem(Q_Romaneio);
    Q_Romaneio.disable_controls();
    try {
        fn();
    } catch (...) {
        // enable_controls must match the disable on this path too, or the grid would stay frozen
        // after an error; the exception then goes on to the caller.
        Q_Romaneio.enable_controls();
        throw;
    }
    Q_Romaneio.enable_controls();
}

}  // namespace korva::shipping
