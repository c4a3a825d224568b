#pragma once
// The taxpayer-register lookup: whether a customer's state registration is enabled at the
// state tax authority, asked through the electronic-document manager or the authority itself
// and kept for a day; and its dialog, where the operator compares the register's address with
// the postal service's and confirms one.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/single_form5.h"
#include "integration/cadastro.h"
#include "platform/net/http_client.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/radio_button.h"

namespace korva::db {
class Session;
}

namespace korva::integration {

class TF_CEP;
class TKitNFe;

class TF_SEFAZ : public frame::TF_Single_Form5 {
public:
    explicit TF_SEFAZ(ui::Component* owner);
    std::string class_name() const override { return "TF_SEFAZ"; }

    // 0 enabled, 1 not enabled, -1 no usable answer, 9 the authority could not be asked. The
    // company is the session's current one; CodigoEmpresa is not used. Never raises for a
    // failed lookup: the reason is in XMLCadastro.MotivoRetorno.
    int ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF);
    // The dialog: the operator picks the state, asks and confirms an address; _Resultado.
    int ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ);
    void Inicializa(double CodigoEmpresa);
    std::string NomeDocumento() const { return integration::NomeDocumento(_TipoDocumento); }

    double _CodigoEmpresa = 0;
    TTipoDocumentoConsulta _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    std::string _Documento;
    int _Resultado = -1;
    TF_CEP* _F_CEP = nullptr;
    int v_Height = 0;
    TXMLCadastro XMLCadastro;

    ui::ComboBox* cmbUF;
    ui::Label* LTipoDocumento;
    ui::Edit* edDocumento;
    ui::Label* LProgresso;
    ui::Button* cxButton1;
    ui::Panel* Panel1;
    ui::Label* L_nome;
    ui::RadioButton* R_endereco1;
    ui::Label* L_cep;
    ui::RadioButton* R_endereco2;
    ui::Button* b_confirmar;

    // Trusted authorities and time-outs of the manager's requests; the manager's read
    // time-out itself is TempoLeituraManager.
    net::ClientSettings ConfiguracaoHttp;
    std::chrono::milliseconds TempoLeituraManager{12'000};
    // Where "nfeConfig.ini" is looked for: the host program's folder.
    std::string PastaConfiguracaoNFe;

    void FormCreate(ui::Component& sender) override;
    void FormDestroy(ui::Component& sender) override;
    void FormShow(ui::Component& sender) override;
    void cmbUFKeyPress(ui::Component& sender, char32_t& key);
    void cxButton1Click(ui::Component& sender);
    void b_confirmarClick(ui::Component& sender);

private:
    struct Parametros;
    void ConsultaCadastro(const std::string& cnpj, const std::string& uf, TXMLCadastro& r);
    std::string BuscaManager(const Parametros& p, const std::string& cnpj, const std::string& uf);
    std::string BuscaKit(const Parametros& p, const std::string& cnpj, const std::string& uf,
                         TXMLCadastro& r);
    void ConfiguraNFe(TKitNFe& kit, const Parametros& p);
    void LeRetorno(const std::string& xml, TXMLCadastro& r);
    void CidadePorCodigo(const pugi::xml_node& inf_cad, TXMLCadastro& r);
    int EscolheCadastro();
    void MostraCadastro();
    void Progresso(const std::string& texto);
    db::Session& sessao() const;
    // The postal-code form belongs to the application, which may free it first.
    std::weak_ptr<void> cep_vivo_;
};

// The lookup in use by the shipping screens; cleared before its object is freed.
extern TF_SEFAZ* F_SEFAZ;

}  // namespace korva::integration
