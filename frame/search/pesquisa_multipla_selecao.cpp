/*
 * Lets the user tick rows of a caller's SELECT and returns one column's text for each. Open wraps
 * the SELECT so that a constant 0 becomes the leading field SEL, binds the fields to the columns
 * by position and runs the modal dialog. Ticks are written into the query's cache, and after OK
 * Open reads them back from there.
 */
#include "frame/search/pesquisa_multipla_selecao.h"

#include "platform/core/text.h"
#include "platform/ui/hour_glass.h"

namespace korva::frame {

TF_PesquisaMultiplaSelecao* F_PesquisaMultiplaSelecao = nullptr;

TF_PesquisaMultiplaSelecao::TF_PesquisaMultiplaSelecao(ui::Component* owner, ui::Application* app)
    : TableSearchForm(owner, app), QueryConsulta(Consulta) {
    set_name("F_PesquisaMultiplaSelecao");
    QueryConsulta.name = "QueryConsulta";
    on_show = [this](ui::Component&) {
        if (Word_Search->can_focus()) {
            Word_Search->set_focus();
            Word_Search->select_all();
        }
    };
}

std::optional<std::vector<std::string>> TF_PesquisaMultiplaSelecao::Open(
    const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
    const std::string& OrderField) {
    // Closes the query on each way out, exceptions included; the returned list holds its own
    // strings and does not depend on it.
    struct Fecha {
        db::Query& q;
        ~Fecha() { q.close(); }
    } fecha{QueryConsulta};
    QueryConsulta.close();
    QueryConsulta.set_database(&BancoModulo());
    std::vector<std::string> lines = {"SELECT 0 SEL, V.* FROM (",
                                      "SELECT * FROM (",
                                      SQL,
                                      ")) V",
                                      kClausulaWhere,
                                      kClausulaOrderBy};
    if (!core::trim(OrderField).empty())
        lines.push_back("ORDER BY V." + NomeCampoEntreAspas(core::trim(OrderField)));
    QueryConsulta.sql().assign(lines);
    QueryConsulta.open();

    B_Localiza->set_visible(true);
    Panel1->set_visible(true);
    Pesquisar1->set_enabled(true);
    PreencheCampos(QueryConsulta);
    const size_t campos = QueryConsulta.field_count();
    // Columns beyond the field count are unbound and hidden, which also clears what an earlier
    // call left.
    for (size_t i = 0; i < Colunas.size(); ++i) {
        Colunas[i]->field_name = i < campos ? QueryConsulta.field(i).field_name() : "";
        Colunas[i]->visible = i < campos;
    }
    Colunas[0]->caption = "";
    cxGrid1DBTableView1->apply_best_fit();

    // Set while SEL is still item 0, so no 1 is subtracted: a DefaultField of 1 selects item 1,
    // the caller's first column.
    ComboBox1->set_item_index(DefaultField);
    RemoveItem(*ComboBox1, "SEL");
    ComboBox2->set_item_index(DefaultOperator - 1);
    set_tag(1);

    if (show_modal() != ui::ModalResult::Ok) return std::nullopt;
    std::vector<std::string> lista;
    if (!QueryConsulta.active() || QueryConsulta.is_empty()) return lista;
    // SEL at index 0 shifts the caller's columns by one, so the 1-based ResultField is already the
    // field index: 2 reads field 2, the caller's second column.
    const auto campo = static_cast<size_t>(ResultField);
    QueryConsulta.check_browse_mode();
    QueryConsulta.first();
    if (QueryConsulta.record_count() == 1) {
        lista.push_back(Texto(QueryConsulta, campo));
        return lista;
    }
    // Walks the view's rows rather than the query's, so the result follows the order on screen.
    for (int rec : cxGrid1DBTableView1->rows()) {
        QueryConsulta.set_rec_no(rec);
        if (QueryConsulta.field_by_name("SEL").as_integer() == 1)
            lista.push_back(Texto(QueryConsulta, campo));
    }
    return lista;
}

void TF_PesquisaMultiplaSelecao::Pesquisa() {
    {
        ui::HourGlass hour_glass(app());
        AplicaPesquisa(QueryConsulta);
    }
    UmaOuVarias(QueryConsulta);
}

}  // namespace korva::frame
