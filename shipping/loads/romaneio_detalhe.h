#pragma once
// The load header ("Detalhes Romaneio") completed when a load is closed: carrier, transport
// document order, driver, vehicle, weighing, seals, certificates, hooks, pallets and delivery.
// It edits the list's current load through the list's data source and update object, and the
// list's before-post rules validate it; its OnCommit announces the saved load.
#include <functional>
#include <string>

#include "frame/detail_grid2.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/net/http_client.h"

namespace korva::ui {
class Application;
class Button;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBText;
class DBTimeEdit;
class Label;
class PageControl;
class Panel;
class RadioGroup;
class SpeedButton;
class TabSheet;
}  // namespace korva::ui

namespace korva::shipping {

class TF_ExpedicaoNovo;
class TF_ControlePallet;

class TF_ExpedicaoNovoRomaneioDetalhe : public frame::TF_DetailGrid2 {
public:
    TF_ExpedicaoNovoRomaneioDetalhe(ui::Component* owner, TF_ExpedicaoNovo& lista);
    std::string class_name() const override { return "TF_ExpedicaoNovoRomaneioDetalhe"; }

    std::string usuario;
    std::string versaoXmlNFE;

    db::Query Q_Pedido;
    db::DataSource DS_Pedido;
    db::Query Q_Container;
    db::Query Q_Parametros;
    db::Query Q_Certificado;
    db::UpdateSql Upd_Certificado;
    db::DataSource DS_Certificado;
    db::Query Q_Empresa;
    db::Query Q_Cliente;
    db::Query Q_PermissaoFuncionario;
    db::Query Q_UF;
    db::DataSource DS_UF;
    db::Query Q_ModalidadePadrao;
    db::DataSource DS_ModalidadePadrao;

    ui::Panel* Panel1;
    ui::DBText* DBText3;
    ui::DBEdit* DBDateEdit1;
    ui::DBEdit* DBDateEdit2;
    ui::DBEdit* DBEdit2;
    ui::SpeedButton* b_transportadora;
    ui::DBText* DBText5;
    ui::Label* lblPedidoCTe;
    ui::DBEdit* edtPedidoCTe;
    ui::SpeedButton* btnPesquisaPedidoCTe;
    ui::RadioGroup* radio_transporte;
    ui::DBLookupComboBox* dblkModalidadeFrete;
    ui::DBEdit* DBEdit5;
    ui::SpeedButton* b_motorista;
    ui::DBText* DBText6;
    ui::DBEdit* edt_veiculo;
    ui::SpeedButton* b_veiculo;
    ui::DBText* txt_veiculo;
    ui::DBEdit* dbEdtPlaca;
    ui::DBLookupComboBox* cmbUF;
    ui::DBEdit* DBEdit10;
    ui::DBEdit* DBEdit13;
    ui::DBEdit* DBEdit14;
    ui::DBEdit* DBEdit8;
    ui::SpeedButton* btn_pesagem;
    ui::DBEdit* DBEdit6;
    ui::DBTimeEdit* cxDBTimeEdit1;
    ui::DBEdit* DBEdit3;
    ui::DBEdit* DBEdit4;
    ui::DBEdit* DBEdit7;
    ui::Label* Label19;
    ui::DBEdit* DBEdit11;
    ui::Label* Label20;
    ui::DBEdit* DBEdit12;
    ui::Label* lblLacreNavio;
    ui::DBEdit* dbEdtLacreNavio;
    ui::Label* lblLacreInsp;
    ui::DBEdit* dbEdtLacreInsp;
    ui::Label* lblSeloFiscal;
    ui::DBEdit* DBEdit15;
    ui::DBEdit* DBEdit17;
    ui::Label* lblSerie;
    ui::DBEdit* DBEdit16;
    ui::Label* lblCarregamento;
    ui::DBEdit* DBEditCarregamento;
    ui::DBEdit* DBEdit1;
    ui::SpeedButton* b_setor_entrega;
    ui::DBText* DBText2;
    ui::DBText* DBText7;
    ui::DBEdit* DBEditEntregador;
    ui::SpeedButton* b_entregador;
    ui::DBText* DBTEXT_Entregador;
    ui::DBEdit* DBE_Entregador2;
    ui::SpeedButton* b_entregador2;
    ui::DBText* DBTEXT_Entregador2;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabCarga;
    ui::TabSheet* TabCertificado;
    ui::DBGrid* DBGrid1;
    ui::Label* lblQuantidadePedidos;
    ui::DBGrid* DBGrid2;
    ui::SpeedButton* btn_Adiciona;
    ui::SpeedButton* btn_excluir;
    ui::SpeedButton* btnControlePallet;

    void FormShow(ui::Component& Sender) override;
    void B_GravaClick(ui::Component& Sender) override;

    // Exits and searches.
    void DBEdit2Exit();       // carrier
    void edtPedidoCTeExit();  // transport document order
    void DBEdit5Exit();       // driver
    void edt_veiculoExit();
    void DBEdit8Exit();  // weighing
    void DBEdit1Exit();  // delivery sector
    void EntregadorExit(int qual);
    void LacreExit();
    void b_transportadoraClick();
    void btnPesquisaPedidoCTeClick();
    void b_motoristaClick();
    void b_veiculoClick();
    void btn_pesagemClick();
    void b_setor_entregaClick();
    void b_entregadorClick(int qual);
    void DBEdit7KeyPress(char32_t& key);

    // Certificates.
    void btn_AdicionaClick();
    void btn_excluirClick();
    void Q_CertificadoAfterInsert(db::Query& q);
    void Q_CertificadoBeforePost(db::Query& q);
    // Leaving the certificate grid writes the row typed in it.
    void DBGrid2Exit();
    // Enter inside a grid goes to the next column; past the certificates' last one it adds a
    // row and goes back to the first column.
    void FormKeyPress(ui::Component& Sender, char32_t& Key) override;

    void btnControlePalletClick();
    // The OnCommit hook: after a save, the load announced as "I".
    void PostarWebhookRomaneio(bool exclusao);
    // The pallet dialog's total.
    void prc_atualizaQtde(ui::Component& sender, double quantidade);

protected:
    // A certificate typed and left with "Sair" is written before the save question.
    void antes_da_pergunta() override;

private:
    db::Query& romaneio() const;
    core::Value empresa() const;
    void mostra_cte(bool mostrar);
    // F3 in a code field presses its search button.
    void pesquisa_com_f3(ui::DBEdit& campo, ui::SpeedButton& botao);
    void grava_certificado_pendente();
    // Writes a value chosen in a search to the row and runs the field's exit.
    void escolhido(const core::Value& valor, const char* campo,
                   void (TF_ExpedicaoNovoRomaneioDetalhe::*saida)());

    TF_ExpedicaoNovo& lista_;
};

// The transport-document order's checks, on leaving its field and on saving: a missing order,
// another carrier's, a closed or cancelled one, or one without balance is refused with its
// message, then foca runs and the call aborts silently.
void ConferePedidoCte(db::Session& session, ui::Application& app, const core::Value& id_cte,
                      const core::Value& transportadora, const std::function<void()>& foca);

// The pallet dialog opened from the header, while it is open.
extern TF_ControlePallet* F_ControlePallet;

}  // namespace korva::shipping
