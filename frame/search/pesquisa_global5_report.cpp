/*
 * Shows the SELECT held in parametrosPesquisa in a table view and returns the texts of the chosen
 * or ticked rows. Open wraps Executa, which opens the query, binds its fields to the columns and
 * runs the modal dialog. Each search rebuilds the SQL with MontaSelect before adding the word
 * condition and the active filter. Callers fill the parameters before each Open, because it resets
 * them at the end.
 */
#include "frame/search/pesquisa_global5_report.h"

#include "platform/core/text.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/hour_glass.h"

namespace korva::frame {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {
constexpr ui::Color kFundoSelecionado = 0x006A240A;  // red 10, green 36, blue 106
}

// Query is a reference to the inherited Consulta, so the tick buttons of the base class and the
// reading in Executa work on the same rows.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(ui::Component* owner)
    : TableSearchForm(owner), Query(Consulta) {
    set_name("F_PesquisaGlobal5Report");
    Query.name = "Query";
    grdColunSelecionado = Colunas[0];
    grdColunSelecionado->set_name("grdColunSelecionado");
    Colunas[1]->min_width = 50;
    grdAtivo = &cxGrid1DBTableView1->create_column("grdAtivo");
    grdAtivo->visible = false;
    grdAtivo->editing = false;

    pnlAtivo = ui::add<ui::Panel>(*Panel1, "pnlAtivo", {360, 42, 190, 17});
    chkAtivos = ui::add<ui::CheckBox>(*pnlAtivo, "chkAtivos", {0, 0, 80, 17}, "Ativos");
    chkInativos = ui::add<ui::CheckBox>(*pnlAtivo, "chkInativos", {90, 0, 80, 17}, "Inativos");
    chkAtivos->set_checked(true);
    auto situacao = [this](ui::Component&) {
        if (!mostrando_) Pesquisa();
    };
    chkAtivos->on_click = situacao;
    chkInativos->on_click = situacao;

    on_show = [this](ui::Component&) {
        if (tag() == 1 && Word_Search->can_focus()) {
            Word_Search->set_focus();
            Word_Search->select_all();
        } else if (Lista()->can_focus()) {
            Lista()->set_focus();
        }
        // The flag keeps click events raised by these two assignments from starting searches of
        // their own; one search follows when both boxes are set.
        mostrando_ = true;
        chkInativos->set_checked(false);
        chkAtivos->set_checked(true);
        mostrando_ = false;
        Pesquisa();
    };

    cxGrid1DBTableView1->on_dbl_click = [this](ui::Component&) {
        if (!Query.active() || Query.is_empty()) return;
        // The double-clicked row is ticked before OK, so the scan in Executa finds it together
        // with the rows ticked earlier.
        if (parametrosPesquisa.utilizaMultiplasSelecao) {
            Query.edit();
            Query.field_by_name("SEL").set_as_integer(1);
            Query.post();
        }
        B_OK->click();
    };
    cxGrid1DBTableView1->on_custom_draw_cell = [this](ui::TableView&, ui::Canvas& canvas,
                                                      ui::CellViewInfo& info, bool&) {
        if (info.selected) {
            canvas.font.color = ui::colors::white;
            canvas.brush_color = kFundoSelecionado;
            return;
        }
        const bool ativo =
            !pnlAtivo->visible() || (grdAtivo->field() && grdAtivo->field()->as_string() == "1");
        canvas.font.color = ativo ? ui::colors::black : ui::colors::red;
    };
}

// Starts again from the bare template, so conditions added by an earlier search do not pile up.
void TF_PesquisaGlobal5Report::MontaSelect() {
    Query.close();
    Query.set_database(&BancoModulo());
    Query.sql().assign(
        {"SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ", kClausulaWhere, kClausulaOrderBy});
}

std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Open() {
    std::optional<std::vector<std::string>> lista;
    // Catching here lets the closing and the reset below run after a failure too. A caller gets
    // the same empty optional for a failure as for a cancelled dialog.
    try {
        lista = Executa();
    } catch (const std::exception&) {
        lista.reset();
    }
    Query.close();
    parametrosPesquisa = TParametrosPesquisa{};
    return lista;
}

std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Executa() {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->set_visible(multipla);
    grdColunSelecionado->visible = multipla;

    // When no active field is named, the text ATIVO anywhere in the SQL, in either letter case,
    // makes ATIVO the filter column.
    if (p.nomeCampoAtivo.empty() && core::upper(p.Sql).find("ATIVO") != std::string::npos)
        p.nomeCampoAtivo = "ATIVO";
    pnlAtivo->set_visible(!p.nomeCampoAtivo.empty());
    grdAtivo->field_name = p.nomeCampoAtivo;
    chkAtivos->set_visible(!p.EscondeCheckAtivoInativo);
    chkInativos->set_visible(!p.EscondeCheckAtivoInativo);

    MontaSelect();
    // This opening supplies the field names for the list and the columns; the show handler
    // searches again with the filter.
    Query.open();

    B_Localiza->set_visible(true);
    Panel1->set_visible(true);
    Pesquisar1->set_enabled(true);
    PreencheCampos(Query);
    // Drops the bindings of the previous call, so a SELECT with fewer fields leaves no old columns
    // on view.
    for (size_t i = 1; i < Colunas.size(); ++i) {
        Colunas[i]->field_name.clear();
        Colunas[i]->visible = false;
    }
    // Data columns bound by position after the tick column; the active flag is never shown.
    for (size_t i = 0; i < Query.field_count(); ++i) {
        const std::string name = Query.field(i).field_name();
        // In multi-select mode SEL is field 0 and takes column 0. Otherwise column 0 stays free
        // for the tick and field 0 goes to column 1, so field 8 takes column 9, the last, and
        // later fields are skipped.
        const size_t coluna = multipla ? i : i + 1;
        if (coluna >= Colunas.size()) continue;
        if (multipla && core::upper(name) != "SEL" && coluna == 0) continue;
        Colunas[coluna]->field_name = name;
        if (coluna > 0) Colunas[coluna]->visible = core::upper(name) != p.nomeCampoAtivo;
    }
    if (!p.nomeCampoAtivo.empty()) RemoveItem(*ComboBox1, p.nomeCampoAtivo);
    if (multipla) grdColunSelecionado->caption = "";
    // SEL is still in the list here, so in multi-select mode three data fields plus SEL make 4 and
    // choose best fit.
    if (ComboBox1->items.count() > 3) {
        cxGrid1DBTableView1->column_auto_width = false;
        cxGrid1DBTableView1->apply_best_fit();
    } else {
        cxGrid1DBTableView1->column_auto_width = true;
    }
    RemoveItem(*ComboBox1, "SEL");
    // SEL and the active field have left the list by now, so DefaultField counts the remaining
    // items: 2 gives index 1.
    ComboBox1->set_item_index(p.DefaultField - 1);
    ComboBox2->set_item_index(p.DefaultOperator - 1);
    set_tag(1);

    if (show_modal() != ui::ModalResult::Ok) return std::nullopt;
    std::vector<std::string> lista;
    // OK on an empty result gives an empty list, which differs from the missing list of a
    // cancelled dialog.
    if (!Query.active() || Query.is_empty()) return lista;
    Query.check_browse_mode();
    auto todos = [&] {
        for (size_t i = 0; i < Query.field_count(); ++i)
            lista.push_back(Texto(Query, i));
    };
    if (!multipla) {
        todos();
        return lista;
    }
    Query.first();
    // A single row is returned whole without looking at its tick, so the list then holds every
    // field, SEL included, and not just ResultField.
    if (Query.record_count() == 1) {
        todos();
        return lista;
    }
    // ResultField is used as a 0-based index here: with SEL as field 0, a 1 means the first field
    // after it.
    for (; !Query.eof(); Query.next())
        if (Query.field_by_name("SEL").as_integer() == 1)
            lista.push_back(Texto(Query, static_cast<size_t>(p.ResultField)));
    return lista;
}

void TF_PesquisaGlobal5Report::Pesquisa() {
    // With both boxes clear the method leaves before touching the query, so the rows on view stay.
    if (pnlAtivo->visible() && !chkAtivos->checked() && !chkInativos->checked()) {
        ui::message_dlg(app(), "Informe uma das situações, \"Ativo\" ou \"Inativo\" !",
                        ui::DialogType::Information, ui::mb_ok);
        return;
    }
    {
        ui::HourGlass hour_glass(app());
        MontaSelect();
        LinhaWhere w =
            MontaLinhaWhere(ComboBox1->text(), modo(), ComboBox2->text(), Word_Search->text());
        TrocaLinhaWhere(Query.sql(), w.linha);
        if (pnlAtivo->visible()) {
            const std::string& campo = parametrosPesquisa.nomeCampoAtivo;
            // One box alone adds a condition, 1 for active or 0 for inactive. With both checked
            // there is none, so rows with a null flag appear too.
            if (chkAtivos->checked() && !chkInativos->checked())
                Query.sql().add(" AND " + campo + " = 1 ");
            else if (chkInativos->checked() && !chkAtivos->checked())
                Query.sql().add(" AND " + campo + " = 0 ");
            else
                Query.sql().add("");
        }
        Query.param_by_name("VALOR_PESQUISA").set_as_string(w.valor);
        Query.open();
    }
    UmaOuVarias(Query);
}

}  // namespace korva::frame
