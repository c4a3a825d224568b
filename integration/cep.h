#pragma once
// The postal-code lookup: the address of a postal code from the postal web service, copied
// into the ERP's cities and postal codes when missing; and its screen, which searches postal
// codes by address.
#include <string>

#include "frame/forms/single_form5.h"
#include "integration/cep_ws.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/grid.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/table_view.h"

namespace korva::db {
class Session;
}

namespace korva::integration {

struct TDadosCEP {
    double IDCidade = 0;
    std::string CodigoMunicipio;
    std::string CEP;  // "00000-000"
    std::string Endereco;
    std::string UF;
    std::string Municipio;
    std::string Bairro;
};

class TF_CEP : public frame::TF_Single_Form5 {
public:
    explicit TF_CEP(ui::Component* owner);
    std::string class_name() const override { return "TF_CEP"; }

    // pCEP as "00000-000": 0 found (in Dados and in the tables), -1 not found or not in that
    // form, 9 the service or the database failed. Never raises.
    int Consulta(const std::string& pCEP);
    // The search screen, modally: -2 unless closed with OK, else Consulta of the chosen code.
    int Pesquisa();
    void Inicializa();
    // Stores the city and the postal code of Dados when they are not there yet.
    void SincronizaTabelas();

    TDadosCEP Dados;
    // The service's host, authentication value and client settings.
    ConfiguracaoCep Configuracao = ConfiguracaoCep::DoAmbiente();

    ui::Edit* edtUf;
    ui::Edit* edtMunic;
    ui::Edit* edtEnd;
    ui::Edit* edtBairro;
    ui::SpinEdit* spnLimite;
    ui::Grid* cxGrid1;
    ui::TableView* cxGrid1DBTableView1;
    ui::Button* B_OK;
    ui::Button* B_Cancela;
    ui::Button* B_Localiza;
    ui::PopupMenu* PopupMenu1;
    db::Query CDS;
    db::DataSource DS;
    db::Query Q_Cidade;
    db::Query Q_CEP;

    void B_LocalizaClick(ui::Component& sender);
    void B_OKClick(ui::Component& sender);
    void B_CancelaClick(ui::Component& sender);

private:
    // The installation's identification sent with each call.
    std::string pInfo();
    void CriaCDS();
    db::Session& sessao() const;
};

}  // namespace korva::integration
