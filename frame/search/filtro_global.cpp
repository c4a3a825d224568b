/*
 * Lets the operator build a WHERE condition and a sort order for a browse query and returns the
 * resulting statement. Filtro takes the query's parameters and field names, then shows the dialog
 * or goes straight to the check. The criterion buttons append text to MemoWhere, while sort fields
 * move between two lists. B_OKClick combines both with SQL_MAINTABLE and CONDICAO_EXTRA, which the
 * caller must have set beforehand, and opens the check statement on Query1 before accepting. The
 * memo and the chosen sort fields stay in the form, so they carry over from one call to the next.
 */
#include "frame/search/filtro_global.h"

#include "frame/search/filtro_sql.h"
#include "frame/search/pesquisa_campos.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/tab_sheet.h"

namespace korva::frame {

// Starts null, and the form's constructor does not set it.
TF_FiltroGlobal* F_FiltroGlobal = nullptr;

namespace {

// The number is both the suffix of the button's name and its index in SpeedButtons; the position
// in the table decides only where the button is placed.
struct Botao {
    int numero;
    const char* caption;
    const char* hint;
};

// The criterion buttons in the group "Operadores".
constexpr Botao kBotoes[] = {
    {3, "=", "Igual"},
    {6, "<>", "Diferente"},
    {14, "<", "Menor"},
    {16, ">", "Maior"},
    {13, "<=", "Menor ou Igual"},
    {15, ">=", "Maior ou Igual"},
    {7, "Iniciado por", ""},
    {11, "Contendo", ""},
    {10, "Finalizado por", ""},
    {12, "Período", ""},
    {9, "E", ""},
    {8, "OU", ""},
    {4, "(", "Abre Parênteses"},
    {5, ")", "Fecha Parênteses"},
};

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(ui::Component* owner) : Form(owner) {
    set_name("F_FiltroGlobal");
    // Comes first because the OK and Cancel buttons below are placed on ToolBar1.
    MontaToolbarStrip(*this, *this, "Filtro", 26, 70);
    set_border_style(ui::BorderStyle::Dialog);
    set_border_icons(ui::bi_system_menu);
    Query1.name = "Query1";
    B_OK = ui::add<ui::ToolButton>(*ToolBar1, "B_OK", {0, 0, 70, 26}, "&OK");
    B_OK->on_click = [this](ui::Component&) { B_OKClick(); };
    B_Cancela = ui::add<ui::ToolButton>(*ToolBar1, "B_Cancela", {70, 0, 70, 26}, "&Cancela");
    B_Cancela->on_click = [this](ui::Component&) { set_modal_result(ui::ModalResult::Cancel); };

    PageControl1 = ui::add<ui::PageControl>(*this, "PageControl1", {0, 30, 520, 350});
    PageControl1->set_align(ui::Align::Client);
    TabSheet1 = ui::add<ui::TabSheet>(*PageControl1, "TabSheet1", {}, "Critério de Seleção");
    TabSheet2 = ui::add<ui::TabSheet>(*PageControl1, "TabSheet2", {}, "Classificação");
    PageControl1->set_active_page(TabSheet1);

    ui::add<ui::Label>(*TabSheet1, "Label1", {8, 4, 120, 13}, "Campos disponíveis");
    ListFieldWhere = ui::add<ui::ListBox>(*TabSheet1, "ListFieldWhere", {8, 20, 150, 290});
    ListFieldWhere->set_sorted(true);
    ui::add<ui::Label>(*TabSheet1, "Label2", {166, 4, 120, 13}, "Critério");
    MemoWhere = ui::add<ui::Memo>(*TabSheet1, "MemoWhere", {166, 20, 340, 150});
    SpeedButtons[1] =
        ui::add<ui::SpeedButton>(*TabSheet1, "SpeedButton1", {166, 174, 80, 22}, "&Limpar");
    SpeedButtons[1]->on_click = [this](ui::Component&) { MemoWhere->set_text(""); };
    SpeedButtons[2] =
        ui::add<ui::SpeedButton>(*TabSheet1, "SpeedButton2", {250, 174, 80, 22}, "&Restaurar");
    SpeedButtons[2]->on_click = [this](ui::Component&) { MemoWhere->set_text(StrWhere); };
    auto* operadores =
        ui::add<ui::GroupBox>(*TabSheet1, "GroupBox1", {166, 200, 340, 110}, "Operadores");
    int i = 0;
    for (const Botao& b : kBotoes) {
        // Five buttons to a row: "Contendo" has i = 7, so it lands in column 2 of row 1, at left 8
        // + 2 * 66 = 140 and top 16 + 28 = 44.
        auto* sb =
            ui::add<ui::SpeedButton>(*operadores, "SpeedButton" + std::to_string(b.numero),
                                     {8 + (i % 5) * 66, 16 + (i / 5) * 28, 62, 24}, b.caption);
        sb->set_hint(b.hint);
        sb->set_show_hint(*b.hint != 0);
        SpeedButtons[static_cast<size_t>(b.numero)] = sb;
        ++i;
    }
    // The returned handler holds its own copies of this and the two pointers, so it does not
    // depend on this local lambda. The pointers must refer to text that outlives the form, as
    // string literals do.
    auto comparacao = [this](const char* titulo, const char* op) {
        return [this, titulo, op](ui::Component&) { Acrescenta(Expressao(titulo, op)); };
    };
    // Each index used from here on must have an entry in kBotoes, since a slot without one stays
    // null.
    SpeedButtons[3]->on_click = comparacao("Valor igual a", "=");
    SpeedButtons[6]->on_click = comparacao("Diferente de", "<>");
    SpeedButtons[14]->on_click = comparacao("Menor que", "<");
    SpeedButtons[16]->on_click = comparacao("Maior que", ">");
    SpeedButtons[13]->on_click = comparacao("Menor ou igual a", "<=");
    SpeedButtons[15]->on_click = comparacao("Maior ou igual a", ">=");
    SpeedButtons[7]->on_click = [this](ui::Component&) { Acrescenta(ExpressaoLike(1)); };
    SpeedButtons[11]->on_click = [this](ui::Component&) { Acrescenta(ExpressaoLike(2)); };
    SpeedButtons[10]->on_click = [this](ui::Component&) { Acrescenta(ExpressaoLike(3)); };
    SpeedButtons[12]->on_click = [this](ui::Component&) { SpeedButton12Click(); };
    SpeedButtons[9]->on_click = [this](ui::Component&) { Acrescenta(" AND "); };
    SpeedButtons[8]->on_click = [this](ui::Component&) { Acrescenta(" OR "); };
    SpeedButtons[4]->on_click = [this](ui::Component&) { Acrescenta(" ( "); };
    SpeedButtons[5]->on_click = [this](ui::Component&) { Acrescenta(" ) "); };

    ui::add<ui::Label>(*TabSheet2, "Label3", {8, 4, 120, 13}, "Campos disponíveis");
    ListFieldOrder = ui::add<ui::ListBox>(*TabSheet2, "ListFieldOrder", {8, 20, 180, 290});
    ListFieldOrder->set_sorted(true);
    ListFieldOrder->on_dbl_click = [this](ui::Component&) { B_adicionaClick(); };
    ui::add<ui::Label>(*TabSheet2, "Label4", {300, 4, 120, 13}, "Classificar por");
    // Not sorted, unlike the list of available fields: the order in which fields are added is the
    // order handed to ListaOrdemFiltro.
    ListFieldOrderSelect =
        ui::add<ui::ListBox>(*TabSheet2, "ListFieldOrderSelect", {300, 20, 200, 290});
    ListFieldOrderSelect->on_dbl_click = [this](ui::Component&) { B_RemoveClick(); };
    B_adiciona =
        ui::add<ui::SpeedButton>(*TabSheet2, "B_adiciona", {196, 60, 96, 24}, "&Adiciona >>");
    B_adiciona->on_click = [this](ui::Component&) { B_adicionaClick(); };
    B_Remove = ui::add<ui::SpeedButton>(*TabSheet2, "B_Remove", {196, 90, 96, 24}, "<< &Remove");
    B_Remove->on_click = [this](ui::Component&) { B_RemoveClick(); };
    ckDesc = ui::add<ui::CheckBox>(*TabSheet2, "ckDesc", {196, 120, 96, 17}, "Decrescente");
}

// MainTable must stay alive while the dialog is in use, because MTable keeps pointing to it and
// Literal reads field types from it. The field lists are rebuilt at each call, but the sort fields
// chosen earlier are kept.
std::string TF_FiltroGlobal::Filtro(db::Query& MainTable, bool Oculto) {
    MTable = &MainTable;
    ParametersValues.clear();
    ParametersCount = static_cast<int>(MainTable.param_count());
    for (size_t i = 0; i < MainTable.param_count(); ++i) {
        db::Param& p = MainTable.param(i);
        ParametersValues.push_back(
            {p.value(), core::Value(p.name()), core::Value(static_cast<int>(p.data_type()))});
    }
    ListFieldWhere->items.clear();
    ListFieldOrder->items.clear();
    const ui::StringList& escolhidos = ListFieldOrderSelect->items;
    for (const std::string& nome : MainTable.field_names()) {
        ListFieldWhere->items.add(nome);
        // A field already chosen, in either direction, is left out so that it cannot be added
        // twice.
        if (escolhidos.index_of(nome) < 0 && escolhidos.index_of(nome + " desc") < 0)
            ListFieldOrder->items.add(nome);
    }
    // This snapshot is what the restore button puts back.
    StrWhere = MemoWhere->text();
    // The hidden path uses the same check as the OK button; a refused statement leaves through the
    // silent abort, so the return is reached only after success.
    if (Oculto) {
        B_OKClick();
        return ResultCommand;
    }
    if (show_modal() == ui::ModalResult::Ok) return ResultCommand;
    return MainTable.sql().text();
}

void TF_FiltroGlobal::B_OKClick() {
    const std::string condicao = CondicaoFiltro(MemoWhere->text(), CONDICAO_EXTRA);
    const std::string ordem = ListaOrdemFiltro(ListFieldOrderSelect->items);
    ResultCommand = ComandoFiltro(SQL_MAINTABLE, condicao, ordem);
    try {
        Query1.close();
        Query1.set_database(&BancoModulo());
        Query1.sql().assign({ComandoVerificacaoFiltro(SQL_MAINTABLE, condicao, ordem)});
        // Parameters are matched by name, after the statement has been assigned, and those the
        // check statement does not contain are skipped. The type travels as a number and is cast
        // back here.
        for (const auto& linha : ParametersValues)
            if (db::Param* p = Query1.params().find_param(linha[1].as_text())) {
                p->set_data_type(static_cast<db::DataType>(linha[2].as_int()));
                p->set_value(linha[0]);
            }
        // Opening makes the database judge the statement; the rows are not read, so the query is
        // closed at once.
        Query1.open();
        Query1.close();
    } catch (const std::exception& e) {
        Query1.close();
        ui::message_dlg(app(),
                        "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r" +
                            std::string(e.what()),
                        ui::DialogType::Error, ui::mb_ok);
        // Leaves before the modal result is set, so a visible dialog stays open for the operator
        // to correct the criterion.
        core::abort_silently();
    }
    set_modal_result(ui::ModalResult::Ok);
}

// Text goes to the end of the memo, not to the cursor. No separator is added, so the pieces bring
// their own spaces; an empty piece changes nothing.
void TF_FiltroGlobal::Acrescenta(const std::string& peca) {
    MemoWhere->set_text(MemoWhere->text() + peca);
}

std::string TF_FiltroGlobal::CampoSelecionado() const {
    const int i = ListFieldWhere->item_index();
    return i >= 0 && i < ListFieldWhere->items.count() ? ListFieldWhere->items[i] : "";
}

// The field's type selects how the value is checked and written; an unknown field, or no MTable,
// is treated as text. An invalid value never returns to the caller, so nothing is appended for it.
std::string TF_FiltroGlobal::Literal(const std::string& campo, const std::string& valor) {
    db::Field* f = MTable ? MTable->find_field(campo) : nullptr;
    const ClasseLiteral classe = f ? ClasseDoCampo(f->data_type()) : ClasseLiteral::Texto;
    if (std::optional<std::string> l = LiteralFiltro(classe, valor)) return *l;
    if (classe == ClasseLiteral::Data)
        ui::message_dlg(app(), "Data Inválida!\n\rEstilo válido : DD/MM/AAAA",
                        ui::DialogType::Error, ui::mb_ok);
    else
        ui::message_dlg(app(), "Número Inválido!\n\r" + valor + " não é um número.",
                        ui::DialogType::Error, ui::mb_ok);
    core::abort_silently();
}

// The value is asked for before the field selection is checked. For a numeric field QTD, operator
// ">=" and value 5 the piece is a space followed by "QTD" >= 5.
std::string TF_FiltroGlobal::Expressao(const std::string& titulo, const std::string& operador) {
    const std::string valor = ui::input_box(app(), titulo, "", "");
    const std::string campo = CampoSelecionado();
    if (campo.empty()) {
        ui::message_dlg(app(), "Selecione um campo disponível!", ui::DialogType::Error, ui::mb_ok);
        return "";
    }
    if (valor.empty()) return "";
    return " " + NomeCampoEntreAspas(campo) + " " + core::trim(operador) + " " +
           Literal(campo, valor);
}

// Unlike the comparisons, this checks the field first and raises an error when none is selected.
// The pattern is written as quoted text whatever the field's type, without going through Literal.
std::string TF_FiltroGlobal::ExpressaoLike(int opcao) {
    const std::string campo = CampoSelecionado();
    if (campo.empty()) throw core::Error("Nenhum campo foi selecionado !");
    static const char* const kTitulos[] = {"Iniciado por", "Contendo", "Finalizado por"};
    if (opcao < 1 || opcao > 3) return "";
    const std::string valor = ui::input_box(app(), kTitulos[opcao - 1], "", "");
    if (valor.empty()) return "";
    // Doubling an apostrophe keeps it inside the SQL string: D'Avila with option 1 becomes
    // 'D''Avila%'.
    const std::string v = core::replace_all(core::trim(valor), "'", "''");
    std::string padrao = "'%" + v + "%'";
    if (opcao == 1) padrao = "'" + v + "%'";
    if (opcao == 3) padrao = "'%" + v + "'";
    return " " + NomeCampoEntreAspas(campo) + " like " + padrao;
}

void TF_FiltroGlobal::SpeedButton12Click() {
    const std::string campo = CampoSelecionado();
    if (campo.empty()) {
        ui::message_dlg(app(), "Selecione um campo disponível!", ui::DialogType::Error, ui::mb_ok);
        return;
    }
    const std::string inicial = ui::input_box(app(), "Valor Inicial", "", "");
    const std::string final_ = ui::input_box(app(), "Valor Final", "", "");
    // Both limits are converted before anything is appended, so an invalid one cannot leave half a
    // BETWEEN in the memo.
    const std::string de = Literal(campo, inicial);
    const std::string ate = Literal(campo, final_);
    Acrescenta(" " + NomeCampoEntreAspas(campo) + " BETWEEN " + de + " AND " + ate);
}

void TF_FiltroGlobal::B_adicionaClick() {
    const int i = ListFieldOrder->item_index();
    if (i < 0 || i >= ListFieldOrder->items.count()) return;
    const std::string nome = ListFieldOrder->items[i];
    // The direction is kept as a suffix of the item's text, which Filtro and B_RemoveClick both
    // rely on to recognise the field.
    ListFieldOrderSelect->items.add(ckDesc->checked() ? nome + " desc" : nome);
    ListFieldOrder->items.remove(i);
    // Clearing the selection keeps a repeated click from moving a neighbouring field.
    ListFieldOrder->set_item_index(-1);
}

void TF_FiltroGlobal::B_RemoveClick() {
    const int i = ListFieldOrderSelect->item_index();
    if (i < 0 || i >= ListFieldOrderSelect->items.count()) return;
    std::string nome = ListFieldOrderSelect->items[i];
    // The length test keeps size() - 5 from wrapping around on short names. "NOME desc" has 9
    // characters and is cut to the 4 of "NOME", the form the available list uses.
    if (nome.size() >= 5 && nome.compare(nome.size() - 5, 5, " desc") == 0)
        nome.resize(nome.size() - 5);
    ListFieldOrder->items.add(nome);
    ListFieldOrderSelect->items.remove(i);
    ListFieldOrderSelect->set_item_index(-1);
}

}  // namespace korva::frame
