// The quantity decision: the worked example of a weight item, a unit item's last box, a box
// above the maximum and a complete item of an imported list; on a fresh demo database with the
// station's option boxes answered by the driver.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/data_module.h"
#include "frame/forms/verifica_senha.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/memo.h"
#include "platform/ui/panel.h"
#include "shipping/loads/justificativa_liberacao_carga.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/reading/passos_esperados.h"

namespace korva::shipping {
namespace {

// An order of company 1 with picanha (9001) by weight, 100 kg of which 90 are shipped, and
// rump steak (9011) by units, 10 of which 9 are shipped; both of gross weight 5 kg, so the
// weight item's band is 5 kg and a box may weigh up to 25 kg (limit 30).
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (91011, 9101, 9001, 100, 'P', 0), (91013, 9101, 9011, 10, 'U', 0);
    UPDATE korva_ven.linha_produto SET habilita_peps = 0 WHERE id_linha_produto = 21;
    UPDATE korva_ven.produto SET peso_bruto = 5 WHERE sequencial_produto IN (9001, 9011);
    UPDATE korva_ven.parametros SET peso_maximo_expedicao = 400, peso_limite_expedicao = 500,
                                    peso_minimo_expedicao = 0, exibe_opcao_nao_aceita_encerra = 1
     WHERE codigo_empresa = 1;)";

// What was shipped before each case: 90 kg into the weight item, 9 boxes into the unit item.
constexpr const char* kExpedido = R"(
    DELETE FROM korva_ven.item_pedido_lote; DELETE FROM korva_ven.item_pedido_log;
    UPDATE korva_ven.item_pedido SET expedido = 0;
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso)
    VALUES (nextval('korva_ven.sq_item_pedido_lote'), 91011, 90);
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, peso)
    SELECT nextval('korva_ven.sq_item_pedido_lote'), 91013, 4 FROM generate_series(2, 10);)";

// The two test fixtures here share one order of calls. The constructor seeds the order and opens
// load 7001. A case then resets the shipped state with prepara, puts a box in stock with caixa,
// queues the answers to the dialogs it expects, and only then reads the box, because the dialogs
// open inside that read. drv.verify afterwards checks the queued answers, and the results are read
// back from the database, not from the form.
class DecisaoQuantidadeTest : public testing::EstacaoTest {
protected:
    DecisaoQuantidadeTest() : EstacaoTest("korva_tpl_demo") {
        // Seeded before abre_carga below, so that the station opens on these rows; the order, its
        // items and the changed parameters have to exist by then.
        db.exec(kCarga);
        // The password dialog logs in again on the test's database; SUPERVISOR releases
        // items and loads, OPERADOR neither.
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        // Both rights are set to 1 on this one row: the first lets SUPERVISOR release a complete
        // item, the second a load over the truck's capacity. The tests of both releases rely on
        // it.
        db.exec(
            "INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, username, "
            "liberar_expedicao, permite_liberar_carga_exp) VALUES (9, 'Supervisor', "
            "'SUPERVISOR', 1, 1)");
        // The terminal name goes into the opening configuration before the load is opened, so the
        // order of this line and the next matters.
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
        estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    }
    // The shipped state of each case, the station on the item.
    void prepara(double item) {
        // Wipes the records and logs of the previous case and puts back 90 kg on the weight item
        // and nine boxes of 4 kg on the unit item, 90 + 36 = 126 kg on the load. It also clears
        // the closed flag of the items, so a case that needs a complete item has to set that flag
        // after this call. Boxes in stock are not removed, which is why each case needs a new box
        // number.
        db.exec(kExpedido);
        // The SQL above changed the rows behind the open dataset; without closing and opening it
        // the station would still decide on the totals of the previous case. The cursor is placed
        // on the item afterwards, since the reopening loses its position.
        estacao->Q_Itens.close();
        estacao->Q_Itens.open();
        no_item(item);
    }
    // A box in stock of the product with that weight.
    void caixa(const std::string& numero, double peso, int produto) {
        // The entry's id is the box number from its fifth character on, written unquoted, so
        // 10000031 becomes id 31. Two boxes of one test must therefore differ in their last four
        // digits. The weight is printed with six decimals, which keeps the gram in 12.001.
        db.exec(
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
            "codigo_empresa, sequencial_produto, codigo_almoxarifado, quantidade, "
            "peso_liquido, tara_total, data_producao) VALUES (" +
            numero.substr(4) + ", '" + numero + "', 1, " + std::to_string(produto) + ", 1, 1, " +
            std::to_string(peso) + ", 0.8, current_date - 10)");
    }
    // The option box shows its panel; the operator presses its button of that index.
    void responde(const std::string& painel, size_t botao) {
        // Only registers the answer; the lambda runs later, when the read shows the form. That is
        // why panel and button are captured by value: the arguments are gone by then.
        drv.expect_modal("TF_MensagemExpedicaoNovo", [this, painel, botao](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            // The form carries a panel for each kind of question and shows the one it needs, so
            // the visible one is looked for among all five.
            for (ui::Panel* p : {m.PanelMsgOpcao, m.PanelMsgEncerrar, m.PanelOpcaoPeso,
                                 m.PanelMsgLiberacao, m.PanelOpcaoCargaMaxima}) {
                if (!p->visible()) continue;
                // A wrong panel fails the test but does not stop the search: its button is still
                // pressed, so that the modal form closes and the read can return.
                EXPECT_EQ(p->name(), painel);
                size_t i = 0;
                // The index counts visible buttons in the order of the panel's controls. The
                // increment stands last in the condition, so labels and hidden buttons do not use
                // up a number: index 2 is the third button the operator sees.
                for (ui::Control* c : p->controls())
                    if (c->class_name() == "TButton" && c->visible() && i++ == botao) {
                        drv.click(*static_cast<ui::Button*>(c));
                        return;
                    }
            }
            // Reached when no visible panel has that many buttons. The form is closed here as
            // well, because the read waits on it.
            ADD_FAILURE() << "no button " << botao << " on " << painel;
            drv.close(f);
        });
    }
    // Reads the item's flag in the database, so it tells what was stored and not what the grid
    // shows. The double is printed as 91011.000000, which SQL still compares equal to the number
    // 91011.
    bool fechado(double item) {
        return db.scalar(
                   "SELECT expedido FROM korva_ven.item_pedido WHERE "
                   "sequencial_item_pedido = " +
                   std::to_string(item)) == "1";
    }
    // The password dialog answered as user with password; cancelled with a null user.
    void senha(const char* usuario, const char* password = "") {
        // The lambda copies the two pointers, not the text behind them, so the strings must
        // outlive this call until the dialog opens; the literals passed by the tests do.
        drv.expect_modal("TF_Verifica_Senha", [=, this](ui::Form& f) {
            auto& d = static_cast<frame::TF_Verifica_Senha&>(f);
            EXPECT_FALSE(d.encerra_item);
            // A null user stands for the operator who gives up: Esc is pressed with both fields
            // untouched and the dialog returns without a login.
            if (usuario == nullptr) {
                drv.press(f, ui::keys::escape);
                return;
            }
            d.Usuario->set_text(usuario);
            d.Senha->set_text(password);
            drv.click(*d.B_OK);
        });
    }
    void supervisor() { senha("SUPERVISOR", "Sup3r-Visor"); }
    // Joins the log in the order of its ids and gives an empty string when there are no rows, so
    // one comparison covers both the expected row and the absence of any other.
    std::string logs() {
        return db.scalar(
            "SELECT COALESCE(string_agg(descricao || '|' || liberacao, ';' ORDER BY "
            "id_item_pedido_log), '') FROM korva_ven.item_pedido_log");
    }
};

// One read and what it must leave behind. Shipping the box and closing the item are expected
// separately because they are independent: an operator may refuse the box and still close the
// item, which gives false and true. The button is ignored when no panel is named.
struct Caso {
    const char* nome;
    double item;
    int produto;
    double peso;
    const char* painel;  // nullptr: no box asks
    size_t botao;
    bool expede, fecha;
    const char* log;  // the item log's row, as descricao|liberacao
};

TEST_F(DecisaoQuantidadeTest, TheWorkedExampleAndAUnitItemsLastBoxAndABoxAboveTheMaximum) {
    // The weight item starts at 90 of 100 kg with a band of 5. A 6 kg box makes 96, inside the
    // band but short of the order, so closing is asked; 12 kg makes 102, reached and inside the
    // band, so it closes unasked; 20 kg makes 110, beyond 105, so the box itself is in question.
    // 28 kg is over the 25 kg a box may weigh, and that question replaces the one about the total
    // of 118. The unit item goes by count: nine boxes and one make ten.
    const Caso casos[] = {
        {"96 kg, go on", 91011, 9001, 6, "PanelMsgEncerrar", 0, true, false, ""},
        {"96 kg, close", 91011, 9001, 6, "PanelMsgEncerrar", 1, true, true, ""},
        {"102 kg", 91011, 9001, 12, nullptr, 0, true, true, ""},
        {"110 kg, refuse", 91011, 9001, 20, "PanelMsgOpcao", 0, false, false, ""},
        {"110 kg, refuse and close", 91011, 9001, 20, "PanelMsgOpcao", 1, false, true, ""},
        {"110 kg, ship and close", 91011, 9001, 20, "PanelMsgOpcao", 2, true, true, ""},
        {"unit item's tenth box", 91013, 9011, 4, nullptr, 0, true, true, ""},
        {"above the maximum, refuse", 91011, 9001, 28, "PanelOpcaoPeso", 0, false, false, ""},
        {"above the maximum, close", 91011, 9001, 28, "PanelOpcaoPeso", 1, false, true,
         "(ENCERRAMENTO) - PRODUTO : 1010 - PEDIDO : 47001|0"},
        {"above the maximum, ship", 91011, 9001, 28, "PanelOpcaoPeso", 2, true, true,
         "(PESO FORA DA FAIXA) - PRODUTO : 1010 - PEDIDO : 47001 - PESO_MEDIO : 5 - PESO : 28|0"},
    };
    int n = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(c.item);
        // Runs from 10000011 to 10000020 over the ten cases. The running part must stay at two
        // digits to keep the number at eight.
        const std::string numero = "100000" + std::to_string(10 + n++);
        caixa(numero, c.peso, c.produto);
        if (c.painel != nullptr) responde(c.painel, c.botao);
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(numero), c.expede);
        // The station's own flag has to agree with the database: it tells whether this read wrote
        // the box, and must be false after a refusal even if the item was closed.
        EXPECT_EQ(estacao->estado.gravou, c.expede);
        EXPECT_EQ(fechado(c.item), c.fecha);
        EXPECT_EQ(logs(), c.log);
    }
}

TEST_F(DecisaoQuantidadeTest, ACompleteItemOfAnImportedListShipsAndClosesWithoutADialog) {
    prepara(91011);
    // Marks the item complete although only 90 of its 100 kg are shipped, so the flag and not the
    // weight makes it complete. It comes after prepara, which would clear it, and needs a second
    // reopening for the station to see it.
    db.exec("UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 91011");
    estacao->Q_Itens.close();
    estacao->Q_Itens.open();
    no_item(91011);
    // Makes the next read count as one from an imported list, where no operator is asked. With no
    // answers queued, this is what separates the case from the next test, where the same 6 kg box
    // on a complete item opens the release panel.
    estacao->estado.ArquivoImportacao = true;
    caixa("10000031", 6, 9001);
    processa_caixa("10000031");
    EXPECT_TRUE(drv.verify());
    EXPECT_TRUE(expedida("10000031"));
    // The flag was already set above, so this checks that the read leaves the item closed.
    EXPECT_TRUE(fechado(91011));
    EXPECT_EQ(logs(), "");
}

TEST_F(DecisaoQuantidadeTest, ACompleteItemShipsOnlyByTheSupervisorTypedInThePasswordDialog) {
    // The script of a case queues its dialogs in the order in which they open: the release panel,
    // then the password, then the message if the user is turned down.
    struct Liberacao {
        const char* nome;
        std::function<void()> roteiro;
        bool expede;
        const char* log;
    } casos[] = {
        {"cancelled", [this] { responde("PanelMsgLiberacao", 0); }, false, ""},
        {"no password",
         [this] {
             responde("PanelMsgLiberacao", 1);
             senha(nullptr);
         },
         false, ""},
        {"without the right",
         [this] {
             // This login succeeds and it is the missing right that stops the release, so the
             // password dialog is answered in full and a message follows it. Cancelling the
             // password, as in the case before, ends without one.
             responde("PanelMsgLiberacao", 1);
             senha("OPERADOR", "operador");
             drv.expect_dialog(ui::ModalResult::Ok,
                               "Usuário não tem permissão para executar essa operação!");
         },
         false, ""},
        {"the supervisor",
         [this] {
             // The expected log row ends in 1 and SUPERVISOR: a release is marked as such and
             // carries the name typed in the password dialog.
             responde("PanelMsgLiberacao", 1);
             supervisor();
         },
         true, "(LIBERACAO) - PRODUTO : 1010 - PEDIDO : 47001|1|SUPERVISOR"},
    };
    int n = 40;
    for (const Liberacao& c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(91011);
        db.exec(
            "UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 91011");
        estacao->Q_Itens.close();
        estacao->Q_Itens.open();
        no_item(91011);
        const std::string numero = "100000" + std::to_string(n++);
        caixa(numero, 6, 9001);
        c.roteiro();
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(numero), c.expede);
        EXPECT_TRUE(fechado(91011));
        // The username is added to what logs() returns, because here it matters who released the
        // item.
        EXPECT_EQ(db.scalar("SELECT COALESCE(string_agg(descricao || '|' || liberacao || '|' || "
                            "username, ';'), '') FROM korva_ven.item_pedido_log"),
                  c.log);
    }
}

// The step answers each way the decision ends and tells nothing: the finisher and its value,
// none when the writer ended the read, a second one after a supervisor's weight options, or
// the refusal the course is to tell. Each box is first read as an imported one above the
// maximum, which the decision refuses unasked: the read stands as the course leaves it for
// its last step.
TEST_F(DecisaoQuantidadeTest, TheStepAnswersEachWayTheDecisionEnds) {
    using F = Recusa::Forma;
    using testing::recusa;
    // The answer expected where the operator refuses the box and leaves the item open: there is
    // nothing to finish and nothing more to tell.
    const Passo calado = testing::calada();
    // The first flag sets the item complete before the decision, the second makes the decided read
    // an imported one. The last field is needed beside the expected answer because the answer
    // alone does not tell whether the box was written: going on without a finisher occurs both for
    // a shipped box and for a release the operator declined.
    struct Caso {
        const char* nome;
        bool completo, importa;
        double peso;
        std::function<void()> roteiro;
        Passo esperado;
        bool gravado;  // the writer wrote the box
    };
    // Returns a function instead of queuing the answer at once. The table below is built before
    // the first case runs, so a direct call would queue the answers of all cases together.
    auto responde_ = [this](const char* painel, size_t botao) {
        return [=, this] { responde(painel, botao); };
    };
    // Builds the release script: the panel, the password, and a further panel if one is named. The
    // further panel is needed for a box above the maximum, where the supervisor's release is
    // followed by the weight question; a 6 kg box has none.
    auto libera = [this](const char* usuario, const char* senha_, const char* opcao = nullptr,
                         size_t botao = 0) {
        return [=, this] {
            responde("PanelMsgLiberacao", 1);
            senha(usuario, senha_);
            if (opcao != nullptr) responde(opcao, botao);
        };
    };
    // Of the finisher's two values, true goes with a box that was shipped and false with one that
    // was refused while the item closes. The weight decides between otherwise equal cases: a
    // declined release answers without a finisher at 6 kg, but with the value false at 28 kg,
    // which is over the maximum of 25.
    const Caso casos[] = {
        {"96 kg, go on", false, false, 6, responde_("PanelMsgEncerrar", 0),
         Passo::DecididoSemFinalizar(), true},
        {"110 kg, ship and close", false, false, 20, responde_("PanelMsgOpcao", 2),
         Passo::Decidido(true), true},
        {"110 kg, refuse and close", false, false, 20, responde_("PanelMsgOpcao", 1),
         Passo::Decidido(false), false},
        {"110 kg, refuse", false, false, 20, responde_("PanelMsgOpcao", 0), calado, false},
        {"above the maximum, ship", false, false, 28, responde_("PanelOpcaoPeso", 2),
         Passo::Decidido(true), true},
        {"above the maximum, close", false, false, 28, responde_("PanelOpcaoPeso", 1),
         Passo::Decidido(false), false},
        {"above the maximum, refuse", false, false, 28, responde_("PanelOpcaoPeso", 0), calado,
         false},
        {"imported above the maximum", false, true, 28, [] {},
         Passo::Recusado(recusa("Peso menor que o mínimo ou maior que o máximo permitido! ",
                                F::Anotada, false, true)),
         false},
        {"complete, not released", true, false, 6, responde_("PanelMsgLiberacao", 0),
         Passo::DecididoSemFinalizar(), false},
        {"complete above the maximum, not released", true, false, 28,
         responde_("PanelMsgLiberacao", 0), Passo::Decidido(false), false},
        {"complete, Esc in the password", true, false, 6, libera(nullptr, ""),
         Passo::Recusado(recusa("", F::Aviso, false, false, true)), false},
        {"complete above the maximum, Esc in the password", true, false, 28, libera(nullptr, ""),
         Passo::Recusado(recusa("", F::Aviso, false, true, true)), false},
        {"complete, without the right", true, false, 6, libera("OPERADOR", "operador"),
         Passo::Recusado(recusa("Usuário não tem permissão para executar essa operação!", F::Erro,
                                true, true, true)),
         false},
        {"complete, the supervisor", true, false, 6, libera("SUPERVISOR", "Sup3r-Visor"),
         Passo::DecididoSemFinalizar(), true},
        {"complete above the maximum, the supervisor ships", true, false, 28,
         libera("SUPERVISOR", "Sup3r-Visor", "PanelOpcaoPeso", 2),
         testing::de_novo(Passo::Decidido(true)), true},
        {"complete above the maximum, the supervisor closes", true, false, 28,
         libera("SUPERVISOR", "Sup3r-Visor", "PanelOpcaoPeso", 1),
         testing::de_novo(Passo::Decidido(false)), false},
        {"complete above the maximum, the supervisor refuses", true, false, 28,
         libera("SUPERVISOR", "Sup3r-Visor", "PanelOpcaoPeso", 0), calado, false},
        {"complete, imported", true, true, 6, [] {}, Passo::Decidido(true), true},
    };
    TF_ExpedicaoNovoDetalhe& e = *estacao;
    int n = 70;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(91011);
        if (c.completo) {
            db.exec(
                "UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = "
                "91011");
            e.Q_Itens.close();
            e.Q_Itens.open();
            no_item(91011);
        }
        const std::string numero = "100000" + std::to_string(n++);
        // The stock weight is 28 kg in every case, whatever the case decides on, so that this
        // first read goes over the maximum and is refused. The weight of the case is put in
        // afterwards.
        caixa(numero, 28, 9001);
        e.estado.ArquivoImportacao = true;
        processa_caixa(numero);
        // Asserted, not expected: if the preparing read had opened a dialog, or worked out another
        // maximum, the weights in the table would no longer stand for the situations they are
        // named after.
        ASSERT_TRUE(drv.verify());
        ASSERT_EQ(e.Leitura.Contexto.peso_maximo, 25);
        // Replaces the import flag and the weight left by the first read with those of the case;
        // without it each decision would be on an imported 28 kg box.
        testing::entrada(e, c.importa, numero, c.peso);
        // Queued only now, after the first read, which must pass without a dialog and would
        // otherwise meet answers meant for the decision.
        c.roteiro();
        const Passo p = e.Decisao.DecideQuantidadeCaixa(e.Leitura.Atual());
        EXPECT_TRUE(drv.verify());
        testing::confere(p, c.esperado);
        EXPECT_EQ(e.Leitura.Contexto.registro_gravado, c.gravado);
        testing::encerra(e);
    }
}

// The load weighed on a truck of 120 kg with a tolerance of 15 %: with the 126 kg shipped
// before each case, a 12 kg box takes it to exactly 138 kg.
class CapacidadeVeiculoTest : public DecisaoQuantidadeTest {
protected:
    // The base constructor has already opened the station and its load, so what this SQL changes
    // has to be brought into the open list by the lines after it. The weighing writes the plate as
    // abc-1234 and the vehicle as ABC1234; the capacity of 120 kg is found only if case and hyphen
    // do not count. The limit is then 120 x 1.15 = 138 kg.
    CapacidadeVeiculoTest() {
        db.exec(R"(
            UPDATE korva.config_korva SET utiliza_validacao_carga_exped = 1;
            INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, tara, placa)
            VALUES (900, 1, 8000, 'abc-1234');
            INSERT INTO korva_fro.equipamento (codigo_equipamento, numero_placa, capacidade_carga)
            VALUES (900, 'ABC1234', 120);
            UPDATE korva_ven.romaneio SET id_pesagem = 900, data = current_date
             WHERE sequencial_romaneio = 7001;
            DELETE FROM korva.processo_notificacao;
            INSERT INTO korva.processo_notificacao (id_processo_notificacao, remetente_default)
            VALUES (5, 'expedicao@frigorifico.test');
            INSERT INTO korva.auto_texto (id_auto_texto, assunto, mensagem)
            VALUES (903, 'Carga', 'Placa <PLACA_VEICULO>');
            UPDATE korva_ven.parametros SET percentual_tolerancia_carga = 15,
                   id_auto_texto_exped_logistica = 903,
                   email_dest_exped_logistica = 'logistica@frigorifico.test'
             WHERE codigo_empresa = 1;)");
        lista->utilizaValidacaoCapacidadeCarga = true;
        lista->Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}});
        // The list is filtered by date: the range from yesterday to today takes in load 7001,
        // dated today by the SQL above, so that the locate below can find it.
        lista->AdrockDateTimeEdit1->set_date(core::DateTime::today() - 1);
        lista->AdrockDateTimeEdit2->set_date(core::DateTime::today());
        lista->Q_Romaneio.open();
        lista->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(7001.0));
    }
    // The station's truck figures as its opening leaves them, and the box read.
    void le_caixa(const std::string& numero, double peso) {
        prepara(91011);
        // The case may have changed the weighing or the tare by SQL, so the truck figures are read
        // again before the box is. prepara has put the load back at 126 kg by then.
        estacao->Q_DadosVeiculo.reopen({{"SEQUENCIAL_ROMANEIO", 7001.0}});
        caixa(numero, peso, 9001);
        processa_caixa(numero);
    }
    // Answers the form that asks for the reason of a release. It opens after the password is
    // accepted, so it has to be queued after supervisor().
    void justifica() {
        drv.expect_modal("TF_ExpedicaoNovoJustificativaLiberacaoCarga", [this](ui::Form& f) {
            auto& d = static_cast<TF_ExpedicaoNovoJustificativaLiberacaoCarga&>(f);
            d.mmMotivo->set_text("Carga liberada pela gerência");
            drv.click(*d.B_Confirmar);
        });
    }
    std::string liberacoes() {
        return db.scalar(
            "SELECT COALESCE(string_agg(id_pesagem || '|' || sequencial_romaneio || '|' || "
            "usuario, ';'), '') FROM korva_ven.log_permissao_carga_exp");
    }
    // Counts the whole table, so the expected 0 and 1 hold only while the demo database starts
    // without notifications.
    std::string notificacoes() { return db.scalar("SELECT count(*) FROM korva.notificacao"); }
};

TEST_F(CapacidadeVeiculoTest, TheTrucksCapacityAndItsRelease) {
    const std::string sem_pesagem =
        "ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor verifique.";
    const std::string sem_tara =
        "ATENÇÃO! A Tara do Veículo está com valor igual a Zero!\rPor favor verifique.";
    // The cases depend on their order. Their SQL stays in force: the second gives the load its
    // weighing back while removing the tare, the third restores the tare, and the rest run on that
    // state with empty SQL. The last one needs the release granted just before it.
    struct Caso {
        const char* nome;
        const char* antes;  // SQL run first
        double peso;
        std::function<void()> roteiro;
        bool expede;
        const char* liberacao;
    } casos[] = {
        {"no truck weighing", "UPDATE korva_ven.romaneio SET id_pesagem = NULL", 12,
         [&] { espera_mensagem(sem_pesagem, 28); }, false, ""},
        {"no tare",
         "UPDATE korva_ven.romaneio SET id_pesagem = 900; UPDATE korva_pec.pesagem "
         "SET tara = 0",
         12, [&] { espera_mensagem(sem_tara, 28); }, false, ""},
        {"exactly capacity and tolerance", "UPDATE korva_pec.pesagem SET tara = 8000", 12, [] {},
         true, ""},
        {"a gram more, back", "", 12.001, [this] { responde("PanelOpcaoCargaMaxima", 0); }, false,
         ""},
        {"a gram more, no password", "", 12.001,
         [this] {
             responde("PanelOpcaoCargaMaxima", 1);
             senha(nullptr);
         },
         false, ""},
        {"a gram more, a wrong password", "", 12.001,
         [this] {
             responde("PanelOpcaoCargaMaxima", 1);
             // A wrong password leaves the dialog open, so it takes Esc to end it. The message is
             // queued before the click because it opens during the click.
             drv.expect_modal("TF_Verifica_Senha", [this](ui::Form& f) {
                 auto& d = static_cast<frame::TF_Verifica_Senha&>(f);
                 d.Usuario->set_text("SUPERVISOR");
                 d.Senha->set_text("errada");
                 drv.expect_dialog(ui::ModalResult::Ok, "Senha e usuário não combinam !");
                 drv.click(*d.B_OK);
                 drv.press(f, ui::keys::escape);
             });
         },
         false, ""},
        {"a gram more, released", "", 12.001,
         [this] {
             // Three forms in a row: the panel, the password and the reason. Only after the third
             // is the release recorded and the box of 12.001 kg shipped, taking the load to
             // 138.001 kg.
             responde("PanelOpcaoCargaMaxima", 1);
             supervisor();
             justifica();
         },
         true, "900|7001|SUPERVISOR"},
        {"the release stands", "", 12.001, [] {}, true, "900|7001|SUPERVISOR"},
    };
    int n = 50;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.antes) db.exec(c.antes);
        lista->ReabreRomaneio();  // the load as the list reads it
        const std::string numero = "100000" + std::to_string(n++);
        c.roteiro();
        le_caixa(numero, c.peso);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(numero), c.expede);
        // The release belongs to the load, not to the box: the second box over the limit ships
        // without a dialog and the log still holds a single row.
        EXPECT_EQ(liberacoes(), c.liberacao);
        EXPECT_EQ(logs(), "");
    }
    // One notification after eight reads: the release sent it, while the refusals before it and
    // the box shipped under the standing release added none.
    EXPECT_EQ(notificacoes(), "1");
}

TEST_F(CapacidadeVeiculoTest, UnderAHeldTransactionTheReleaseCommitsNothing) {
    // Must come before the read, so that the box, the release and the notification are all written
    // inside the held transaction.
    estacao->IniciaTransacaoRetida();
    responde("PanelOpcaoCargaMaxima", 1);
    supervisor();
    justifica();
    le_caixa("10000061", 12.001);
    EXPECT_TRUE(drv.verify());
    // The test looks through its own connection, where uncommitted rows do not show. A release
    // that committed on its own would appear here, and would drag the box along with it.
    EXPECT_FALSE(expedida("10000061")) << "seen from outside before the holder commits";
    EXPECT_EQ(liberacoes(), "");
    EXPECT_EQ(notificacoes(), "0");
    // Passing false drops the held work. The checks are repeated to show that nothing of the read
    // outlived it.
    estacao->EncerraTransacaoRetida(false);
    EXPECT_FALSE(expedida("10000061"));
    EXPECT_EQ(liberacoes(), "");
    EXPECT_EQ(notificacoes(), "0");
}

// The capacity check answers go on or the refusal the course is to tell, telling nothing.
TEST_F(CapacidadeVeiculoTest, TheCheckAnswersGoOnOrItsRefusal) {
    using F = Recusa::Forma;
    using testing::recusa;
    auto comum = [](const char* texto) { return testing::recusada(texto, 28, true); };
    // Here the refusals come back as values, so the first two cases queue no message, unlike in
    // the test of the whole read. The import flag matters at 12.001 kg: an imported read gets a
    // refusal to be noted, where the operator would be shown the panel.
    struct Caso {
        const char* nome;
        const char* antes;  // SQL run first
        double peso;
        bool importa;
        std::function<void()> roteiro;
        Passo esperado;
    } casos[] = {
        {"no truck weighing", "UPDATE korva_ven.romaneio SET id_pesagem = NULL", 12, false, [] {},
         comum("ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor "
               "verifique.")},
        {"no tare",
         "UPDATE korva_ven.romaneio SET id_pesagem = 900; UPDATE korva_pec.pesagem "
         "SET tara = 0",
         12, false, [] {},
         comum("ATENÇÃO! A Tara do Veículo está com valor igual a Zero!\rPor favor verifique.")},
        {"exactly capacity and tolerance", "UPDATE korva_pec.pesagem SET tara = 8000", 12, false,
         [] {}, Passo::Segue()},
        {"a gram more, imported", "", 12.001, true, [] {},
         Passo::Recusado(
             recusa("Peso da carga atingiu a Capacidade do veículo", F::Anotada, false, true))},
        {"a gram more, back", "", 12.001, false, [this] { responde("PanelOpcaoCargaMaxima", 0); },
         testing::calada()},
        {"a gram more, no password", "", 12.001, false,
         [this] {
             responde("PanelOpcaoCargaMaxima", 1);
             senha(nullptr);
         },
         testing::calada()},
        {"a gram more, released", "", 12.001, false,
         [this] {
             // This case has to stay last: once the load is released, the same weight would pass
             // unasked and the refusals before it could not be seen.
             responde("PanelOpcaoCargaMaxima", 1);
             supervisor();
             justifica();
         },
         Passo::Segue()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.antes) db.exec(c.antes);
        lista->ReabreRomaneio();
        prepara(91011);
        estacao->Q_DadosVeiculo.reopen({{"SEQUENCIAL_ROMANEIO", 7001.0}});
        // The check is called without a read, so the weight and the import flag are set on the
        // station's state by hand and no box is put in stock. It adds this weight to the 126 kg
        // that prepara has just restored.
        estacao->estado.peso = c.peso;
        estacao->estado.ArquivoImportacao = c.importa;
        c.roteiro();
        const Passo p = estacao->Decisao.VerificaCapacidadeVeiculo();
        EXPECT_TRUE(drv.verify());
        testing::confere(p, c.esperado);
        testing::encerra(*estacao);
    }
}

}  // namespace
}  // namespace korva::shipping
