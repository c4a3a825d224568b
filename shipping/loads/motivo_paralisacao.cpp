/*
 * Lists the stoppage reasons and edits them one at a time through a second screen. Both screens
 * share the list's query: the detail's edits are bound to the list's data source, so they show and
 * change its current row. The list's buttons and its double click meet in one handler, which opens
 * the detail for the operation wanted. When the detail closes, it reopens the query, so the grid
 * shows what the database holds.
 */
#include "shipping/loads/motivo_paralisacao.h"

#include "frame/u_korva.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/label.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/paralisacao_sql.h"

namespace korva::shipping {

namespace s = sql_paralisacao;

TF_MotivoParalisacao* F_MotivoParalisacao = nullptr;

TF_MotivoParalisacao::TF_MotivoParalisacao(ui::Component* owner, db::Session& session)
    : TF_EntryGrid2(owner, session),
      Q_MotivoParalisacao(session, frame::kDataBase),
      DS_MotivoParalisacao(&Q_MotivoParalisacao) {
    set_name("F_MotivoParalisacao");
    set_caption("Motivos para Paralisação do Embarque");
    Q_MotivoParalisacao.name = "Q_MotivoParalisacao";
    Q_MotivoParalisacao.sql().set_text(s::kMotivoParalisacao);
    Q_MotivoParalisacao.cached_updates = true;
    Upd_MotivoParalisacao.modify_sql.set_text(s::kModificaMotivo);
    Upd_MotivoParalisacao.insert_sql.set_text(s::kInsereMotivo);
    Upd_MotivoParalisacao.delete_sql.set_text(s::kExcluiMotivo);
    Q_MotivoParalisacao.update_object = &Upd_MotivoParalisacao;

    DBGrid1 = ui::add<ui::DBGrid>(*this, "DBGrid1", {0, 40, 600, 320});
    DBGrid1->set_data_source(&DS_MotivoParalisacao);
    // The grid itself takes no typing; a double click opens the current reason in the detail
    // screen instead.
    DBGrid1->set_read_only(true);
    DBGrid1->add_column("ID_MOTIVO_PARALISACAO", "Código");
    DBGrid1->add_column("DESCRICAO_MOTIVO", "Descrição");
    DBGrid1->add_column("OBSERVACAO", "Observação");
    Grid = DBGrid1;

    for (ui::SpeedButton* b : {B_Novo, B_Altera, B_Exclui})
        b->on_click = [this](ui::Component& s) { B_NovoClick(s); };
    DBGrid1->on_dbl_click = [this](ui::Component& s) { DBGrid1DblClick(s); };
}

void TF_MotivoParalisacao::FormCreate(ui::Component& Sender) {
    TF_EntryGrid2::FormCreate(Sender);
    // Set after the base's FormCreate, so it replaces whatever value the base leaves there.
    MainTable = &Q_MotivoParalisacao;
}

// The sender picks the operation. Whatever is neither B_Novo nor B_Altera deletes, so another
// button wired to this handler needs its own branch before the else. The detail screen is created
// for each call and destroyed on return.
void TF_MotivoParalisacao::B_NovoClick(ui::Component& Sender) {
    auto detalhe = ui::make_owned<TF_MotivoParalisacaoDetalhe>(*this, session());
    if (&Sender == B_Novo)
        detalhe->NovoRegistro(Q_MotivoParalisacao);
    else if (&Sender == B_Altera)
        detalhe->AlteraRegistro(Q_MotivoParalisacao);
    else
        detalhe->ExcluiRegistro(Q_MotivoParalisacao);
}

void TF_MotivoParalisacao::DBGrid1DblClick(ui::Component&) {
    // Passes the change button as the sender, so that B_NovoClick takes its change branch.
    B_NovoClick(*B_Altera);
}

TF_MotivoParalisacaoDetalhe::TF_MotivoParalisacaoDetalhe(TF_MotivoParalisacao& lista,
                                                         db::Session& session)
    : TF_DetailGrid2(&lista, session), lista_(lista) {
    set_name("F_MotivoParalisacaoDetalhe");
    set_caption("Motivo Paralisação Detalhe");
    auto edit = [&](const char* nome, int top, const char* rotulo, const char* campo) {
        ui::add<ui::Label>(*this, std::string("L_") + nome, {10, top, 80, 16}, rotulo);
        auto* e = ui::add<ui::DBEdit>(*this, nome, {100, top, 300, 21});
        e->set_data_source(&lista.DS_MotivoParalisacao);
        e->set_data_field(campo);
        e->set_tab_stop(true);
        return e;
    };
    DBEdit1 = edit("DBEdit1", 40, "Código", "ID_MOTIVO_PARALISACAO");
    // The code is filled by FormShow and not typed, so it is also left out of the tab order.
    DBEdit1->set_read_only(true);
    DBEdit1->set_tab_stop(false);
    DBEdit2 = edit("DBEdit2", 66, "Descrição", "DESCRICAO_MOTIVO");
    DBEdit2->set_char_case(ui::CharCase::Upper);
    DBEdit3 = edit("DBEdit3", 92, "Observação", "OBSERVACAO");
    DBEdit3->set_char_case(ui::CharCase::Upper);
}

void TF_MotivoParalisacaoDetalhe::FormCreate(ui::Component& Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    FirstTabField = DBEdit2;
}

void TF_MotivoParalisacaoDetalhe::FormShow(ui::Component& Sender) {
    TF_DetailGrid2::FormShow(Sender);
    db::Field& id = lista_.Q_MotivoParalisacao["ID_MOTIVO_PARALISACAO"];
    // Only a null or zero code takes a number from the sequence; a reason that already has code 7
    // keeps it when it is changed or deleted.
    if (id.is_null() || id.as_float() == 0)
        id.set_as_float(frame::ProximoSequencial(session(), "KORVA_PCP.SQ_MOTIVO_PARALISACAO"));
}

void TF_MotivoParalisacaoDetalhe::FormClose(ui::Component& Sender, ui::CloseAction& Action) {
    // The base runs first because it may set Action to None. The screen then stays open, and
    // reopening the query would take away the row it is still editing.
    TF_DetailGrid2::FormClose(Sender, Action);
    if (Action == ui::CloseAction::None) return;  // the save failed or was refused
    lista_.Q_MotivoParalisacao.close();
    lista_.Q_MotivoParalisacao.open();
}

}  // namespace korva::shipping
