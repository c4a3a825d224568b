/*
 * Lets the user tick packages of GRF files and opens the dialog that sends them to the label
 * printer. Queries and form exchange their ids through korva.clausula_in: key 99 holds the layouts
 * in use and must be filled before the form is shown, while key 1 receives the ticked packages on
 * confirmation. FormShow loads both lists and ticks the packages linked to those layouts.
 * Confirming stores the ticked ids, opens the file list that reads them and hands the port to the
 * sending dialog. The ticks live only in the Q_Grf dataset.
 */
#include "peripherals/impressao_grf.h"

#include <filesystem>
#include <set>

#include "frame/clausula_in.h"
#include "frame/data_base.h"
#include "peripherals/arquivos_porta.h"
#include "peripherals/porta_impressao.h"
#include "platform/core/text.h"
#include "platform/io/path_map.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"

namespace korva::peripherals {

// Points to the form constructed last, or null once that one is destroyed; it does not own the
// form.
TF_ImpressaoEtiquetaInternaGRF* F_ImpressaoEtiquetaInternaGRF = nullptr;

namespace {

// SELECIONADO is a constant 0, not a stored column, so each opening of the query starts with every
// package unticked.
const char* const kSqlGrf =
    "select 0 selecionado, p.id_pacote_grf, p.descricao \n"
    "  from korva_pcp.pacote_grf p \n"
    " order by p.id_pacote_grf \n";

const char* const kSqlLayout =
    "select l.id_layout_exp, l.descricao \n"
    "  from korva_ven.layout_exp l \n"
    " where l.id_layout_exp in (select c.numero from korva.clausula_in c where c.chave = 99) \n"
    " order by l.id_layout_exp asc \n";

// Gives one row per link, so a package used by two of the layouts comes twice.
const char* const kSqlExpGrf =
    "select g.id_pacote_grf \n"
    "  from korva_ven.layout_exp_grf g \n"
    " where g.id_layout_exp in (select c.numero from korva.clausula_in c where c.chave = 99) \n"
    " order by g.id_pacote_grf \n";

// Depends on key 1, which btnConfirmarClick fills just before opening it. Every file starts
// ticked, and the 254 blanks give the status column its width.
const char* const kSqlGrfItem =
    "select 1 selecionado, G.ID_ARQUIVOS_GRF, g.nome_arquivo, rpad(' ', 254) status, \n"
    "       p.descricao descricao_pacote \n"
    "  from korva_pcp.arquivos_grf g \n"
    "  join korva_pcp.pacote_grf p on p.id_pacote_grf = g.id_pacote_grf \n"
    " where p.id_pacote_grf in (select c.numero from korva.clausula_in c where c.chave = 1) \n"
    " order by P.ID_PACOTE_GRF, G.ID_ARQUIVOS_GRF \n";

// Display updates of a dataset held back for the scope.
struct ControlesSuspensos {
    // The destructor turns the display back on, so it also recovers when an error leaves the scope
    // early.
    explicit ControlesSuspensos(db::Query& q) : q(q) { q.disable_controls(); }
    ~ControlesSuspensos() { q.enable_controls(); }
    db::Query& q;
};

ui::TableColumn& coluna(ui::TableView& view, const std::string& nome, const std::string& campo,
                        const std::string& titulo, int largura) {
    ui::TableColumn& c = view.create_column(nome);
    c.field_name = campo;
    c.caption = titulo;
    c.width = largura;
    // Columns are read-only unless the caller changes it; coluna_marca is the one that does, so
    // the user can change the tick but not the code or description.
    c.editing = false;
    return c;
}

ui::TableColumn& coluna_marca(ui::TableView& view, const std::string& nome) {
    ui::TableColumn& c = coluna(view, nome, "SELECIONADO", "", 24);
    c.editing = true;
    c.editor = ui::ColumnEditor::CheckBox;
    return c;
}

ui::SpeedButton* botao(ui::Control& pai, const std::string& nome, ui::Bounds onde,
                       const std::string& texto, const std::string& dica) {
    auto* b = ui::add<ui::SpeedButton>(pai, nome, onde, texto);
    b->set_hint(dica);
    b->set_show_hint(true);
    return b;
}

std::string arquivo_porta() {
    return io::PathMap().map(kArquivoPortaLocal);
}

}  // namespace

// Builds the controls and ties queries, data sources and grids together without opening any
// dataset. The queries are opened later because their SQL depends on the numbers stored under the
// keys.
TF_ImpressaoEtiquetaInternaGRF::TF_ImpressaoEtiquetaInternaGRF(ui::Component* owner,
                                                               db::Session& session,
                                                               const SaidaImpressora& saida)
    : TF_Single_Form5(owner),
      session(session),
      saida(saida),
      Q_Grf(session, frame::kDataBase),
      Q_Layout(session, frame::kDataBase),
      Q_ExpGRF(session, frame::kDataBase),
      Q_GrfItem(session, frame::kDataBase),
      DS_Grf(&Q_Grf),
      DS_Layout(&Q_Layout),
      DS_GrfItem(&Q_GrfItem) {
    set_name("F_ImpressaoEtiquetaInternaGRF");
    set_caption("Selecionar Pacotes GRF");
    set_bounds(0, 0, 520, 420);
    F_ImpressaoEtiquetaInternaGRF = this;

    Q_Grf.name = "Q_Grf";
    Q_Grf.sql().set_text(kSqlGrf);
    // With cached updates a posted tick stays in the dataset, which is what lets a column that
    // exists in no table be edited. No method here applies these updates to the database.
    Q_Grf.cached_updates = true;
    Q_Grf.update_object = &upd_Grf;
    Q_Layout.name = "Q_Layout";
    Q_Layout.sql().set_text(kSqlLayout);
    Q_Layout.cached_updates = true;
    Q_Layout.update_object = &upd_Layout;
    Q_ExpGRF.name = "Q_ExpGRF";
    Q_ExpGRF.sql().set_text(kSqlExpGrf);
    Q_GrfItem.name = "Q_GrfItem";
    Q_GrfItem.sql().set_text(kSqlGrfItem);
    Q_GrfItem.cached_updates = true;
    Q_GrfItem.update_object = &UpdateSql1;

    btnConfirmar = botao(*ToolBar1, "btnConfirmar", {0, 0, 70, 26}, "&Arquivos",
                         "Envia .GRF para a Impressora");
    btnPorta = botao(*ToolBar1, "btnPorta", {70, 0, 70, 26}, "&Porta", "Porta Impressora");
    btnConfirmar->on_click = [this](ui::Component& s) { btnConfirmarClick(s); };
    btnPorta->on_click = [this](ui::Component& s) { btnPortaClick(s); };

    PageControl1 = ui::add<ui::PageControl>(*this, "PageControl1", {0, 40, 520, 380});
    PageControl1->set_align(ui::Align::Client);
    tabPacotes = ui::add<ui::TabSheet>(*PageControl1, "tabPacotes", {}, "Pacotes");
    grdGRF = ui::add<ui::Grid>(*tabPacotes, "grdGRF", {0, 0, 510, 310});
    grdGRFDBTableView1 = ui::make<ui::TableView>(this, grdGRF);
    grdGRFDBTableView1->set_name("grdGRFDBTableView1");
    grdGRFDBTableView1->set_data_source(&DS_Grf);
    coluna_marca(*grdGRFDBTableView1, "grdGRFDBTableView1SELECIONADO");
    coluna(*grdGRFDBTableView1, "grdGRFDBTableView1ID_PACOTE_GRF", "ID_PACOTE_GRF", "Código Pacote",
           90);
    coluna(*grdGRFDBTableView1, "grdGRFDBTableView1DESCRICAO", "DESCRICAO", "Descrição Pacote",
           360);
    b_SelecionarTodos =
        botao(*tabPacotes, "b_SelecionarTodos", {0, 315, 25, 25}, "", "Selecionar Todos");
    b_DesmarcarTodos =
        botao(*tabPacotes, "b_DesmarcarTodos", {28, 315, 25, 25}, "", "Desmarcar Todos");
    b_InverterSelecao =
        botao(*tabPacotes, "b_InverterSelecao", {56, 315, 25, 25}, "", "Inverter Seleção");
    b_SelecionarTodos->on_click = [this](ui::Component& s) { b_SelecionarTodosClick(s); };
    b_SelecionarTodos->glyph = "seleciona_todos";
    b_DesmarcarTodos->on_click = [this](ui::Component& s) { b_DesmarcarTodosClick(s); };
    b_DesmarcarTodos->glyph = "desmarca_todos";
    b_InverterSelecao->on_click = [this](ui::Component& s) { b_InverterSelecaoClick(s); };
    b_InverterSelecao->glyph = "inverte_selecao";

    tabLayoutsUtilizados =
        ui::add<ui::TabSheet>(*PageControl1, "tabLayoutsUtilizados", {}, "Layouts Utilizados");
    grdLayout = ui::add<ui::Grid>(*tabLayoutsUtilizados, "grdLayout", {0, 0, 510, 340});
    grdLayoutDBTableView1 = ui::make<ui::TableView>(this, grdLayout);
    grdLayoutDBTableView1->set_name("grdLayoutDBTableView1");
    grdLayoutDBTableView1->set_data_source(&DS_Layout);
    // The layouts are shown for information only; the choice is made on the packages page.
    grdLayoutDBTableView1->editing = false;
    coluna(*grdLayoutDBTableView1, "grdLayoutDBTableView1ID_LAYOUT_EXP", "ID_LAYOUT_EXP", "Código",
           90);
    coluna(*grdLayoutDBTableView1, "grdLayoutDBTableView1DESCRICAO", "DESCRICAO", "Descrição", 360);
    PageControl1->set_active_page(tabPacotes);
}

TF_ImpressaoEtiquetaInternaGRF::~TF_ImpressaoEtiquetaInternaGRF() {
    // A newer form may have taken over the pointer; destroying the older one must not clear it.
    if (F_ImpressaoEtiquetaInternaGRF == this) F_ImpressaoEtiquetaInternaGRF = nullptr;
}

// Runs on each showing: both lists are read again, earlier ticks are dropped and the packages
// linked to the layouts under key 99 are ticked afresh.
void TF_ImpressaoEtiquetaInternaGRF::FormShow(ui::Component& sender) {
    TF_Single_Form5::FormShow(sender);
    Q_Grf.close();
    Q_Grf.open();
    Q_Layout.close();
    Q_Layout.open();
    // Each button is placed at the right edge of the one before, so the order of these lines
    // matters. With the 70-wide buttons of the constructor, btnPorta lands at 70 and B_Sair at
    // 140.
    btnConfirmar->set_left(0);
    btnPorta->set_left(btnConfirmar->left() + btnConfirmar->width());
    B_Sair->set_left(btnPorta->left() + btnPorta->width());
    btnConfirmar->set_enabled(!Q_Grf.is_empty());
    if (!Q_Grf.is_empty()) {
        // Keeps the grid from following the cursor through the whole list; the display returns at
        // the end of this block, after the cursor is back on the first row.
        ControlesSuspensos suspensos(Q_Grf);
        Q_ExpGRF.close();
        Q_ExpGRF.open();
        // Every package of the layouts, whatever the order or repetition of their links.
        std::set<std::string> chaves;
        // The linked ids are collected first, so one pass over the packages is enough, and a
        // package linked to none of the layouts keeps its 0.
        for (Q_ExpGRF.first(); !Q_ExpGRF.eof(); Q_ExpGRF.next())
            chaves.insert(Q_ExpGRF["ID_PACOTE_GRF"].as_string());
        for (Q_Grf.first(); !Q_Grf.eof(); Q_Grf.next()) {
            if (!chaves.count(Q_Grf["ID_PACOTE_GRF"].as_string())) continue;
            Q_Grf.edit();
            Q_Grf["SELECIONADO"].set_value(core::Value(1));
            Q_Grf.post();
        }
        Q_Grf.first();
    }
    PageControl1->set_active_page(tabPacotes);
}

// Walks all packages and replaces each tick with what the rule returns for its current value, then
// goes back to the first row. Does nothing while the query is closed.
template <class Regra>
void TF_ImpressaoEtiquetaInternaGRF::marca_pacotes(Regra regra) {
    if (!Q_Grf.active()) return;
    for (Q_Grf.first(); !Q_Grf.eof(); Q_Grf.next()) {
        Q_Grf.edit();
        db::Field& f = Q_Grf["SELECIONADO"];
        f.set_value(core::Value(regra(f.as_integer())));
        Q_Grf.post();
    }
    Q_Grf.first();
}

void TF_ImpressaoEtiquetaInternaGRF::b_SelecionarTodosClick(ui::Component&) {
    marca_pacotes([](int64_t) { return 1; });
}

void TF_ImpressaoEtiquetaInternaGRF::b_DesmarcarTodosClick(ui::Component&) {
    marca_pacotes([](int64_t) { return 0; });
}

void TF_ImpressaoEtiquetaInternaGRF::b_InverterSelecaoClick(ui::Component&) {
    // Any value other than 0 counts as ticked, so 1 becomes 0 and 0 becomes 1.
    marca_pacotes([](int64_t atual) { return atual != 0 ? 0 : 1; });
}

void TF_ImpressaoEtiquetaInternaGRF::btnPortaClick(ui::Component&) {
    // The dialog's result is not used here; btnConfirmarClick reads the chosen port from its file.
    ui::show_modal(ui::make_owned<TF_PortaImpressao>(this), [](TF_PortaImpressao&, auto) {});
}

// Key 1 is emptied first, otherwise packages from an earlier confirmation would be sent along with
// the current ones.
void TF_ImpressaoEtiquetaInternaGRF::btnConfirmarClick(ui::Component&) {
    frame::LimpaClausulaIn(session, 1);
    const std::string caminho = arquivo_porta();
    // The port file exists only once a port has been chosen on this path, so its absence stops the
    // confirmation before any package is stored.
    if (!std::filesystem::exists(caminho)) {
        ui::message_dlg(app(), "A porta de impressão não foi selecionada!", ui::DialogType::Error,
                        ui::mb_ok);
        core::abort_silently();
    }
    const std::string porta = LerPortaImpressaoLinha(caminho);
    // The ids go through the table because Q_GrfItem selects its packages from key 1.
    for (Q_Grf.first(); !Q_Grf.eof(); Q_Grf.next())
        if (Q_Grf["SELECIONADO"].as_integer() == 1)
            frame::InsereClausulaIn(session, 1, core::Value(Q_Grf["ID_PACOTE_GRF"].as_float()));
    Q_Grf.first();
    // Must come after the inserts: a dataset left open from an earlier confirmation would still
    // hold the old files.
    Q_GrfItem.close();
    Q_GrfItem.open();
    // Empty either when no package is ticked or when the ticked ones contain no files, hence the
    // wording of the message.
    if (Q_GrfItem.is_empty()) {
        ui::message_dlg(app(), "É Necessário selecionar ao menos um pacote com arquivo!",
                        ui::DialogType::Warning, ui::mb_ok);
        core::abort_silently();
    }
    auto envio = ui::make_owned<TF_ImpressaoEtiquetaInternaGRF_Enviar>(*this);
    // The port has to be set before the dialog is shown, because show_modal takes over ownership
    // and envio is empty afterwards.
    envio->sPorta = porta;
    ui::show_modal(std::move(envio), [](TF_ImpressaoEtiquetaInternaGRF_Enviar&, auto) {});
}

void TF_ImpressaoEtiquetaInternaGRF::B_SairClick(ui::Component& sender) {
    // Removes the layout numbers when the user leaves by this button; Q_Layout and Q_ExpGRF would
    // find no rows until key 99 is filled again.
    frame::LimpaClausulaIn(session, 99);
    TF_Single_Form5::B_SairClick(sender);
}

}  // namespace korva::peripherals
