/*
 * Turns the loads picked on a list, with optional product family and group codes, into a loading
 * report that is previewed or printed. Codes typed or searched into two memos are written to the
 * session's IN-lists at the click, and flags tell the per-load queries whether to filter. The main
 * query is rebuilt on each run from the base text kept by FormCreate, which must therefore have
 * run before a view or print. The queries are then read into rows, and the report is built over
 * those rows.
 */
#include "shipping/loads/relatorio_expedicao.h"

#include <optional>

#include "frame/preview.h"
#include "frame/search/pesquisa_multipla_selecao.h"
#include "frame/u_korva.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/report/document.h"
#include "platform/report/print_dialog.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/check_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/types.h"
#include "shipping/loads/relatorio_expedicao_linhas.h"
#include "shipping/loads/relatorio_expedicao_sql.h"
#include "shipping/loads/u_expedicao_novo.h"

namespace korva::shipping {

namespace s = sql_relatorio;
namespace l = linhas_relatorio;

namespace {

// Keys that keep the two IN-lists apart; were they equal, clearing or filling one would disturb
// the other.
constexpr int kChaveFamilia = 8;
constexpr int kChaveGrupo = 9;

void define_sql(db::Query& q, const std::string& text) {
    q.sql().set_text(text);
}

// The per-product query of boxes or pieces.
std::string sql_produtos(bool caixas) {
    // The operator goes into the product text first, and the finished text then replaces the
    // marker in the outer statement: boxes compare with <>, pieces with =. Both summaries thus
    // share one product selection.
    const std::string produtos =
        core::replace_all(s::kProdutos, "/* ESPECIE */", caixas ? "<>" : "=");
    return core::replace_all(caixas ? s::kProdutoCaixa : s::kProdutoPeca, "/* PRODUTOS */",
                             produtos);
}

bool vazio(const ui::Memo& memo) {
    return core::trim(memo.text()).empty();
}

// Chosen codes appended to the memo, one a line.
void acrescenta(ui::Memo& memo, const std::vector<std::string>& codigos) {
    // The lines are changed in a copy and set back together. Codes already in the memo stay, and a
    // code picked again is added again.
    ui::StringList linhas = memo.lines();
    for (const std::string& c : codigos)
        linhas.add(c);
    memo.set_lines(linhas);
}

}  // namespace

// The list is kept by reference and read at each view or print, so it must outlive this form.
TF_ExpedicaoNovoRelatorio::TF_ExpedicaoNovoRelatorio(ui::Component* owner, db::Session& session,
                                                     TF_ExpedicaoNovo& lista)
    : TF_Print_Form(owner, session),
      Q_Relatorio(session, frame::kDataBase),
      Q_Pedido(session, frame::kDataBase),
      Q_ProdutoCaixa(session, frame::kDataBase),
      Q_ProdutoPeca(session, frame::kDataBase),
      Q_CriterioExpedicao(session, frame::kDataBase),
      Q_Observacao(session, frame::kDataBase),
      lista_(lista) {
    set_name("F_ExpedicaoNovoRelatorio");
    set_caption("Relatório Expedição");
    set_bounds(0, 0, 420, 330);

    ui::add<ui::Label>(*this, "Label1", {8, 40, 60, 16}, "Família");
    MemoFamilia = ui::add<ui::Memo>(*this, "MemoFamilia", {8, 58, 120, 80});
    btnFamilia = ui::add<ui::SpeedButton>(*this, "btnFamilia", {130, 58, 24, 22}, "...");
    lblFamilia = ui::add<ui::Label>(*this, "lblFamilia", {8, 140, 180, 16}, "<Todas>");
    ui::add<ui::Label>(*this, "Label2", {210, 40, 60, 16}, "Grupo");
    MemoGrupo = ui::add<ui::Memo>(*this, "MemoGrupo", {210, 58, 120, 80});
    btngrupo = ui::add<ui::SpeedButton>(*this, "btngrupo", {332, 58, 24, 22}, "...");
    lblGrupo = ui::add<ui::Label>(*this, "lblGrupo", {210, 140, 180, 16}, "<Todos>");
    CheckBox1 =
        ui::add<ui::CheckBox>(*this, "CheckBox1", {8, 170, 300, 17}, "Imprime Critério Expedição");
    ckbImprimeLinhasObservacao =
        ui::add<ui::CheckBox>(*this, "ckbImprimeLinhasObservacao", {8, 192, 380, 17},
                              "Imprime Linhas para Observação por Pedido");

    // The statements are only assigned here, not opened. Q_Relatorio's text has to be in place
    // before FormCreate copies it.
    Q_Relatorio.name = "Q_Relatorio";
    define_sql(Q_Relatorio, s::kRelatorio);
    Q_Pedido.name = "Q_Pedido";
    define_sql(Q_Pedido, s::kPedido);
    Q_ProdutoCaixa.name = "Q_ProdutoCaixa";
    define_sql(Q_ProdutoCaixa, sql_produtos(true));
    Q_ProdutoPeca.name = "Q_ProdutoPeca";
    define_sql(Q_ProdutoPeca, sql_produtos(false));
    Q_CriterioExpedicao.name = "Q_CriterioExpedicao";
    define_sql(Q_CriterioExpedicao, s::kCriterioExpedicao);
    Q_Observacao.name = "Q_Observacao";
    define_sql(Q_Observacao, s::kObservacao);

    btnFamilia->on_click = [this](ui::Component& c) { btnFamiliaClick(c); };
    btngrupo->on_click = [this](ui::Component& c) { btngrupoClick(c); };
    MemoFamilia->on_exit = [this](ui::Component& c) { MemoFamiliaExit(c); };
    MemoGrupo->on_exit = [this](ui::Component& c) { MemoGrupoExit(c); };
    // F3 goes through the button's click, so the key and the button run the same search.
    MemoFamilia->on_key_down = [this](ui::Component&, int& key, ui::ShiftState) {
        if (key == ui::keys::f3) btnFamilia->click();
    };
    MemoGrupo->on_key_down = [this](ui::Component&, int& key, ui::ShiftState) {
        if (key == ui::keys::f3) btngrupo->click();
    };
}

TF_ExpedicaoNovoRelatorio::~TF_ExpedicaoNovoRelatorio() = default;

void TF_ExpedicaoNovoRelatorio::FormCreate(ui::Component& Sender) {
    TF_Print_Form::FormCreate(Sender);
    // The text before any load filter. Each run appends its WHERE to this copy; appending to the
    // query's own text would pile a second WHERE on the first.
    v_sql_relatorio = Q_Relatorio.sql().text();
    v_pedido_anterior = 0;
}

void TF_ExpedicaoNovoRelatorio::btnFamiliaClick(ui::Component&) {
    auto pesquisa = ui::make_owned<frame::TF_PesquisaMultiplaSelecao>(nullptr, &app());
    const auto escolhidos = pesquisa->Open(s::kPesquisaFamilia, 1, 2, 3, "");
    // Without a result the memo stays as it was.
    if (escolhidos) acrescenta(*MemoFamilia, *escolhidos);
}

void TF_ExpedicaoNovoRelatorio::btngrupoClick(ui::Component&) {
    // A group search needs at least one family code. The abort leaves the handler, so neither the
    // IN-list nor the memo of groups is touched.
    if (vazio(*MemoFamilia)) {
        ui::message_dlg(app(), "Atenção! Informe a Família", ui::DialogType::Warning, ui::mb_ok);
        core::abort_silently();
    }
    // InsereLinhas only adds, so families of an earlier search would stay in the list without this
    // clearing.
    frame::LimpaClausulaIn(session(), kChaveFamilia);
    InsereLinhas(*MemoFamilia, kChaveFamilia);
    auto pesquisa = ui::make_owned<frame::TF_PesquisaMultiplaSelecao>(nullptr, &app());
    const auto escolhidos = pesquisa->Open(s::kPesquisaGrupo, 1, 2, 3, "");
    if (escolhidos) acrescenta(*MemoGrupo, *escolhidos);
}

void TF_ExpedicaoNovoRelatorio::MemoFamiliaExit(ui::Component&) {
    if (!vazio(*MemoFamilia)) {
        lblFamilia->set_caption("");
    } else {
        lblFamilia->set_caption("< Todas > ");
        // Groups are not kept without a family; B_VisualizaClick applies the same rule again
        // before a run.
        MemoGrupo->clear();
    }
}

void TF_ExpedicaoNovoRelatorio::MemoGrupoExit(ui::Component&) {
    lblGrupo->set_caption(vazio(*MemoGrupo) ? "< Todos >" : "");
}

// Adds to the key's list without emptying it, which is the caller's part. Lines "12", "" and "7"
// give two entries, 12 and 7; a repeated code is inserted twice.
void TF_ExpedicaoNovoRelatorio::InsereLinhas(ui::Memo& memo, int chave) {
    std::vector<int64_t> numeros;
    const ui::StringList linhas = memo.lines();
    for (int i = 0; i < linhas.count(); ++i)
        if (!core::trim(linhas[i]).empty()) numeros.push_back(core::Value(linhas[i]).as_int());
    for (int64_t n : numeros)
        frame::InsereClausulaIn(session(), chave, core::Value(n));
}

std::vector<int64_t> TF_ExpedicaoNovoRelatorio::RomaneiosEscolhidos() const {
    std::vector<int64_t> romaneios;
    // A selection of "101,205" gives 101 and 205, in the order of the text.
    for (const std::string& parte : core::split(lista_.clausula_in, ','))
        romaneios.push_back(core::Value(parte).as_int());
    return romaneios;
}

void TF_ExpedicaoNovoRelatorio::B_VisualizaClick(ui::Component& Sender) {
    // The chosen loads are read first: a selection that is not a list of numbers runs nothing.
    const std::vector<int64_t> romaneios = RomaneiosEscolhidos();
    // The sender is recognised by its address: the print button and Imprime1 print, other senders
    // preview.
    const bool imprime = &Sender == B_Imprime || &Sender == Imprime1;

    // Both lists are emptied even when the memos are blank, so that no codes of an earlier run
    // remain.
    frame::LimpaClausulaIn(session(), kChaveFamilia);
    frame::LimpaClausulaIn(session(), kChaveGrupo);
    // Has to precede the inserts and the flags below: with no family, the group list stays empty
    // and grupos is false as well.
    if (vazio(*MemoFamilia)) MemoGrupo->clear();
    InsereLinhas(*MemoFamilia, kChaveFamilia);
    InsereLinhas(*MemoGrupo, kChaveGrupo);
    const bool familias = !vazio(*MemoFamilia);
    const bool grupos = !vazio(*MemoGrupo);

    // Without a filter the fixed text is used and no query runs; otherwise the label is the first
    // field of the statement's result, read once the lists are filled.
    auto rotulo = [&](const char* sql, bool com, const char* todos) {
        if (!com) return std::string(todos);
        db::Query q(session(), frame::kDataBase);
        q.sql().set_text(sql);
        q.open();
        return q.field(0).as_string();
    };
    l::Filtros filtros;
    // With Q_Empresa closed or empty the label is printed without a name, and no field is read.
    filtros.empresa = "Empresa: " + (lista_.Q_Empresa.active() && !lista_.Q_Empresa.is_empty()
                                         ? lista_.Q_Empresa["RAZAO_SOCIAL"].as_string()
                                         : std::string());
    filtros.familia = rotulo(s::kRotuloFamilia, familias, "< Todas > ");
    filtros.grupo = rotulo(s::kRotuloGrupo, grupos, "< Todos > ");
    filtros.criterios = CheckBox1->checked();
    filtros.linhas_observacao = ckbImprimeLinhasObservacao->checked();

    // Set before LinhasRelatorio, which reopens these queries for each load and passes just the
    // load's number. Q_Relatorio gets no such flags.
    for (db::Query* q : {&Q_Pedido, &Q_ProdutoCaixa, &Q_ProdutoPeca}) {
        q->param_by_name("P_FILTRAR_FAMILIA").set_as_integer(familias ? 1 : 0);
        q->param_by_name("P_FILTRAR_GRUPO").set_as_integer(grupos ? 1 : 0);
    }

    // Loads 101 and 205 give ":R1, :R2", with R1 bound to 101 and R2 to 205 below, so the numbers
    // travel as parameters and not as SQL text.
    std::string in;
    for (size_t i = 0; i < romaneios.size(); ++i)
        in += (i ? ", :R" : ":R") + std::to_string(i + 1);
    Q_Relatorio.close();
    Q_Relatorio.sql().set_text(v_sql_relatorio + " WHERE SEQUENCIAL_ROMANEIO IN (" + in + ")" +
                               " ORDER BY SEQUENCIAL_ROMANEIO ");
    for (size_t i = 0; i < romaneios.size(); ++i)
        Q_Relatorio.param_by_name("R" + std::to_string(i + 1)).set_as_integer(romaneios[i]);
    Q_Relatorio.open();

    l::Fontes fontes{Q_Relatorio,         Q_Pedido,     Q_ProdutoCaixa, Q_ProdutoPeca,
                     Q_CriterioExpedicao, Q_Observacao, carregamento,   v_pedido_anterior};
    // This destroys the rows of the previous run, to which ppReport1 still points until
    // MontaRelatorio rebuilds it on the next line. Nothing may use the report in between.
    linhas_ = l::LinhasRelatorio(fontes, filtros);
    l::MontaRelatorio(ppReport1, *linhas_, filtros, frame::LogotipoEmpresa(session()));

    if (imprime) {
        const report::Document doc = report::lay_out(ppReport1);
        report::print_with_dialog(doc, *PrintDialog1);
        return;
    }
    // The report and its rows are members of the form, so they outlive this local preview.
    auto preview = ui::make_owned<frame::TF_Preview>(this);
    preview->Execute(ppReport1);
}

}  // namespace korva::shipping
