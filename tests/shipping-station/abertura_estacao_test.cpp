// The station's opening for the list's load: the orders' order, the releases cleared, the
// user's rights, the customer-label box, the mode controls; the serial reader on a pty, its
// bracket around modal steps and its closing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/io/port_setup_form.h"
#include "platform/ui/headless.h"
#include "platform/ui/radio_group.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_som.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

const char* const kSemLinhas = "\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! ";
const char* const kSemPorta =
    "\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! ";

// Cuts the list down to one load so that a test decides through its own rows what the opening
// reads. A test writes the rows, then calls mostra, which refreshes the list, creates a station
// and runs the checks while it is open. Looping tests repeat this for each case with a new
// station.
class AberturaTest : public testing::EstacaoTest {
protected:
    // The list on load 1 of company 1, at station DOCA01.
    AberturaTest() {
        setenv("ClientName", "DOCA01", 1);
        db.exec(R"(
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (1, 1),
                                                                                       (2, 1);
            INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (7, 'Mercado');)");
        // The list's own handlers are taken off before the query is replaced, so that reopening it
        // runs none of them against this two-column result.
        lista->Q_Romaneio.before_open = nullptr;
        lista->Q_Romaneio.after_open = nullptr;
        lista->Q_Romaneio.after_scroll = nullptr;
        lista->Q_Romaneio.sql().set_text(
            "SELECT SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA FROM KORVA_VEN.ROMANEIO "
            "WHERE SEQUENCIAL_ROMANEIO = 1");
        // One constant row makes company 1 the current one whatever the tables hold.
        lista->Q_Empresa.sql().set_text("SELECT 1 CODIGO_EMPRESA FROM DUAL");
    }
    // The environment belongs to the whole process, so the name must not leak into later tests.
    ~AberturaTest() override { unsetenv("ClientName"); }
    // The list's datasets as they stand in the database now: its load and its scales too.
    void abre_lista_da_doca() {
        // Reopening is what makes rows written since the previous station visible; without it a
        // looping test would check the first case's data again.
        lista->Q_Romaneio.reopen();
        EstacaoTest::abre_lista(true);
        // The two parameters match the key columns of the row that leitor inserts.
        lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA01"}, {"CODIGO_EMPRESA", 1.0}});
    }
    // Shows a new station, runs fn on it while it is open, then leaves it; `mensagens` are
    // the texts of the message boxes its opening shows, in order.
    TF_ExpedicaoNovoDetalhe& mostra(const std::function<void(TF_ExpedicaoNovoDetalhe&)>& fn,
                                    const std::function<void(TF_ExpedicaoNovoDetalhe&)>& antes = {},
                                    const std::vector<std::string>& mensagens = {}) {
        abre_lista_da_doca();
        auto& e = cria();
        // Runs on a station that exists but has not opened yet, the moment to choose the mode or
        // hook the queue so that the opening itself already sees it.
        if (antes) antes(e);
        // The opening's boxes come up before the station is on screen.
        for (const std::string& m : mensagens)
            espera_mensagem(m, 20);
        na_tela([&] { fn(e); });
        // The station is closed by now but still alive, so callers can check what closing left
        // behind, such as a released port.
        return e;
    }
    std::vector<std::string> pedidos(TF_ExpedicaoNovoDetalhe& e) {
        std::vector<std::string> out;
        // Walks the dataset's own cursor and leaves it at the end, so the station's current order
        // changes with this call.
        for (e.Q_Pedidos.first(); !e.Q_Pedidos.eof(); e.Q_Pedidos.next())
            out.push_back(e.Q_Pedidos.field_by_name("NUMERO_PEDIDO").as_string());
        return out;
    }
    void leitor(const std::string& colunas, const std::string& valores) {
        // Both arguments are spliced in as SQL text, so string values must bring their own quotes.
        // The id is fixed at 1: a test that wants another row deletes this one first.
        db.exec(
            "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
            "estacao, " +
            colunas + ") VALUES (1, 1, 'DOCA01', " + valores + ")");
    }
};

TEST_F(AberturaTest, OrdersFollowTheConfiguredLoadingOrderAndTheLoadsReleasesAreCleared) {
    // The orders go in as P2, P1, P3, so insertion order cannot pass for either sorted result. R
    // is a re-delivery of the same load and X belongs to load 2; neither may appear in the
    // station's list.
    db.exec(R"(
        INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                      codigo_cliente, ordem_carregamento, reentrega)
        VALUES (1, 1, 'P2', 7, 2, 0), (2, 1, 'P1', 7, 1, 0), (3, 1, 'P3', 7, 3, 0),
               (4, 1, 'R', 7, 4, 1), (5, 2, 'X', 7, 1, 0);
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido)
        VALUES (11, 1), (21, 2), (41, 4), (51, 5);)");
    struct Caso {
        int ordem;
        std::vector<std::string> esperados;
    };
    // Settings 0 and 2 sort by ordem_carregamento upwards, 1 downwards: with positions P1=1, P2=2,
    // P3=3, setting 1 gives P3, P2, P1.
    const Caso casos[] = {
        {0, {"P1", "P2", "P3"}}, {1, {"P3", "P2", "P1"}}, {2, {"P1", "P2", "P3"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ordem);
        // The opening changes the log, so its rows are rebuilt for each case. Rows 1 and 2 are
        // releases of this load's P2 and P1, row 3 is the re-delivery's, row 4 the other load's,
        // and row 5 is no release from the start.
        db.exec(
            "DELETE FROM korva.config_korva; DELETE FROM korva_ven.item_pedido_log;"
            "INSERT INTO korva.config_korva (ordem_carregamento_romaneio) VALUES (" +
            std::to_string(c.ordem) +
            ");"
            "INSERT INTO korva_ven.item_pedido_log (id_item_pedido_log, "
            "sequencial_item_pedido, liberacao) VALUES (1, 11, 1), (2, 21, 1), (3, 41, 1), "
            "(4, 51, 1), (5, 21, 0);");
        mostra([&](TF_ExpedicaoNovoDetalhe& e) {
            EXPECT_EQ(pedidos(e), c.esperados);
            // The configuration keeps the database name in upper case, so the expected name is
            // converted before comparing.
            EXPECT_EQ(e.estado.configuracao.vBancoConectado, core::upper(db.name()));
        });
        // Kept: the re-delivery order's item and the other load's.
        EXPECT_EQ(db.scalar("SELECT string_agg(id_item_pedido_log::text, ',' ORDER BY 1) "
                            "FROM korva_ven.item_pedido_log WHERE liberacao = 1"),
                  "3,4");
    }
}

TEST_F(AberturaTest, TheUsersRightsSetTheManualAndTheItemClosingButtons) {
    db.exec(
        "INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, "
        "codigo_cliente, ordem_carregamento) VALUES (1, 1, 'P1', 7, 1)");
    struct Caso {
        const char* funcionario;  // the user's row, or none
        bool manual;
        bool encerra;
        bool codbar;
    };
    // The three digits fill the manual, item-closing and typed-barcode columns in that order. A
    // user without a row gets the same result as one with three zeros, and "1, 0, 0" shows that
    // the manual right does not bring the other two along.
    const Caso casos[] = {
        {nullptr, false, false, false},
        {"1, 1, 1", true, true, true},
        {"0, 0, 0", false, false, false},
        {"1, 0, 0", true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.funcionario ? c.funcionario : "no row");
        // Removing the row first is what gives the nullptr case a user without any, and lets the
        // later cases reuse id 1.
        db.exec("DELETE FROM korva_rh.funcionario");
        if (c.funcionario)
            db.exec(
                "INSERT INTO korva_rh.funcionario (codigo_funcionario, username, "
                "permite_expedicao_manual, encerrar_item_expedicao, codbar_manual_expedicao) "
                "VALUES (1, 'KORVA', " +
                std::string(c.funcionario) + ")");
        mostra([&](TF_ExpedicaoNovoDetalhe& e) {
            EXPECT_EQ(e.B_Manual->enabled(), c.manual);
            // The right is checked twice, on the button and in the configuration, since the two
            // are separate state and must agree.
            EXPECT_EQ(e.estado.configuracao.PermiteExpedicaoManual, c.manual);
            EXPECT_EQ(e.B_Encerra->enabled(), c.encerra);
            EXPECT_EQ(e.estado.configuracao.PermiteCodBarManual, c.codbar);
        });
    }
}

TEST_F(AberturaTest, TheCustomerLabelBoxFollowsTheSalesAndTheCustomersLayouts) {
    db.exec(R"(
        INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao) VALUES (9, 'Cliente');
        INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                      codigo_cliente, ordem_carregamento)
        VALUES (1, 1, 'P1', 7, 1);)");
    struct Caso {
        const char* layout_venda;
        const char* imprime;
        const char* layout_cliente;
        bool visivel;
        bool marcado;
        bool habilitado;
    };
    // A customer layout shows and ticks the box even when the sales setting is N. The sales layout
    // shows it with P or U but not with N, and U is the one setting here that leaves the box
    // enabled. In the last case no layout exists, so the box is hidden although U still enables
    // it.
    const Caso casos[] = {
        {"9", "P", "NULL", true, false, false},    {"9", "U", "NULL", true, true, true},
        {"NULL", "N", "9", true, true, false},     {"9", "N", "NULL", false, false, false},
        {"NULL", "U", "NULL", false, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.layout_venda) + " " + c.imprime + " " + c.layout_cliente);
        // The UPDATE has no WHERE, so it sets every customer; the previous case's layout cannot
        // survive into this one.
        db.exec(
            std::string("DELETE FROM korva_ven.parametros;"
                        "INSERT INTO korva_ven.parametros (codigo_empresa, "
                        "layout_etq_cliente_expedicao, imprime_etq_cliente_expedicao) "
                        "VALUES (1, ") +
            c.layout_venda + ", '" + c.imprime +
            "'); UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = " + c.layout_cliente);
        mostra([&](TF_ExpedicaoNovoDetalhe& e) {
            // The box, its button and its menu entry are one feature and have to appear and
            // disappear together.
            EXPECT_EQ(e.cbImprimeEtiquetaCliente->visible(), c.visivel);
            EXPECT_EQ(e.btnEtiquetaCliente->visible(), c.visivel);
            EXPECT_EQ(e.EtiquetaCliente1->visible(), c.visivel);
            EXPECT_EQ(e.cbImprimeEtiquetaCliente->checked(), c.marcado);
            EXPECT_EQ(e.cbImprimeEtiquetaCliente->enabled(), c.habilitado);
            // The position is the same in all cases, including those where the box is hidden.
            EXPECT_EQ(e.cbImprimeEtiquetaCliente->top(), 62);
            EXPECT_EQ(e.cbImprimeEtiquetaCliente->left(), 47);
        });
    }
}

TEST_F(AberturaTest, AutomaticWeighingIsTickedWithoutShippingParametersAndTendalLinesAreAsked) {
    // Weighing mode, shipping more than boxes.
    auto pesando = [this](TF_ExpedicaoNovoDetalhe& e) {
        lista->rdgEspecieEmbarque->set_item_index(1);
        e.rbEmbarqueBalanca->set_checked(true);
    };
    struct Caso {
        const char* parametros;  // the list's shipping parameters, or none
        bool marcado;
    };
    // A missing parameter row counts as a yes: no row ticks the box, 0 clears it, 1 ticks it.
    for (const Caso& c : {Caso{nullptr, true}, Caso{"0", false}, Caso{"1", true}}) {
        SCOPED_TRACE(c.parametros ? c.parametros : "none");
        db.exec("DELETE FROM korva_ven.parametros");
        if (c.parametros)
            db.exec(std::string("INSERT INTO korva_ven.parametros (codigo_empresa, "
                                "impressao_etiqueta_automatico) VALUES (1, ") +
                    c.parametros + ")");
        // Weighing mode: the user has no tendal line.
        mostra(
            [&](TF_ExpedicaoNovoDetalhe& e) {
                EXPECT_EQ(e.cbPesaAutomatico->checked(), c.marcado);
                EXPECT_TRUE(e.cbPesaAutomatico->visible());
                EXPECT_TRUE(e.DBLookupLinhaProducao->visible());
                EXPECT_FALSE(e.cbImprimeEtiquetaCliente->visible());
            },
            pesando, {kSemLinhas});
    }
    // With a line of its own the station opens without the message.
    db.exec(
        "INSERT INTO korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, "
        "tipo_processo, ativa) VALUES (1, 1, 'Tendal 1', 'T', 1);"
        "INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1);"
        "INSERT INTO korva_pcp.usuario_linha_producao (id_linha_producao, username, padrao) "
        "VALUES (1, 'KORVA', 1)");
    // No message list is passed this time, since the user now has a line. The lookup must come up
    // already standing on that line, id 1, without anyone choosing it.
    mostra(
        [&](TF_ExpedicaoNovoDetalhe& e) {
            EXPECT_EQ(e.DBLookupLinhaProducao->key_value().as_float(), 1.0);
        },
        pesando);
}

TEST_F(AberturaTest, TheBarcodeEditShowsForAReaderOfTheOtherTypeInReaderModeOnly) {
    struct Caso {
        const char* tipo;
        bool pesando;
        bool edit;
    };
    // Both conditions must hold for the edit to show: type L gives it in reader mode and loses it
    // when weighing, while type S does not have it even in reader mode.
    const Caso casos[] = {{"S", false, false}, {"L", false, true}, {"L", true, false}};
    leitor("tipo_leitor", "'L'");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + (c.pesando ? " weighing" : " reader"));
        db.exec(std::string("UPDATE korva_pcp.parametro_balanca SET tipo_leitor = '") + c.tipo +
                "'");
        // The reading set-up runs twice at opening: a serial reader without its port is told
        // both times.
        std::vector<std::string> mensagens;
        // The weighing case meets the tendal message because this test gives the user no
        // production line. It is type L, so the missing-port messages do not apply to it.
        if (c.pesando) mensagens = {kSemLinhas};
        if (std::string(c.tipo) == "S") mensagens = {kSemPorta, kSemPorta};
        auto& e = mostra(
            [&](TF_ExpedicaoNovoDetalhe& e) {
                EXPECT_EQ(e.EditCodBarra->visible(), c.edit);
                EXPECT_EQ(e.Label12->visible(), c.edit);
                // The panel depends on the mode alone: it shows for S and L alike while reading,
                // and hides when weighing.
                EXPECT_EQ(e.Panel5->visible(), !c.pesando);
                if (std::string(c.tipo) == "L" && !c.pesando) {
                    // The answer is queued before the click, because the click shows a modal box
                    // and returns after it has been answered.
                    drv.expect_dialog(ui::ModalResult::Ok,
                                      "Terminal não esta configurado para utilização de leitor !");
                    drv.click(*e.B_Porta);
                }
            },
            [&](TF_ExpedicaoNovoDetalhe& e) {
                if (!c.pesando) return;
                lista->rdgEspecieEmbarque->set_item_index(1);
                // Reader mode is what a station opens in when nothing is chosen, so the weighing
                // case has to set its mode explicitly.
                e.rbEmbarqueBalanca->set_checked(true);
            },
            mensagens);
        EXPECT_FALSE(e.ComPortLeitor.connected()) << "no port: nothing is opened";
    }
}

TEST_F(AberturaTest, TheSerialReaderIsSetFromItsParametersAndDeliversEachLineOnce) {
    // One pseudo-terminal serves all the cases, so each station has to let go of the port before
    // the next one opens it.
    io::testing::PtyPair pty;
    struct Caso {
        const char* valores;  // speed, data bits, stop bits, parity, flow control
        io::BaudRate velocidade;
        io::DataBits dados;
        io::StopBits parada;
        io::Parity paridade;
        io::FlowControl fluxo;
    };
    // The rows mix valid values with ones that have no match. In the first, 115200 becomes 9600
    // and 9 data bits become 8; in the second, 0 stop bits become two; in the third, the flow
    // control 'Outro' becomes None. The rest carry over as written, 1.5 stop bits included.
    const Caso casos[] = {
        {"115200, 9, 2, 'Par', 'Hardware'", io::BaudRate::br9600, io::DataBits::Eight,
         io::StopBits::Two, io::Parity::Even, io::FlowControl::Hardware},
        {"19200, 7, 0, 'Ímpar', 'Software'", io::BaudRate::br19200, io::DataBits::Seven,
         io::StopBits::Two, io::Parity::Odd, io::FlowControl::Software},
        {"2400, 5, 1.5, 'Marca', 'Outro'", io::BaudRate::br2400, io::DataBits::Five,
         io::StopBits::OnePointFive, io::Parity::Mark, io::FlowControl::None},
        {"38400, 8, 1, 'Espaço', 'Nenhum'", io::BaudRate::br38400, io::DataBits::Eight,
         io::StopBits::One, io::Parity::Space, io::FlowControl::None},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valores);
        db.exec("DELETE FROM korva_pcp.parametro_balanca");
        leitor(
            "tipo_leitor, enviar_feedback_leitor_serial, porta_leitor, bits_segundos_leitor, "
            "bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor",
            "'S', 1, '" + pty.path() + "', " + c.valores);
        // Declared outside both lambdas: the queue hook fills it and the check reads it. A new
        // vector per case keeps labels of the previous station out.
        std::vector<std::string> lidos;
        auto& e = mostra(
            [&](TF_ExpedicaoNovoDetalhe& e) {
                ASSERT_TRUE(e.ComPortLeitor.connected());
                const io::SerialSettings& s = e.ComPortLeitor.settings();
                EXPECT_EQ(s.baud_rate, c.velocidade);
                EXPECT_EQ(s.data_bits, c.dados);
                EXPECT_EQ(s.stop_bits, c.parada);
                EXPECT_EQ(s.parity, c.paridade);
                EXPECT_EQ(s.flow_control, c.fluxo);
                EXPECT_EQ(e.estado.FeedBackLeitorSerial, 1);
                EXPECT_FALSE(e.EditCodBarra->visible());
                // The line end completes the label and is not part of it: the expected text is the
                // six digits alone.
                pty.send("789123\r\n");
                EXPECT_TRUE(app.loop().run_until([&] { return !lidos.empty(); }, 5s));
                // The condition is never true, so the loop runs its full 50 ms. That gives a
                // second delivery of the same label time to arrive and spoil the comparison below.
                app.loop().run_until([] { return false; }, 50ms);
                EXPECT_EQ(lidos, std::vector<std::string>{"789123"});
            },
            [&](TF_ExpedicaoNovoDetalhe& e) {
                // Sends labels to the test's list, so the digits need not belong to a real box.
                // Set before the opening, it is in place when the port starts to deliver.
                e.Fila.on_leitor = [&](const std::string& p) { lidos.push_back(p); };
            });
        // Closing releases the port and frees the read-labels dialog.
        EXPECT_FALSE(e.ComPortLeitor.connected());
        // This global pointer must be null after closing, or the next station could find a dialog
        // that is gone.
        EXPECT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta, nullptr);
    }
}

TEST_F(AberturaTest, AReaderPortThatCannotOpenIsToldOnceAndTheStationOpens) {
    leitor("tipo_leitor, porta_leitor", "'S', '/dev/korva-sem-leitor'");
    // Unlike a missing port, which is told twice as a station message, a port that fails to open
    // brings one ordinary dialog. It is queued ahead of mostra because it comes up during the
    // opening.
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Porta de Comunicação parametrizada \"/dev/korva-sem-leitor\" não existe "
                      "ou está indisponível.");
    auto& e = mostra([](TF_ExpedicaoNovoDetalhe& e) { EXPECT_FALSE(e.ComPortLeitor.connected()); });
    EXPECT_FALSE(e.ComPortLeitor.connected());
}

TEST_F(AberturaTest, TheBracketDropsNoLabelAndKeepsAHalfReceivedOneForItsRest) {
    io::testing::PtyPair pty;
    leitor("tipo_leitor, porta_leitor", "'S', '" + pty.path() + "'");
    std::vector<std::string> lidos;
    mostra(
        [&](TF_ExpedicaoNovoDetalhe& e) {
            ASSERT_TRUE(e.ComPortLeitor.connected());
            // While this step runs, the queue collects labels without handing them on; delivery
            // starts again when it returns.
            e.PassoModal([&] {
                e.SuspendeLeitorSerial();
                // The suspension shows on the port as discard_null, which the release below must
                // put back to false. The port itself stays open, so bytes keep coming in.
                EXPECT_TRUE(e.ComPortLeitor.discard_null());
                // Framed while the step runs: each waits in the queue, none is thrown away.
                pty.send("ANTES\r\n");
                // Waits for the queue count, not for lidos: the label has been framed, yet the
                // hook must not have seen it.
                EXPECT_TRUE(app.loop().run_until([&] { return e.Fila.pendentes() == 1; }, 5s));
                pty.send("DEP");
                // Lets the three bytes reach the receiver before the release. Otherwise they could
                // arrive after it, and the test would not show that a half label survives the
                // bracket.
                app.loop().run_until([] { return false; }, 50ms);
                e.LiberaLeitorSerial();
                EXPECT_FALSE(e.ComPortLeitor.discard_null());
                return 0;
            });
            // The half label's rest arrives after the bracket: one label, whole.
            pty.send("OIS\r\nDURANTE\r\n");
            // The result of the wait is not checked here; on a timeout the comparison below fails
            // and shows which labels came through. The expected DEPOIS is DEP from inside the
            // bracket joined with OIS from after it.
            app.loop().run_until([&] { return lidos.size() >= 3; }, 5s);
            app.loop().run_until([] { return false; }, 50ms);
            EXPECT_EQ(lidos, (std::vector<std::string>{"ANTES", "DEPOIS", "DURANTE"}));
        },
        [&](TF_ExpedicaoNovoDetalhe& e) {
            e.Fila.on_leitor = [&](const std::string& p) { lidos.push_back(p); };
        });
}

TEST_F(AberturaTest, TheConfirmationSoundPlaysItsFileWhenItIsThereElseTheBeep) {
    test::TempDir pasta;
    // Drive C now points into the temporary folder, so the station's fixed sound path leads there
    // and not to a file of the machine.
    CaminhosModulo().set_drive('C', pasta.path().string());
    // A type L reader needs no port, so the opening brings no message that would have to be
    // expected.
    leitor("tipo_leitor", "'L'");
    const std::string arquivo = CaminhosModulo().map("c:\\work\\ok.wav");
    // The case without the file has to come first, because the file stays in the folder once
    // written.
    for (bool existe : {false, true}) {
        SCOPED_TRACE(existe);
        if (existe) {
            std::filesystem::create_directories(pasta.path() / "work");
            pasta.write("work/ok.wav", "RIFF");
        }
        mostra([&](TF_ExpedicaoNovoDetalhe& e) {
            // The player is already set when the station is open, so the file must be in place
            // before mostra, not just before SomOK.
            EXPECT_EQ(e.PlayerOK.Enabled, existe);
            // Drops sounds the opening may have made, leaving the one from SomOK to be compared.
            som.played.clear();
            e.SomOK();
            EXPECT_EQ(som.played,
                      std::vector<std::string>{existe ? "play " + arquivo : std::string("beep")});
        });
    }
}

TEST_F(AberturaTest, TheReaderPortButtonEditsTheSettingsKeptInThePortFile) {
    io::testing::PtyPair pty;
    // The parameters say one stop bit while the file below says two, so the value in the dialog
    // tells which source it was loaded from.
    leitor("tipo_leitor, porta_leitor, bits_parada_leitor, paridade_leitor",
           "'S', '" + pty.path() + "', 1, 'Nenhum'");
    test::TempDir pasta;
    pasta.write("PORT.INI", "[ComPortLeitor]\r\nStopBits=2\r\n");
    const auto antes = std::filesystem::current_path();
    // The port file is looked up in the current directory, so the test moves into the folder
    // before the station opens.
    std::filesystem::current_path(pasta.path());
    mostra([&](TF_ExpedicaoNovoDetalhe& e) {
        // Registered before the click on B_Porta, which runs the dialog to its end. Only the speed
        // is changed, so the stop bits must come through OK untouched.
        drv.expect_modal("TPortSetupForm", [&](ui::Form& f) {
            auto& form = static_cast<io::PortSetupForm&>(f);
            EXPECT_EQ(form.stop_bits->text(), "2") << "loaded from the file";
            form.baud_rate->select(form.baud_rate->items.index_of("19200"));
            drv.click(*form.ok);
        });
        drv.click(*e.B_Porta);
        // OK applies the new speed to the reader at once, without reopening the station.
        EXPECT_EQ(e.ComPortLeitor.settings().baud_rate, io::BaudRate::br19200);
    });
    // Goes back before the temporary folder is removed; the process must not be left standing in a
    // deleted directory.
    std::filesystem::current_path(antes);
    core::IniFile ini(pasta / "PORT.INI");
    // The dialog writes both the changed speed and the stop bits it had loaded, so accepting one
    // change loses no earlier setting.
    EXPECT_EQ(ini.read_string("ComPortLeitor", "BaudRate", ""), "19200");
    EXPECT_EQ(ini.read_string("ComPortLeitor", "StopBits", ""), "2");
}

}  // namespace
}  // namespace korva::shipping
