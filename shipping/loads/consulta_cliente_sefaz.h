#pragma once
// The customers' tax-registration check before a dispatch ("Consulta Cliente Sefaz"): every
// customer of the load's orders looked up at the taxpayer register one after the other, shown
// as a table, each lookup kept as a customer occurrence, a customer the register reports as not
// enabled blocked, and each order marked with its state. The caller reads whether a customer is
// blocked and how many lookups did not reach the register.
#include <string>

#include "frame/forms/single_form5.h"
#include "platform/core/value.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/rich_edit.h"

namespace korva::db {
class Database;
class Query;
class Session;
}  // namespace korva::db

namespace korva::shipping {

class TF_ExpedicaoNovoConsultaClienteSefaz : public frame::TF_Single_Form5 {
public:
    TF_ExpedicaoNovoConsultaClienteSefaz(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ExpedicaoNovoConsultaClienteSefaz"; }

    bool bloqueado = false;
    std::string sMsg;
    double qtdeNaoConsultado = 0;
    core::Value romaneioConsulta;

    ui::Label* lblConsultandoRomaneio;
    ui::ProgressBar* barraProgressoConsulta;
    ui::RichEdit* redtResultado;

    void FormCreate(ui::Component& sender) override;
    void FormDestroy(ui::Component& sender) override;
    void FormShow(ui::Component& sender) override;

    // Shows the check for the load when its orders ask for one; otherwise reports nothing.
    void gerenciaConsultaClienteSefaz(const core::Value& romaneio);
    bool RomaneioPossuiConsultaSefaz();
    // The check of romaneioConsulta; runs once each time the dialog is shown.
    void executaConsultaSefaz(ui::Component& sender);
    void ConsultaSefazRomaneio();
    // Lets the load go although some lookups failed: the user's right, then the password.
    bool validarPedidosSemConsulta();

    void LimpaConsulta();
    void AdicionaLinhaResultado(const std::string& linha, ui::Color cor);
    // 'B' blocked, or another letter; "N" when the customer has no history.
    std::string TipoBloqueioCliente(const core::Value& codigo_cliente);
    void GravaOcorrenciaCliente(const core::Value& codigo_cliente, const std::string& cgc,
                                const std::string& historico, const std::string& xml);
    void GravaHistoricoBloqueio(const core::Value& codigo_cliente);
    void AtualizaSituacaoSefazPedido(const core::Value& pedido, int tipo_consulta,
                                     const std::string& situacao);

private:
    db::Database& banco() const;
    // One customer's line: the lookup, its writes as one unit and the table's row.
    void consulta_cliente(db::Query& q, const std::string& prefixo);

    db::Session& session_;
    bool consultado_ = false;
};

}  // namespace korva::shipping
