#pragma once
// What the search dialogs that wrap the caller's SELECT share: the marker lines, the WHERE line
// of a search (field, operator, case mode, the typed value bound as :VALOR_PESQUISA), the
// ascending order of a title click, and the search panel with its menus.
#include <string>
#include <string_view>
#include <vector>

#include "frame/forms/clique_titulo_grid.h"
#include "frame/forms/toolbar_strip.h"
#include "platform/core/value.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tool_button.h"

namespace korva::db {
class Database;
}

namespace korva::frame {

enum pgStyle { pgSingle, pgWordSearch };

inline constexpr const char* kClausulaWhere = "/* Clausula WHERE */";
inline constexpr const char* kClausulaOrderBy = "/* Clausula ORDER BY */";

// Operator lists, in the order of each dialog (DefaultOperator counts in them).
const std::vector<std::string>& OperadoresPesquisaGlobal2();
const std::vector<std::string>& OperadoresPesquisa5();

// The comparison of a search's WHERE line and the value bound to :VALOR_PESQUISA.
struct ComparacaoPesquisa {
    std::string comparacao;
    std::string valor;
};
// The value trimmed; LIKE with its pattern for "Contendo", "Iniciado" and "Finalizado", the
// operator itself for any other caption.
ComparacaoPesquisa Predicado(const std::string& operador, const std::string& valor);

enum class ModoCaixa { Maiusculas, Minusculas, Identico };
// "WHERE " + the field expression of the case mode + " " + the comparison; the value to bind.
struct LinhaWhere {
    std::string linha;
    std::string valor;
};
LinhaWhere MontaLinhaWhere(const std::string& campo, ModoCaixa modo, const std::string& operador,
                           const std::string& texto);

// Replaces the WHERE line after the last WHERE marker (the marker stays).
void TrocaLinhaWhere(db::SqlLines& sql, const std::string& linha);
// Everything from the last ORDER BY marker on becomes the marker and "ORDER BY" the field.
void TrocaOrdem(db::SqlLines& sql, const std::string& campo);

// Removes the last item of a list whose upper-cased text is the name.
void RemoveItem(ui::ComboBox& combo, const std::string& nome);

// The module's "Data_Base": the shared dialogs are made before the data module, so they find
// it when they run.
db::Database& BancoModulo();

// The frame of a search dialog over the caller's SELECT: caption "Pesquisa ", the toolbar with
// B_OK and B_Cancela, the search panel Panel1 with Word_Search, the field and operator lists and
// the case modes; the form's menu (Enter accepts, Esc cancels, F3 searches) and the search menu
// (Enter searches, then the list gets the focus) on the panel or on the search box.
class FieldSearchForm : public ui::Form, public ToolbarStrip {
public:
    // busca_no_painel: Enter searches anywhere in the panel, not only in the search box.
    // Without an owner or an application, the module's application.
    FieldSearchForm(ui::Component* owner, const std::vector<std::string>& operadores,
                    bool busca_no_painel, ui::Application* app = nullptr);

    ui::ToolButton* B_OK;
    ui::ToolButton* B_Cancela;
    ui::Panel* Panel1;
    ui::Edit* Word_Search;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    ui::RadioButton* RadioMaiuscula;
    ui::RadioButton* RadioMinuscula;
    ui::RadioButton* RadioIdentico;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;
    ui::MenuItem* Pesquisar1;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Localizar1;

    ComparacaoPesquisa Predicado(const std::string& operador, const std::string& valor) const {
        return frame::Predicado(operador, valor);
    }

protected:
    // The search of the dialog (its button's handler).
    virtual void Pesquisa() = 0;
    // The list control, focused after a search from the menu.
    virtual ui::Control* Lista() = 0;

    ModoCaixa modo() const;
    // Rewrites the WHERE line of q for the chosen field, operator, case mode and typed text,
    // binds the value and opens q.
    void AplicaPesquisa(db::Query& q);
    // After a search: one row presses OK; several put the list on the first row.
    void UmaOuVarias(db::Query& q);
    // Fills the field list with the query's fields and selects the operator.
    void PreencheCampos(db::Query& q);
};

// A search dialog whose list is the read-only DB grid DBGrid1 on the query Query: the caller's
// SELECT wrapped between the markers, a title click orders ascending by that column.
class DBGridSearchForm : public FieldSearchForm {
public:
    DBGridSearchForm(ui::Component* owner, const std::vector<std::string>& operadores,
                     bool busca_no_painel);

    db::Query Query;
    db::DataSource DataSource1;
    ui::DBGrid* DBGrid1;

protected:
    ui::Control* Lista() override { return DBGrid1; }
    // Closes the query, writes the wrapped statement (with ORDER BY the order field when one
    // is given) and opens it.
    void AbreEmbrulhada(const std::string& sql, const std::string& campo_ordem);
    // Shows the dialog modally; OK gives the column of the current row (Null on an empty
    // list), anything else Null. The query is closed afterwards in every case.
    core::Value Escolhe(int ResultField);
};

}  // namespace korva::frame
