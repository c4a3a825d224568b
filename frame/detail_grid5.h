#pragma once
// The newer record-editing screen: the record protocol of the older one with prompts in the
// active language, a caller-controlled delete prompt and finer rights for a detail grid's menu.
#include <string>

#include "frame/detail_grid_base.h"

namespace korva::i18n {
class Translator;
}
namespace korva::ui {
class Column;
}

namespace korva::frame {

class TF_DetailGrid5 : public DetailGridBase {
public:
    TF_DetailGrid5(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_DetailGrid5"; }

    // The user lacks the insert, update, delete right (for the detail menu).
    bool SaveObjectsIns = false;
    bool SaveObjectsUpd = false;
    bool SaveObjectsDel = false;

    i18n::Translator* siLang_F_DetailGrid5;

    // Deletes the current row without showing the screen: asks first when Pergunta is set
    // (the answer becomes Retorno); anything but Yes in Retorno deletes nothing.
    void ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno);
    // Shows the current row with saving and new-record disabled; their states come back after.
    void ConsultaRegistro(db::Query& MTable);
    // A DB grid's title click: orders the grid's query by the column.
    void CliqueTitulo(ui::Column& Column);

    void Novo();
    void Grava();
    // Finishes the focused control (its text reaches its field), running a data edit's exit
    // handler once, and gives it the focus back.
    void ExecutaOnExit();

    void FormCreate(ui::Component& Sender) override;
    void FormShow(ui::Component& Sender) override;

protected:
    void novo_registro() override { Novo(); }
    void grava_registro() override { Grava(); }
    std::string pergunta_gravar() const override;
    void antes_de_gravar() override { ExecutaOnExit(); }
    void antes_da_pergunta() override { ExecutaOnExit(); }
    void direitos_lidos() override;
    void objetos_restaurados() override;
    void item_desabilitado(ui::MenuItem& item) override;
    void modo_leitura_concluido() override;
};

}  // namespace korva::frame
