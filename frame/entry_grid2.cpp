/*
 * Shows a query's records in a browse screen and rewrites the statement behind the list as the
 * user filters and sorts. FormShow settles which query is filtered, records its statement in
 * SQL_INICIAL_Filtro, applies the rights and opens the list. The filter dialog is handed that
 * recorded statement, while title clicks rewrite the current one; both leave the order in
 * ULTIMO_ORDER_BY_Filtro for the next dialog. AtualizaValueFields wraps the recorded statement to
 * fetch one row again. The bound menu items click their buttons, so both run the same handler.
 */
#include "frame/entry_grid2.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "frame/data_base.h"
#include "frame/direitos.h"
#include "frame/forms/clique_titulo_grid.h"
#include "frame/listagem.h"
#include "frame/preview.h"
#include "frame/search/filtro_global.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/banded_table_view.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/hour_glass.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/tool_bar.h"

namespace korva::frame {

namespace {

// OnCliqueTitulo writes these texts into the statement and also searches it for the marker and the
// ascending suffix, so they have to match to the character, including the leading space.
constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";
constexpr const char* kAsc = " ASC /* ORDER ASC */";
constexpr const char* kDesc = " DESC /* ORDER DESC */";

// A listing of the source previewed, then freed.
template <class Listagem, class Fonte>
void lista(ui::Application& app, db::Session& session, Fonte& fonte, const std::string& titulo) {
    auto listagem = ui::make_owned<Listagem>(&app, session);
    listagem->CriaRelatorio(fonte);
    if (auto* l = listagem->template item<report::Label>("QRLabel1")) l->text = titulo;
    auto preview = ui::make_owned<TF_Preview>(&app);
    preview->Execute(listagem->QuickRep1);
}

}  // namespace

TF_EntryGrid2::TF_EntryGrid2(ui::Component* owner, db::Session& session)
    : Form(owner), session_(session) {
    set_name("F_EntryGrid2");
    MontaToolbarStrip(*this, *this, "F_EntryGrid2", 26, 67);
    set_border_style(ui::BorderStyle::Sizeable);
    set_key_preview(true);
    int x = 0;
    // x is the next free left edge and espaco a gap before the button: the first three sit at 0,
    // 67 and 134, B_Filtro at 201 + 8 = 209, B_Print at 276 and B_Sair at 343 + 8 = 351.
    auto botao = [&](const char* nome, const char* caption, const char* hint, int espaco = 0) {
        x += espaco;
        auto* b = ui::add<ui::SpeedButton>(*ToolBar1, nome, {x, 0, 67, 26}, caption);
        b->set_hint(hint);
        b->set_show_hint(true);
        x += 67;
        return b;
    };
    B_Novo = botao("B_Novo", "&Novo", "Cria um novo registro");
    B_Altera = botao("B_Altera", "&Altera", "Altera o registro corrente");
    B_Exclui = botao("B_Exclui", "&Exclui", "Exclui o registro corrente");
    B_Filtro = botao("B_Filtro", "&Filtro", "Filtra os dados", 8);
    B_Print = botao("B_Print", "&Imprime", "Imprime relatório de conferência");
    B_Print->set_enabled(false);  // a derived screen enables it
    B_Sair = botao("B_Sair", "&Sair", "Fechar a tela", 8);

    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    Novo1 = ui::add_item(*PopupMenu1, "Novo1", "&Novo", "Ins");
    Altera1 = ui::add_item(*PopupMenu1, "Altera1", "&Altera", "Alt+Enter");
    Exclui1 = ui::add_item(*PopupMenu1, "Exclui1", "&Exclui", "Ctrl+Del");
    Filtro1 = ui::add_item(*PopupMenu1, "Filtro1", "&Filtro", "Ctrl+F");
    Imprime1 = ui::add_item(*PopupMenu1, "Imprime1", "&Imprime", "Ctrl+P");
    Sair1 = ui::add_item(*PopupMenu1, "Sair1", "&Sair", "Alt+F4");
    Permissoes1 = ui::add_item(*PopupMenu1, "Permissoes1", "Permissões");
    set_popup_menu(PopupMenu1);

    on_create = [this](ui::Component& s) { FormCreate(s); };
    on_destroy = [this](ui::Component& s) { FormDestroy(s); };
    on_key_press = [this](ui::Component& s, char32_t& k) { FormKeyPress(s, k); };
    on_show = [this](ui::Component& s) { FormShow(s); };
    B_Altera->on_click = [this](ui::Component& s) { B_AlteraClick(s); };
    B_Exclui->on_click = [this](ui::Component& s) { B_ExcluiClick(s); };
    B_Filtro->on_click = [this](ui::Component& s) { B_FiltroClick(s); };
    B_Print->on_click = [this](ui::Component& s) { B_PrintClick(s); };
    B_Sair->on_click = [this](ui::Component& s) { B_SairClick(s); };
    Novo1->on_click = [this](ui::Component& s) { Novo1Click(s); };
    Altera1->on_click = [this](ui::Component& s) { Altera1Click(s); };
    Exclui1->on_click = [this](ui::Component& s) { Exclui1Click(s); };
    Filtro1->on_click = [this](ui::Component& s) { Filtro1Click(s); };
    Imprime1->on_click = [this](ui::Component& s) { Imprime1Click(s); };
    Sair1->on_click = [this](ui::Component& s) { Sair1Click(s); };
}

void TF_EntryGrid2::FormCreate(ui::Component&) {}

void TF_EntryGrid2::FormShow(ui::Component&) {
    // A screen that filters a query other than MainTable must have set it before this point.
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->sql().text();
    app().process_messages();
    const DireitosRegistro d = LeDireitosRegistro(session_);
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    B_Novo->set_enabled(!NO_Insert);
    // Without the update right the button is renamed, not disabled, so a click still reaches
    // B_AlteraClick.
    B_Altera->set_caption(NO_Update ? "&Visualiza" : "&Altera");
    B_Exclui->set_enabled(!NO_Delete);
    Novo1->set_enabled(B_Novo->enabled());
    Altera1->set_enabled(B_Altera->enabled());
    Exclui1->set_enabled(B_Exclui->enabled());
    if (MainTable) MainTable->open();
}

void TF_EntryGrid2::FormDestroy(ui::Component&) {
    if (MainTable) MainTable->close();
}

void TF_EntryGrid2::FormKeyPress(ui::Component&, char32_t& Key) {
    if (Key != U'\r') return;
    Key = 0;
    select_next(true);
}

// Empty here; an override in a derived screen is reached from both the button and Altera1.
void TF_EntryGrid2::B_AlteraClick(ui::Component&) {}

void TF_EntryGrid2::B_ExcluiClick(ui::Component&) {}

void TF_EntryGrid2::B_SairClick(ui::Component&) {
    close();
}

void TF_EntryGrid2::Novo1Click(ui::Component&) {
    B_Novo->click();
}

void TF_EntryGrid2::Altera1Click(ui::Component&) {
    B_Altera->click();
}

void TF_EntryGrid2::Exclui1Click(ui::Component&) {
    B_Exclui->click();
}

void TF_EntryGrid2::Filtro1Click(ui::Component&) {
    B_Filtro->click();
}

void TF_EntryGrid2::Imprime1Click(ui::Component&) {
    B_Print->click();
}

void TF_EntryGrid2::Sair1Click(ui::Component&) {
    B_Sair->click();
}

void TF_EntryGrid2::B_FiltroClick(ui::Component&) {
    filtra(false, ULTIMA_CONDICAO_EXTRA);
}

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) {
    filtra(true, Condicao);
}

void TF_EntryGrid2::filtra(bool oculto, const std::string& condicao) {
    if (!MainTableFiltro) return;
    const std::string antigo = MainTableFiltro->sql().text();
    // The module-wide reference lives as long as the dialog, and is cleared before it goes.
    struct Dialogo {
        // Runs on every way out of filtra once the guard exists, including the early return and an
        // exception.
        ~Dialogo() {
            TF_FiltroGlobal* f = F_FiltroGlobal;
            F_FiltroGlobal = nullptr;
            if (f) ui::Component::free(f);
        }
    } dialogo;
    F_FiltroGlobal = ui::make<TF_FiltroGlobal>(&app());
    TF_FiltroGlobal& f = *F_FiltroGlobal;
    // The dialog gets the statement recorded by FormShow, not the current one, which may already
    // carry a filter.
    f.SQL_MAINTABLE = SQL_INICIAL_Filtro;
    f.MemoWhere->set_text(ULTIMO_CRITERIO_Filtro);
    f.CONDICAO_EXTRA = condicao;
    f.ListFieldOrderSelect->items.set_comma_text(ULTIMO_ORDER_BY_Filtro);
    const std::string novo = f.Filtro(*MainTableFiltro, oculto);
    const std::vector<std::array<core::Value, 3>> parametros = f.ParametersValues;
    const std::string criterio = f.MemoWhere->text();
    const std::string ordem = f.ListFieldOrderSelect->items.comma_text();
    const std::string extra = f.CONDICAO_EXTRA;
    // Compared exactly: a criterion changed only in letter case is a new criterion.
    if (novo == antigo) return;
    // Remembered only when the statement has changed, so a dialog left without effect keeps the
    // earlier criterion and order.
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    // Only AplicaFiltro replaces the stored extra condition; the filter button just passes it on.
    if (oculto) ULTIMA_CONDICAO_EXTRA = extra;
    ui::HourGlass ampulheta(app());
    MainTableFiltro->sql().set_text(novo);
    // Each entry holds the value, the parameter name and the data type, in that order. The names
    // are looked up after the new text is set, and one that is not found is skipped.
    for (const auto& p : parametros)
        if (db::Param* param = MainTableFiltro->params().find_param(p[1].as_text())) {
            param->set_data_type(static_cast<db::DataType>(p[2].as_int()));
            param->set_value(p[0]);
        }
    MainTableFiltro->open();
}

void TF_EntryGrid2::B_PrintClick(ui::Component&) {
    const std::string titulo = "Listagem " + caption();
    // The first view that is set is printed; with none set, nothing happens.
    if (Grid)
        lista<TF_Listagem>(app(), session_, *Grid, titulo);
    else if (cxGridTV)
        lista<TF_Listagem5>(app(), session_, *cxGridTV, titulo);
    else if (cxGridBandTV)
        lista<TF_Listagem5>(app(), session_, *cxGridBandTV, titulo);
}

void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
    if (!MainTable) return;
    db::Query q(session_, kDataBase);
    // For a key column ID this gives SELECT * FROM ( initial statement ) WHERE ID = :pChaveUnica.
    // The column name goes into the text as it is, while the key's value is bound.
    q.sql().add("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
    q.sql().add(" WHERE " + pChaveUnica + " = :pChaveUnica");
    // Other parameters are matched by position, so index i has to mean the same one in MainTable.
    // If the initial statement has two, 0 and 1 are copied and 2 is the key.
    for (size_t i = 0; i < q.param_count(); ++i) {
        db::Param& p = q.param(i);
        if (p.name() == "pChaveUnica") {
            db::Field& chave = MainTable->field_by_name(pChaveUnica);
            p.set_data_type(chave.data_type());
            p.set_value(chave.value());
        } else if (i < MainTable->param_count()) {
            db::Param& origem = MainTable->param(i);
            p.set_data_type(origem.data_type());
            p.set_value(origem.value());
        }
    }
    q.open();
    if (q.eof()) return;
    // The reloaded values go into the row as it stands, with neither the cache nor the
    // update statements involved: nothing is written back.
    const bool cache = MainTable->cached_updates;
    db::UpdateSql* atualizacao = MainTable->update_object;
    MainTable->cached_updates = false;
    MainTable->update_object = nullptr;
    try {
        MainTable->edit();
        // Values are copied by position up to the shorter field list, so both queries must have
        // their columns in the same order.
        const size_t n = std::min(q.field_count(), MainTable->field_count());
        for (size_t i = 0; i < n; ++i)
            MainTable->field(i).set_value(q.field(i).value());
        MainTable->post();
    } catch (...) {
        MainTable->cancel();
        // Put back on the error path too; otherwise later edits would bypass the cache and the
        // update statements.
        MainTable->cached_updates = cache;
        MainTable->update_object = atualizacao;
        throw;
    }
    MainTable->cached_updates = cache;
    MainTable->update_object = atualizacao;
}

void TF_EntryGrid2::OnCliqueTitulo(ui::Column& Column) {
    // Reopening may rebuild the grid's columns: the field name is taken first.
    const std::string campo = Column.field_name;
    ui::DBGrid& grid = Column.grid();
    db::DataSource* fonte = grid.data_source();
    db::Query* q = fonte ? fonte->dataset() : nullptr;
    if (!q) return;
    ui::HourGlass ampulheta(app());
    const std::string nome = NomeCampoEntreAspas(campo);
    const std::string texto = q->sql().text();
    // True only when the statement already orders by this column ascending; a different column or
    // a descending order gives ascending next.
    const bool ascendente = texto.find("ORDER BY " + nome + kAsc) != std::string::npos;
    const size_t corte = texto.find(kMarcaOrderBy);
    q->close();
    // The first click on a statement S gives SELECT * FROM (S) X, then the marker and the
    // ascending order. The second cuts at the marker and adds the descending order to what is
    // left, so subqueries do not pile up with each click.
    q->sql().set_text(corte != std::string::npos ? texto.substr(0, corte)
                                                 : "SELECT * FROM (" + texto + ") X");
    q->sql().add(kMarcaOrderBy);
    q->sql().add("ORDER BY " + nome + (ascendente ? kDesc : kAsc));
    q->open();
    // The column is kept without its direction, and only once the query has reopened.
    ULTIMO_ORDER_BY_Filtro = nome;
}

void OrdemPorTituloAplicada(ui::DBGrid& grid, db::Query& query, const std::string& campo) {
    // The cast gives null for a null form or one of another class, and comparing the query leaves
    // out browse screens that filter a different one.
    auto avisa = [&](ui::Form* f) {
        auto* tela = dynamic_cast<TF_EntryGrid2*>(f);
        if (tela && tela->MainTableFiltro == &query)
            tela->ULTIMO_ORDER_BY_Filtro = NomeCampoEntreAspas(campo);
    };
    avisa(grid.form());
    if (ui::Application* app = grid.application())
        for (ui::Form* f : app->shown_forms())
            if (f != grid.form()) avisa(f);
}

}  // namespace korva::frame
