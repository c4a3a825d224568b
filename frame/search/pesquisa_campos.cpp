/*
 * Runs the search dialogs that wrap a caller's SELECT in an outer one and edit only the lines
 * after it. Two marker comments divide those lines: a search rewrites what stands between them,
 * and a title click rewrites what follows the second, so each leaves the other's work in place.
 * The base form gathers field, operator, case mode and text, and leaves the search itself and the
 * list control to derived classes. The grid form adds the query, which must be opened through the
 * wrapper before a search can find its markers.
 */
#include "frame/search/pesquisa_campos.h"

#include "frame/data_base.h"
#include "frame/data_module.h"
#include "frame/library.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/ui/builder.h"
#include "platform/ui/hour_glass.h"
#include "platform/ui/label.h"

namespace korva::frame {

// The position of an operator depends on the list: index 0 is "Contendo" here and "Iniciado" in
// OperadoresPesquisa5, so an index chosen for one list does not carry over to the other.
const std::vector<std::string>& OperadoresPesquisaGlobal2() {
    static const std::vector<std::string> ops = {"Contendo", "Iniciado", "Finalizado", "=", "<",
                                                 "<=",       ">",        ">=",         "<>"};
    return ops;
}

const std::vector<std::string>& OperadoresPesquisa5() {
    static const std::vector<std::string> ops = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                                 "<=",       ">",          ">=",       "<>"};
    return ops;
}

// The value " ana " gives "%ana%", "ana%" or "%ana" for the three captions. A % typed by the user
// stays a wildcard under LIKE. Any other operator goes into the SQL text as it stands, so it must
// be a valid comparison; only the value is bound.
ComparacaoPesquisa Predicado(const std::string& operador, const std::string& valor) {
    const std::string v = core::trim(valor);
    if (operador == "Contendo") return {"LIKE :VALOR_PESQUISA", "%" + v + "%"};
    if (operador == "Iniciado") return {"LIKE :VALOR_PESQUISA", v + "%"};
    if (operador == "Finalizado") return {"LIKE :VALOR_PESQUISA", "%" + v};
    return {operador + " :VALOR_PESQUISA", v};
}

// Field and value are folded the same way, otherwise a match would still depend on case. With
// Maiusculas, "Contendo" and "ana", the field goes inside Upper( ) and the bound value is "%ANA%";
// Identico leaves both sides as they are.
LinhaWhere MontaLinhaWhere(const std::string& campo, ModoCaixa modo, const std::string& operador,
                           const std::string& texto) {
    std::string expressao = NomeCampoEntreAspas(campo);
    std::string valor = texto;
    if (modo == ModoCaixa::Maiusculas) {
        expressao = "Upper(" + expressao + ")";
        valor = core::upper(texto);
    } else if (modo == ModoCaixa::Minusculas) {
        expressao = "Lower(" + expressao + ")";
        valor = core::lower(texto);
    }
    ComparacaoPesquisa p = Predicado(operador, valor);
    return {"WHERE " + expressao + " " + p.comparacao, p.valor};
}

void TrocaLinhaWhere(db::SqlLines& sql, const std::string& linha) {
    // The last markers are the ones that count, so a marker inside the caller's own SELECT, which
    // stands earlier, is not mistaken for the wrapper's.
    const int w = sql.last_index_containing(kClausulaWhere);
    const int o = sql.last_index_containing(kClausulaOrderBy);
    if (w < 0 || o < w) throw core::Error("Pesquisa sem as marcas da cláusula WHERE.");
    // Each removal moves the next line up to w, so the index stays fixed. The old marker goes too
    // and is written back below. With the markers at 3 and 4 one line is removed; after the
    // insertions they stand at 3 and 5, so the next search removes two.
    for (int i = 0; i < o - w; ++i)
        sql.remove(static_cast<size_t>(w));
    sql.insert(static_cast<size_t>(w), kClausulaWhere);
    sql.insert(static_cast<size_t>(w) + 1, linha);
}

void TrocaOrdem(db::SqlLines& sql, const std::string& campo) {
    const int o = sql.last_index_containing(kClausulaOrderBy);
    // Removing from the end drops the marker and any earlier ORDER BY line. Without a marker
    // nothing is removed and the order is simply appended.
    if (o >= 0)
        while (static_cast<int>(sql.count()) > o)
            sql.remove(sql.count() - 1);
    sql.add(kClausulaOrderBy);
    sql.add("ORDER BY " + NomeCampoEntreAspas(campo));
}

// The name must be passed in upper case, since only the item's text is folded. The scan runs from
// the end and stops at the first hit, so an earlier duplicate stays.
void RemoveItem(ui::ComboBox& combo, const std::string& nome) {
    for (int i = combo.items.count() - 1; i >= 0; --i)
        if (core::upper(combo.items[i]) == nome) {
            combo.remove_item(i);
            return;
        }
}

db::Database& BancoModulo() {
    if (!DataModule_Library) throw core::Error("O módulo não está carregado.");
    return DataModule_Library->Session.database(kDataBase);
}

// The global Application is used only when both owner and app are null; with an owner alone, the
// null app is passed on to Form. The toolbar strip must be built first, because the buttons are
// placed on ToolBar1. The handlers call the virtual Pesquisa and Lista only when an event fires,
// not while the base is still being constructed.
FieldSearchForm::FieldSearchForm(ui::Component* owner, const std::vector<std::string>& operadores,
                                 bool busca_no_painel, ui::Application* app)
    : Form(owner, owner || app ? app : Application) {
    MontaToolbarStrip(*this, *this, "Pesquisa ", 26, 70);
    B_OK = ui::add<ui::ToolButton>(*ToolBar1, "B_OK", {0, 0, 70, 26}, "&OK");
    B_OK->on_click = [this](ui::Component&) { set_modal_result(ui::ModalResult::Ok); };
    B_Cancela = ui::add<ui::ToolButton>(*ToolBar1, "B_Cancela", {70, 0, 70, 26}, "&Cancela");
    B_Cancela->on_click = [this](ui::Component&) { set_modal_result(ui::ModalResult::Cancel); };

    Panel1 = ui::add<ui::Panel>(*this, "Panel1", {0, 30, 560, 60});
    Panel1->set_align(ui::Align::Top);
    ui::add<ui::Label>(*Panel1, "Label1", {8, 4, 60, 13}, "Campo:");
    ComboBox1 = ui::add<ui::ComboBox>(*Panel1, "ComboBox1", {8, 20, 150, 21});
    ComboBox1->style = ui::ComboStyle::DropDownList;
    ui::add<ui::Label>(*Panel1, "Label2", {164, 4, 60, 13}, "Operador:");
    ComboBox2 = ui::add<ui::ComboBox>(*Panel1, "ComboBox2", {164, 20, 90, 21});
    ComboBox2->style = ui::ComboStyle::DropDownList;
    for (const auto& op : operadores)
        ComboBox2->items.add(op);
    ui::add<ui::Label>(*Panel1, "Label3", {260, 4, 60, 13}, "Valor:");
    Word_Search = ui::add<ui::Edit>(*Panel1, "Word_Search", {260, 20, 180, 21});
    RadioMaiuscula =
        ui::add<ui::RadioButton>(*Panel1, "RadioMaiuscula", {450, 2, 100, 17}, "&Maiúsculas");
    RadioMinuscula =
        ui::add<ui::RadioButton>(*Panel1, "RadioMinuscula", {450, 20, 100, 17}, "Mi&núsculas");
    RadioIdentico =
        ui::add<ui::RadioButton>(*Panel1, "RadioIdentico", {450, 38, 100, 17}, "&Idêntico");
    RadioMaiuscula->set_checked(true);
    // The box's own Enter, for when no menu took the key.
    Word_Search->on_key_down = [this](ui::Component&, int& key, ui::ShiftState) {
        if (key == ui::keys::enter) Pesquisa();
    };

    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    OK1 = ui::add_item(*PopupMenu1, "OK1", "&OK", "Enter");
    OK1->on_click = [this](ui::Component&) { B_OK->click(); };
    Cancela1 = ui::add_item(*PopupMenu1, "Cancela1", "&Cancela", "Esc");
    Cancela1->on_click = [this](ui::Component&) { B_Cancela->click(); };
    Pesquisar1 = ui::add_item(*PopupMenu1, "Pesquisar1", "&Pesquisar", "F3");
    Pesquisar1->on_click = [this](ui::Component&) { Pesquisa(); };
    set_popup_menu(PopupMenu1);

    PopupMenu2 = ui::make<ui::PopupMenu>(this);
    PopupMenu2->set_name("PopupMenu2");
    Localizar1 = ui::add_item(*PopupMenu2, "Localizar1",
                              busca_no_painel ? "&Localizar" : "Localizar", "Enter");
    Localizar1->on_click = [this](ui::Component&) {
        Pesquisa();
        // A search that found one row has closed the dialog.
        if (modal_result() == ui::ModalResult::None) {
            ui::Control* lista = Lista();
            if (lista && lista->can_focus()) lista->set_focus();
        }
    };
    // Enter means OK in the form's menu but search in this one, so the control that carries it
    // decides where Enter searches.
    if (busca_no_painel)
        Panel1->set_popup_menu(PopupMenu2);
    else
        Word_Search->set_popup_menu(PopupMenu2);
}

// Upper case is also the answer when no button is checked.
ModoCaixa FieldSearchForm::modo() const {
    if (RadioMinuscula->checked()) return ModoCaixa::Minusculas;
    if (RadioIdentico->checked()) return ModoCaixa::Identico;
    return ModoCaixa::Maiusculas;
}

void FieldSearchForm::AplicaPesquisa(db::Query& q) {
    LinhaWhere w =
        MontaLinhaWhere(ComboBox1->text(), modo(), ComboBox2->text(), Word_Search->text());
    q.close();
    // The parameter comes with the new WHERE line, as the wrapper writes none of its own, so the
    // value is bound after the line is in place and before the query opens.
    TrocaLinhaWhere(q.sql(), w.linha);
    q.param_by_name("VALOR_PESQUISA").set_as_string(w.valor);
    q.open();
}

// Stepping once past the first row tells one row from several without counting them. With a single
// row the cursor returns to it before OK is pressed, so that the accepted row is the current one.
// An empty result leaves the dialog open.
void FieldSearchForm::UmaOuVarias(db::Query& q) {
    if (q.is_empty()) return;
    q.first();
    q.next();
    if (!q.eof()) {
        q.first();
        return;
    }
    q.first();
    B_OK->click();
}

void FieldSearchForm::PreencheCampos(db::Query& q) {
    ComboBox1->items.clear();
    for (const auto& name : q.field_names())
        ComboBox1->items.add(name);
}

}  // namespace korva::frame

namespace korva::frame {

// DataSource1 takes the address of Query, which is declared before it and so is constructed first
// and destroyed last.
DBGridSearchForm::DBGridSearchForm(ui::Component* owner, const std::vector<std::string>& operadores,
                                   bool busca_no_painel)
    : FieldSearchForm(owner, operadores, busca_no_painel), DataSource1(&Query) {
    Query.name = "Query";
    DBGrid1 = ui::add<ui::DBGrid>(*this, "DBGrid1", {0, 90, 560, 310});
    DBGrid1->set_align(ui::Align::Client);
    DBGrid1->set_read_only(true);
    DBGrid1->set_data_source(&DataSource1);
    DBGrid1->on_dbl_click = [this](ui::Component&) { B_OK->click(); };
    DBGrid1->on_title_click = [this](ui::Column& column) {
        // Closing the query rebuilds the grid's columns: the name is read before.
        const std::string campo = column.field_name;
        ui::HourGlass hour_glass(app());
        Query.close();
        TrocaOrdem(Query.sql(), campo);
        Query.open();
    };
}

void DBGridSearchForm::AbreEmbrulhada(const std::string& sql, const std::string& campo_ordem) {
    Query.close();
    Query.set_database(&BancoModulo());
    // As a subquery the caller's SELECT needs no parsing, and its column names, aliases included,
    // can be used in the outer WHERE and ORDER BY. Both markers are written even without a
    // condition or order, because TrocaLinhaWhere throws when it cannot find them in this
    // sequence.
    std::vector<std::string> lines = {"SELECT * FROM (", sql, ")", kClausulaWhere,
                                      kClausulaOrderBy};
    if (!core::trim(campo_ordem).empty())
        lines.push_back("ORDER BY " + NomeCampoEntreAspas(core::trim(campo_ordem)));
    Query.sql().assign(lines);
    Query.open();
}

core::Value DBGridSearchForm::Escolhe(int ResultField) {
    // The guard closes the query on every way out, exceptions included. The return value is built
    // before the guard's destructor runs, so the field is still read from an open query.
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.close(); }
    } fecha{Query};
    if (show_modal() != ui::ModalResult::Ok || !Query.active() || Query.is_empty()) return {};
    // ResultField counts from 1, so 2 reads field(1).
    return Query.field(static_cast<size_t>(ResultField - 1)).value();
}

}  // namespace korva::frame
