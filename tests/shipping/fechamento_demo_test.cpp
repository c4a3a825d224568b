// The closing of the demo's shipped load from end to end, as the operator does it, and its
// undoing: the approval typed, the header typed and saved, the announcement, the calls, the
// log and the row; then the closing undone.
#include <string>

#include <gtest/gtest.h>

#include "frame/search/pesquisa_global2.h"
#include "platform/ui/check_box.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tool_button.h"
#include "shipping/loads/romaneio_detalhe.h"
#include "tests/peers/fake_endpoint.h"
#include "tests/shipping/fechamento_fixture.h"

namespace korva::shipping {
namespace {

// Works on the demo rows already in the database, load 6010 with orders 8901 and 8902, and not on
// the loads of FechamentoTest. That is why it repeats the connection and integration setup here.
class FechamentoDemoTest : public test::ScreenTest {
protected:
    FechamentoDemoTest() {
        // The approval form logs in with this role, so it must exist on the database server, and
        // the parameters below must point at the same test database.
        test::ensure_login_role(teste::kAprovador, teste::kSenhaAprovador);
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        data_module.Database1.set_param_value("USER NAME", "korva");
        data_module.Database1.set_param_value("PASSWORD", "korva");
        data_module.SenhaRoleKorvaUser = "segredo";
        data_module.SetEmpresa(1);
        // A company that invoices by load, so closing is offered on the toolbar.
        db.exec(
            "UPDATE korva.config_korva SET forma_faturamento = 'R';"
            "INSERT INTO korva_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) "
            "VALUES (91, 'BrontaviWebhooks', '" +
            endpoint.url("/webhooks/") +
            "', 'webhook', 's3nha');"
            "INSERT INTO korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
            "nome_recurso, stored_procedure) VALUES (91, 91, 'Expedicao', 'expedicao')");
    }
    // The endpoint keeps its requests for the whole test, so the list grows: insert after the
    // closing, then insert and delete after the undoing.
    std::vector<std::string> operacoes() {
        std::vector<std::string> out;
        for (const auto& r : endpoint.requests())
            out.push_back(net::parse_json(r.body)["operacao"].get<std::string>());
        return out;
    }
    // Queues the login for the next time the form opens, so it is called once before the closing
    // and again before the undoing. The password is typed into the form, so the focus must be on
    // Senha by then.
    void aprova() {
        drv.expect_modal("TF_Login_Aprovacao", [this](ui::Form& f) {
            auto& d = static_cast<frame::TF_Login_Aprovacao&>(f);
            d.Usuario->set_text(teste::kAprovador);
            drv.focus(*d.Usuario);
            drv.focus(*d.Senha);
            drv.type(f, teste::kSenhaAprovador);
            drv.click(*d.B_OK);
        });
    }

    // As a member it is built before the constructor's body, which already needs its address for
    // the integration row.
    peers::FakeEndpoint endpoint;
};

TEST_F(FechamentoDemoTest, TheOperatorClosesTheDemoLoadAndUndoesTheClosing) {
    ui::Owned<TF_ExpedicaoNovo> tela(ui::make<TF_ExpedicaoNovo>(&app, session));
    // The screen's HTTP client has to accept the certificate of the fake endpoint, so it is given
    // the endpoint's own authority before anything is sent.
    tela->ConfiguracaoHttp.ca_bundle_pem = endpoint.ca_pem();
    tela->show();
    drv.click(*tela->cbConcluido);
    // Besides checking that the load is listed, locate makes it the current row, and the closing
    // works on that row.
    ASSERT_TRUE(tela->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(int64_t{6010})));

    aprova();
    drv.expect_modal("TF_ExpedicaoNovoRomaneioDetalhe", [this](ui::Form& f) {
        auto& h = static_cast<TF_ExpedicaoNovoRomaneioDetalhe&>(f);
        EXPECT_EQ(h.DBText5->caption(), "Transportadora Rodovia Ltda");
        EXPECT_EQ(h.DBText6->caption(), "Carlos Motorista");
        // Plate and make are typed in small letters to show that they are stored in capitals:
        // abc1d23 becomes ABC1D23 and volvo becomes VOLVO.
        drv.type_into(*h.dbEdtPlaca, "abc1d23");
        drv.type_into(*h.DBEdit10, "volvo");
        drv.type_into(*h.DBEdit6, "LACRE-01");
        drv.focus(*h.DBEdit3);
        h.cmbUF->select(1);  // "MG", the first state after the empty entry
        drv.click(*h.B_Grava);
    });
    // Login, header, announcement, similar-order calls and log all run inside this click, so the
    // checks can follow at once.
    drv.click(*tela->b_fechamento);

    EXPECT_EQ(db.scalar("SELECT numero_lacre || '/' || placa_veiculo || '/' || uf_placa || '/' || "
                        "marca_veiculo FROM korva_ven.romaneio WHERE sequencial_romaneio = 6010"),
              "LACRE-01/ABC1D23/MG/VOLVO");
    EXPECT_EQ(operacoes(), (std::vector<std::string>{"insert"}));
    EXPECT_EQ(db.scalar("SELECT string_agg(rotina || ' ' || sequencial_pedido, ',' ORDER BY "
                        "id_chamada) FROM korva_ven.pedido_similar_chamada"),
              "ATUALIZA 8901,ATUALIZA 8902");
    EXPECT_EQ(db.scalar("SELECT usuario_termino || '/' || (data_termino IS NOT NULL) FROM "
                        "korva_ven.romaneio_log WHERE sequencial_romaneio = 6010"),
              "KORVA/true");
    EXPECT_FALSE(tela->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(int64_t{6010})))
        << "the closed load left the list";

    aprova();
    drv.expect_modal("TF_PesquisaGlobal2", [this](ui::Form& f) {
        auto& d = static_cast<frame::TF_PesquisaGlobal2&>(f);
        // A failed ASSERT leaves only this script, not the test, so OK would then not be clicked.
        ASSERT_TRUE(d.Query.locate("Romaneio", core::Value(int64_t{6010})));
        drv.click(*d.B_OK);
    });
    // One question is enough here; the closed-weighing question that load 7102 raises in the other
    // tests does not come up.
    drv.expect_dialog(ui::ModalResult::Yes,
                      "Deseja estornar o fechamento do Romaneio Selecionado? ");
    drv.click(*tela->B_EstornarFechamento);
    // A null seal is what marks the load as open again, and coalesce turns it into a text that can
    // be compared.
    EXPECT_EQ(db.scalar("SELECT coalesce(numero_lacre, '<null>') FROM korva_ven.romaneio WHERE "
                        "sequencial_romaneio = 6010"),
              "<null>");
    EXPECT_EQ(operacoes(), (std::vector<std::string>{"insert", "delete"}));
    EXPECT_TRUE(tela->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(int64_t{6010})))
        << "the reopened load is back in the list";
}

}  // namespace
}  // namespace korva::shipping
