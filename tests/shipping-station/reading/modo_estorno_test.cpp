// Reversal mode on the demo's reversal load (order 46080): the switch with its question,
// password, right and quantity dialog; the operator reversing the shelf box by the reader and
// the station back in shipping mode; the line of a product without labels reversed by its
// batch id.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "frame/forms/verifica_senha.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/dialogs/entrada_manual_dialogo.h"
#include "shipping/station/dialogs/quantidade_estorno_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// The demo's shelf box 00020041 of order 46080.
constexpr const char* kEtiqueta = "0000010100002004100100124026121000100000";

// Fixture for the reversal tests. The helpers queue the answers to dialogs in the test driver, and
// processo() then runs the switch that opens them. The queueing has to come first, because a modal
// dialog holds the calling code until it is answered.
class ModoEstornoTest : public testing::EstacaoTest {
protected:
    ModoEstornoTest() : EstacaoTest("korva_tpl_demo") {
        // The password check connects to the host's server.
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        // The list's handlers are detached before the query text is replaced, so the reopen runs
        // the two-column select for load 6041 without them.
        lista->Q_Romaneio.before_open = nullptr;
        lista->Q_Romaneio.after_open = nullptr;
        lista->Q_Romaneio.after_scroll = nullptr;
        lista->Q_Romaneio.sql().set_text(
            "SELECT SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA FROM KORVA_VEN.ROMANEIO "
            "WHERE SEQUENCIAL_ROMANEIO = 6041");
        lista->Q_Romaneio.reopen();
        // The station has to exist before its terminal name can be set, and the name is in place
        // before the load is opened.
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(6041, 8841);
        // The boarding mode's handler, counted as it runs.
        ui::NotifyEvent embarque = estacao->rbEmbarqueLeitor->on_click;
        // The wrapper passes each call on to the handler it replaced but counts those whose sender
        // is the station itself. It is installed after the load is opened, so that opening is not
        // in the count.
        estacao->rbEmbarqueLeitor->on_click = [this, embarque](ui::Component& s) {
            if (&s == estacao) ++embarques;
            embarque(s);
        };
    }
    std::string visto(const std::string& sql) { return db.scalar(sql); }

    // The mode in the question is the one being switched to: ESTORNO when shipping, EXPEDIÇÃO when
    // reversing.
    void pergunta(ui::ModalResult resposta, const std::string& modo) {
        drv.expect_dialog(resposta, "Deseja realmente passar para o modo \"" + modo + "\" ?");
    }
    // The password dialog, answered as user with password; cancelled without a user.
    void senha(const char* usuario, const char* password) {
        // The handler runs when the dialog opens, after senha has returned, so the arguments are
        // captured by value. The pointers must still be valid then, which string literals
        // guarantee.
        drv.expect_modal("TF_Verifica_Senha", [=, this](ui::Form& f) {
            auto& d = static_cast<frame::TF_Verifica_Senha&>(f);
            if (usuario == nullptr) {
                drv.press(f, ui::keys::escape);
                return;
            }
            d.Usuario->set_text(usuario);
            d.Senha->set_text(password);
            drv.click(*d.B_OK);
        });
    }
    // The quantity dialog answered with the text and reason (after `acima`, refused as more
    // than the load shipped, when given); cancelled without a text.
    void quantidade(const char* texto, double motivo, const char* acima = nullptr) {
        drv.expect_modal("TF_ExpedicaoNovoDetalheQtdeEstorno", [=, this](ui::Form& f) {
            auto& d = static_cast<TF_ExpedicaoNovoDetalheQtdeEstorno&>(f);
            if (texto == nullptr) {
                drv.click(*d.SpeedButton1);
                return;
            }
            // The refusal leaves the dialog open, so both tries happen in one modal run. The
            // message is queued before the click that raises it.
            if (acima != nullptr) {
                drv.expect_dialog(ui::ModalResult::Ok, "A Quantidade Informada Excede");
                d.edtQuantidadeEstorno->set_text(acima);
                drv.click(*d.SpeedButton2);
            }
            d.edtQuantidadeEstorno->set_text(texto);
            d.cmbMotivoEstorno->set_key_value(core::Value(motivo));
            drv.click(*d.SpeedButton2);
        });
    }
    // Calls the handler directly with the button as sender, so an exception thrown by the switch
    // reaches the test.
    void processo() { estacao->Reversao.B_ProcessoClick(*estacao->B_Processo); }
    // Into reversal mode as KORVA, for n labels and the reason "Erro de leitura".
    void entra(const char* n, const char* acima = nullptr) {
        // The answers are queued in the order the switch asks for them: question, password,
        // quantity. A test whose switch stops earlier must queue fewer, since drv.verify() checks
        // the script.
        pergunta(ui::ModalResult::Yes, "ESTORNO");
        senha("KORVA", "korva");
        quantidade(n, 2, acima);
        processo();
    }
    // Checks the state flag and the screen together. The button names the mode to go to, so its
    // caption is the opposite of the form's: in reversal the form says "Detalhes do Estorno" and
    // the button "E&xpedir".
    void confere_modo(bool estorno) {
        EXPECT_EQ(estacao->estado.Estorno, estorno);
        EXPECT_EQ(estacao->B_Processo->caption(), estorno ? "E&xpedir" : "E&stornar");
        EXPECT_EQ(estacao->caption(), estorno ? "Detalhes do Estorno" : "Detalhes da Expedição");
        EXPECT_EQ(estacao->pnlEstorno->visible(), estorno);
    }
    // The demo load's records, reversal rows and item logs.
    std::string retrato() {
        // Three counts joined into one string, so a single comparison shows whether a reversal
        // wrote or removed rows. The first is limited to order 8841 and the others cover their
        // whole tables. Being counts, they do not move when a row is merely updated.
        return visto(
            "SELECT (SELECT count(*) FROM korva_ven.item_pedido_lote L JOIN korva_ven.item_pedido "
            "I USING (sequencial_item_pedido) WHERE I.sequencial_pedido = 8841) || '|' || "
            "(SELECT count(*) FROM korva_ven.item_pedido_lote_estorno) || '|' || "
            "(SELECT count(*) FROM korva_ven.item_pedido_log)");
    }
    // Calls of the boarding mode's handler made by the station; the tests set it back to zero
    // before each case.
    int embarques = 0;
};

// Answering No is tried from both modes. With stock control version 1 the boarding handler runs
// once; with version 2 it is not run by the station.
TEST_F(ModoEstornoTest, NoKeepsTheModeButClearsTheListAndAppliesTheBoardingModeAgain) {
    struct Caso {
        bool estorno;
        int versao;
        int embarques;
    } casos[] = {{false, 1, 1}, {true, 1, 1}, {false, 2, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.estorno) + " " + std::to_string(c.versao));
        auto& e = estacao->estado;
        // The mode is set directly, without password or quantity, because the question alone is
        // under test.
        e.Estorno = c.estorno;
        lista->versao_controle_estoque = c.versao;
        embarques = 0;
        // A listed label and a count of 3 are put in first, so that the empty list and the count
        // of 1 checked below are real changes.
        AdicionaEtiquetaRastreabilidade(e, "1010", "00020041", 9001, 100, 12.4);
        estacao->NumEdit4->SetValue(3);
        pergunta(ui::ModalResult::No, c.estorno ? "EXPEDIÇÃO" : "ESTORNO");
        processo();
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(drv.dialogs().back().request.caption, ".:: Confirmação ::.");
        EXPECT_EQ(drv.dialogs().back().request.type, ui::DialogType::Warning);
        EXPECT_EQ(e.Estorno, c.estorno);
        EXPECT_TRUE(e.ListaEtiquetaRastreabilidade.empty());
        EXPECT_EQ(estacao->NumEdit4->GetValue(), 1);
        EXPECT_EQ(embarques, c.embarques);
    }
}

// Each case stops the switch at a later or different step after Yes, and all must end in the same
// state: shipping mode, no reversal user, the boarding mode applied once and both dialogs gone.
TEST_F(ModoEstornoTest, ARefusedSwitchLeavesShippingModeAndStillAppliesTheBoardingMode) {
    struct Caso {
        const char* nome;
        std::function<void()> roteiro;
        bool falha;
    } casos[] = {
        {"password cancelled", [this] { senha(nullptr, nullptr); }, false},
        {"user without the right",
         [this] {
             // The password is accepted here, so the refusal comes from the missing right, and no
             // quantity dialog is queued.
             senha("OPERADOR", "operador");
             drv.expect_dialog(ui::ModalResult::Ok,
                               "O Usuário não tem permissão para efetuar a operação de Estorno!");
         },
         false},
        {"quantity cancelled",
         [this] {
             senha("KORVA", "korva");
             quantidade(nullptr, 0);
         },
         false},
        {"the right's query failing",
         [this] {
             // The renamed column makes the query for the right fail. Nothing renames it back
             // within the test, so this case must stay last: a case after it that reads the right
             // would fail too.
             db.exec(
                 "ALTER TABLE korva_rh.funcionario RENAME COLUMN permite_estorno_expedicao TO "
                 "permite_estorno_antigo");
             senha("KORVA", "korva");
         },
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        embarques = 0;
        pergunta(ui::ModalResult::Yes, "ESTORNO");
        c.roteiro();
        if (c.falha)
            EXPECT_ANY_THROW(processo());
        else
            processo();
        EXPECT_TRUE(drv.verify());
        confere_modo(false);
        // The name must be empty even where the password was accepted, as in the cancelled
        // quantity.
        EXPECT_EQ(estacao->estado.UsuarioEstorno, "");
        EXPECT_EQ(embarques, 1);
        // The global dialog pointers must be null after the exception as well, so the cleanup
        // cannot depend on a normal return.
        EXPECT_EQ(frame::F_Verifica_Senha, nullptr);
        EXPECT_EQ(F_ExpedicaoNovoDetalheQtdeEstorno, nullptr);
    }
}

// The dialog is made on its own, with its limit set by hand, so the checks run without the switch.
TEST_F(ModoEstornoTest, TheQuantityDialogRefusesAboveTheLoadZeroAndNoReason) {
    ui::Owned<TF_ExpedicaoNovoDetalheQtdeEstorno> dialogo(
        ui::make<TF_ExpedicaoNovoDetalheQtdeEstorno>(estacao, session));
    dialogo->totalPermitidoEstorno = 1000;
    // Each case breaks one rule: 1001 is one above the limit of 1000, 0 is just below the smallest
    // quantity, and 5 is in range so that the empty reason is what refuses it.
    struct Caso {
        const char* texto;
        core::Value motivo;
        const char* mensagem;
    } casos[] = {
        {"1001", core::Value(1.0),
         "A Quantidade Informada Excede a quantidade Total de Etiquetas expedidas!"},
        {"0", core::Value(1.0), "A Quantidade Informada deve ser maior que zero!"},
        {"5", core::Value(), "Motivo do estorno não informado!"},
    };
    // Capturing by reference works here because show_modal is called below in this same function,
    // while casos is still alive.
    drv.expect_modal("TF_ExpedicaoNovoDetalheQtdeEstorno", [&](ui::Form& f) {
        auto& d = static_cast<TF_ExpedicaoNovoDetalheQtdeEstorno&>(f);
        // The active reasons, the first chosen.
        EXPECT_EQ(d.cmbMotivoEstorno->items().size(), 3u);
        EXPECT_EQ(d.Motivo(), 1);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto);
            drv.expect_dialog(ui::ModalResult::Ok, c.mensagem);
            d.edtQuantidadeEstorno->set_text(c.texto);
            d.cmbMotivoEstorno->set_key_value(c.motivo);
            drv.click(*d.SpeedButton2);
            EXPECT_EQ(drv.dialogs().back().request.type, ui::DialogType::Information);
            EXPECT_EQ(d.modal_result(), ui::ModalResult::None) << "still open";
        }
        // The whole load, typed with its thousands separator, and Enter for OK.
        d.edtQuantidadeEstorno->set_text("1.000");
        // The last refused case left the reason empty, so it has to be chosen again before Enter
        // can close the dialog.
        d.cmbMotivoEstorno->set_key_value(core::Value(3.0));
        drv.type(f, "\r");
    });
    EXPECT_EQ(dialogo->show_modal(), ui::ModalResult::Ok);
    EXPECT_TRUE(drv.verify());
    // "1.000" is read as one thousand, not one, and equals the limit, so the limit itself is
    // accepted.
    EXPECT_EQ(dialogo->Quantidade(), 1000);
    EXPECT_EQ(dialogo->Motivo(), 3);
}

// Runs the whole path from the switch through the serial reader to the database, then ships the
// same box again to show that the reversal left it fit for shipping.
TEST_F(ModoEstornoTest, TheOperatorReversesTheShelfBoxByTheReaderAndShipsItAgain) {
    auto& e = *estacao;
    // The load shipped five labels: six are refused.
    EXPECT_EQ(e.Q_Totalizacao_Romaneio.field_by_name("QUANTIDADE_ETIQUETA").as_integer(), 5);
    entra("1", "6");
    EXPECT_TRUE(drv.verify());
    confere_modo(true);
    EXPECT_EQ(e.estado.UsuarioEstorno, "KORVA");
    EXPECT_EQ(e.estado.quantidadeEstorno, 1);
    EXPECT_EQ(e.estado.codigoMotivoEstorno, 2);

    // The station opens one end of the pseudo-terminal as its reader port and the test writes
    // labels into the other.
    io::testing::PtyPair leitor;
    e.ComPortLeitor.set_port(leitor.path());
    e.ComPortLeitor.open();
    leitor.send(std::string(kEtiqueta) + "\r\n");
    // The reading is handled while the loop runs. Waiting for the idle queue as well as the
    // database change keeps the checks below from running while work is still queued.
    ASSERT_TRUE(app.loop().run_until([&] { return !expedida("00020041") && e.Fila.ociosa(); }, 5s));
    EXPECT_EQ(visto("SELECT id_item_pedido_lote || ':' || usuario || ':' || quantidade || ':' || "
                    "id_motivo_estorno_expedicao || ':' || peso FROM "
                    "korva_ven.item_pedido_lote_estorno"),
              "4101:KORVA:1:2:12.4");
    EXPECT_EQ(visto("SELECT string_agg(id_lote_entrada || ':' || expedido, ',' ORDER BY "
                    "id_lote_entrada) FROM korva_pcp.lote_entrada WHERE numero_caixa = '00020041'"),
              "7041:0")
        << "the shipping's entry is gone and the box is in stock";
    // The shelf item must point at entry 7041, the one that remains for the box.
    EXPECT_EQ(visto("SELECT id_lote_entrada FROM korva_pcp.item_prateleira "
                    "WHERE id_item_prateleira = 2"),
              "7041");
    EXPECT_EQ(visto("SELECT expedido || ':' || quantidade_expedido FROM korva_ven.item_pedido "
                    "WHERE sequencial_item_pedido = 88411"),
              "0:0");
    EXPECT_TRUE(e.estado.gravou);
    // One label was asked for and one was reversed, so the station leaves reversal mode by itself,
    // without processo().
    confere_modo(false);
    EXPECT_EQ(e.Q_Totalizacao_Romaneio.field_by_name("QUANTIDADE_ETIQUETA").as_integer(), 4);

    // Back in shipping mode the same label ships the box again.
    leitor.send(std::string(kEtiqueta) + "\r\n");
    ASSERT_TRUE(app.loop().run_until([&] { return expedida("00020041") && e.Fila.ociosa(); }, 5s));
    EXPECT_EQ(visto("SELECT sequencial_item_pedido FROM korva_ven.item_pedido_lote "
                    "WHERE numero_caixa = '00020041'"),
              "88411");
}

// The refused batch ids come first and must leave the counts unchanged; the accepted one then runs
// on the same data.
TEST_F(ModoEstornoTest, ABatchIdReversesOnlyAShippedLineWithoutLabelsOfTheLoad) {
    struct Caso {
        const char* nome;
        // SQL run before the case. The changes add up, as nothing undoes them: the last case sets
        // the order back to 'A', so that the missing line is what refuses it and the reversal
        // after the loop finds the order open.
        const char* prepara;
        const char* lote;
    } casos[] = {
        {"a labelled product",
         "UPDATE korva_ven.item_pedido_lote SET id_lote = 'ETQ00020041' "
         "WHERE id_item_pedido_lote = 4101",
         "ETQ00020041"},
        {"another load",
         "UPDATE korva_ven.item_pedido SET sequencial_produto = 9045 "
         "WHERE sequencial_item_pedido = 82011;"
         "UPDATE korva_ven.item_pedido_lote SET id_lote = 'GRANEL0002', sequencial_produto = 9045 "
         "WHERE id_item_pedido_lote = 1",
         "GRANEL0002"},
        {"an invoiced order",
         "UPDATE korva_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 8841", "GRANEL0001"},
        {"no line", "UPDATE korva_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = 8841",
         "GRANEL9999"},
    };
    // Taken once for all cases, which works because the preparing statements update rows without
    // adding or deleting them.
    const std::string antes = retrato();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(c.prepara);
        EXPECT_FALSE(estacao->Reversao.EstornaItemSemEtiqueta(c.lote));
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(estacao->estado.quantidadeEstornada, 0);
    }

    // The second of two labels: the line goes, the station is back in shipping mode and the
    // manual entry it was typed in is closed.
    auto& e = estacao->estado;
    e.Estorno = true;
    // Two labels requested and one already done, so the next reversal makes 1 + 1 = 2 and
    // completes the request.
    e.quantidadeEstorno = 2;
    e.quantidadeEstornada = 1;
    e.UsuarioEstorno = "KORVA";
    e.codigoMotivoEstorno = 1;
    auto* manual = ui::make<TF_ExpedicaoNovoManual>(&app, &app);
    F_ExpedicaoNovoManual = manual;
    manual->show();
    // The weak pointer tells when the form is destroyed without keeping it alive.
    std::weak_ptr<void> aberto = manual->alive();
    EXPECT_TRUE(estacao->Reversao.EstornaItemSemEtiqueta("GRANEL0001"));
    // The batch id stands in the box number column, and the final 1 is the reason set above.
    EXPECT_EQ(visto("SELECT id_item_pedido_lote || ':' || sequencial_item_pedido || ':' || "
                    "numero_caixa || ':' || quantidade || ':' || id_motivo_estorno_expedicao "
                    "FROM korva_ven.item_pedido_lote_estorno"),
              "4105:88413:GRANEL0001:2:1");
    EXPECT_EQ(visto("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE id_lote = 'GRANEL0001'"),
              "0");
    EXPECT_EQ(visto("SELECT descricao FROM korva_ven.item_pedido_log"),
              "(ESTORNO) - PRODUTO : 6045 - PEDIDO : 46080 - NUMERO CAIXA : GRANEL0001");
    EXPECT_EQ(estacao->Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float(), 88413);
    // The line without labels counted as one label in the total, which goes from 5 to 4.
    EXPECT_EQ(estacao->Q_Totalizacao_Romaneio.field_by_name("QUANTIDADE_ETIQUETA").as_integer(), 4);
    EXPECT_FALSE(som.played.empty());
    confere_modo(false);
    EXPECT_EQ(F_ExpedicaoNovoManual, nullptr);
    // The form is closed and its global pointer cleared, but the object must still exist here. Its
    // release waits for the event loop, so this check has to come before the loop runs.
    EXPECT_FALSE(manual->visible());
    ASSERT_TRUE(app.loop().run_until([&] { return aberto.expired(); }, 1s)) << "released";
}

}  // namespace
}  // namespace korva::shipping
