// The start of the demo's load from end to end, as the operator does it: the list opened as
// the host opens it, "&Detalhes", the password and the plate typed, the register answering
// through the document manager, the station opened by the module's own registration over
// its devices on pseudo-terminals, and left; then the log, the weighing and the list.
#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "module/registro_modulo.h"
#include "platform/ui/application.h"
#include "platform/ui/menu_item.h"
#include "shipping/loads/abertura_estacao_lista.h"
#include "shipping/loads/consulta_cliente_sefaz.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/expedicao_login.h"
#include "shipping/loads/expedicao_placa.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/peers/fake_cadastro.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

// Starts the demo's load 6020 from the list to the open station, through the module's own entry
// point and registration. The constructor first points the database parameters at a document
// manager and at pseudo-terminals owned by the test. A test then prepares the dialogs in the order
// they come up (login, plate, register, station), and one click on Detalhes1 runs them all and
// returns once the station is left. The list pointer, the station's registration and the
// environment are global to the process, so the destructor clears them for the next test.
class InicioDemoTest : public test::ScreenTest {
protected:
    InicioDemoTest() {
        // The 1 overwrites a value already in the environment; the destructor then removes both
        // names instead of restoring them.
        setenv("TMPDIR", temp.path().c_str(), 1);
        setenv("ClientName", "DOCA01", 1);
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        data_module.Database1.set_param_value("USER NAME", "korva");
        data_module.Database1.set_param_value("PASSWORD", "korva");
        data_module.SenhaRoleKorvaUser = "segredo";
        data_module.SetEmpresa(1);
        // Registers the station's opening; the list reaches the station through this registration,
        // which the destructor clears again.
        module::RegistraSubsistemas();
        // The port and the device paths are known only at run time, hence the spliced SQL.
        // solicita_placa_expedicao = 1 brings up the plate dialog, and port detection is off so
        // that the scale's given path stands.
        db.exec(
            "INSERT INTO korva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, "
            "edoc_grupo, edoc_usuario, edoc_senha, mensageiro) VALUES (1, '127.0.0.1', '" +
            std::to_string(manager.port()) +
            "', 'grupo1', 'edoc', 'x', 'M');"
            "UPDATE korva_ven.parametros SET solicita_placa_expedicao = 1;"
            "UPDATE korva_pcp.parametro_balanca SET porta_leitor = '" +
            leitor.path() +
            "';"
            "UPDATE korva_pcp.parametro_balanca_item SET porta = '" +
            balanca.path() + "', detectar_porta_serial = 0 WHERE id_parametro_balanca_item = 1");
    }
    ~InicioDemoTest() override {
        // Freed here, while the manager and the terminals still exist, since members are destroyed
        // after this body. The pointer is null when a test failed before the list opened.
        if (F_ExpedicaoNovo) ui::Component::free(F_ExpedicaoNovo);
        F_ExpedicaoNovo = nullptr;
        RegistraAberturaEstacao(nullptr);
        unsetenv("TMPDIR");
        unsetenv("ClientName");
    }

    // Members are built before the constructor's body, so path() and port() have their values when
    // the SQL is put together.
    test::TempDir temp;
    peers::FakeManager manager;
    io::testing::PtyPair leitor, balanca;
};

TEST_F(InicioDemoTest, TheOperatorStartsTheDemoLoadAndTheStationOpensOnIt) {
    // With false the call returns while the list is still open, and the test can go on working
    // with it.
    Ex_F_ExpedicaoNovo(app, session, false);
    ASSERT_NE(F_ExpedicaoNovo, nullptr);
    TF_ExpedicaoNovo& lista = *F_ExpedicaoNovo;
    ASSERT_TRUE(lista.Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(int64_t{6020})));
    // The starting point for the check at the end, where the same field holds 720.
    EXPECT_TRUE(lista.Q_Romaneio["ID_PESAGEM"].is_null());

    drv.expect_modal("TF_ExpedicaoLogin", [this](ui::Form& f) {
        auto& d = static_cast<TF_ExpedicaoLogin&>(f);
        EXPECT_EQ(d.Usuario->text(), "KORVA");
        // Typed to the form and not to a named edit, so it also relies on the password field
        // having the focus.
        drv.type(f, "korva");
        drv.click(*d.B_OK);
    });
    drv.expect_modal("TF_ExpedicaoPlaca", [this](ui::Form& f) {
        auto& d = static_cast<TF_ExpedicaoPlaca&>(f);
        // Lower case and a blank: the weighing is found all the same, as the link to 720 shows.
        drv.type_into(*d.MaskEdit1, "def 4g56");
        drv.press(f, ui::keys::enter);
    });
    drv.expect_modal("TF_ExpedicaoNovoConsultaClienteSefaz", [this](ui::Form& f) {
        auto& d = static_cast<TF_ExpedicaoNovoConsultaClienteSefaz&>(f);
        const auto linhas = d.redtResultado->lines();
        // Guards the indexes below; a failure leaves the callback only, not the whole test.
        ASSERT_EQ(linhas.count(), 6);
        // The customers come in order of their orders, 8920 before 8921, not of their codes, 121
        // and 120.
        EXPECT_EQ(linhas[3],
                  "|    8920|     121-Casa de Carnes Aurora | HABILITADO      |     NÃO    |");
        EXPECT_EQ(linhas[4],
                  "|    8921|     120-Joana Ribeiro         | HABILITADO      |     NÃO    |");
        drv.click(*d.B_Sair);
    });
    // Checks inside a callback prove nothing if it is not run, so the flag is tested after the
    // click.
    bool mostrada = false;
    drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](ui::Form& f) {
        auto& e = static_cast<TF_ExpedicaoNovoDetalhe&>(f);
        mostrada = true;
        EXPECT_TRUE(e.modal());
        EXPECT_EQ(e.caption(), "Detalhes da Expedição");
        // The station opens to ship, not to reverse.
        EXPECT_FALSE(e.estado.Estorno);
        EXPECT_EQ(db.scalar("SELECT usuario_inicio FROM korva_ven.romaneio_log WHERE "
                            "sequencial_romaneio = 6020"),
                  "KORVA")
            << "the start is written before the station shows";
        drv.click(*e.B_Sair);
    });
    drv.click(*lista.Detalhes1);

    EXPECT_TRUE(mostrada);
    // Two customers are shown as enabled, but a single request was made.
    EXPECT_EQ(manager.requests().size(), 1u) << "the person is not looked up";
    // The window allows for the run's duration and for a small difference between the program's
    // clock and the database's.
    EXPECT_EQ(db.scalar("SELECT usuario_inicio FROM korva_ven.romaneio_log WHERE "
                        "sequencial_romaneio = 6020 AND data_inicio BETWEEN localtimestamp - "
                        "interval '10 minutes' AND localtimestamp + interval '1 minute'"),
              "KORVA");
    EXPECT_EQ(db.scalar("SELECT id_pesagem FROM korva_ven.romaneio WHERE sequencial_romaneio = "
                        "6020"),
              "720");
    // The refresh must bring the new weighing without moving the list off load 6020.
    EXPECT_EQ(lista.Q_Romaneio["SEQUENCIAL_ROMANEIO"].as_integer(), 6020);
    EXPECT_EQ(lista.Q_Romaneio["ID_PESAGEM"].as_integer(), 720) << "the list is refreshed";
}

// With the truck's capacity checked, the load had no weighing when the list was read: the
// plate gate links one and the station, opened at once, ships a box that fits the truck.
TEST_F(InicioDemoTest, TheWeighingLinkedAtThePlateGateLetsTheFirstBoxShipWithinCapacity) {
    using namespace std::chrono_literals;
    // Runs before the list opens, which is when the capacity flag is read. The truck's plate is
    // stored with a hyphen and typed with a blank, and both must lead to the same truck.
    db.exec(
        "UPDATE korva.config_korva SET utiliza_validacao_carga_exped = 1;"
        "INSERT INTO korva_fro.equipamento (codigo_equipamento, numero_placa, descricao, "
        "capacidade_carga) VALUES (60, 'DEF-4G56', 'Caminhão baú', 1000);"
        "UPDATE korva_ven.pedido SET fechado = 1 WHERE sequencial_romaneio = 6020");
    Ex_F_ExpedicaoNovo(app, session, false);
    ASSERT_NE(F_ExpedicaoNovo, nullptr);
    TF_ExpedicaoNovo& lista = *F_ExpedicaoNovo;
    ASSERT_TRUE(lista.utilizaValidacaoCapacidadeCarga);
    ASSERT_TRUE(lista.Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(int64_t{6020})));
    // Without a null here the test would not show that the station uses the weighing linked after
    // the list was read.
    ASSERT_TRUE(lista.Q_Romaneio["ID_PESAGEM"].is_null());

    drv.expect_modal("TF_ExpedicaoLogin", [this](ui::Form& f) {
        drv.type(f, "korva");
        drv.click(*static_cast<TF_ExpedicaoLogin&>(f).B_OK);
    });
    drv.expect_modal("TF_ExpedicaoPlaca", [this](ui::Form& f) {
        drv.type_into(*static_cast<TF_ExpedicaoPlaca&>(f).MaskEdit1, "def 4g56");
        drv.press(f, ui::keys::enter);
    });
    drv.expect_modal("TF_ExpedicaoNovoConsultaClienteSefaz", [this](ui::Form& f) {
        drv.click(*static_cast<TF_ExpedicaoNovoConsultaClienteSefaz&>(f).B_Sair);
    });
    // Box 00020011 of contrafilé (9.45 kg), which the station's order 8921 takes in its item
    // 89211.
    const std::string caixa = "0000020400002001100100094526121000100000";
    std::string registro;
    drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](ui::Form& f) {
        auto& e = static_cast<TF_ExpedicaoNovoDetalhe&>(f);
        leitor.send(caixa + "\r\n");
        // Ends when the box is stored or when a dialog comes up, so a refusal fails at once
        // instead of using up the 5 seconds.
        app.loop().run_until(
            [&] {
                // max() over no rows is null, turned into an empty string that means "not stored
                // yet".
                registro = db.scalar(
                    "SELECT coalesce(max(sequencial_item_pedido || ' ' || peso), '') FROM "
                    "korva_ven.item_pedido_lote WHERE numero_caixa = '00020011'");
                return !registro.empty() || !drv.dialogs().empty();
            },
            5s);
        drv.click(*e.B_Sair);
    });
    drv.click(*lista.Detalhes1);
    // Confirms that the prepared dialogs were met; the callbacks alone would not reveal one that
    // did not appear.
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(registro, "89211 9.45") << "the box fits the truck and ships";
}

}  // namespace
}  // namespace korva::shipping
