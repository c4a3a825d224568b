#pragma once
// The stoppage reasons: their list, opened from the stoppage screen, and the screen that edits
// one reason of that list.
#include <string>

#include "frame/detail_grid2.h"
#include "frame/entry_grid2.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::ui {
class DBEdit;
class DBGrid;
}  // namespace korva::ui

namespace korva::shipping {

class TF_MotivoParalisacao : public frame::TF_EntryGrid2 {
public:
    TF_MotivoParalisacao(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_MotivoParalisacao"; }

    db::Query Q_MotivoParalisacao;
    db::UpdateSql Upd_MotivoParalisacao;
    db::DataSource DS_MotivoParalisacao;
    ui::DBGrid* DBGrid1;

    void FormCreate(ui::Component& Sender) override;
    // The new, change and delete buttons: the reason's screen for that operation.
    void B_NovoClick(ui::Component& Sender);
    void DBGrid1DblClick(ui::Component& Sender);
};

// The list open now (while the stoppage screen shows it).
extern TF_MotivoParalisacao* F_MotivoParalisacao;

class TF_MotivoParalisacaoDetalhe : public frame::TF_DetailGrid2 {
public:
    // lista: the list whose current reason is edited.
    TF_MotivoParalisacaoDetalhe(TF_MotivoParalisacao& lista, db::Session& session);
    std::string class_name() const override { return "TF_MotivoParalisacaoDetalhe"; }

    ui::DBEdit* DBEdit1;  // Código
    ui::DBEdit* DBEdit2;  // Descrição
    ui::DBEdit* DBEdit3;  // Observação

    void FormCreate(ui::Component& Sender) override;
    // A new reason takes the sequence's next value as soon as the screen opens.
    void FormShow(ui::Component& Sender) override;
    // The list is read again after the screen closes.
    void FormClose(ui::Component& Sender, ui::CloseAction& Action) override;

private:
    TF_MotivoParalisacao& lista_;
};

}  // namespace korva::shipping
