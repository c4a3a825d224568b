// The release of an overweight load from the list: the supervisor's password and right, the
// justification of at least 20 characters, the release written for the master load and its
// weighing, and the e-mail queued for the logistics team with its placeholders filled.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "frame/forms/verifica_senha.h"
#include "platform/db/field.h"
#include "platform/ui/db_text.h"
#include "platform/ui/edit.h"
#include "platform/ui/memo.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/justificativa_liberacao_carga.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "tests/shipping/lista_romaneios_fixture.h"

namespace korva::shipping {
namespace {

using teste::ListaRomaneiosTest;
using teste::pedido;
using teste::romaneio;

// A reason long enough to be accepted; the cases compare it word for word with what the release
// stores. kPoucoMotivo falls one character short of the limit of 20, so it tests the boundary
// itself.
constexpr const char* kMotivo = "Carga extra autorizada pelo gerente";
constexpr const char* kPoucoMotivo = "Carga extra autoriz";  // 19 characters

// Two loads under master 7001, weighed on a truck whose plate the fleet writes otherwise:
// 7001 carries 2 boxes of 10 kg, 7002 carries 3. The supervisor may release loads; the e-mail
// template names every placeholder, one of them in lower case.
class LiberacaoCargaTest : public ListaRomaneiosTest {
protected:
    // The base logs the session in as korva, while the supervisor only ever answers the password
    // dialog. That keeps two users apart in the results: the release carries SUPERVISOR, the
    // queued e-mail KORVA.
    LiberacaoCargaTest() {
        // The password dialog logs in again on the test's database.
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        // The base fixture has already inserted the rows of config_korva and of company 1's
        // parametros, hence the updates here. The weighing's plate ' abc-1234' differs from the
        // fleet's 'ABC 1234' in its leading space, its case and its separator, and the two must
        // still match.
        db.exec(
            "UPDATE korva.config_korva SET utiliza_validacao_carga_exped = 1;"
            "INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, tara, placa) "
            "VALUES (900, 1, 8000.5, ' abc-1234');"
            "INSERT INTO korva_fro.equipamento (codigo_equipamento, numero_placa, "
            "capacidade_carga) VALUES (1, 'ABC 1234', 10000);"
            "INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, username, id_entidade, "
            "permite_liberar_carga_exp) VALUES (9, 'Supervisor', 'SUPERVISOR', NULL, 1), "
            "(10, 'Korva', 'KORVA', 77, 0);"
            "INSERT INTO korva_ven.entidade_email (id_entidade, email) VALUES (77, "
            "'korva@frigorifico.test');"
            "INSERT INTO korva.processo_notificacao (id_processo_notificacao, remetente_default) "
            "VALUES (5, 'expedicao@frigorifico.test');"
            "INSERT INTO korva.auto_texto (id_auto_texto, assunto, mensagem) VALUES (3, "
            "'Carga acima da capacidade', 'Placa <PLACA_VEICULO>: restam <DIFERENCA_PESO_ROMANEIO> "
            "de <Capacidade_Carga_Veiculo>, carregado <PESO_ROMANEIO>, tara <tara_veiculo>. "
            "Motivo: <MOTIVO_LIBERACAO>; de novo <PLACA_VEICULO>');"
            "UPDATE korva_ven.parametros SET id_auto_texto_exped_logistica = 3, "
            "email_dest_exped_logistica = 'logistica@frigorifico.test' WHERE codigo_empresa = 1;" +
            romaneio({.seq = 7001, .pesagem = "900"}) + pedido(70011, 7001, false, 2) +
            romaneio({.seq = 7002, .mestre = "7001"}) + pedido(70021, 7002, false, 3));
        // The list opens only after the rows and the capacity flag are in place, because it reads
        // them on opening. It then stands on 7002, not on the master, so a release stored under
        // 7001 shows that the master was looked up.
        abre();
        vai_para(7002);
    }

    // The password dialog answered as user with password; cancelled with a null user.
    void senha(const char* usuario, const char* password = "") {
        // This only registers the answer; it runs later, when the dialog opens, so call it before
        // the action that asks for the password. The lambda copies the two pointers and not the
        // text, so the strings must still exist by then, as literals do.
        drv.expect_modal("TF_Verifica_Senha", [=, this](ui::Form& f) {
            auto& d = static_cast<frame::TF_Verifica_Senha&>(f);
            EXPECT_FALSE(d.encerra_item);
            if (usuario == nullptr) {
                drv.press(f, ui::keys::escape);
                return;
            }
            d.Usuario->set_text(usuario);
            d.Senha->set_text(password);
            drv.click(*d.B_OK);
        });
    }
    // The justification dialog: fn types and confirms or leaves.
    void justifica(std::function<void(TF_ExpedicaoNovoJustificativaLiberacaoCarga&)> fn) {
        // fn is captured by copy because it runs after justifica has returned.
        drv.expect_modal("TF_ExpedicaoNovoJustificativaLiberacaoCarga", [fn](ui::Form& f) {
            fn(static_cast<TF_ExpedicaoNovoJustificativaLiberacaoCarga&>(f));
        });
    }
    void confirma(TF_ExpedicaoNovoJustificativaLiberacaoCarga& d, const std::string& motivo) {
        // set_text replaces the whole memo, so a second call after a refused reason starts afresh
        // instead of adding to the first text.
        d.mmMotivo->set_text(motivo);
        drv.click(*d.B_Confirmar);
    }
    // The supervisor releases the load with the justification.
    void libera_como_supervisor() {
        // The answers are registered in the order the dialogs come up: the password first, then
        // the justification. A warning that follows the release is registered by the caller after
        // this.
        senha("SUPERVISOR", "Sup3r-Visor");
        justifica([this](auto& d) { confirma(d, kMotivo); });
    }
    std::string liberacoes() {
        // string_agg over no rows gives null, which COALESCE turns into the empty text the cases
        // compare with. A null in one of the joined columns makes that row's text null and
        // string_agg skips it, so a release shows here only with all four columns filled.
        return db.scalar(
            "SELECT COALESCE(string_agg(id_pesagem || '|' || sequencial_romaneio || '|' || "
            "usuario || '|' || motivo_liberacao, ';'), '') FROM korva_ven.log_permissao_carga_exp");
    }
    std::string notificacoes() {
        // The creation date is compared with current_date inside the query and comes out as true,
        // so the expected text holds on whatever day the test runs.
        return db.scalar(
            "SELECT COALESCE(string_agg(id_processo_notificacao || '|' || tipo || '|' || "
            "remetente || '|' || destinatario || '|' || assunto || '|' || mensagem || '|' || "
            "enviado || '|' || chave || '|' || codigo_empresa || '|' || usuario_criacao || '|' "
            "|| (data_criacao = current_date), ';'), '') FROM korva.notificacao");
    }
};

TEST_F(LiberacaoCargaTest, TheMastersReleaseNeedsTwentyCharactersAndQueuesTheEmail) {
    EXPECT_TRUE(tela->B_LiberarCarga->enabled());
    senha("SUPERVISOR", "Sup3r-Visor");
    justifica([this](TF_ExpedicaoNovoJustificativaLiberacaoCarga& d) {
        EXPECT_EQ(d.caption(), "Justificativa Liberação Carga Máxima");
        // The plate shown is the fleet's spelling, not the weighing's. The loaded weight covers
        // the whole master: 2 boxes of 7001 and 3 of 7002 at 10 kg make 50, and 10,000 less 50
        // leaves 9,950. The tare is displayed but takes no part in that subtraction.
        EXPECT_EQ(d.DBTextPlaca->caption(), "ABC 1234");
        EXPECT_EQ(d.DBTextTara->caption(), "8.000,5");
        EXPECT_EQ(d.DBTextCapacidade->caption(), "10.000,0");
        EXPECT_EQ(d.DBTextCarregado->caption(), "50,0");
        EXPECT_EQ(d.DBTextRestante->caption(), "9.950,0");
        EXPECT_EQ(d.DBTextUsuario->caption(), "SUPERVISOR");
        // rfind from position 0 tests for a prefix only, since the departure date after it changes
        // with the day. The dialog names the selected load, 7002, although the release is stored
        // for 7001.
        EXPECT_EQ(d.DBTextRomaneio->caption().rfind("7002 - Data Saída: ", 0), 0u);
        // The warning comes up inside the click that confirma makes, so its answer has to be
        // registered first.
        drv.expect_dialog(ui::ModalResult::Ok,
                          "ATENÇÃO! O Motivo da Liberação deverá conter no mínimo 20 caracteres. "
                          "Por favor verifique.");
        confirma(d, kPoucoMotivo);
        EXPECT_TRUE(d.visible()) << "kept open";
        // Twenty characters, two of them accented: more than twenty bytes, not too few.
        confirma(d, "Liberação pelo chefe");
    });
    drv.click(*tela->B_LiberarCarga);
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(liberacoes(), "900|7001|SUPERVISOR|Liberação pelo chefe");
    // The key is the selected load 7002, while the release above holds the master 7001. Numbers in
    // the message have no thousands separator, 8000,5 against the dialog's 8.000,5. Both
    // occurrences of the plate are filled, and so is the tare's placeholder in lower case.
    EXPECT_EQ(notificacoes(),
              "5|E|expedicao@frigorifico.test|logistica@frigorifico.test|Carga acima da "
              "capacidade|Placa ABC 1234: restam 9950 de 10000, carregado 50, tara 8000,5. "
              "Motivo: Liberação pelo chefe; de novo ABC 1234|0|7002|1|KORVA|true");

    // Every load of the master reads released, and asks nothing again.
    for (int r : {7001, 7002}) {
        vai_para(r);
        EXPECT_TRUE(tela->possuiLiberacaoCargaMaxima()) << r;
        EXPECT_FALSE(tela->B_LiberarCarga->enabled()) << r;
        // No password is scripted here: for a load already released the call returns true without
        // opening a dialog. The same answer for 7001 and 7002 shows that the one row stored for
        // the master serves both.
        EXPECT_TRUE(tela->liberacaoCargaMaxima()) << r;
    }
    EXPECT_TRUE(drv.verify());
}

// The cases share one database and run in order. The change of plate is not undone, so that case
// stays last; placed earlier, it would stop the later ones at the vehicle warning.
TEST_F(LiberacaoCargaTest, WithoutPasswordRightVehicleOrJustificationNothingIsWritten) {
    struct Caso {
        const char* nome;
        std::function<void()> roteiro;
        const char* antes;  // SQL run first
    } casos[] = {
        {"password cancelled", [this] { senha(nullptr); }, ""},
        {"no right",
         [this] {
             // The name and password are valid, so the refusal comes from the right, which the
             // fixture's employee row for KORVA sets to 0.
             senha("KORVA", "korva");
             drv.expect_dialog(ui::ModalResult::Ok,
                               "ATENÇÃO! O Usuário KORVA não possui permissão para Liberação de "
                               "Carga Máxima na Expedição. Por favor verifique.");
         },
         ""},
        {"justification left",
         [this] {
             senha("SUPERVISOR", "Sup3r-Visor");
             justifica([this](auto& d) {
                 // The reason typed is long enough to be accepted, so it is leaving the dialog,
                 // not the length, that prevents the release.
                 d.mmMotivo->set_text(kMotivo);
                 drv.click(*d.B_Sair);
             });
         },
         ""},
        {"no vehicle for the plate",
         [this] {
             senha("SUPERVISOR", "Sup3r-Visor");
             drv.expect_dialog(ui::ModalResult::Ok,
                               "ATENÇÃO! Veículo da Pesagem não localizado no cadastro de "
                               "Equipamentos. Liberação não permitida. Por favor verifique.");
         },
         "UPDATE korva_fro.equipamento SET numero_placa = 'XYZ9999'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.antes) db.exec(c.antes);
        c.roteiro();
        EXPECT_FALSE(tela->liberacaoCargaMaxima());
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(liberacoes(), "");
        EXPECT_EQ(notificacoes(), "");
    }
}

// Changes pile up from case to case; only the release, the queue and the constraint are cleared at
// the end of each. The last case therefore still has no sender, yet shows no warning: without a
// template the e-mail is dropped before the sender matters.
TEST_F(LiberacaoCargaTest, TheEmailsTemplateSenderAndFailureNeverUndoTheRelease) {
    struct Caso {
        const char* nome;
        const char* antes;       // SQL run first
        const char* mensagem;    // the warning shown, if any
        const char* notificado;  // the message queued ("" none)
    } casos[] = {
        {"a template without placeholders",
         "UPDATE korva.auto_texto SET mensagem = 'Carga <liberada> acima da capacidade.'", nullptr,
         "Carga <liberada> acima da capacidade."},
        {"the insert fails",
         "ALTER TABLE korva.notificacao ADD CONSTRAINT sem_destino CHECK (destinatario IS NULL)",
         "Erro no Envio de Email!", ""},
        {"the user's entity as sender",
         "UPDATE korva.auto_texto SET mensagem = 'x'; DELETE FROM korva.processo_notificacao",
         nullptr, "x"},
        {"no sender",
         "DELETE FROM korva.processo_notificacao; DELETE FROM korva_ven.entidade_email",
         "Email do Remetente não configurado para envio das Divergências de Carga, verifique as "
         "configurações no \"Notify\"!",
         ""},
        {"no template", "UPDATE korva_ven.parametros SET id_auto_texto_exped_logistica = 0",
         nullptr, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(c.antes);
        // The reload picks up parameters changed by the case, and vai_para then makes sure the
        // release starts from 7002 again.
        tela->AtualizaRomaneio();  // the parameters as the list reads them
        vai_para(7002);
        libera_como_supervisor();
        if (c.mensagem) drv.expect_dialog(ui::ModalResult::Ok, c.mensagem);
        EXPECT_TRUE(tela->liberacaoCargaMaxima());
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(liberacoes(), std::string("900|7001|SUPERVISOR|") + kMotivo);
        EXPECT_EQ(db.scalar("SELECT COALESCE(string_agg(mensagem, ';'), '') FROM "
                            "korva.notificacao"),
                  c.notificado);
        // Without this delete the next case would find the load released and would never ask for
        // the password. IF EXISTS is needed because only one case adds the constraint.
        db.exec(
            "DELETE FROM korva_ven.log_permissao_carga_exp; DELETE FROM korva.notificacao;"
            "ALTER TABLE korva.notificacao DROP CONSTRAINT IF EXISTS sem_destino");
    }
}

}  // namespace
}  // namespace korva::shipping
