/*
 * Runs a search dialog over a statement its caller supplies, and reorders that statement when a
 * column title is clicked. Showing the form opens the query, with the search pattern bound first
 * if the word search is on; OK then copies the current row into Results before the query closes.
 * Reordering works on the statement's tokens rather than plain text, so that clauses inside
 * parentheses or comments are not taken for its own. If the reordered text fails to open, the
 * former text and parameter values are put back.
 */
#include "frame/search/pesquisa_global.h"

#include "frame/search/pesquisa_campos.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/oracle/tokenizer.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/hour_glass.h"
#include "platform/ui/label.h"

namespace korva::frame {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

using db::oracle::Token;

// Offsets of the statement's own WHERE and ORDER BY (npos when absent) and their ends.
struct Clausulas {
    size_t where = std::string::npos, where_end = 0;
    size_t order = std::string::npos, order_end = 0;
};

// Finds the first WHERE and ORDER BY outside parentheses. For "select a from t where b=1 order by
// c" it gives where 16 to 21 and order 26 to 34, each end lying just past the keyword.
Clausulas AchaClausulas(const std::string& sql) {
    Clausulas c;
    const std::vector<Token> tokens = db::oracle::tokenize(sql);
    int depth = 0;
    size_t offset = 0;
    // Offsets are sums of token lengths, so the tokenizer must return blanks and comments as
    // tokens too. The length is added before i advances, and this also happens on continue.
    for (size_t i = 0; i < tokens.size(); offset += tokens[i].text.size(), ++i) {
        const Token& t = tokens[i];
        if (t.is_punct("(")) ++depth;
        if (t.is_punct(")")) --depth;
        if (depth != 0) continue;
        if (c.where == std::string::npos && t.is_word("WHERE")) {
            c.where = offset;
            c.where_end = offset + t.text.size();
        }
        if (c.order == std::string::npos && t.is_word("ORDER")) {
            size_t end = offset + t.text.size();
            size_t j = i + 1;
            // Blanks and comments may stand between ORDER and BY; they count towards the end of
            // the clause keyword. ORDER without BY is ignored.
            for (; j < tokens.size() && !tokens[j].significant(); ++j)
                end += tokens[j].text.size();
            if (j < tokens.size() && tokens[j].is_word("BY")) {
                c.order = offset;
                c.order_end = end + tokens[j].text.size();
            }
        }
    }
    // An ORDER BY stands after the WHERE; one before it is not the statement's last clause.
    if (c.where != std::string::npos && c.order != std::string::npos && c.order < c.where)
        c.where = std::string::npos;
    return c;
}

// Text appended after a line comment would be commented out with it: that line ends first.
std::string FechaLinha(std::string s) {
    const std::vector<Token> tokens = db::oracle::tokenize(s);
    for (size_t i = tokens.size(); i-- > 0;) {
        const Token& t = tokens[i];
        if (t.kind == Token::Kind::Space) {
            if (t.text.find('\n') != std::string::npos) break;
            continue;
        }
        if (t.kind == Token::Kind::Comment && t.text.starts_with("--") &&
            t.text.find('\n') == std::string::npos)
            s += '\n';
        break;
    }
    return s;
}

}  // namespace

std::string OrdenaPorTitulo(const std::string& sql, const std::string& campo) {
    size_t end = sql.size();
    // One final line break, "\n" or "\r\n", is left out so that it does not end up in the middle
    // of the rebuilt statement.
    if (end > 0 && sql[end - 1] == '\n') --end;
    if (end > 0 && sql[end - 1] == '\r') --end;
    const Clausulas c = AchaClausulas(sql.substr(0, end));
    std::string head, where_part, order_part;
    if (c.order != std::string::npos) order_part = sql.substr(c.order_end, end - c.order_end);
    if (c.where != std::string::npos) {
        head = sql.substr(0, c.where);
        // The WHERE text runs up to ORDER BY, or to the end of the statement when there is none.
        const size_t stop = c.order != std::string::npos ? c.order : end;
        where_part = sql.substr(c.where_end, stop - c.where_end);
    } else if (c.order != std::string::npos) {
        head = sql.substr(0, c.order);
    } else {
        head = sql.substr(0, end);
    }
    std::string n = FechaLinha(head);
    // The condition may itself end in a line comment, so the joined text is closed again before an
    // ORDER BY can follow it.
    if (!core::trim(where_part).empty()) n = FechaLinha(n + " where " + core::trim(where_part));
    const std::string q = NomeCampoEntreAspas(campo);
    // The search is for the exact text a former click wrote, comment included, so it must stay in
    // step with direcao below. Clicks on one title thus go ASC, DESC, ASC: after the second click
    // the ASC text is gone and the third starts over.
    const bool ascendente =
        sql.find(" order by " + q + " ASC /* ORDER ASC */") != std::string::npos;
    const std::string direcao = ascendente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */";
    if (core::trim(order_part) != q) n += " order by " + q + direcao;
    return n;
}

TF_PesquisaGlobal::TF_PesquisaGlobal(ui::Component* owner) : Form(owner), DataSource1(&Query) {
    set_name("F_PesquisaGlobal");
    MontaToolbarStrip(*this, *this, "Pesquisa ", 26, 70);
    Query.name = "Query";
    B_OK = ui::add<ui::ToolButton>(*ToolBar1, "B_OK", {0, 0, 70, 26}, "&OK");
    B_OK->on_click = [this](ui::Component&) { set_modal_result(ui::ModalResult::Ok); };
    B_Cancela = ui::add<ui::ToolButton>(*ToolBar1, "B_Cancela", {70, 0, 70, 26}, "&Cancela");
    B_Cancela->on_click = [this](ui::Component&) { set_modal_result(ui::ModalResult::Cancel); };

    Panel1 = ui::add<ui::Panel>(*this, "Panel1", {0, 30, 560, 60});
    Panel1->set_align(ui::Align::Top);
    Word_Search = ui::add<ui::Edit>(*Panel1, "Word_Search", {8, 20, 250, 21});
    Word_Search->set_text("%");
    B_Pesquisa = ui::add<ui::Button>(*Panel1, "B_Pesquisa", {264, 18, 80, 25}, "&Pesquisar");
    B_Pesquisa->on_click = [this](ui::Component&) { B_PesquisaClick(); };
    ui::add<ui::Label>(*Panel1, "Label1", {356, 2, 100, 13}, "Modo de Pesquisa:");
    RadioButton1 =
        ui::add<ui::RadioButton>(*Panel1, "RadioButton1", {356, 16, 100, 14}, "Conteúdo");
    RadioButton1->set_hint("Considera o conteúdo do campo para executar a pesquisa");
    RadioButton2 =
        ui::add<ui::RadioButton>(*Panel1, "RadioButton2", {356, 30, 100, 14}, "Iniciado por");
    RadioButton2->set_hint("Considera o início do campo para executar a pesquisa");
    RadioButton3 =
        ui::add<ui::RadioButton>(*Panel1, "RadioButton3", {356, 44, 100, 14}, "Finalizado por");
    RadioButton3->set_hint("Considera o final do campo para executar a pesquisa");
    RadioButton1->set_checked(true);

    DBGrid1 = ui::add<ui::DBGrid>(*this, "DBGrid1", {0, 90, 560, 310});
    DBGrid1->set_align(ui::Align::Client);
    DBGrid1->set_read_only(true);
    DBGrid1->set_data_source(&DataSource1);
    DBGrid1->on_dbl_click = [this](ui::Component&) { B_OK->click(); };
    DBGrid1->on_title_click = [this](ui::Column& column) { DBGrid1TitleClick(column); };

    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    OK1 = ui::add_item(*PopupMenu1, "OK1", "&OK", "Enter");
    OK1->on_click = [this](ui::Component&) { B_OK->click(); };
    Cancela1 = ui::add_item(*PopupMenu1, "Cancela1", "&Cancela", "Esc");
    Cancela1->on_click = [this](ui::Component&) { B_Cancela->click(); };
    Pesquisar1 = ui::add_item(*PopupMenu1, "Pesquisar1", "&Pesquisar", "F3");
    Pesquisar1->on_click = [this](ui::Component&) { B_PesquisaClick(); };
    // The two menus give Enter different meanings: on the grid it accepts the row, on the panel it
    // searches and moves the focus to the grid.
    DBGrid1->set_popup_menu(PopupMenu1);
    PopupMenu2 = ui::make<ui::PopupMenu>(this);
    PopupMenu2->set_name("PopupMenu2");
    Pesquisar2 = ui::add_item(*PopupMenu2, "Pesquisar2", "&Localizar", "Enter");
    Pesquisar2->on_click = [this](ui::Component&) {
        B_PesquisaClick();
        if (DBGrid1->can_focus()) DBGrid1->set_focus();
    };
    Panel1->set_popup_menu(PopupMenu2);

    // The query is opened by this handler, so Open needs no opening step of its own before
    // show_modal.
    on_show = [this](ui::Component&) { FormShow(); };
}

// "ana" becomes "%ANA%", "ANA%" or "%ANA" by mode, the first being the default. As the text is
// upper-cased, the caller's statement has to compare an upper-cased column to find mixed-case
// data, and it must name the parameter WordSearch.
void TF_PesquisaGlobal::PreencheParametro() {
    const std::string v = core::upper(core::trim(Word_Search->text()));
    std::string padrao = "%" + v + "%";
    if (RadioButton2->checked()) padrao = v + "%";
    if (RadioButton3->checked()) padrao = "%" + v;
    Query.param_by_name("WordSearch").set_as_string(padrao);
}

// Without WordSearch the panel is hidden, F3 is disabled and no pattern is bound, so the statement
// need not have the parameter. With it, the box is cleared before binding, and the first list
// opens on the pattern "%%", or on "%" in the other two modes.
void TF_PesquisaGlobal::FormShow() {
    Pesquisar1->set_enabled(WordSearch);
    Word_Search->set_text("");
    Panel1->set_visible(WordSearch);
    if (WordSearch) {
        if (Word_Search->can_focus()) Word_Search->set_focus();
        PreencheParametro();
    }
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    // The new pattern takes effect only when the query runs again, hence the close and open that
    // follow.
    PreencheParametro();
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(ui::Column& column) {
    // Closing the query rebuilds the grid's columns: the name is read before.
    const std::string campo = column.field_name;
    ui::HourGlass hour_glass(app());
    const std::string s = Query.sql().text();
    // The parameters are copied because new SQL text may bring a new parameter list, and the typed
    // pattern must survive it.
    db::Params copia;
    copia.assign(Query.params());
    auto restaura = [&] {
        for (const auto& p : copia)
            if (db::Param* novo = Query.params().find_param(p->name())) {
                novo->set_data_type(p->data_type());
                novo->set_value(p->value());
            }
    };
    Query.close();
    Query.sql().set_text(OrdenaPorTitulo(s, campo));
    restaura();
    try {
        Query.open();
    } catch (const std::exception&) {
        ui::message_dlg(app(), "Erro no filtro!", ui::DialogType::Error, ui::mb_ok);
        // Going back takes the same steps as going forward: close, set the text, refill the
        // parameters, open. An error from this second open is not caught here and reaches the
        // caller.
        Query.close();
        Query.sql().set_text(s);
        restaura();
        Query.open();
    }
}

// Results is replaced only after an accepted row, so a cancelled dialog leaves the values of an
// earlier choice in it. The values are copied while the query is open, which lets GetResults serve
// other columns after the guard has closed it. A ResultField outside the columns throws, and the
// query is closed even then.
core::Value TF_PesquisaGlobal::Open() {
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.close(); }
    } fecha{Query};
    Query.set_database(&BancoModulo());
    if (show_modal() != ui::ModalResult::Ok || !Query.active() || Query.is_empty()) return {};
    Results.clear();
    for (size_t i = 0; i < Query.field_count(); ++i)
        Results.push_back(Query.field(i).value());
    return GetResults(ResultField);
}

core::Value TF_PesquisaGlobal::GetResults(int index) const {
    // Valid positions are 1 to the number of columns kept. Before a first accepted row Results is
    // empty, so every index throws.
    if (index < 1 || index > static_cast<int>(Results.size()))
        throw core::Error("Índice de resultado inválido: " + std::to_string(index) + ".");
    return Results[static_cast<size_t>(index - 1)];
}

}  // namespace korva::frame
