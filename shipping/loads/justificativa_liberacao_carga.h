#pragma once
// The justification of an overweight load's release: the pending release row of the list, the
// truck's figures and the reason typed, of at least 20 characters.
#include <string>

#include "frame/forms/single_form5.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::db {
class Session;
}
namespace korva::ui {
class DBText;
class Memo;
class SpeedButton;
}  // namespace korva::ui

namespace korva::shipping {

class TF_ExpedicaoNovo;

class TF_ExpedicaoNovoJustificativaLiberacaoCarga : public frame::TF_Single_Form5 {
public:
    TF_ExpedicaoNovoJustificativaLiberacaoCarga(ui::Component* owner, TF_ExpedicaoNovo& lista,
                                                db::Session& session);
    std::string class_name() const override {
        return "TF_ExpedicaoNovoJustificativaLiberacaoCarga";
    }

    // The truck of the load's master load (empty when no vehicle has the weighing's plate).
    db::Query Q_DadosVeiculo;
    db::DataSource DS_DadosVeiculo;

    ui::DBText* DBTextCodigo;
    ui::DBText* DBTextRomaneio;
    ui::DBText* DBTextUsuario;
    ui::DBText* DBTextData;
    ui::DBText* DBTextPlaca;
    ui::DBText* DBTextTara;
    ui::DBText* DBTextCapacidade;
    ui::DBText* DBTextCarregado;
    ui::DBText* DBTextRestante;
    ui::Memo* mmMotivo;
    ui::SpeedButton* B_Confirmar;

    // The truck's figures of the load.
    void AbreDadosVeiculo(const core::Value& sequencial_romaneio);
    void FormShow(ui::Component& sender) override;
    void B_ConfirmarClick(ui::Component& sender);
    void B_SairClick(ui::Component& sender) override;

private:
    TF_ExpedicaoNovo& lista_;
};

}  // namespace korva::shipping
