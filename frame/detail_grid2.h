#pragma once
// The older record-editing screen (load header, stoppage reason, stoppage records): a new
// record, a change, a deletion or a read-only look at the current row of the caller's query,
// with Portuguese prompts.
#include <string>

#include "frame/detail_grid_base.h"

namespace korva::i18n {
class Translator;
}

namespace korva::frame {

class TF_DetailGrid2 : public DetailGridBase {
public:
    TF_DetailGrid2(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_DetailGrid2"; }

    i18n::Translator* siLang_F_DetailGrid2;

    // Asks "Deseja excluir registro?" and deletes the current row without showing the screen.
    void ExcluiRegistro(db::Query& MTable);
    // Shows the current row with saving and new-record disabled.
    void ConsultaRegistro(db::Query& MTable);

    // Inserts a row into MainTable; saves it in one transaction with OnCommit.
    virtual void Novo();
    virtual void Grava();
    // Runs the focused data edit's exit handler once, after its text reached its field.
    void ExecutaOnExit();

    void FormCreate(ui::Component& Sender) override;
    void FormShow(ui::Component& Sender) override;

protected:
    void novo_registro() override { Novo(); }
    void grava_registro() override { Grava(); }
    std::string pergunta_gravar() const override;
    // Hands the focused data edit's text to its field; its exit handler runs with the save.
    void antes_da_pergunta() override;
};

}  // namespace korva::frame
